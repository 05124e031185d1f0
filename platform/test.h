#pragma once
// The SDK test scene's harness: each entry point exercises one service and writes its
// outcome into the scene's text label (and the log).
#include <string>

#include "engine/engine.h"
#include "engine/ui/graphic.h"
#include "foundation/singleton.h"

namespace Q_SDK {

class Test {
 public:
  // Keeps the label, starts the service layer and installs the advert listeners.
  static void Start(engine::Text* text);
  static void Btn_Buy();
  static void Btn_BuySubscription();
  static void GetSubscriptionInfo();
  static void ShowPrivacy();
  static void ShowWeb(const std::string& Url);
  static void Btn_ShowBanner();
  static void Btn_HideBanner();
  static void Btn_ShowInter();
  static void Btn_ShowCubeAd();
  static void Btn_HideCubeAd();
  static void Btn_ShowFeedAd();
  static void Btn_HideFeedAd();
  static void Btn_ShowRewardAd();
  static void Btn_VungleRewardAd();
  static void Btn_IsNotificationOpen();
  static void Btn_OpenNotificationSetting();
  // The switched-off trackers, with fixed test values.
  static void Btn_loginEvent();
  static void Btn_updateLevelEvent();
  static void Btn_questEvent();
  static void Btn_checkoutEvent();
  static void Btn_purchaseEvent();
  static void Btn_EventV3();
  // 0: the tracker's start-up check; 1 to 13: its report calls in order.
  static void Btn_GDTActionTrack(int index);
  static void Btn_InitBDTrack() {}
  static void OnApplicationPause(bool) {}

  // The label's text ("" without a label).
  static std::string LabelText();

 private:
  static void Show(const std::string& text);
  static inline StaticRef<engine::Text> s_text;
  static inline int s_level = 0;

 public:
  static void ResetStatics() { s_level = 0; }
  QUORVAN_STATIC_STATE(Test, ResetStatics);
};

}  // namespace Q_SDK
