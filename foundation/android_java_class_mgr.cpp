#include "foundation/android_java_class_mgr.h"

#include <exception>

#include "engine/core/dispatcher.h"
#include "foundation/build_setting.h"
#include "foundation/log.h"
#include "foundation/platform.h"

namespace {
constexpr const char* kTag = "AndroidJavaClassMgr";
}

AndroidJavaClassMgr& AndroidJavaClassMgr::Instance() {
  static AndroidJavaClassMgr instance;
  return instance;
}

void AndroidJavaClassMgr::ResetForTests() {
  currentActivity_ = {};
  appUtils_ = {};
  _internalPath.clear();
}

bool AndroidJavaClassMgr::OnAndroid(const char* operation) {
  if (!Q_SDK::Platform::IsRuntimeAndroid()) return false;
  if (!engine::MainThread::IsMainThread()) {
    Log::w(kTag, std::string(operation) + ": called off the main thread; the Android answer is not asked");
    return false;
  }
  return true;
}

const host::AndroidJavaObject& AndroidJavaClassMgr::Activity() {
  if (currentActivity_.isNull()) {
    host::AndroidJavaClass player(kPlayerClass);
    currentActivity_ = player.GetStatic<host::AndroidJavaObject>("currentActivity");
  }
  return currentActivity_;
}

const host::AndroidJavaObject& AndroidJavaClassMgr::AppUtils() {
  if (appUtils_.isNull()) appUtils_ = host::AndroidJavaObject(kAppUtilsClass);
  return appUtils_;
}

template <class T, class F>
T AndroidJavaClassMgr::Guarded(const char* operation, T fallback, F&& call) {
  if (!OnAndroid(operation)) return fallback;
  try {
    return call();
  } catch (const std::exception& e) {
    Log::w(kTag, std::string(operation) + " failed: " + e.what());
    return fallback;
  }
}

template <class F>
void AndroidJavaClassMgr::GuardedVoid(const char* operation, F&& call) {
  if (!OnAndroid(operation)) return;
  try {
    call();
  } catch (const std::exception& e) {
    Log::w(kTag, std::string(operation) + " failed: " + e.what());
  }
}

host::AndroidJavaObject AndroidJavaClassMgr::GetCurrentActivity() {
  return Guarded("GetCurrentActivity", host::AndroidJavaObject(), [&] { return Activity(); });
}

host::AndroidJavaObject AndroidJavaClassMgr::GetCurApplication() {
  return Guarded("GetCurApplication", host::AndroidJavaObject(), [&] {
    return host::AndroidJavaClass(kAppUtilsClass).CallStatic<host::AndroidJavaObject>("getCurApplication");
  });
}

std::string AndroidJavaClassMgr::GetPackageName() {
  return Guarded("GetPackageName", std::string(), [&] { return Activity().Call<std::string>("getPackageName"); });
}

std::string AndroidJavaClassMgr::GetPackageName2() {
  return Guarded("GetPackageName2", std::string(),
                 [&] { return AppUtils().Call<std::string>("packageName", Activity()); });
}

std::string AndroidJavaClassMgr::GetAppVer() {
  return Guarded("GetAppVer", std::string(), [&] { return AppUtils().Call<std::string>("appVer", Activity()); });
}

std::string AndroidJavaClassMgr::GetAppVersionCode() {
  return Guarded("GetAppVersionCode", std::string(),
                 [&] { return std::to_string(AppUtils().Call<int32_t>("versionCode", Activity())); });
}

void AndroidJavaClassMgr::ShowLoading(const std::string& title, const std::string& msg) {
  GuardedVoid("ShowLoading", [&] { AppUtils().Call("showProgressDialog", title, msg); });
}

void AndroidJavaClassMgr::HideLoading() {
  GuardedVoid("HideLoading", [&] { AppUtils().Call("hideProgressDialog"); });
}

void AndroidJavaClassMgr::ShowAlert(const std::string& sTitle, const std::string& sMsg, const std::string& sOneBtn,
                                    const std::string& sTwoBtn) {
  GuardedVoid("ShowAlert", [&] { AppUtils().Call("ShowAlert", Activity(), sTitle, sMsg, sOneBtn, sTwoBtn); });
}

void AndroidJavaClassMgr::ShowPrivacy(const std::string& sTitle, const std::string& sContent,
                                      const std::string& sProtocol, const std::string& sBtnText) {
  GuardedVoid("ShowPrivacy", [&] { AppUtils().Call("ShowPrivacyDialog", sTitle, sContent, sProtocol, sBtnText); });
}

void AndroidJavaClassMgr::ShowPrivacyWeb(const std::string& sUrl) {
  GuardedVoid("ShowPrivacyWeb", [&] { AppUtils().Call("ShowWeb", sUrl); });
}

bool AndroidJavaClassMgr::IsMessageNotificationServiceOpen() {
  return Guarded("IsMessageNotificationServiceOpen", true,
                 [&] { return AppUtils().Call<bool>("IsNotificationOpen", Activity()); });
}

void AndroidJavaClassMgr::OpenNotification() {
  GuardedVoid("OpenNotification", [&] { AppUtils().Call("OpenNotificationSetting", Activity()); });
}

void AndroidJavaClassMgr::RequestPermissions(const std::string& permissions) {
  GuardedVoid("RequestPermissions", [&] { AppUtils().Call("requestPermissions", permissions); });
}

std::string AndroidJavaClassMgr::GetUUID() {
  return Guarded("GetUUID", std::string(), [&] { return AppUtils().Call<std::string>("GetUUID"); });
}

std::string AndroidJavaClassMgr::GetInternalPath() {
  return Guarded("GetInternalPath", std::string(), [&] {
    if (_internalPath.empty()) _internalPath = AppUtils().Call<std::string>("GetInternalPath", Activity());
    return _internalPath;
  });
}

void AndroidJavaClassMgr::CopyTextToClipboard(const std::string& str) {
  GuardedVoid("CopyTextToClipboard", [&] { AppUtils().Call("CopyTextToClipboard", Activity(), str); });
}

bool AndroidJavaClassMgr::IsDev() { return Quorvan::Core::BuildSetting::IsDB(); }

void AndroidJavaClassMgr::InitSelfCrash() {
  GuardedVoid("InitSelfCrash", [&] { AppUtils().Call("InitSelfCrash"); });
}

void AndroidJavaClassMgr::TestCrash() {
  GuardedVoid("TestCrash", [&] { AppUtils().Call("TestCrash"); });
}

std::string AndroidJavaClassMgr::GetPermisions() {
  return Guarded("GetPermisions", std::string(), [&] { return AppUtils().Call<std::string>("getPermisions"); });
}

void AndroidJavaClassMgr::ExitGame() {
  GuardedVoid("ExitGame", [&] { AppUtils().Call("exitGame"); });
}

void AndroidJavaClassMgr::ReStart() {
  GuardedVoid("ReStart", [&] { AppUtils().Call("reStart"); });
}

std::string AndroidJavaClassMgr::GetAPKPath() {
  return Guarded("GetAPKPath", std::string(), [&] { return AppUtils().Call<std::string>("GetAPKPath"); });
}

std::string AndroidJavaClassMgr::GetFreeSpace() {
  return Guarded("GetFreeSpace", std::string("100"),
                 [&] { return AppUtils().Call<std::string>("getInternalFreeSpace"); });
}

std::string AndroidJavaClassMgr::GetIMEI() {
  return Guarded("GetIMEI", std::string(), [&] { return AppUtils().Call<std::string>("getIMEI"); });
}

std::string AndroidJavaClassMgr::GetAndroidID() {
  return Guarded("GetAndroidID", std::string(), [&] { return AppUtils().Call<std::string>("getAndroidID"); });
}

bool AndroidJavaClassMgr::isAppInstalled(const std::string& packageName) {
  if (packageName.empty()) return false;
  return Guarded("isAppInstalled", false, [&] { return AppUtils().Call<bool>("isAppInstalled", packageName); });
}
