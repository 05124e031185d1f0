#pragma once
// Build, platform, channel and edition flags of the service layer, the edition enumeration
// and two small records of the service layer. This is the Android edition: the platform
// flags are its constants and every iOS branch is dead.
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/type_registry.h"
#include "foundation/static_state.h"

namespace Q_SDK {

enum class PlatformEnum { VMR = 0, IOS_cn = 1, IOS_GP = 2, Brenn_cn = 3, Other = 4 };

class Platform {
 public:
  // The Android edition. A world that is not on a phone (a desktop run without the
  // simulated phone) counts as another platform's build, so start-up stops there as it
  // would on one.
  static bool IsAndroid() { return IsRuntimeAndroid(); }
  static bool IsiOS() { return false; }
  // True only inside the engine's editor.
  static bool IsEditor();
  static bool IsWebGL() { return false; }
  // The running platform reports Android.
  static bool IsRuntimeAndroid();
  // The distribution channel is Google Play.
  static bool IsGooglePlay();
  // The developer-build flag, taken from the toolbox on first use and kept.
  static bool IsDebug();
  static bool IsBugly() { return true; }
  static bool IsTalkingData() { return true; }
  static bool IsUmeng() { return false; }
  static bool IsBeacon() { return false; }
  static bool IsBrenn() { return false; }
  static bool IsVMRQuick() { return false; }

  // Settable edition flags; nothing in the game sets them.
  static inline bool IsBrenn_overseas = false;
  static inline bool IsVmr = false;
  static PlatformEnum GetPlatformEnum() { return platformEnum_; }
  // Logs "==设置PlatformEnum:{0}" with the value's name.
  static void SetPlatformEnum(PlatformEnum value);

  // Forgets the cached developer flag and the settable values.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(Platform, ResetStatics);

 private:
  static inline PlatformEnum platformEnum_ = PlatformEnum::VMR;
};

// The texts of a privacy dialog.
struct PrivacyData {
  std::string Title = "title";
  std::string Content = "content";
  std::map<std::string, std::string> Protocols;
  std::string BtnText = "OK";
};

// One subscription's state, for the purchase layer's subscription query.
struct SubscriptionInfo {
  std::string productId;
  int64_t purchaseDate = 0;
  int64_t expireDate = 0;
  bool is_cancelled = false;
  bool is_free_trial = false;
  bool is_auto_renewing = false;
};

}  // namespace Q_SDK

QUORVAN_ENUM_NAMES(Q_SDK::PlatformEnum, {Q_SDK::PlatformEnum::VMR, "VMR"}, {Q_SDK::PlatformEnum::IOS_cn, "IOS_cn"},
                   {Q_SDK::PlatformEnum::IOS_GP, "IOS_GP"}, {Q_SDK::PlatformEnum::Brenn_cn, "Brenn_cn"},
                   {Q_SDK::PlatformEnum::Other, "Other"});
