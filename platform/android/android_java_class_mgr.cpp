/*
 * Answers the utility calls with fixed values or does nothing, so callers can run without a Java
 * side. Two calls do real work through other parts of the program: IsDev reads the build settings
 * and ExitGame quits the application. The class holds no state, and its calls need no order.
 */
#include "platform/android/android_java_class_mgr.h"

#include "engine/core/application.h"
#include "foundation/build_setting.h"

// BRIDGE SEAM: the calls below answer as the utility class does off Android. When the host's
// Android bridge lands, the Android branch of each call goes through it.

AndroidJavaClassMgr& AndroidJavaClassMgr::Instance() {
  // Built on the first call and shared by all callers; the language makes this initialisation
  // thread-safe.
  static AndroidJavaClassMgr instance;
  return instance;
}

std::string AndroidJavaClassMgr::GetPackageName() { return {}; }
std::string AndroidJavaClassMgr::GetAppVer() { return {}; }
std::string AndroidJavaClassMgr::GetAppVersionCode() { return {}; }
bool AndroidJavaClassMgr::IsMessageNotificationServiceOpen() { return true; }
void AndroidJavaClassMgr::OpenNotification() {}
void AndroidJavaClassMgr::ShowAlert(const std::string&, const std::string&, const std::string&, const std::string&) {}
void AndroidJavaClassMgr::RequestPermissions(const std::string&) {}
std::string AndroidJavaClassMgr::GetPermisions() { return {}; }
// Empty text stands for no identifier, so callers must cope with it.
std::string AndroidJavaClassMgr::GetUUID() { return {}; }
std::string AndroidJavaClassMgr::GetInternalPath() { return {}; }
void AndroidJavaClassMgr::CopyTextToClipboard(const std::string&) {}
bool AndroidJavaClassMgr::IsDev() { return Quorvan::Core::BuildSetting::IsDB(); }
void AndroidJavaClassMgr::InitSelfCrash() {}
void AndroidJavaClassMgr::TestCrash() {}
void AndroidJavaClassMgr::ExitGame() { engine::Application::Quit(); }
void AndroidJavaClassMgr::ReStart() {}
// The figure is returned as text, so a caller that compares it has to parse it first.
std::string AndroidJavaClassMgr::GetFreeSpace() { return "100"; }
bool AndroidJavaClassMgr::isAppInstalled(const std::string&) { return false; }
