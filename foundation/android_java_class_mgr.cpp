/*
 * Wraps each phone operation in AndroidCall::Ask or Run, with the call itself in a lambda. The
 * lambda fetches the cached activity or utility object through Activity() and AppUtils(), so the
 * bridge is touched only after the platform and thread check, and an exception from binding or
 * calling ends in the fallback. The singleton keeps both handles and the internal path between
 * calls until Forget drops them.
 */
#include "foundation/android_java_class_mgr.h"

#include "foundation/android_call.h"
#include "foundation/build_setting.h"

namespace {
constexpr const char* kTag = "AndroidJavaClassMgr";
}

AndroidJavaClassMgr& AndroidJavaClassMgr::Instance() {
  static AndroidJavaClassMgr instance;
  return instance;
}

void AndroidJavaClassMgr::Forget() {
  // Null handles make Activity() and AppUtils() bind again on the next call, and the empty path
  // makes GetInternalPath ask again.
  currentActivity_ = {};
  appUtils_ = {};
  _internalPath.clear();
}

const host::AndroidJavaObject& AndroidJavaClassMgr::Activity() {
  // Bound once and then reused. If the class is missing or the read throws, the handle stays null
  // and the next call tries again. Call this only inside an AndroidCall lambda, as nothing here
  // catches the exception.
  if (currentActivity_.isNull()) {
    host::AndroidJavaClass player(kPlayerClass);
    currentActivity_ = player.GetStatic<host::AndroidJavaObject>("currentActivity");
  }
  return currentActivity_;
}

const host::AndroidJavaObject& AndroidJavaClassMgr::AppUtils() {
  // Creates the Java object on first need; a constructor that throws leaves the handle null, so a
  // later call retries. As with Activity(), the caller's AndroidCall lambda has to catch the
  // error.
  if (appUtils_.isNull()) appUtils_ = host::AndroidJavaObject(kAppUtilsClass);
  return appUtils_;
}

host::AndroidJavaObject AndroidJavaClassMgr::GetCurrentActivity() {
  // The lambda returns by value, so the caller gets its own handle object and not a reference to
  // the cached member.
  return AndroidCall::Ask(kTag, "GetCurrentActivity", host::AndroidJavaObject(), [&] { return Activity(); });
}

host::AndroidJavaObject AndroidJavaClassMgr::GetCurApplication() {
  return AndroidCall::Ask(kTag, "GetCurApplication", host::AndroidJavaObject(), [&] {
    // A static Java method, so this needs neither the utility instance nor the activity and works
    // before either is bound.
    return host::AndroidJavaClass(kAppUtilsClass).CallStatic<host::AndroidJavaObject>("getCurApplication");
  });
}

std::string AndroidJavaClassMgr::GetPackageName() {
  return AndroidCall::Ask(kTag, "GetPackageName", std::string(),
                          [&] { return Activity().Call<std::string>("getPackageName"); });
}

std::string AndroidJavaClassMgr::GetPackageName2() {
  // Goes through the utility class with the activity as argument, where GetPackageName asks the
  // activity directly.
  return AndroidCall::Ask(kTag, "GetPackageName2", std::string(),
                          [&] { return AppUtils().Call<std::string>("packageName", Activity()); });
}

std::string AndroidJavaClassMgr::GetAppVer() {
  return AndroidCall::Ask(kTag, "GetAppVer", std::string(),
                          [&] { return AppUtils().Call<std::string>("appVer", Activity()); });
}

std::string AndroidJavaClassMgr::GetAppVersionCode() {
  // Java gives an integer, converted inside the lambda; a failed call therefore yields an empty
  // string and not "0".
  return AndroidCall::Ask(kTag, "GetAppVersionCode", std::string(),
                          [&] { return std::to_string(AppUtils().Call<int32_t>("versionCode", Activity())); });
}

void AndroidJavaClassMgr::ShowLoading(const std::string& title, const std::string& msg) {
  AndroidCall::Run(kTag, "ShowLoading", [&] { AppUtils().Call("showProgressDialog", title, msg); });
}

void AndroidJavaClassMgr::HideLoading() {
  AndroidCall::Run(kTag, "HideLoading", [&] { AppUtils().Call("hideProgressDialog"); });
}

void AndroidJavaClassMgr::ShowAlert(const std::string& sTitle, const std::string& sMsg, const std::string& sOneBtn,
                                    const std::string& sTwoBtn) {
  // Returns without waiting for a button, since the answer arrives in a separate callback.
  AndroidCall::Run(kTag, "ShowAlert",
                   [&] { AppUtils().Call("ShowAlert", Activity(), sTitle, sMsg, sOneBtn, sTwoBtn); });
}

void AndroidJavaClassMgr::ShowPrivacy(const std::string& sTitle, const std::string& sContent,
                                      const std::string& sProtocol, const std::string& sBtnText) {
  AndroidCall::Run(kTag, "ShowPrivacy",
                   [&] { AppUtils().Call("ShowPrivacyDialog", sTitle, sContent, sProtocol, sBtnText); });
}

void AndroidJavaClassMgr::ShowPrivacyWeb(const std::string& sUrl) {
  AndroidCall::Run(kTag, "ShowPrivacyWeb", [&] { AppUtils().Call("ShowWeb", sUrl); });
}

bool AndroidJavaClassMgr::IsMessageNotificationServiceOpen() {
  // The fallback is true, so off Android or after a failed call notifications count as switched
  // on.
  return AndroidCall::Ask(kTag, "IsMessageNotificationServiceOpen", true,
                          [&] { return AppUtils().Call<bool>("IsNotificationOpen", Activity()); });
}

void AndroidJavaClassMgr::OpenNotification() {
  AndroidCall::Run(kTag, "OpenNotification", [&] { AppUtils().Call("OpenNotificationSetting", Activity()); });
}

void AndroidJavaClassMgr::RequestPermissions(const std::string& permissions) {
  AndroidCall::Run(kTag, "RequestPermissions", [&] { AppUtils().Call("requestPermissions", permissions); });
}

std::string AndroidJavaClassMgr::GetUUID() {
  return AndroidCall::Ask(kTag, "GetUUID", std::string(), [&] { return AppUtils().Call<std::string>("GetUUID"); });
}

std::string AndroidJavaClassMgr::GetInternalPath() {
  return AndroidCall::Ask(kTag, "GetInternalPath", std::string(), [&] {
    // Only a non-empty path ends the asking; an empty answer is passed on and asked for again next
    // time. The cache is read inside the guard, so a call from another thread gets the empty
    // fallback even when the path is known.
    if (_internalPath.empty()) _internalPath = AppUtils().Call<std::string>("GetInternalPath", Activity());
    return _internalPath;
  });
}

void AndroidJavaClassMgr::CopyTextToClipboard(const std::string& str) {
  AndroidCall::Run(kTag, "CopyTextToClipboard", [&] { AppUtils().Call("CopyTextToClipboard", Activity(), str); });
}

// Reads a build setting and not the phone, so it needs no AndroidCall guard.
bool AndroidJavaClassMgr::IsDev() { return Quorvan::Core::BuildSetting::IsDB(); }

void AndroidJavaClassMgr::InitSelfCrash() {
  AndroidCall::Run(kTag, "InitSelfCrash", [&] { AppUtils().Call("InitSelfCrash"); });
}

void AndroidJavaClassMgr::TestCrash() {
  AndroidCall::Run(kTag, "TestCrash", [&] { AppUtils().Call("TestCrash"); });
}

std::string AndroidJavaClassMgr::GetPermisions() {
  return AndroidCall::Ask(kTag, "GetPermisions", std::string(),
                          [&] { return AppUtils().Call<std::string>("getPermisions"); });
}

void AndroidJavaClassMgr::ExitGame() {
  AndroidCall::Run(kTag, "ExitGame", [&] { AppUtils().Call("exitGame"); });
}

void AndroidJavaClassMgr::ReStart() {
  AndroidCall::Run(kTag, "ReStart", [&] { AppUtils().Call("reStart"); });
}

std::string AndroidJavaClassMgr::GetAPKPath() {
  return AndroidCall::Ask(kTag, "GetAPKPath", std::string(),
                          [&] { return AppUtils().Call<std::string>("GetAPKPath"); });
}

std::string AndroidJavaClassMgr::GetFreeSpace() {
  // The fallback is spelled as std::string because Ask takes its return type from this argument; a
  // bare "100" would make that type const char*.
  return AndroidCall::Ask(kTag, "GetFreeSpace", std::string("100"),
                          [&] { return AppUtils().Call<std::string>("getInternalFreeSpace"); });
}

std::string AndroidJavaClassMgr::GetIMEI() {
  return AndroidCall::Ask(kTag, "GetIMEI", std::string(), [&] { return AppUtils().Call<std::string>("getIMEI"); });
}

std::string AndroidJavaClassMgr::GetAndroidID() {
  return AndroidCall::Ask(kTag, "GetAndroidID", std::string(),
                          [&] { return AppUtils().Call<std::string>("getAndroidID"); });
}

bool AndroidJavaClassMgr::isAppInstalled(const std::string& packageName) {
  // Decided before the guard, so an empty name is answered without a log entry even from another
  // thread.
  if (packageName.empty()) return false;
  return AndroidCall::Ask(kTag, "isAppInstalled", false,
                          [&] { return AppUtils().Call<bool>("isAppInstalled", packageName); });
}
