#pragma once
// The advert façade's component singleton on "Q_SDK/AdManager": the one way the game asks for
// adverts. The network adapters report on the event bus; the façade turns their reports into
// calls on the main thread in its next frame step.
#include <deque>
#include <functional>
#include <mutex>

#include "engine/engine.h"
#include "foundation/singleton.h"

namespace Q_SDK {

// The advert networks; a value's name is also the text the play events carry.
enum class ADTYPE : int32_t {
  A_Auto = 0,
  A_OPPO = 1,
  A_VIVO = 2,
  A_GDT = 3,
  A_M4399 = 4,
  A_TTAd = 5,
  A_Admob = 6,
  A_EngineAd = 7,
  A_VungleAd = 8,
  A_VMR = 9,
  A_FaceBook = 10,
  A_MTGAD = 11,
  A_BrennAD = 12,
  A_Config = 100,
};

}  // namespace Q_SDK

QUORVAN_ENUM_NAMES(Q_SDK::ADTYPE, {Q_SDK::ADTYPE::A_Auto, "A_Auto"}, {Q_SDK::ADTYPE::A_OPPO, "A_OPPO"},
                   {Q_SDK::ADTYPE::A_VIVO, "A_VIVO"}, {Q_SDK::ADTYPE::A_GDT, "A_GDT"},
                   {Q_SDK::ADTYPE::A_M4399, "A_M4399"}, {Q_SDK::ADTYPE::A_TTAd, "A_TTAd"},
                   {Q_SDK::ADTYPE::A_Admob, "A_Admob"}, {Q_SDK::ADTYPE::A_EngineAd, "A_EngineAd"},
                   {Q_SDK::ADTYPE::A_VungleAd, "A_VungleAd"}, {Q_SDK::ADTYPE::A_VMR, "A_VMR"},
                   {Q_SDK::ADTYPE::A_FaceBook, "A_FaceBook"}, {Q_SDK::ADTYPE::A_MTGAD, "A_MTGAD"},
                   {Q_SDK::ADTYPE::A_BrennAD, "A_BrennAD"}, {Q_SDK::ADTYPE::A_Config, "A_Config"});

class AdManager : public MonoSingleton<AdManager> {
 public:
  static MonoSingletonAttribute SingletonAttribute() { return {"Q_SDK/AdManager"}; }

  // Makes the façade and runs its Init; the service layer's start calls it once.
  static void Create();
  // Listens on the event bus for the adapters' reward reports (once per instance).
  void Init();

  // Whether a rewarded video can be shown now. No advert network is registered yet, so only
  // the test switch makes it true.
  bool IsRewardAdOk(Q_SDK::ADTYPE type);
  // Stores `action` as the reward callback (replacing the last one; it is never cleared) and
  // asks the networks to show a video. Each reward report that arrives afterwards runs the
  // callback with true in the next frame step, never inside this call.
  void ShowRewardAd(std::function<void(bool)> action, Q_SDK::ADTYPE type);
  // The back key: passed to every registered advert network (none is registered yet).
  static void ExitGame() {}

  // Run on the main thread after a rewarded video or an interstitial has closed; any code may
  // set it, the last setter wins.
  static inline std::function<void()> OnAdClose;
  // The advert layer calls it once a video or interstitial has closed.
  static void NotifyAdClosed() {
    if (OnAdClose) OnAdClose();
  }

  // Hides the bottom banner. Only logged until the advert networks are wired in: nothing is
  // shown yet, so there is nothing to hide.
  void HideBannerAd();

  void AdClose() { NotifyAdClosed(); }

  // Tests only: whether a rewarded video counts as ready, until an advert network exists.
  static void SetRewardReadyForTests(bool ready) { s_rewardReadyForTests = ready; }

  void Update() override;

  std::function<void(bool)> OnAdRewarded;

 private:
  // Event-bus handler; it may run on an advert SDK's thread, so it only queues work.
  void OnRewardComplete();
  void Enqueue(std::function<void()> work);

  std::mutex m_QueueLock;
  std::deque<std::function<void()>> callbackQueue;
  bool m_Subscribed = false;
  static inline bool s_rewardReadyForTests = false;
};
