#pragma once
// Build, platform, channel and edition flags of the service layer.
namespace Q_SDK {

class Platform {
 public:
  // The Android edition: true when the running platform reports Android.
  static bool IsAndroid();
  // The distribution channel is Google Play.
  static bool IsGooglePlay();
  // The developer-build flag, taken from the toolbox on first use and kept.
  static bool IsDebug();
  // True only inside the engine's editor.
  static bool IsEditor();
  // The settable edition flag of the overseas edition; off in this one.
  static bool IsVmr() { return isVmr_; }
  static void SetIsVmr(bool value) { isVmr_ = value; }

 private:
  static inline bool isVmr_ = false;
};

}  // namespace Q_SDK
