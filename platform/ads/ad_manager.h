#pragma once
// The advert façade: the one entry point of the advert layer. It keeps the game's reward
// and close callbacks, owns the mediation controller, and turns the advert events of the
// event bus into calls on the main thread in the next per-frame step.
//
// Reward contract: ShowRewardAd(cb, A_Auto) stores cb and starts a video within the call
// when a network is ready; cb(true) runs once per reward event, in the first per-frame
// step after it, never inside ShowRewardAd and never with false. The stored callbacks are
// kept until replaced: a later reward (say of a video started by ShowRewardAd2) runs the
// same cb again.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "foundation/singleton.h"
#include "platform/ads/ad_ctr.h"
#include "platform/ads/ad_type.h"

class AdManager : public MonoSingleton<AdManager> {
 public:
  static MonoSingletonAttribute SingletonAttribute() { return {"Q_SDK/AdManager"}; }

  // Work the event handlers queued, drained each frame.
  std::deque<std::function<void()>> callbackQueue;
  bool isInterstitialWaitTimeOK = false;
  std::function<void(bool)> OnAdRewarded;
  std::function<void()> OnAdInterstitialClose;
  // Run after a rewarded video closed (only the SDK test scene sets it).
  static inline std::function<void()> OnRewardClose;
  // Run after any rewarded video or interstitial closed; the sound player sets it to resume
  // the music. The last setter wins.
  static inline std::function<void()> OnAdClose;
  // Run before an interstitial of the game's conditions shows; the sound player sets it to
  // pause the music.
  static inline std::function<void()> OnAdShow;
  std::shared_ptr<Q_SDK::AdCtr> m_AdCtr;
  float waitTime = 5;
  float interstitialAdWaitTime = 180;

  // Instance()->Init(); called once, by the service layer's start.
  static void Create();
  void Init();

  bool IsRewardAdOk(Q_SDK::ADTYPE type);
  void ShowRewardAd(std::function<void(bool)> action, Q_SDK::ADTYPE type);
  void ShowRewardAdConfig(std::function<void(bool)> action);
  void ShowRewardAd2();
  bool IsInterAdOk(Q_SDK::ADTYPE type);
  void ShowInterstitialAd(std::function<void()> closeCallBack, Q_SDK::ADTYPE type);
  void ShowInterstitialAd(Q_SDK::ADTYPE type);
  bool IsBannerReady();
  bool IsCubeReady();
  void ShowBannerAd();
  void HideBannerAd();
  void ShowClueAd();
  void HideClueAd();
  void ShowExpressFeedAd(Q_SDK::ADTYPE type);
  void HideExpressFeedAd();
  bool IsExpressFeedReady(Q_SDK::ADTYPE type);
  void ShowFullScreenVideoAd();
  bool IsFullScreenVideoAdReady();
  void RetryInitSdk();
  void ExitGame();

  // The interstitial wait-time timer.
  void SetInterstitialAdWaitTime(float t);
  void ResetInterstitialAdWaitTime();
  bool IsInterAd_WaitTimeOk();
  void ShowInterstitialAd_WaitTime(std::function<void()> closeCallBack);

  bool CanShowPause() const { return true; }
  void AdLog(const std::string& text);
  // Runs OnAdClose when it is set, and counts the advert as closed.
  static void AdClose();
  // How many rewarded videos and interstitials have closed in this run: what a screen that an
  // advert may have covered compares to know whether one came and went.
  static int ClosedAdverts() { return s_closedAdverts; }
  Q_SDK::AdCtr* AdCtr() const { return m_AdCtr.get(); }

  // Event-bus listeners: they may be reached from an advert SDK's thread, so each only
  // queues its work.
  void OnRewardComplete(const std::any& arg);
  void OnAdRewardClose(const std::any& arg);
  void OnInterstitialClose(const std::any& arg);

  void Update() override;

  // Forgets the static callbacks, as a new process has them.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(AdManager, ResetStatics);

 private:
  void Enqueue(std::function<void()> work);
  std::mutex queueMutex_;
  static inline int s_closedAdverts = 0;
};
