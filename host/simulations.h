#pragma once
// The maker's Android classes as the game reaches them, simulated from the host profile.
// Each answers exactly the calls the game makes; what a person or a server answers on the
// phone comes from a script a test fills, else from the person (desktop pop-ups), else
// from the profile's answers. Answers come back as messages, delivered in a later frame.
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/java_class.h"
#include "host/profile.h"

namespace host {

class Host;

// Names of the scene objects the Java side sends to.
constexpr const char* kSdkObject = "Q_SDK";
constexpr const char* kNativeCallBackObject = "NativeCallBack";
constexpr const char* kTapTapObject = "TapTap";
constexpr const char* kQuorvanIAPObject = "QuorvanIAP";

// "com.quorvan.engine.GamePlayer", its activity and the application object.
constexpr const char* kGamePlayerClass = "com.quorvan.engine.GamePlayer";
constexpr const char* kGameActivityClass = "com.quorvan.engine.GameActivity";
constexpr const char* kApplicationClass = "android.app.Application";

class GamePlayerSim : public JavaClass {
 public:
  explicit GamePlayerSim(Host& host);
};
class ActivitySim : public JavaClass {
 public:
  explicit ActivitySim(Host& host);
};
class ApplicationSim : public JavaClass {
 public:
  explicit ApplicationSim(Host& host);
};

// "com.quorvan.sdk.AppUtils": device and app information, native alert, progress and
// privacy dialogs, web view, permissions, notifications, clipboard, crash handler, exit.
class AppUtilsSim : public JavaClass {
 public:
  static constexpr const char* kName = "com.quorvan.sdk.AppUtils";
  explicit AppUtilsSim(Host& host);

  // The button of the next alert ("1" or "2"; "" leaves that alert unanswered).
  void ScriptAlertAnswer(std::string button);
  // The answer to the next privacy dialog.
  void ScriptPrivacyAnswer(bool agreed);
  // The answer to the next request of `permission`.
  void ScriptPermissionOutcome(std::string permission, PermissionOutcome outcome);

  bool loadingShown() const { return loadingShown_; }
  const std::string& clipboard() const { return clipboard_; }
  bool crashHandlerInstalled() const { return crashHandler_; }
  bool restartRequested() const { return restartRequested_; }
  const std::vector<std::string>& openedPages() const { return openedPages_; }
  // Every permission answer given, in order.
  const std::vector<std::pair<std::string, PermissionOutcome>>& permissionAnswers() const { return permissionAnswers_; }

 private:
  void ShowAlert(const JavaArgs& args);
  void ShowPrivacy(const JavaArgs& args);
  void RequestPermissions(const std::string& names);
  void RecordPermissionAnswers(const std::vector<std::pair<std::string, PermissionOutcome>>& outcomes);
  std::optional<std::string> TakeAlertScript();
  std::optional<bool> TakePrivacyScript();
  std::optional<PermissionOutcome> TakePermissionScript(const std::string& name);

  Host& host_;
  mutable std::mutex mutex_;
  std::deque<std::string> alertScript_;
  std::deque<bool> privacyScript_;
  std::map<std::string, std::deque<PermissionOutcome>> permissionScript_;
  bool loadingShown_ = false;
  std::string clipboard_;
  bool crashHandler_ = false;
  bool restartRequested_ = false;
  std::vector<std::string> openedPages_;
  std::vector<std::pair<std::string, PermissionOutcome>> permissionAnswers_;
};

// "com.quorvan.taptap.TapTapLogin": the game store's login and anti-addiction SDK. Its
// anti-addiction answer goes to the object "TapTap" as `AntiState(code)`.
class TapTapLoginSim : public JavaClass {
 public:
  static constexpr const char* kName = "com.quorvan.taptap.TapTapLogin";
  // The code the store answers while the phone has no network.
  static constexpr const char* kNetworkErrorCode = "1200";
  explicit TapTapLoginSim(Host& host);

  // The code of the next anti-addiction step (several calls queue several answers).
  void ScriptAntiAddictionCode(std::string code);
  bool initialised() const { return initialised_; }
  const std::string& clientId() const { return clientId_; }
  // Between a "leaveGame" and the next "enterGame".
  bool inBackground() const { return background_; }

 private:
  Host& host_;
  mutable std::mutex mutex_;
  std::deque<std::string> antiScript_;
  bool initialised_ = false;
  std::string clientId_;
  bool background_ = false;
};

// "com.quorvan.paysdk.QuorvanIAP": the maker's payment SDK. A payment is answered to the
// object "QuorvanIAP" as `OnPaySuc(json)` with "payResult", "productId" and "orderID".
class QuorvanIAPSim : public JavaClass {
 public:
  static constexpr const char* kName = "com.quorvan.paysdk.QuorvanIAP";
  // payResult codes of the simulation beside the profile's: no "init" yet, no network,
  // unreadable order.
  static constexpr int kNotInitialised = -2;
  static constexpr int kNoNetwork = -3;
  static constexpr int kBadOrder = -4;
  explicit QuorvanIAPSim(Host& host);

  // The payResult of the next payment.
  void ScriptPayResult(int payResult);
  // The exact text of the next answer, in place of the built one.
  void ScriptRawAnswer(std::string text);
  bool initialised() const { return initialised_; }

 private:
  Host& host_;
  mutable std::mutex mutex_;
  struct Script {
    std::optional<int> payResult;
    std::optional<std::string> raw;
  };
  std::deque<Script> script_;
  bool initialised_ = false;
  int orders_ = 0;
};

// The Android advert class an `AdAndroid` adapter binds by name: "init" with a JSON
// configuration, then readiness, show and hide calls without arguments. Its answers go to
// the object "NativeCallBack".
enum class AdKind { RewardVideo, Interstitial, Banner, Cube, FullScreenVideo, ExpressFeed };
class AdAndroidSim : public JavaClass {
 public:
  static constexpr const char* kDefaultName = "com.quorvan.sdk.AdAndroid";
  AdAndroidSim(Host& host, std::string className = kDefaultName);

  // Readiness of one kind (without network nothing is ready); unset kinds follow the
  // profile's "advertsReady".
  void SetReady(AdKind kind, bool ready);
  // How the next rewarded video ends.
  void ScriptRewardOutcome(RewardOutcome outcome);
  bool IsReady(AdKind kind) const;
  bool initialised() const { return initialised_; }
  const std::string& config() const { return config_; }
  bool bannerShown() const { return banner_; }
  bool cubeShown() const { return cube_; }
  bool expressFeedShown() const { return feed_; }

 private:
  void Show(AdKind kind);
  Host& host_;
  mutable std::mutex mutex_;
  std::map<AdKind, bool> ready_;
  std::deque<RewardOutcome> rewardScript_;
  bool initialised_ = false;
  std::string config_;
  bool banner_ = false, cube_ = false, feed_ = false;
};

// The analytics SDK ("com.quorvan.analytics.AnalyticsSdk"): start, events with a JSON map
// of parameters, orders placed and paid (the order as JSON), pages, and the device
// identifier, which it answers from the profile also before it is started.
class AnalyticsSim : public JavaClass {
 public:
  static constexpr const char* kName = "com.quorvan.analytics.AnalyticsSdk";
  explicit AnalyticsSim(Host& host);

  struct Event {
    std::string name;
    std::string parameters;  // JSON object
  };
  bool started() const { return started_; }
  const std::string& appId() const { return appId_; }
  const std::string& channelId() const { return channelId_; }
  std::vector<Event> events() const;
  std::vector<std::string> placedOrders() const;
  std::vector<std::string> paidOrders() const;

 private:
  Host& host_;
  mutable std::mutex mutex_;
  bool started_ = false;
  std::string appId_, channelId_;
  std::vector<Event> events_;
  std::vector<std::string> placed_, paid_;
};

// Crash reports ("com.quorvan.crash.CrashReport"): started once with an app id.
class CrashReportSim : public JavaClass {
 public:
  static constexpr const char* kName = "com.quorvan.crash.CrashReport";
  CrashReportSim();
  bool started() const { return started_; }
  const std::string& appId() const { return appId_; }

 private:
  bool started_ = false;
  std::string appId_;
};

}  // namespace host
