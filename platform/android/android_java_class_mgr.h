#pragma once
// The bridge to the maker's Android utility class. Until the bridge to the host is wired,
// every call gives the answer the class gives off Android.
#include <string>
#include <string_view>

class AndroidJavaClassMgr {
 public:
  static AndroidJavaClassMgr& Instance();

  std::string GetPackageName();
  std::string GetAppVer();
  std::string GetAppVersionCode();
  bool IsMessageNotificationServiceOpen();
  void OpenNotification();
  void ShowAlert(const std::string& sTitle, const std::string& sMsg, const std::string& sOneBtn,
                 const std::string& sTwoBtn);
  void RequestPermissions(const std::string& permissions);
  std::string GetPermisions();
  std::string GetUUID();
  std::string GetInternalPath();
  void CopyTextToClipboard(const std::string& text);
  // The build settings' debug flag, on every platform.
  bool IsDev();
  void InitSelfCrash();
  void TestCrash();
  void ExitGame();
  void ReStart();
  std::string GetFreeSpace();
  bool isAppInstalled(const std::string& packageName);
};
