/*
 * Simulates the Java utility class through which the game asks about the device and opens dialogs.
 * Plain queries are answered from the host's profile at call time. Alerts, privacy dialogs and
 * permission requests look for an answer in a fixed order: a scripted one, then the person
 * attached to the host, then the profile's default. Alert and privacy answers return to the game
 * as messages, while permission outcomes are handed to the host and kept in a history. The mutex
 * guards the three script queues.
 */
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "host/host.h"
#include "host/simulations.h"

namespace host {
namespace {

constexpr const char* kPhoneStatePermission = "android.permission.READ_PHONE_STATE";

// Splits at commas, trims blanks and drops empty and repeated names, keeping first-seen order: "a,
// b,,a" gives a and b. Dropping repeats means a name listed twice is asked about once and uses up
// one scripted outcome.
std::vector<std::string> SplitNames(const std::string& csv) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= csv.size()) {
    size_t comma = csv.find(',', start);
    if (comma == std::string::npos) comma = csv.size();
    std::string name = csv.substr(start, comma - start);
    // For a name made of blanks the search gives npos, so this erases everything; the next line
    // then gets npos + 1, which is 0, and erasing from 0 in an empty string is harmless.
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t") + 1);
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    // With no comma left, `comma` equals the size and this moves `start` past it, which ends the
    // loop.
    start = comma + 1;
  }
  return names;
}

std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& s : items) {
    if (!out.empty()) out += ",";
    out += s;
  }
  return out;
}

JavaValue Nothing() { return JavaValue(); }

}  // namespace

AppUtilsSim::AppUtilsSim(Host& host) : JavaClass(kName), host_(host) {
  const JavaParam activity = JObject(kActivityClass);
  const JavaType S = JavaType::String, V = JavaType::Void;
  // The handlers below capture by value and so hold their own copy of this lambda; capturing it by
  // reference would leave them with a dead local once the constructor returns.
  auto profile = [this]() -> const HostProfile& { return host_.profile(); };

  DefineConstructor({});
  DefineStatic("getCurApplication", JavaType::Object, {},
               [this](const JavaInvocation&) { return JavaValue(host_.application()); });

  DefineMethod("packageName", S, {activity}, [=](const JavaInvocation&) { return JavaValue(profile().packageName); });
  DefineMethod("appVer", S, {activity}, [=](const JavaInvocation&) { return JavaValue(profile().versionName); });
  DefineMethod("versionCode", JavaType::Int, {activity},
               [=](const JavaInvocation&) { return JavaValue(profile().versionCode); });

  DefineMethod("showProgressDialog", V, {JString(), JString()}, [this](const JavaInvocation& c) {
    // The flag is kept whether or not a person is attached, so the loading state can be known on
    // an unattended host.
    loadingShown_ = true;
    if (Person* p = host_.person()) p->ShowLoading(c.args[0].AsString(), c.args[1].AsString());
    return Nothing();
  });
  DefineMethod("hideProgressDialog", V, {}, [this](const JavaInvocation&) {
    loadingShown_ = false;
    if (Person* p = host_.person()) p->HideLoading();
    return Nothing();
  });
  DefineMethod("ShowAlert", V, {activity, JString(), JString(), JString(), JString()}, [this](const JavaInvocation& c) {
    ShowAlert(c.args);
    return Nothing();
  });
  DefineMethod("ShowPrivacyDialog", V, {JString(), JString(), JString(), JString()}, [this](const JavaInvocation& c) {
    ShowPrivacy(c.args);
    return Nothing();
  });
  DefineMethod("ShowWeb", V, {JString()}, [this](const JavaInvocation& c) {
    openedPages_.push_back(c.args[0].AsString());
    if (Person* p = host_.person()) p->ShowWeb(c.args[0].AsString());
    return Nothing();
  });
  DefineMethod("IsNotificationOpen", JavaType::Boolean, {activity},
               [=](const JavaInvocation&) { return JavaValue(profile().notificationsEnabled); });
  DefineMethod("OpenNotificationSetting", V, {activity}, [this](const JavaInvocation&) {
    if (Person* p = host_.person()) p->OpenNotificationSettings();
    return Nothing();
  });
  DefineMethod("requestPermissions", V, {JString()}, [this](const JavaInvocation& c) {
    RequestPermissions(c.args[0].AsString());
    return Nothing();
  });
  DefineMethod("GetUUID", S, {}, [=](const JavaInvocation&) { return JavaValue(profile().uuid); });
  DefineMethod("GetInternalPath", S, {activity},
               [=](const JavaInvocation&) { return JavaValue(profile().InternalPath()); });
  DefineMethod("CopyTextToClipboard", V, {activity, JString()}, [this](const JavaInvocation& c) {
    clipboard_ = c.args[1].AsString();
    return Nothing();
  });
  DefineMethod("InitSelfCrash", V, {}, [this](const JavaInvocation&) {
    crashHandler_ = true;
    return Nothing();
  });
  DefineMethod("TestCrash", V, {}, [this](const JavaInvocation&) {
    engine::LogError("AppUtils.TestCrash: the application crashed on purpose");
    // The crash is simulated by an error in the log and a request to quit; the process itself is
    // not brought down here.
    host_.world().RequestQuit();
    return Nothing();
  });
  DefineMethod("getPermisions", S, {},
               [=](const JavaInvocation&) { return JavaValue(Join(profile().declaredPermissions)); });
  DefineMethod("exitGame", V, {}, [this](const JavaInvocation&) {
    host_.world().RequestQuit();
    return Nothing();
  });
  DefineMethod("reStart", V, {}, [this](const JavaInvocation&) {
    // This flag is what sets a restart apart from exitGame, and it is set before the quit is
    // requested.
    restartRequested_ = true;
    host_.world().RequestQuit();
    return Nothing();
  });
  DefineMethod("GetAPKPath", S, {}, [=](const JavaInvocation&) { return JavaValue(profile().ApkPath()); });
  DefineMethod("getInternalFreeSpace", S, {},
               [=](const JavaInvocation&) { return JavaValue(std::to_string(profile().freeSpace)); });
  // The phone refuses the IMEI to an app without the phone-state permission.
  DefineMethod("getIMEI", S, {}, [=](const JavaInvocation&) {
    // Being declared is not enough. The built-in profile declares this permission without granting
    // it, so the call throws until the permission is granted.
    if (!profile().IsGranted(kPhoneStatePermission))
      throw JavaException("java.lang.SecurityException",
                          "getDeviceId: The user does not meet the requirements to access device identifiers.");
    return JavaValue(profile().imei);
  });
  DefineMethod("getAndroidID", S, {}, [=](const JavaInvocation&) { return JavaValue(profile().androidId); });
  DefineMethod("isAppInstalled", JavaType::Boolean, {JString()},
               [=](const JavaInvocation& c) { return JavaValue(profile().IsInstalled(c.args[0].AsString())); });
}

// ---- scripts --------------------------------------------------------------------------------

void AppUtilsSim::ScriptAlertAnswer(std::string button) {
  // An empty text is a valid entry: it uses up one alert and sends no answer, as if nobody pressed
  // a button.
  std::lock_guard<std::mutex> lock(mutex_);
  alertScript_.push_back(std::move(button));
}
void AppUtilsSim::ScriptPrivacyAnswer(bool agreed) {
  std::lock_guard<std::mutex> lock(mutex_);
  privacyScript_.push_back(agreed);
}
void AppUtilsSim::ScriptPermissionOutcome(std::string permission, PermissionOutcome outcome) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Each permission has its own queue, so outcomes for one name are used in order however requests
  // for other names are mixed in.
  permissionScript_[std::move(permission)].push_back(outcome);
}

// Removes what it returns, so an entry serves one alert. The lock is dropped on return, before the
// answer is sent.
std::optional<std::string> AppUtilsSim::TakeAlertScript() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (alertScript_.empty()) return std::nullopt;
  std::string s = std::move(alertScript_.front());
  alertScript_.pop_front();
  return s;
}
std::optional<bool> AppUtilsSim::TakePrivacyScript() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (privacyScript_.empty()) return std::nullopt;
  bool b = privacyScript_.front();
  privacyScript_.pop_front();
  return b;
}
std::optional<PermissionOutcome> AppUtilsSim::TakePermissionScript(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  // find() avoids creating a queue for a name that was never scripted; a queue that has been used
  // up stays in the map, hence the second test.
  auto it = permissionScript_.find(name);
  if (it == permissionScript_.end() || it->second.empty()) return std::nullopt;
  PermissionOutcome o = it->second.front();
  it->second.pop_front();
  return o;
}

// ---- dialogs --------------------------------------------------------------------------------

void AppUtilsSim::ShowAlert(const JavaArgs& args) {
  // Argument 0 is the activity, so the texts start at 1, unlike in ShowPrivacy, whose method takes
  // no activity.
  AlertRequest request{args[1].AsString(), args[2].AsString(), args[3].AsString(), args[4].AsString()};
  // The button comes back as a message, whenever it is pressed.
  auto answer = [](const std::string& button) {
    if (!button.empty()) SendToGame(kSdkObject, "AlertCallBack", button);
  };
  if (auto scripted = TakeAlertScript()) return answer(*scripted);
  // A true result means the person has taken the alert over and will answer; false, or no person,
  // falls through to the profile.
  if (Person* p = host_.person(); p && p->ShowAlert(request, answer)) return;
  const std::string& button = host_.profile().answers.alert;
  // A one-button alert can only be answered with its one button.
  answer(button == "2" && request.secondButton.empty() ? std::string("1") : button);
}

void AppUtilsSim::ShowPrivacy(const JavaArgs& args) {
  PrivacyRequest request{args[0].AsString(), args[1].AsString(), args[2].AsString(), args[3].AsString()};
  auto answer = [](bool agreed) {
    // A refusal sends nothing, so the game hears of agreement alone and must not wait for a "no".
    if (agreed) SendToGame(kSdkObject, "PrivacyCall", "1");
  };
  if (auto scripted = TakePrivacyScript()) return answer(*scripted);
  if (Person* p = host_.person(); p && p->ShowPrivacy(request, answer)) return;
  answer(host_.profile().answers.privacy);
}

void AppUtilsSim::RequestPermissions(const std::string& csv) {
  using Outcomes = std::vector<std::pair<std::string, PermissionOutcome>>;
  Outcomes now;
  std::vector<std::string> ask;
  const HostProfile& p = host_.profile();
  // The order of the tests decides the answer. With the built-in profile INTERNET is granted at
  // once, an undeclared CAMERA is denied, and WRITE_EXTERNAL_STORAGE, declared but not granted,
  // goes on to the later tests. Scripted outcomes come after the first three, so they are not used
  // up by a name that would never bring up a dialog.
  for (const std::string& name : SplitNames(csv)) {
    if (p.IsGranted(name)) now.emplace_back(name, PermissionOutcome::Granted);
    // The system refuses what the manifest does not declare, without a dialog.
    else if (!p.IsDeclared(name)) now.emplace_back(name, PermissionOutcome::Denied);
    else if (host_.IsRefusedForGood(name)) now.emplace_back(name, PermissionOutcome::DeniedAndDontAskAgain);
    else if (auto scripted = TakePermissionScript(name)) now.emplace_back(name, *scripted);
    else ask.push_back(name);
  }
  // What is already settled is recorded before anyone is asked, so a mixed request reaches the
  // host in two batches.
  RecordPermissionAnswers(now);
  if (ask.empty()) return;
  auto token = host_.token();
  // The person may answer after the host has gone. The token lets RunWhileAlive drop such a late
  // answer, and `this` is used only inside it for that reason.
  PermissionAnswer answer = [token, this](const Outcomes& outcomes) {
    Host::RunWhileAlive(token, [this, outcomes](Host&) { RecordPermissionAnswers(outcomes); });
  };
  // Returning true promises an answer through the callback; the defaults below must then not be
  // recorded as well, or the names would be answered twice.
  if (Person* person = host_.person(); person && person->RequestPermissions(ask, answer)) return;
  Outcomes defaults;
  for (const auto& name : ask) defaults.emplace_back(name, p.answers.permission);
  RecordPermissionAnswers(defaults);
}

// Immediate, late and default outcomes meet here, which keeps the history in step with what the
// host was told, in the same order.
void AppUtilsSim::RecordPermissionAnswers(const std::vector<std::pair<std::string, PermissionOutcome>>& outcomes) {
  host_.ApplyPermissionOutcomes(outcomes);
  permissionAnswers_.insert(permissionAnswers_.end(), outcomes.begin(), outcomes.end());
}

}  // namespace host
