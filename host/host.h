#pragma once
// The simulated phone around the game, one per world: the profile, the simulated Java
// classes, the call log, the person who answers dialogs, and messages from the Java side
// to named scene objects.
//
// Start-up:   host::Host::Install(world, profile);   // the world now reports an Android phone
// Tests:      auto& h = host::Host::Install(world(), host::HostProfile{});
//             h.appUtils().ScriptAlertAnswer("2");
//             host::SendToGame("NativeCallBack", "RewardClose", "");   // any thread
//             world().Step();                                              // delivered here
//             EXPECT_EQ(h.CallsTo("com.quorvan.sdk.AppUtils", "ShowAlert").size(), 1u);
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/java.h"
#include "host/java_class.h"
#include "host/object_storage.h"
#include "host/profile.h"

namespace engine {
class World;
}

namespace host {

class AppUtilsSim;
class TapTapLoginSim;
class QuorvanIAPSim;
class AdAndroidSim;
class AnalyticsSim;
class CrashReportSim;
class MediationSdk;

struct AlertRequest {
  std::string title, message, firstButton, secondButton;
};
struct PrivacyRequest {
  std::string title, content, protocol, button;
};
using AlertAnswer = std::function<void(const std::string& button)>;  // "1" or "2"
using PrivacyAnswer = std::function<void(bool agreed)>;
using PermissionAnswer = std::function<void(const std::vector<std::pair<std::string, PermissionOutcome>>&)>;

// The person holding the phone. The desktop window shows these as pop-ups and calls the
// answer when a button is pressed (on the main thread, at any later time). A method that
// returns false did not show anything, and the host answers as it does headless.
class Person {
 public:
  virtual ~Person() = default;
  virtual bool ShowAlert(const AlertRequest&, AlertAnswer) { return false; }
  virtual bool ShowPrivacy(const PrivacyRequest&, PrivacyAnswer) { return false; }
  // The system's permission dialogs for `names` (declared, not yet granted, not refused
  // for good), answered together.
  virtual bool RequestPermissions(const std::vector<std::string>& /*names*/, PermissionAnswer) { return false; }
  // Things the phone shows without asking anything.
  virtual void ShowLoading(const std::string& /*title*/, const std::string& /*message*/) {}
  virtual void HideLoading() {}
  virtual void ShowWeb(const std::string& /*url*/) {}
  // A full-screen advert the person sees until closing it; `closed` says whether it was
  // watched to its end. False: not shown, and the advert plays out as it does headless.
  enum class AdvertKind { Interstitial, Rewarded };
  virtual bool ShowAdvert(AdvertKind /*kind*/, std::function<void(bool watched)> /*closed*/) { return false; }
  virtual void OpenNotificationSettings() {}
};

// A message from the Java side to the scene object `objectName`, calling its registered
// `method` with `text`. Safe from any thread: it is queued for the main thread and
// delivered at the start of the next frame, in the order sent.
void SendToGame(std::string objectName, std::string method, std::string text);

// A message as it was delivered.
struct DeliveredMessage {
  std::string objectName, method, text;
  bool received = false;  // some component took it
  int64_t frame = 0;
};

// The Android runtime permission state of the current world's phone (main thread).
class Permission {
 public:
  static bool HasUserAuthorizedPermission(std::string_view permission);
};

class Host {
 public:
  explicit Host(engine::World& world);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The world's host, set to `profile`, with the world's facts made those of the phone.
  static Host& Install(engine::World& world, HostProfile profile = DefaultProfile());
  // The world's host (made with the built-in profile when not installed; the world's facts
  // are left alone until a profile is set).
  static Host& Of(engine::World& world);
  // The host of the running world; throws JavaException when no world runs.
  static Host& Current();

  engine::World& world() { return world_; }

  // ---- profile ----
  const HostProfile& profile() const { return profile_; }
  // Sets the profile and applies its facts to the world.
  void SetProfile(HostProfile profile);
  void UpdateProfile(const std::function<void(HostProfile&)>& change);
  // platform Android, language, screen, device model and id, version, package, reachability,
  // the phone's clock; and the phone's time zone for the whole process (TZ), given back when
  // the host goes.
  void ApplyFacts();

  // ---- the person ----
  // Not owned; null for headless (scripted answers, else the profile's).
  void SetPerson(Person* person) { person_ = person; }
  Person* person() const { return person_; }

  // ---- classes ----
  AppUtilsSim& appUtils() { return *appUtils_; }
  TapTapLoginSim& tapTap() { return *tapTap_; }
  QuorvanIAPSim& payment() { return *payment_; }
  // The advert class bound by the default name (AdAndroidSim::kDefaultName).
  AdAndroidSim& advert() { return *advert_; }
  AnalyticsSim& analytics() { return *analytics_; }
  CrashReportSim& crashReports() { return *crashReports_; }
  // The cloud object-storage SDK (objects in memory, or under the profile's
  // "objectStorageFolder").
  ObjectStorage& objectStorage() { return *objectStorage_; }
  // One more advert class under `className`, for an adapter bound by another name.
  AdAndroidSim& AddAdvertClass(const std::string& className);
  // The advert mediation SDK (host/sim_mediation.h).
  MediationSdk& mediation() { return *mediation_; }
  // Adds or replaces a simulated class.
  void RegisterClass(std::shared_ptr<JavaClass> cls);
  void RemoveClass(std::string_view className);
  JavaClass* FindClass(std::string_view className) const;
  bool IsInstanceOf(const JavaRef& object, std::string_view className) const;
  // The player's current activity ("currentActivity" of com.quorvan.engine.GamePlayer).
  AndroidJavaObject currentActivity() const { return AndroidJavaObject(activity_); }
  AndroidJavaObject application() const { return AndroidJavaObject(application_); }

  // ---- the bridge (called through AndroidJavaClass / AndroidJavaObject) ----
  JavaRef NewObject(const std::string& className, JavaArgs args);
  void RequireClass(const std::string& className);
  JavaValue Invoke(JavaCallKind kind, const std::string& className, const JavaRef& self, std::string_view member,
                   JavaArgs args, JavaType wanted);
  // The next call of `member` on `className` throws this Java exception instead of running.
  void FailNextCall(std::string className, std::string member, std::string javaClass = "java.lang.RuntimeException",
                    std::string message = "simulated failure");

  // ---- logs ----
  std::vector<JavaCall> Calls() const;
  std::vector<JavaCall> CallsTo(std::string_view className, std::string_view member) const;
  void ClearCalls();
  std::vector<DeliveredMessage> Messages() const;
  std::vector<DeliveredMessage> MessagesTo(std::string_view objectName, std::string_view method = {}) const;
  void RecordMessage(DeliveredMessage message);

  // ---- device state ----
  bool HasUserAuthorizedPermission(std::string_view permission) const { return profile_.IsGranted(permission); }
  // Applies permission answers: granted ones join the profile's granted list; a refusal for
  // good makes later requests of that name fail without asking.
  void ApplyPermissionOutcomes(const std::vector<std::pair<std::string, PermissionOutcome>>& outcomes);
  bool IsRefusedForGood(std::string_view permission) const;
  // A token that expires with this host, for answers that may come after it is gone.
  std::weak_ptr<Host*> token() const { return alive_; }
  // Runs `fn` on the main thread if the host of `token` still lives: at once when called
  // there, else queued for the next frame.
  static void RunWhileAlive(const std::weak_ptr<Host*>& token, std::function<void(Host&)> fn);

 private:
  void Record(JavaCall call);
  void ApplyTimeZone();
  JavaValue Dispatch(JavaCallKind kind, const std::string& className, const JavaRef& self, std::string_view member,
                     JavaArgs args, JavaType wanted, JavaRef* made);

  engine::World& world_;
  HostProfile profile_;
  Person* person_ = nullptr;
  std::map<std::string, std::shared_ptr<JavaClass>, std::less<>> classes_;
  std::shared_ptr<AppUtilsSim> appUtils_;
  std::shared_ptr<TapTapLoginSim> tapTap_;
  std::shared_ptr<QuorvanIAPSim> payment_;
  std::shared_ptr<AdAndroidSim> advert_;
  std::shared_ptr<AnalyticsSim> analytics_;
  std::shared_ptr<CrashReportSim> crashReports_;
  std::unique_ptr<MediationSdk> mediation_;
  std::unique_ptr<ObjectStorage> objectStorage_ = std::make_unique<ObjectStorage>();
  JavaRef activity_;
  JavaRef application_;
  std::set<std::string, std::less<>> refusedForGood_;
  struct Failure {
    std::string className, member, javaClass, message;
  };
  std::vector<Failure> failures_;
  mutable std::mutex logMutex_;
  std::vector<JavaCall> calls_;
  std::vector<DeliveredMessage> messages_;
  std::shared_ptr<Host*> alive_;
  // The process's TZ before the first profile applied its own (nothing: none was set).
  std::optional<std::optional<std::string>> savedTimeZone_;
};

}  // namespace host
