#pragma once
// The phone's native progress dialog, the iOS plug-in's entry points (all empty in the
// Android edition) and the marker of functions handed to native code.
#include <string>
#include <typeinfo>

class NativeLoadingDialog {
 public:
  // Logs "===========ShowLoading==============="; on Android the bridge's progress dialog.
  static void ShowLoading(const std::string& title, const std::string& msg);
  static void HideLoading();
};

class DeviceInfo_IOS {
 public:
  static void hideLoading() {}
  static void showLoading(const std::string&, const std::string&) {}
  static void ShowPrivacy(const std::string&, const std::string&, const std::string&, const std::string&) {}
  static void ShowPrivacyWeb(const std::string&) {}
  static void OpenNotification() {}
  static void P_ShowAlert(const std::string&, const std::string&, const std::string&, const std::string&) {}
  static void P_UnZip(const std::string&, const std::string&) {}
  static void P_CopyTextToClipboard(const std::string&) {}
  static void p_CallCrash() {}
  static void p_exit() {}
  static void p_Rater() {}
  static bool IsMessageNotificationServiceOpen() { return true; }
  static std::string GetBundleVersion_IOS() { return {}; }
  static std::string GetAppInfo() { return {}; }
  static std::string P_GetIdfa() { return "QV00000000000000000ID"; }
  static bool p_IsDev() { return true; }
};

// Marks a function handed to native code as a callback; the type is not used.
struct MonoPInvokeCallbackAttribute {
  explicit MonoPInvokeCallbackAttribute(const std::type_info&) {}
};
