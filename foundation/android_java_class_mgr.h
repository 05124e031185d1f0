#pragma once
// The bridge to the maker's Android utility class "com.quorvan.sdk.AppUtils". On Android
// each operation is one call on the one AppUtils instance (or on the player's current
// activity); elsewhere it gives its fixed answer and calls nothing. A class the phone lacks
// or a call that fails gives that same fixed answer, with a warning. Main thread only: a
// call from another thread gets the fixed answer too, with an error (AndroidCall).
#include <string>

#include "foundation/static_state.h"
#include "host/java.h"

class AndroidJavaClassMgr {
 public:
  static constexpr const char* kAppUtilsClass = "com.quorvan.sdk.AppUtils";
  static constexpr const char* kPlayerClass = "com.quorvan.engine.GamePlayer";

  static AndroidJavaClassMgr& Instance();

  // The player's current activity; a null handle off Android.
  host::AndroidJavaObject GetCurrentActivity();
  // The application object; a null handle off Android.
  host::AndroidJavaObject GetCurApplication();
  std::string GetPackageName();
  std::string GetPackageName2();
  std::string GetAppVer();
  // The version code as decimal text ("37").
  std::string GetAppVersionCode();
  void ShowLoading(const std::string& title, const std::string& msg);
  void HideLoading();
  // The pressed button comes back later as "AlertCallBack" on "Q_SDK" ("1" or "2").
  void ShowAlert(const std::string& sTitle, const std::string& sMsg, const std::string& sOneBtn,
                 const std::string& sTwoBtn);
  // Agreement comes back later as "PrivacyCall" on "Q_SDK".
  void ShowPrivacy(const std::string& sTitle, const std::string& sContent, const std::string& sProtocol,
                   const std::string& sBtnText);
  void ShowPrivacyWeb(const std::string& sUrl);
  bool IsMessageNotificationServiceOpen();
  void OpenNotification();
  void RequestPermissions(const std::string& permissions);
  std::string GetUUID();
  // Asked until a non-empty answer is kept.
  std::string GetInternalPath();
  void CopyTextToClipboard(const std::string& str);
  // The build settings' debug flag, on every platform and from any thread.
  bool IsDev();
  void InitSelfCrash();
  void TestCrash();
  std::string GetPermisions();
  void ExitGame();
  void ReStart();
  std::string GetAPKPath();
  // Free internal space as decimal text; "100" off Android.
  std::string GetFreeSpace();
  std::string GetIMEI();
  std::string GetAndroidID();
  // False for an empty name, without asking Android.
  bool isAppInstalled(const std::string& packageName);

  // Forgets the bound activity and utility instance, as a new process would.
  void Forget();
  static void ResetStatics() { Instance().Forget(); }
  QUORVAN_STATIC_STATE(AndroidJavaClassMgr, ResetStatics);

 private:
  AndroidJavaClassMgr() = default;
  // The bound activity and the utility instance, made on first need; they throw as the
  // bridge does when the phone lacks the class.
  const host::AndroidJavaObject& Activity();
  const host::AndroidJavaObject& AppUtils();

  host::AndroidJavaObject currentActivity_;
  host::AndroidJavaObject appUtils_;
  std::string _internalPath;
};
