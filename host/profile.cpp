/*
 * Turns JSON and command-line options into a HostProfile and writes one back as JSON. Values read
 * from JSON pass through Apply, where a Reader checks a value's type and range before touching the
 * member, so a refused value leaves the old one standing. LoadProfile lays a file over a copy of a
 * base profile, DefaultProfile does so over the built-in values, and ParseHostArguments stacks
 * files and single members in command-line order, later ones winning. The name tables serve both
 * directions, which keeps ToJson's output readable by Apply.
 */
#include "host/profile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/core/bounded_json.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

#ifndef QUORVAN_HOST_DEFAULT_PROFILE
#define QUORVAN_HOST_DEFAULT_PROFILE ""
#endif

namespace host {
namespace {

using Json = nlohmann::ordered_json;

// The first row doubles as the fallback of NameOf, so a language without a row here is written as
// "Unknown".
constexpr std::pair<engine::SystemLanguage, const char*> kLanguages[] = {
    {engine::SystemLanguage::Unknown, "Unknown"},
    {engine::SystemLanguage::Chinese, "Chinese"},
    {engine::SystemLanguage::ChineseSimplified, "ChineseSimplified"},
    {engine::SystemLanguage::ChineseTraditional, "ChineseTraditional"},
    {engine::SystemLanguage::English, "English"},
    {engine::SystemLanguage::German, "German"},
    {engine::SystemLanguage::Russian, "Russian"},
    {engine::SystemLanguage::French, "French"},
    {engine::SystemLanguage::Japanese, "Japanese"},
    {engine::SystemLanguage::Korean, "Korean"},
    {engine::SystemLanguage::Spanish, "Spanish"},
    {engine::SystemLanguage::Portuguese, "Portuguese"},
    {engine::SystemLanguage::Italian, "Italian"},
};

constexpr std::pair<PermissionOutcome, const char*> kPermissionOutcomes[] = {
    {PermissionOutcome::Granted, "granted"},
    {PermissionOutcome::Denied, "denied"},
    {PermissionOutcome::DeniedAndDontAskAgain, "deniedForGood"},
};

// ToJson and Apply share this table: a new outcome needs a row here, or NameOf would write it as
// "rewarded" and Named would refuse its name.
constexpr std::pair<RewardOutcome, const char*> kRewardOutcomes[] = {
    {RewardOutcome::Rewarded, "rewarded"}, {RewardOutcome::Closed, "closed"},       {RewardOutcome::NoAnswer, "none"},
    {RewardOutcome::PlayFailed, "failed"}, {RewardOutcome::RewardedTwice, "twice"},
};

// Linear search by value. A value without a row gets the first row's name rather than a null
// pointer, so callers can use the result as a string unchecked.
template <class E, size_t N>
const char* NameOf(const std::pair<E, const char*> (&table)[N], E value) {
  for (const auto& [v, n] : table)
    if (v == value) return n;
  return table[0].second;
}
// The comparison is exact, including case: "Granted" does not match "granted". Having no fallback
// here, unlike NameOf, is what lets a misspelt name be reported.
template <class E, size_t N>
std::optional<E> ValueOf(const std::pair<E, const char*> (&table)[N], std::string_view name) {
  for (const auto& [v, n] : table)
    if (name == n) return v;
  return std::nullopt;
}

// Reads members of one JSON object into their targets, reporting what it cannot take.
class Reader {
 public:
  // Keeps a view of `source` and a reference to `ok`, so both must outlive the Reader. It sets
  // `ok` to false on a problem and does not set it back to true, so the caller has to start it at
  // true.
  Reader(std::string_view source, bool& ok) : source_(source), ok_(ok) {}

  // Reports and carries on: one bad member does not stop those after it from being read.
  void Problem(const std::string& path, const std::string& what) {
    engine::LogWarning("Host profile " + std::string(source_) + ": " + path + " " + what + "; ignored");
    ok_ = false;
  }

  // A whole number stands for its digits ("antiAddiction": 500).
  void Text(const Json& v, const std::string& path, std::string& out) {
    // Integers go through dump(), so 500 gives "500". A fraction, a boolean or null is refused and
    // `out` keeps its value.
    if (v.is_string()) out = v.get<std::string>();
    else if (v.is_number_integer()) out = v.dump();
    else Problem(path, "is not a text");
  }
  // Numbers are checked against their member's type before they are converted: one out of
  // its range is refused, never wrapped round or cut.
  template <class I>
  void Integer(const Json& v, const std::string& path, I& out) {
    if (!v.is_number_integer()) return Problem(path, "is not a whole number");
    // The JSON library holds an integer as either unsigned or signed 64-bit, so the value is
    // fetched in the form it is held in; reading a large unsigned one as int64_t would turn it
    // negative before the check. For an int32_t member, 3000000000 is above 2147483647 and is
    // refused, while -1 fits.
    const bool fits = v.is_number_unsigned() ? std::in_range<I>(v.get<uint64_t>()) : std::in_range<I>(v.get<int64_t>());
    if (fits) out = v.is_number_unsigned() ? static_cast<I>(v.get<uint64_t>()) : static_cast<I>(v.get<int64_t>());
    else Problem(path, "is out of its range (" + v.dump() + ")");
  }
  void Number(const Json& v, const std::string& path, float& out) {
    // Whole numbers are accepted too, so a dpi of 440 needs no decimal point.
    if (!v.is_number()) return Problem(path, "is not a number");
    const double d = v.get<double>();
    // The comparison is made in double, before narrowing: 1e39 is a finite double but exceeds the
    // largest float, about 3.4e38, and converting it first would be undefined behaviour.
    if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) out = static_cast<float>(d);
    else Problem(path, "is out of its range (" + v.dump() + ")");
  }
  void Flag(const Json& v, const std::string& path, bool& out) {
    if (v.is_boolean()) out = v.get<bool>();
    else Problem(path, "is not true or false");
  }
  void Texts(const Json& v, const std::string& path, std::vector<std::string>& out) {
    // The whole list is checked before `out` is cleared, so one non-text element leaves the old
    // list intact instead of half replaced. An empty array passes the check and empties the list.
    if (!v.is_array() || !std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_string(); })) {
      Problem(path, "is not a list of texts");
      return;
    }
    // The new list replaces the old one; it is not appended to it. A profile that wants to add one
    // permission has to repeat the others.
    out.clear();
    for (const auto& e : v) out.push_back(e.get<std::string>());
  }
  template <class E, size_t N>
  void Named(const Json& v, const std::string& path, const std::pair<E, const char*> (&table)[N], E& out) {
    // The temporary string lives until the end of this statement, long enough for ValueOf's view
    // of it; what comes back is an enum value, not a view.
    std::optional<E> e = v.is_string() ? ValueOf(table, v.get<std::string>()) : std::nullopt;
    if (e) out = *e;
    else Problem(path, "is not one of the known names");
  }
  // Calls `member(key, value)` for each member; an unknown key is reported by the callee.
  template <class F>
  void Object(const Json& v, const std::string& path, F&& member) {
    if (!v.is_object()) {
      Problem(path.empty() ? "the profile" : path, "is not a JSON object");
      return;
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
      // Builds the dotted path used in messages: "width" inside "screen" becomes "screen.width",
      // and at the top level, where `path` is empty, the key stands alone.
      std::string sub = path.empty() ? it.key() : path + "." + it.key();
      // A nested Object call reports its own unknown keys while the outer callback still returns
      // true, so a bad "screen.depth" is logged once and not again for "screen".
      if (!member(it.key(), it.value(), sub)) Problem(sub, "is not a profile member");
    }
  }

 private:
  std::string_view source_;
  bool& ok_;
};

}  // namespace

const char* SystemLanguageName(engine::SystemLanguage language) { return NameOf(kLanguages, language); }
std::optional<engine::SystemLanguage> SystemLanguageFromName(std::string_view name) {
  return ValueOf(kLanguages, name);
}

// Worked out on each call, so while `internalPath` is empty the result follows a later change of
// packageName.
std::string HostProfile::InternalPath() const {
  return internalPath.empty() ? "/data/user/0/" + packageName + "/files" : internalPath;
}
std::string HostProfile::ApkPath() const {
  return apkPath.empty() ? "/data/app/" + packageName + "/base.apk" : apkPath;
}
// Looks at the granted list alone; a name can be granted here without being in the declared list.
bool HostProfile::IsGranted(std::string_view permission) const {
  return std::find(grantedPermissions.begin(), grantedPermissions.end(), permission) != grantedPermissions.end();
}
bool HostProfile::IsDeclared(std::string_view permission) const {
  return std::find(declaredPermissions.begin(), declaredPermissions.end(), permission) != declaredPermissions.end();
}
bool HostProfile::IsInstalled(std::string_view name) const {
  return std::find(installedApps.begin(), installedApps.end(), name) != installedApps.end();
}

// The layout has to match the keys Apply reads, since Apply reports a key it does not know. The
// ordered JSON type keeps members in the order they are assigned here.
Json HostProfile::ToJson() const {
  Json j;
  j["packageName"] = packageName;
  j["versionName"] = versionName;
  j["versionCode"] = versionCode;
  j["channel"] = channel;
  j["systemLanguage"] = SystemLanguageName(systemLanguage);
  j["deviceModel"] = deviceModel;
  // A braced list whose elements are pairs starting with a text becomes a JSON object, not an
  // array; the nested groups below rely on this.
  j["screen"] = {{"width", screenWidth}, {"height", screenHeight}, {"dpi", screenDpi}};
  j["deviceIds"] = {{"uuid", uuid}, {"androidId", androidId}, {"imei", imei}, {"analytics", analyticsId}};
  j["permissions"] = {{"declared", declaredPermissions}, {"granted", grantedPermissions}};
  j["installedApps"] = installedApps;
  j["freeSpace"] = freeSpace;
  // Writes names rather than a boolean because true and false cannot tell mobile from wifi.
  switch (network) {
    case engine::NetworkReachability::NotReachable: j["network"] = "none"; break;
    case engine::NetworkReachability::ReachableViaCarrierDataNetwork: j["network"] = "mobile"; break;
    case engine::NetworkReachability::ReachableViaLocalAreaNetwork: j["network"] = "wifi"; break;
  }
  j["timeZone"] = {{"name", timeZone}, {"utcOffsetSeconds", utcOffsetSeconds}};
  j["clockOffsetSeconds"] = clockOffsetSeconds;
  j["objectStorageFolder"] = objectStorageFolder;
  j["notificationsEnabled"] = notificationsEnabled;
  // The raw members are written, not InternalPath() and ApkPath(): an empty one stays empty, so a
  // reloaded profile still derives its paths from its own package name.
  j["internalPath"] = internalPath;
  j["apkPath"] = apkPath;
  j["advertLoadSeconds"] = advertLoadSeconds;
  j["answers"] = {{"alert", answers.alert},
                  {"privacy", answers.privacy},
                  {"permission", NameOf(kPermissionOutcomes, answers.permission)},
                  {"antiAddiction", answers.antiAddiction},
                  {"payResult", answers.payResult},
                  {"rewardedVideo", NameOf(kRewardOutcomes, answers.rewardedVideo)},
                  {"advertsReady", answers.advertsReady}};
  return j;
}

// Not all-or-nothing: members accepted before or after a bad one stay applied even when the result
// is false. A caller that needs the old state back must keep a copy.
bool HostProfile::Apply(const Json& json, std::string_view source) {
  bool ok = true;
  Reader r(source, ok);
  // The callback's result means "key known", not "value accepted"; bad values reach `ok` through
  // the Reader. Notes ("comment" or a key starting with "//") are let through at this top level,
  // while inside a nested object they are reported as unknown.
  r.Object(json, "", [&](const std::string& key, const Json& v, const std::string& path) {
    if (key == "packageName") r.Text(v, path, packageName);
    else if (key == "versionName") r.Text(v, path, versionName);
    else if (key == "versionCode") r.Integer(v, path, versionCode);
    else if (key == "channel") r.Text(v, path, channel);
    else if (key == "systemLanguage") r.Named(v, path, kLanguages, systemLanguage);
    else if (key == "deviceModel") r.Text(v, path, deviceModel);
    else if (key == "screen")
      r.Object(v, path, [&](const std::string& k, const Json& e, const std::string& p) {
        if (k == "width") r.Integer(e, p, screenWidth);
        else if (k == "height") r.Integer(e, p, screenHeight);
        else if (k == "dpi") r.Number(e, p, screenDpi);
        else return false;
        return true;
      });
    else if (key == "deviceIds")
      r.Object(v, path, [&](const std::string& k, const Json& e, const std::string& p) {
        if (k == "uuid") r.Text(e, p, uuid);
        else if (k == "androidId") r.Text(e, p, androidId);
        else if (k == "imei") r.Text(e, p, imei);
        else if (k == "analytics") r.Text(e, p, analyticsId);
        else return false;
        return true;
      });
    else if (key == "permissions")
      r.Object(v, path, [&](const std::string& k, const Json& e, const std::string& p) {
        if (k == "declared") r.Texts(e, p, declaredPermissions);
        else if (k == "granted") r.Texts(e, p, grantedPermissions);
        else return false;
        return true;
      });
    else if (key == "installedApps") r.Texts(v, path, installedApps);
    else if (key == "freeSpace") r.Integer(v, path, freeSpace);
    else if (key == "network") {
      // A boolean is tested first; comparing a JSON value of another type with a text is simply
      // false, so a number or null falls through to the problem report. True means wifi, through
      // SetNetwork.
      if (v.is_boolean()) SetNetwork(v.get<bool>());
      else if (v == "wifi") network = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
      else if (v == "mobile") network = engine::NetworkReachability::ReachableViaCarrierDataNetwork;
      else if (v == "none") network = engine::NetworkReachability::NotReachable;
      else r.Problem(path, "is not true, false, \"wifi\", \"mobile\" or \"none\"");
    } else if (key == "timeZone")
      r.Object(v, path, [&](const std::string& k, const Json& e, const std::string& p) {
        if (k == "name") r.Text(e, p, timeZone);
        else if (k == "utcOffsetSeconds") r.Integer(e, p, utcOffsetSeconds);
        else return false;
        return true;
      });
    else if (key == "clockOffsetSeconds") r.Integer(v, path, clockOffsetSeconds);
    else if (key == "objectStorageFolder") r.Text(v, path, objectStorageFolder);
    else if (key == "notificationsEnabled") r.Flag(v, path, notificationsEnabled);
    else if (key == "internalPath") r.Text(v, path, internalPath);
    else if (key == "apkPath") r.Text(v, path, apkPath);
    else if (key == "advertLoadSeconds") r.Number(v, path, advertLoadSeconds);
    else if (key == "answers")
      r.Object(v, path, [&](const std::string& k, const Json& e, const std::string& p) {
        if (k == "alert") r.Text(e, p, answers.alert);
        else if (k == "privacy") r.Flag(e, p, answers.privacy);
        else if (k == "permission") r.Named(e, p, kPermissionOutcomes, answers.permission);
        else if (k == "antiAddiction") r.Text(e, p, answers.antiAddiction);
        else if (k == "payResult") r.Integer(e, p, answers.payResult);
        else if (k == "rewardedVideo") r.Named(e, p, kRewardOutcomes, answers.rewardedVideo);
        else if (k == "advertsReady") r.Flag(e, p, answers.advertsReady);
        else return false;
        return true;
      });
    else if (key == "comment" || key.starts_with("//")) {
      // notes for whoever edits the file
    } else return false;
    return true;
  });
  return ok;
}

std::filesystem::path DefaultProfileFile() { return QUORVAN_HOST_DEFAULT_PROFILE; }

// Fails only when the file as a whole cannot be used. Members that Apply skips are logged, and the
// profile is still returned with the rest in place.
std::optional<HostProfile> LoadProfile(const std::filesystem::path& file, const HostProfile& base) {
  // The size limit keeps an oversized file from being read whole into memory.
  auto read = engine::files::Read(file, engine::files::kMaxSmallFileBytes);
  if (read.status != engine::files::ReadStatus::Ok) {
    engine::LogWarning("Host profile " + file.string() + " cannot be read" +
                       (read.error.empty() ? std::string() : ": " + read.error));
    return std::nullopt;
  }
  std::string why;
  Json json = engine::ParseJsonBounded(read.bytes, &why);
  // Text that does not parse comes back discarded, with the reason in `why`; valid JSON such as a
  // list is turned down here as well.
  if (json.is_discarded() || !json.is_object()) {
    engine::LogWarning("Host profile " + file.string() + " is not a JSON object" +
                       (why.empty() ? "" : " (" + why + ")"));
    return std::nullopt;
  }
  // Working on a copy leaves `base` as it was, which lets callers pass the very profile they are
  // about to replace.
  HostProfile p = base;
  p.Apply(json, file.string());
  return p;
}

HostProfile DefaultProfile() {
  HostProfile builtIn;
  std::filesystem::path file = DefaultProfileFile();
  std::error_code ec;
  // The error_code form of exists() does not throw when the path cannot be examined; that case
  // counts as absent, and the built-in profile is used without a warning.
  if (file.empty() || !std::filesystem::exists(file, ec)) return builtIn;
  return LoadProfile(file, builtIn).value_or(builtIn);
}

// An error does not end the parsing: it is logged, kept in `errors`, and the next argument is
// handled, so one run shows several mistakes. Callers should look at ok() before relying on the
// profile.
HostArguments ParseHostArguments(const std::vector<std::string>& args, HostProfile base) {
  HostArguments out{std::move(base), {}, {}};
  auto error = [&](std::string text) {
    engine::LogError(text);
    out.errors.push_back(std::move(text));
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string value;
    // The "=" in the prefix matters: without it "--profile-set" would match as "--profile" too.
    bool isProfile = a == "--profile" || a.starts_with("--profile=");
    bool isSet = a == "--profile-set" || a.starts_with("--profile-set=");
    if (!isProfile && !isSet) {
      out.rest.push_back(a);
      continue;
    }
    // Splits at the first "=", so "--profile-set=answers.alert=2" leaves "answers.alert=2" as the
    // value, to be split again below.
    if (auto eq = a.find('='); eq != std::string::npos) {
      value = a.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // Steps past the argument taken as the value, so that it does not also land in `rest`.
      value = args[++i];
    } else {
      error(a + " needs a value");
      continue;
    }
    if (isProfile) {
      // Starts from the profile built so far, not from the original base, which is what makes the
      // order of options count. On failure the profile stays as it was.
      if (auto p = LoadProfile(value, out.profile)) out.profile = std::move(*p);
      else error("--profile " + value + ": the file cannot be read as a profile");
      continue;
    }
    auto eq = value.find('=');
    // An empty path is refused here, and the loop below depends on that: its first `end - 1` needs
    // a path of at least one character.
    if (eq == std::string::npos || eq == 0) {
      error("--profile-set " + value + ": expected PATH=VALUE");
      continue;
    }
    std::string path = value.substr(0, eq), text = value.substr(eq + 1);
    // "network=false" gives a boolean and "answers.alert=2" a number that Text accepts, whereas
    // "network=wifi" is not JSON and is kept as the text itself. A versionName of 1.0 parses as a
    // fraction and is refused, so it has to be given in JSON quotes; 1.0.0 needs none.
    Json v = engine::ParseJsonBounded(text);
    if (v.is_discarded()) v = text;
    // Build {"a": {"b": v}} from "a.b" and lay it over the profile.
    Json patch = v;
    // Works from the last key outwards. For "answers.alert" (13 characters) the dot is at 7, so
    // the first pass cuts "alert" and wraps v as {"alert": v}; `end` becomes 7, no further dot is
    // found, and the second pass wraps that in "answers".
    for (size_t end = path.size(); end != std::string::npos;) {
      size_t dot = path.rfind('.', end - 1);
      std::string key =
          path.substr(dot == std::string::npos ? 0 : dot + 1, end - (dot == std::string::npos ? 0 : dot + 1));
      Json wrap = Json::object();
      wrap[key] = std::move(patch);
      patch = std::move(wrap);
      // Stopping at a dot in position 0 keeps `end` from becoming 0, where `end - 1` would wrap
      // round and the search would start again from the end of the path.
      if (dot == std::string::npos || dot == 0) break;
      end = dot;
    }
    // Here a skipped member counts as an error, unlike in a profile file, where it is just logged.
    if (!out.profile.Apply(patch, "--profile-set"))
      error("--profile-set " + value + ": not a profile member of that type, or out of its range");
  }
  return out;
}

}  // namespace host
