#pragma once
// The simulated phone's profile: what the device and the installed app report, and the
// answers a person or a server gives when no test scripts one.
//
// JSON form (every member optional; a profile file overrides only what it names):
// {
//   "packageName": "com.quorvan.game", "versionName": "1.0.0", "versionCode": 1,
//   "channel": "GooglePlay", "systemLanguage": "ChineseSimplified", "deviceModel": "...",
//   "screen": { "width": 1080, "height": 2340, "dpi": 440 },
//   "deviceIds": { "uuid": "...", "androidId": "...", "imei": "...", "analytics": "..." },
//   "permissions": { "declared": ["android.permission.X", ...], "granted": [...] },
//   "installedApps": ["com.taptap"], "freeSpace": 4096,
//   "network": true,                       // or "wifi", "mobile", "none"
//   "timeZone": { "name": "Asia/Shanghai", "utcOffsetSeconds": 28800 },   // a tz name or a POSIX TZ text
//   "clockOffsetSeconds": 0,               // how far the phone's clock is off the true time
//   "objectStorageFolder": "",             // where cloud objects are kept ("" in memory)
//   "notificationsEnabled": true, "internalPath": "", "apkPath": "",
//   "answers": { "alert": "1", "privacy": true, "permission": "granted",
//                "antiAddiction": "500", "payResult": 0, "rewardedVideo": "rewarded",
//                "advertsReady": true },
//   "advertLoadSeconds": 2                  // a mediation placement loads this long after it is added
// }
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"

namespace host {

enum class PermissionOutcome { Granted, Denied, DeniedAndDontAskAgain };
// How a rewarded video that is shown ends: reward then close, closed early, no answer, a
// failure to play, or two rewards for one video before its close. An interstitial closes for
// Rewarded, Closed and RewardedTwice.
enum class RewardOutcome { Rewarded, Closed, NoAnswer, PlayFailed, RewardedTwice };

struct HostProfile {
  std::string packageName = "com.quorvan.game";
  std::string versionName = "1.0.0";
  int32_t versionCode = 1;
  std::string channel = "GooglePlay";
  engine::SystemLanguage systemLanguage = engine::SystemLanguage::ChineseSimplified;
  std::string deviceModel = "Quorvan Phone";
  int screenWidth = 1080;
  int screenHeight = 2340;
  float screenDpi = 440.0f;
  std::string uuid = "3f1c2a9e-5b7d-4e21-9a0c-6d8e4b2f1a73";
  std::string androidId = "5f3e8a2b9c1d4e07";
  std::string imei = "864502030012345";
  // The analytics SDK's device identifier (the game's player id is its md5).
  std::string analyticsId = "qv-analytics-7c41d2e98b3a";
  std::vector<std::string> declaredPermissions = {
      "android.permission.INTERNET", "android.permission.ACCESS_NETWORK_STATE", "android.permission.READ_PHONE_STATE",
      "android.permission.WRITE_EXTERNAL_STORAGE"};
  std::vector<std::string> grantedPermissions = {"android.permission.INTERNET",
                                                 "android.permission.ACCESS_NETWORK_STATE"};
  std::vector<std::string> installedApps;
  int64_t freeSpace = 4096;  // as the phone reports it: decimal text of this number
  engine::NetworkReachability network = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  std::string timeZone = "Asia/Shanghai";
  int32_t utcOffsetSeconds = 8 * 3600;
  int64_t clockOffsetSeconds = 0;
  std::string objectStorageFolder;  // "" keeps cloud objects in memory
  bool notificationsEnabled = true;
  std::string internalPath;  // "" gives "/data/user/0/<package>/files"
  std::string apkPath;       // "" gives "/data/app/<package>/base.apk"
  // Seconds (on the phone's clock) between adding a mediation placement, or showing its
  // advert, and the next advert of it being loaded.
  float advertLoadSeconds = 2.0f;

  struct Answers {
    std::string alert = "1";  // the button pressed; "" answers never
    bool privacy = true;      // agreed
    PermissionOutcome permission = PermissionOutcome::Granted;
    std::string antiAddiction = "500";
    int32_t payResult = 0;  // 0 is a paid order
    RewardOutcome rewardedVideo = RewardOutcome::Rewarded;
    bool advertsReady = true;
  } answers;

  bool networkOn() const { return network != engine::NetworkReachability::NotReachable; }
  void SetNetwork(bool on) {
    network =
        on ? engine::NetworkReachability::ReachableViaLocalAreaNetwork : engine::NetworkReachability::NotReachable;
  }
  std::string InternalPath() const;
  std::string ApkPath() const;
  bool IsGranted(std::string_view permission) const;
  bool IsDeclared(std::string_view permission) const;
  bool IsInstalled(std::string_view packageName) const;

  nlohmann::ordered_json ToJson() const;
  // Overrides the members `json` names. Unknown members and values of the wrong type are
  // logged (with `source`) and skipped; false when anything was skipped.
  bool Apply(const nlohmann::ordered_json& json, std::string_view source = "profile");
};

// The built-in profile, overlaid with the project's default profile file when it can be read.
HostProfile DefaultProfile();
// The project's default profile file.
std::filesystem::path DefaultProfileFile();

// Reads a profile file over `base`; nothing (and a log line naming the file) when it cannot
// be read or is not a JSON object.
std::optional<HostProfile> LoadProfile(const std::filesystem::path& file, const HostProfile& base);

// Command-line options of the host, in order:
//   --profile FILE (or --profile=FILE)   a profile file laid over what came before
//   --profile-set PATH=VALUE            one member, by dotted path ("answers.alert=2",
//                                       "network=false"); VALUE is JSON, or else a text
// Everything else is handed back untouched in `rest`.
struct HostArguments {
  HostProfile profile;
  std::vector<std::string> rest;
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};
HostArguments ParseHostArguments(const std::vector<std::string>& args, HostProfile base = DefaultProfile());

const char* SystemLanguageName(engine::SystemLanguage language);
std::optional<engine::SystemLanguage> SystemLanguageFromName(std::string_view name);

}  // namespace host
