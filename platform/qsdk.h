#pragma once
// The service layer's root component on the persistent object "Q_SDK": its one start-up
// routine, the messages the Android utility class sends back, the back key, the network
// refresh; beside it the channel setting and the rule that finds per-channel assets.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/resources.h"
#include "engine/engine.h"
#include "foundation/json_util.h"
#include "foundation/platform.h"
#include "foundation/singleton.h"

namespace engine {
class Canvas;
}

namespace Q_SDK {

// The channel setting, read from the read-only resource "QSDK/QSDKSetting".
class QSDKSetting {
 public:
  std::string channelName;
  std::string defineSymbols;
  std::string iosChannelName = "IOS";
  std::string iosDefineSymbols;

  // The cached setting; loaded on first use or when `reLoad` is set. A missing or faulty
  // resource gives the defaults with a warning; an empty channel name reads "GooglePlay".
  static QSDKSetting& Create(bool reLoad);
  // The build's channel. On the simulated phone, the installed build's channel (the host
  // profile's "channel") replaces the resource's when it is set.
  static std::string GetChannelName(bool reLoad);
};

// Where a per-channel configuration asset of the service layer lies among the read-only
// resources: "QSDK/" + platform name + "/" + channel name + "/" + asset name. Nothing when
// the platform has no name or the channel name is empty.
std::optional<std::string> ChannelAssetPath(std::string_view assetName);

// The per-channel asset `assetName` read as JSON into T; nothing when there is no such
// asset (quietly) or it does not parse (logged).
template <class T>
std::optional<T> LoadChannelAsset(std::string_view assetName) {
  auto path = ChannelAssetPath(assetName);
  if (!path) return std::nullopt;
  auto text = engine::Resources::Load<engine::TextAsset>(*path);
  if (!text) return std::nullopt;
  return Quorvan::Core::JsonUtil::FromJson<T>(text->text(), *path);
}

}  // namespace Q_SDK

// The service layer's root component, on the persistent object "Q_SDK".
class QSDK : public engine::Behaviour {
 public:
  // Made with its object when first used; null (with the warning " QSDK is NUll") when no
  // world runs.
  static QSDK* Instance();
  // Starts the service layer on its first call; every later call returns at once.
  void Init();
  bool isInit() const { return IsSdkInit; }
  // The number of times Init did its work in this run (tests).
  static int InitWorkCount() { return initWorkCount_; }

  static std::string ChannelName();
  // Starts the server-time fetch while there is no server time yet.
  static void GetServerTime();
  // Terms and privacy pages: the phone's web view.
  static void ShowWeb(const std::string& url);
  static void ShowPrivacyWeb(const std::string& url);
  // Keeps the callback; the Android edition shows no privacy dialog of its own.
  static void ShowPrivacy(const Q_SDK::PrivacyData& data, std::function<void()> onPrivacyCall, bool isAllLanguage);
  // The back key: an exit request to the advert networks; it does not close the game.
  static void ExitGame();
  // Unpacks on a worker; the callback gets (success, message) on the main thread.
  static void UnZip(const std::string& path, const std::string& destination,
                    std::function<void(bool, const std::string&)> onUnZipCallBack);
  static bool CheckSupportASTC();

  // ---- messages from the Android layer ----
  // The native alert's answer ("1" first button, "2" second).
  static void AlertCallBack(const std::string& str);
  static void PrivacyCall(const std::string& str);
  static void IdafCallBack(const std::string& idfa);
  static void UnZipCallBack(const std::string& isSuc);

  void Update() override;
  void Start() override;

  engine::Ref<engine::Canvas> m_RootCanvas;  // never used
  bool m_IsInitAd = true;                    // never read
  bool IsSdkInit = false;
  // Switch of the network-error alert; nothing turns it on.
  bool StartNetWorkCheck = false;
  static inline bool IsShowSplashAd = true;
  // Set by the native alert before each alert; receives the pressed button's id.
  static std::function<void(const std::string&)> OnAlertCallBack;
  static inline std::function<void()> OnPrivacyCall;
  static inline std::function<void(bool, const std::string&)> OnUnZipCallBack;

  // Forgets the instance, the started flag and the callbacks.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(QSDK, ResetStatics);

 private:
  // Every 3 s for the rest of the run: the network flag (and the alert, when switched on).
  engine::Routine CheckNetWork();

  static inline StaticRef<QSDK> s_instance;
  static inline int initWorkCount_ = 0;
};

// Helpers beside the root.
class QSDK_Factory {
 public:
  // The network-error alert was shown in this run.
  static inline bool alertIsShow = false;
  static void ShowWebView(const std::string& url);
  // Nothing in the Android edition.
  static void ShowPrivacy(const Q_SDK::PrivacyData& data, bool isAllLanguage);
  static bool CheckSupportASTC();
  // 1 for Chinese, 6 for Japanese, else 2.
  static int GetNowLanguage();
  // Refreshes the network flag; with the check switched on and no network, shows the
  // network-error alert once, whose button quits the game.
  static void CheckAndShowNetworkError(bool startNetWorkCheck);
};
