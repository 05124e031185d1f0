#pragma once
// Start-up of analytics and crash reports from the channel's settings asset, and the four
// trackers that are switched off in the Android edition: they only check their settings
// and warn when someone configured them.
#include <optional>
#include <string>

#include "engine/engine.h"
#include "foundation/static_state.h"

// The channel's analytics settings (per-channel asset "AnalyzeAsset").
class AnalyzeAsset {
 public:
  std::string BuglyAppID, TalkingDataAppId, TalkingDataChannel, UmengAppKey, UmengChannel, GDTActionAppID,
      GDTActionSecretKey, GDTActionChannel, BDActionAppID, BDActionAppName;

  // The asset, found once and kept; nothing (looked for again next time) when the channel
  // has none.
  static const AnalyzeAsset* GetConfig();
  // The checks of the switched-off trackers: a configured id shows the alert "警告" and
  // fails.
  static bool CheckUmeng();
  static bool CheckGDTAction();
  static bool CheckBDAction();
  // Forgets the cached settings.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(AnalyzeAsset, ResetStatics);
};

// The channel's tracker settings (per-channel asset "BeaconAsset").
class BeaconAsset {
 public:
  std::string AppKey, ChannelID, Version;

  static BeaconAsset* GetConfig();
  static bool CheckBeacon();
  // Forgets the cached settings.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(BeaconAsset, ResetStatics);
};

class AnalyzeInit {
 public:
  // Analytics, the switched-off trackers, then crash reports when the channel has settings.
  static void Init();
};

class TalkingDataInit {
 public:
  static void Init();
  // The channel id sent at start: the channel's number name, the channel name for C_Other
  // and C_None, and the asset's channel when it names one.
  static std::string ChannelId(const AnalyzeAsset* asset);
};

class UmengInit {
 public:
  static void Init();
};

// A component without behaviour, kept for the switched-off tracker.
class UmengAndroidLifeCycleCallBack : public engine::Behaviour {};

class BeaconAction {
 public:
  static void Init();
  // Nothing unless started, which the Android edition never does.
  static void Event(const std::string& actionId, const std::string& parameters);
  static bool started() { return started_; }

 private:
  static inline bool started_ = false;

 public:
  static void ResetStatics() { started_ = false; }
  QUORVAN_STATIC_STATE(BeaconAction, ResetStatics);
};

class GDTActionTrackAdapter {
 public:
  static void Init();
  static void initGDTAction() {}
  static void registerEventByMethod(const std::string&) {}
  static void loginEventByMethod(const std::string&) {}
  static void reportBindSocialAccountEventByMethod(const std::string&, const std::string&) {}
  static void reportFinishQuestActionWithQuestID(const std::string&, const std::string&) {}
  static void reportCreateRoleActionWithRole(const std::string&) {}
  static void reportUpgradeLevelActionWithLevel(int) {}
  static void reportViewContentActionWithContentType(const std::string&, const std::string&, const std::string&) {}
  static void reportAddingToCartActionWithContentType(const std::string&, const std::string&, const std::string&, int) {
  }
  static void reportCheckoutActionWithContentType(const std::string&, const std::string&, const std::string&, int) {}
  static void reportPurchaseActionWithContentType(const std::string&, const std::string&, const std::string&, int) {}
  static void reportAddPaymentChannelActionWithChannel(const std::string&) {}
  static void reportRateActionWithRate(const std::string&) {}
  static void reportShareActionWithChannel(const std::string&) {}
};

class GDTActionTrackAdapterIOS {
 public:
  static void p_gdt_initGDTAction() {}
  static void p_gdt_registerEventByMethod(const std::string&) {}
  static void p_gdt_loginEventByMethod(const std::string&) {}
  static void p_gdt_reportBindSocialAccountEventByMethod(const std::string&, const std::string&) {}
  static void p_gdt_reportFinishQuestActionWithQuestID(const std::string&, const std::string&) {}
  static void p_gdt_reportCreateRoleActionWithRole(const std::string&) {}
  static void p_gdt_reportUpgradeLevelActionWithLevel(int) {}
  static void p_gdt_reportViewContentActionWithContentType(const std::string&, const std::string&, const std::string&) {
  }
  static void p_gdt_reportAddingToCartActionWithContentType(const std::string&, const std::string&, const std::string&,
                                                            int) {}
  static void p_gdt_reportCheckoutActionWithContentType(const std::string&, const std::string&, const std::string&,
                                                        int) {}
  static void p_gdt_reportPurchaseActionWithContentType(const std::string&, const std::string&, const std::string&,
                                                        int) {}
  static void p_gdt_reportAddPaymentChannelActionWithChannel(const std::string&) {}
  static void p_gdt_reportRateActionWithRate(const std::string&) {}
  static void p_gdt_reportShareActionWithChannel(const std::string&) {}
};

class BDTrackAdapter {
 public:
  static void Init();
  static void InitBDTrack() {}
  static void registerEvent(const std::string&) {}
  static void loginEventByMethod(const std::string&) {}
  static void updateLevelEventWithLevel(int) {}
  static void questEventWithQuestID(const std::string&, const std::string&, const std::string&, int,
                                    const std::string&) {}
  static void checkoutEvent(const std::string&, const std::string&, const std::string&, int, int) {}
  static void purchaseEvent(const std::string&, const std::string&, const std::string&, int, int) {}
  static void EventV3(const std::string&, const std::string&) {}
};

class BDTrackAdapterIOS {};
