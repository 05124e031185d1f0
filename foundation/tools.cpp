/*
 * Turns the service layer's clock, channel, build and device data into small values for callers,
 * and forwards device actions to AndroidJavaClassMgr. Clock methods start from GetNowTimeStamp,
 * add an offset in seconds where a local day or time is wanted, and go through GetDateTime without
 * a second local conversion. The channel, versions, permissions and developer flag are fetched on
 * first use, kept in file-level caches under one recursive mutex, and stay until ResetCaches. The
 * first GetChannelID runs GetChannel, which picks a source text and has ChannelOf map it.
 * SetDeviceIdSource has to run before GetTkID can give a non-empty id.
 */
#include "foundation/tools.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "foundation/android_java_class_mgr.h"
#include "foundation/number_text.h"
#include "foundation/crypto.h"
#include "foundation/file_util.h"
#include "foundation/log.h"
#include "foundation/service_links.h"

namespace Q_SDK {
namespace {

namespace crypto = Quorvan::Core::crypto;
using Quorvan::Core::NumberRule;
using Quorvan::Core::NumberText;

// Per-run caches. The developer flag is read by the log from any thread, so it is guarded.
std::recursive_mutex g_cacheMutex;
// True while IsDev is asking the native side; a nested IsDev on the same thread then answers false
// instead of recursing.
bool g_isDevComputing = false;
// C_None means not detected yet. ChannelOf falls back to C_Other and does not return C_None, so a
// finished detection is not mistaken for an empty cache.
ChannelID g_channelID = ChannelID::C_None;
// An empty optional means not asked yet, so an empty text from the native side is cached like any
// other answer.
std::optional<std::string> g_appVersion;
std::optional<std::string> g_appVersionCode;
// Three states: empty for unknown, "1" for a developer build, "0" for anything else.
std::string g_isDevStr;
std::optional<std::string> g_permisions;
std::function<std::string()> g_deviceIdSource;

// Without a current world the offset is 0, so GetStringTime then shows unshifted time. The day
// methods take their offset from ServiceLinks::Offset() instead.
int32_t StoredUtcOffset() { return engine::World::Current() ? engine::Settings::GetInt("utcOffset", 0) : 0; }

std::string Lower(std::string_view s) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 become where char is signed.
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::optional<int32_t> LenientInt(std::string_view text) {
  return NumberText::Read<int32_t>(text, NumberRule::WholePart);
}

}  // namespace

std::string Tools::IOSADFA;

// ---- game clock ---------------------------------------------------------------------------
int64_t Tools::GetNowTimeStamp() {
  const double real = engine::Time::realtimeSinceStartupAsDouble();
  // Whole seconds since engine start are added to the server base; the cast drops the fraction, so
  // 12.9 adds 12. The sum is the present time when the base is the time at engine start.
  return ServiceLinks::ServerTime() + static_cast<int32_t>(real);
}
int64_t Tools::GetServerTime() { return GetNowTimeStamp(); }
bool Tools::IsGetServerTime() { return ServiceLinks::HasServerTime(); }
int64_t Tools::GetAfterTime(int hour) {
  // The product is made in unsigned arithmetic, where wrapping is defined, and then read back as
  // signed. An hour of -1 gives 4294963696, which reads back as -3600, so past times work too.
  return GetNowTimeStamp() + static_cast<int32_t>(static_cast<uint32_t>(hour) * 3600u);
}

// Moves one day on, cuts to midnight and adds a second: from 1970-01-02 03:46:40 it reaches
// 1970-01-03 00:00:00, plus one. With isUTC_Offset the day is chosen after the offset is added, so
// it is the local one.
int64_t Tools::GetNow24TimeStamp(bool isUTC_Offset) {
  int64_t t = GetNowTimeStamp();
  if (isUTC_Offset) t += ServiceLinks::Offset();
  const DateTime d = GetDateTime(t, false).AddDays(1);
  // Rebuilding the date from its ticks gives it the Unspecified kind, whatever kind GetDateTime
  // returned.
  const DateTime m(d.Date().Ticks(), DateTimeKind::Unspecified);
  return DateTimeExtension::ToTimestamp(m, false) + 1;
}

int32_t Tools::GetNow24OverTimeStamp() { return static_cast<int32_t>(GetNow24TimeStamp(true) - GetNowTimeStamp()); }

int64_t Tools::GetNextWeekMondayTime() {
  const DateTime d = GetDateTime(GetNowTimeStamp() + ServiceLinks::Offset(), false);
  // Each step is at least one day, so a Monday leads to the following Monday (7) and not to
  // itself; a Wednesday, index 3, moves 5 days.
  static constexpr int kAdd[7] = {1, 7, 6, 5, 4, 3, 2};  // by weekday, Sunday first
  const DateTime next = d.AddDays(kAdd[d.DayOfWeek()]);
  const auto monday = DateTime::Parse(next.ToString(DataTimeExtensionConst::DateFormatString));
  // If the date text does not parse back, the fallback takes midnight of the same day from the
  // ticks, so the result is still that Monday.
  return DateTimeExtension::ToTimestamp(monday.value_or(DateTime(next.Date().Ticks(), DateTimeKind::Unspecified)),
                                        false);
}

int32_t Tools::GetTotalDay(bool isLocal) {
  int64_t t = GetNowTimeStamp();
  // Adding the offset first makes the count change at local midnight. With an offset of 28800,
  // 57600 (16:00 UTC) becomes 86400 and already counts as day 1.
  if (isLocal) t += ServiceLinks::Offset();
  return GetDayFormTimeStamp(t);
}

int32_t Tools::GetDayFormTimeStamp(int64_t timestamp) {
  const DateTime d = GetDateTime(timestamp, false);
  const int64_t days = (d - DateTime(1970, 1, 1)).Days();
  // The result is a distance from 1970-01-01: two days before and two days after both give 2. A
  // timestamp that does not convert gives 0, because GetDateTime then returns that very date.
  return static_cast<int32_t>(days < 0 ? -days : days);
}

// The first call stores today's local day number and gives 0; later calls subtract it, so 20000
// stored and 20003 today give 3. A stored 0 means nothing is stored yet. The stored day is not
// revised here, so the clock at the first call fixes later results, and a clock set back gives a
// negative number.
int32_t Tools::InstallDay() {
  const int32_t stored = engine::Settings::GetInt("quorInstallDay", 0);
  const int32_t today = GetTotalDay(true);
  if (stored != 0) return today - stored;
  engine::Settings::SetInt("quorInstallDay", today);
  return 0;
}

int64_t Tools::GetTimeStamp(const DateTime& dt) { return DateTimeExtension::ToTimestamp(dt, false); }

DateTime Tools::GetDateTime(int64_t timeStamp, bool toLocal) {
  // A timestamp that cannot be converted becomes 1970-01-01, so callers need no check but cannot
  // tell failure from the real epoch.
  if (auto d = DateTimeExtension::ToDateTime(timeStamp, toLocal, false)) return *d;
  return DateTime(1970, 1, 1);
}

std::string Tools::GetStringTime(int offsetTime) {
  // offsetTime is in seconds and comes on top of the stored UTC offset: 86400 gives the same time
  // tomorrow.
  const auto d = GetDateTime(GetNowTimeStamp() + offsetTime + StoredUtcOffset(), false);
  return d.ToString(DataTimeExtensionConst::DateTimeFormatString);
}

std::string Tools::GetStringTime(std::string_view format) {
  return GetDateTime(GetNowTimeStamp() + StoredUtcOffset(), false).ToString(format);
}

// ---- formatting ---------------------------------------------------------------------------
std::string Tools::FormatTime(int time) { return TimeSpan::FromSeconds(time).ToString(); }

std::string Tools::FormatTime1(int value, bool isHMSFomart) {
  if (value <= 0) return isHMSFomart ? "00:00:00" : "00:00";
  // Hours wrap at a day and are not padded: 90061 seconds is 25 hours, 1 minute and 1 second, and
  // prints as "1:01:01".
  const int hours = value / 3600 % 24, minutes = value / 60 % 60, seconds = value % 60;
  char two[8];
  std::string text;
  if (hours > 0) text = std::to_string(hours);
  else if (isHMSFomart) text = "00";
  if (minutes > 0) {
    if (!text.empty()) text += ':';
    std::snprintf(two, sizeof two, "%02d", minutes);
    text += two;
  } else if (isHMSFomart) {
    text += ":00";
  }
  if (seconds > 0) {
    // With no text yet, as for 5 in the short form, the minutes are written as zeros, giving
    // "00:05".
    text += text.empty() ? "00:" : ":";
    std::snprintf(two, sizeof two, "%02d", seconds);
    text += two;
  } else if (!text.empty() || isHMSFomart) {
    // Seconds of zero are still written after a larger unit, so 120 in the short form gives
    // "02:00".
    text += ":00";
  } else {
    // Reached in the short form by positive whole days, such as 86400, whose wrapped hours,
    // minutes and seconds are all zero.
    text += "00:00";
  }
  return text;
}

// Unreadable text gives 0, which a caller cannot tell from a real "0".
int32_t Tools::Str2Int(std::string_view str) { return NumberText::Read<int32_t>(str).value_or(0); }

// ---- hashing and encoding ----------------------------------------------------------------
std::string Tools::md5(std::string_view source) {
  if (source.empty()) {
    Log::w("需要 MD5 的字符串为空");
    return std::string(source);
  }
  return crypto::HexEncode(crypto::Md5(source));
}

std::string Tools::md5file(std::string_view file) {
  // The whole file is read before hashing, so memory use grows with its size.
  auto bytes = engine::files::ReadAll(std::string(file));
  if (!bytes) throw std::runtime_error("md5file() fail, error:cannot read " + std::string(file));
  return crypto::HexEncode(crypto::Md5(*bytes));
}

std::string Tools::Base64Encode(std::string_view message) { return crypto::Base64Encode(message); }

std::string Tools::Base64Decode(std::string_view message) {
  auto bytes = crypto::Base64Decode(message);
  if (!bytes) {
    // The log gets the length and not the text itself.
    Log::Fault(FaultKind::Input, "Base64Decode",
               "the text is not valid Base64 (" + std::to_string(message.size()) + " characters)");
    return {};
  }
  return std::move(*bytes);
}

std::optional<std::string> Tools::AesEncrypt(std::string_view str, std::string_view key, AesMode mode) {
  if (str.empty() || key.empty()) return std::nullopt;
  auto out = crypto::AesEncrypt(str, key, mode == AesMode::ECB ? crypto::BlockMode::ECB : crypto::BlockMode::CBC);
  if (!out) throw std::runtime_error("AES: the key must be 16, 24 or 32 bytes");
  // The cipher bytes are binary, so they leave as Base64. AesDecrypt undoes the two steps in
  // reverse order and needs the same key and mode.
  return crypto::Base64Encode(*out);
}

std::optional<std::string> Tools::AesDecrypt(std::string_view str, std::string_view key, AesMode mode) {
  if (str.empty()) return std::nullopt;
  auto bytes = crypto::Base64Decode(str);
  // Bad Base64 raises here, where Base64Decode would log it and return an empty text.
  if (!bytes) throw std::runtime_error("AES: the input is not valid Base64");
  auto out = crypto::AesDecrypt(*bytes, key, mode == AesMode::ECB ? crypto::BlockMode::ECB : crypto::BlockMode::CBC);
  if (!out) throw std::runtime_error("AES: the input does not decrypt under this key");
  return out;
}

// ---- random -------------------------------------------------------------------------------
std::string Tools::RandomString(int size, bool lowerCase) {
  // Letter floor(u * 26) for u uniform in [0, 1): each of the 26 alike.
  std::string out;
  // A size of zero or less skips the loop and gives an empty text.
  for (int i = 0; i < size; ++i) out += static_cast<char>((lowerCase ? 'a' : 'A') + engine::Random::Range(0, 26));
  return out;
}

// ---- colours ------------------------------------------------------------------------------
engine::Color Tools::GetColorHex(std::string_view s) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (!s.empty() && s.front() == '#') {
    const std::string_view d = s.substr(1);
    std::vector<int> v;
    for (char c : d) {
      // One bad character clears the digits already read, so "#12G" is rejected as a whole and
      // ends at the fault below.
      if (hex(c) < 0) {
        v.clear();
        break;
      }
      v.push_back(hex(c));
    }
    if (!v.empty() || d.empty()) {
      if (d.size() == 3 || d.size() == 4) {
        // Alpha starts at 1, so the forms without alpha digits come out opaque.
        float ch[4] = {1, 1, 1, 1};
        // Multiplying by 17 doubles the digit: f is 15 * 17 = 255, and 8 gives 136, the same as
        // "88".
        for (size_t i = 0; i < d.size(); ++i) ch[i] = (v[i] * 17) / 255.0f;
        return {ch[0], ch[1], ch[2], ch[3]};
      }
      if (d.size() == 6 || d.size() == 8) {
        float ch[4] = {1, 1, 1, 1};
        // Two digits make one channel: in "#FF8000" green is 8 * 16 + 0 = 128, about 0.502.
        for (size_t i = 0; i < d.size() / 2; ++i) ch[i] = (v[2 * i] * 16 + v[2 * i + 1]) / 255.0f;
        return {ch[0], ch[1], ch[2], ch[3]};
      }
    }
  } else {
    struct Named {
      const char* name;
      engine::Color color;
    };
    // Names must be in lower case, because the lookup compares them with the lowered input. As in
    // HTML, "green" is the half-strength colour and "lime" the full one.
    static const Named kNames[] = {
        {"red", {1, 0, 0, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"blue", {0, 0, 1, 1}},
        {"darkblue", {0, 0, 160 / 255.0f, 1}},
        {"lightblue", {173 / 255.0f, 216 / 255.0f, 230 / 255.0f, 1}},
        {"purple", {128 / 255.0f, 0, 128 / 255.0f, 1}},
        {"yellow", {1, 1, 0, 1}},
        {"lime", {0, 1, 0, 1}},
        {"fuchsia", {1, 0, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},
        {"silver", {192 / 255.0f, 192 / 255.0f, 192 / 255.0f, 1}},
        {"grey", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
        {"gray", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
        {"black", {0, 0, 0, 1}},
        {"orange", {1, 165 / 255.0f, 0, 1}},
        {"brown", {165 / 255.0f, 42 / 255.0f, 42 / 255.0f, 1}},
        {"maroon", {128 / 255.0f, 0, 0, 1}},
        {"green", {0, 128 / 255.0f, 0, 1}},
        {"olive", {128 / 255.0f, 128 / 255.0f, 0, 1}},
        {"navy", {0, 0, 128 / 255.0f, 1}},
        {"teal", {0, 128 / 255.0f, 128 / 255.0f, 1}},
        {"aqua", {0, 1, 1, 1}},
    };
    const std::string lower = Lower(s);
    for (const auto& n : kNames)
      if (lower == n.name) return n.color;
  }
  Log::Fault(FaultKind::Content, "GetColorHex", "not an HTML colour: \"" + std::string(s) + "\"");
  return engine::Color::clear();
}

engine::Color Tools::GetColorFloat(float r, float g, float b, float a) { return {r, g, b, a}; }
engine::Color Tools::GetColor255(int r, int g, int b, int a) {
  // Values are scaled but not clamped, so 510 gives 2.0.
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// ---- channel and platform -----------------------------------------------------------------
ChannelID Tools::ChannelOf(std::string_view sourceText) {
  const std::string t = Lower(sourceText);
  auto has = [&](const char* part) { return t.find(part) != std::string::npos; };
  // The first part found wins, so the order is part of the rule: a text with both ".vivo" and
  // ".mi" gives C_VIVO. Parts match anywhere, so ".mi" also matches a longer segment such as
  // ".mini"; a new, longer part that overlaps a shorter one has to stand above it.
  static const std::pair<const char*, ChannelID> kContains[] = {
      {".nearme.gamecenter", ChannelID::C_OPPO},
      {".vivo", ChannelID::C_VIVO},
      {".huawei", ChannelID::C_HuaWei},
      {".mi", ChannelID::C_MI},
      {".tx", ChannelID::C_TX},
      {".uc", ChannelID::C_UC},
      {".mz", ChannelID::C_MZ},
      {".m4399", ChannelID::C_M4399},
      {".m3839", ChannelID::C_M3839},
      {".samsung", ChannelID::C_Samsung},
      {".baidu", ChannelID::C_Baidu},
      {".nubia", ChannelID::C_Nubia},
      {".qihoo", ChannelID::C_Qihoo360},
      {".yyh", ChannelID::C_YYH},
      {".ylh", ChannelID::C_YLH},
  };
  for (const auto& [part, id] : kContains)
    if (has(part)) return id;
  if (has(".aibei") || has(".tt") || has(".quick") || t == "taptap") return ChannelID::C_TapTap;
  // These tests need the whole text to match, and in lower case, since the source was lowered:
  // GetChannel's "GooglePlay" arrives as "googleplay".
  if (t == "&ios&") return ChannelID::C_IOS;
  if (t == "googleplay") return ChannelID::C_GooglePlay;
  return ChannelID::C_Other;
}

void Tools::GetChannel() {
  // The hook may be unset; the name is then empty and, as with a name other than the two below,
  // the package name decides.
  const std::string name = ServiceLinks::ChannelName ? ServiceLinks::ChannelName() : "";
  std::string source;
  if (name == "GooglePlay") source = "GooglePlay";
  else if (name == "TapTap") source = "TapTap";
  else source = AndroidJavaClassMgr::Instance().GetPackageName();
  const ChannelID id = ChannelOf(source);
  // Taken after the lookup, so the mutex is not held while the hook and the native side are asked.
  std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
  g_channelID = id;
}

ChannelID Tools::GetChannelID() {
  {
    std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
    if (g_channelID != ChannelID::C_None) return g_channelID;
  }
  GetChannel();
  std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
  return g_channelID;
}

// The text is the enumerator's own name, such as "C_OPPO", from the table at the end of tools.h; a
// new ChannelID needs an entry there too.
std::string Tools::GetChannelStr() { return engine::EnumToString(GetChannelID()); }
bool Tools::IsGooglePlayOrIOS() {
  const auto c = GetChannelID();
  return c == ChannelID::C_GooglePlay || c == ChannelID::C_IOS;
}
bool Tools::IsShowLuckyBtn() {
  const auto c = GetChannelID();
  return c != ChannelID::C_HuaWei && c != ChannelID::C_MI;
}
bool Tools::IsChinese() {
  const auto l = engine::Application::systemLanguage();
  // Only these two language values count, so another Chinese variant gives false.
  return l == engine::SystemLanguage::Chinese || l == engine::SystemLanguage::ChineseSimplified;
}

std::optional<std::string> Tools::GetPlatformName() {
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::Android: return "Android";
    case engine::RuntimePlatform::IPhonePlayer: return "IOS";
    case engine::RuntimePlatform::WebGLPlayer: return "WebGL";
    default: return std::nullopt;  // the engine knows no macOS or Windows players
  }
}
std::string Tools::GetEngineBuildVersion() { return {}; }

// ---- forwards -----------------------------------------------------------------------------
std::string Tools::GetAppVersion() {
  // Held across the native call, so a second thread waits for the cached answer instead of asking
  // again.
  std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
  if (!g_appVersion) g_appVersion = AndroidJavaClassMgr::Instance().GetAppVer();
  return *g_appVersion;
}
std::string Tools::GetAppVersionCode() {
  std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
  if (!g_appVersionCode) g_appVersionCode = AndroidJavaClassMgr::Instance().GetAppVersionCode();
  return *g_appVersionCode;
}
bool Tools::IsNotificationOpen() { return AndroidJavaClassMgr::Instance().IsMessageNotificationServiceOpen(); }
void Tools::OpenNotificationSetting() { AndroidJavaClassMgr::Instance().OpenNotification(); }

void Tools::ShowNativeAlert(const std::string& sTitle, const std::string& sMsg, const std::string& sOneBtn,
                            const std::string& sTwoBtn, std::function<void()> btnOneCall,
                            std::function<void()> btnTwoCall) {
  // The callbacks are installed before the alert is shown, so that an early press finds them. Id
  // "1" runs the first and "2" the second; other ids and empty functions do nothing. Without the
  // hook the alert still appears, but its buttons call nothing.
  if (ServiceLinks::SetAlertCallBack)
    ServiceLinks::SetAlertCallBack([one = std::move(btnOneCall), two = std::move(btnTwoCall)](const std::string& id) {
      if (id == "1" && one) one();
      else if (id == "2" && two) two();
    });
  AndroidJavaClassMgr::Instance().ShowAlert(sTitle, sMsg, sOneBtn, sTwoBtn);
}

void Tools::RequestPermissions(const std::string& permissions) {
  if (permissions.empty()) return;
  AndroidJavaClassMgr::Instance().RequestPermissions(permissions);
}

std::string Tools::GetPermisions() {
  std::string list;
  {
    std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
    if (g_permisions) return *g_permisions;
    g_permisions = AndroidJavaClassMgr::Instance().GetPermisions();
    // Copied so that logging happens after the lock is released. Only the call that fills the
    // cache logs the list; later ones return above.
    list = *g_permisions;
  }
  Log::i("GetPermisions", list);
  return list;
}

bool Tools::isAppInstalled(const std::string& packageName) {
  const bool installed = AndroidJavaClassMgr::Instance().isAppInstalled(packageName);
  engine::LogInfo((installed ? "安装了" : "未安装") + packageName);
  return installed;
}

void Tools::ExitGame() { AndroidJavaClassMgr::Instance().ExitGame(); }

bool Tools::IsDev() {
  std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
  if (g_isDevStr.empty()) {
    // Loading the build settings may log; such lines see the flag as off.
    if (g_isDevComputing) return false;
    // Set before the native call and cleared after it. The mutex is recursive, so a nested call
    // from this thread gets in and sees the flag, while other threads wait for the finished
    // answer.
    g_isDevComputing = true;
    const bool dev = AndroidJavaClassMgr::Instance().IsDev();
    g_isDevComputing = false;
    g_isDevStr = dev ? "1" : "0";
  }
  return g_isDevStr == "1";
}

// Returns the native UUID; the IOSADFA field is not consulted.
std::string Tools::GetIdfa() { return AndroidJavaClassMgr::Instance().GetUUID(); }
void Tools::CopyToClipboard(const std::string& input) { AndroidJavaClassMgr::Instance().CopyTextToClipboard(input); }
void Tools::InitSelfCrash() { AndroidJavaClassMgr::Instance().InitSelfCrash(); }
void Tools::TestCrash() { AndroidJavaClassMgr::Instance().TestCrash(); }
void Tools::ReStart() { AndroidJavaClassMgr::Instance().ReStart(); }
// Text that does not read as a number gives 0, the same as no free space.
int32_t Tools::GetDiskFreeSpace() { return LenientInt(AndroidJavaClassMgr::Instance().GetFreeSpace()).value_or(0); }

// ---- further operations -------------------------------------------------------------------
void Tools::SetDeviceIdSource(std::function<std::string()> source) {
  std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
  g_deviceIdSource = std::move(source);
}

std::string Tools::GetTkID() {
  std::function<std::string()> source;
  {
    std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
    // A copy is taken so that the query runs without the lock; it may then be slow or call back
    // into Tools without holding up other threads.
    source = g_deviceIdSource;
  }
  const std::string deviceId = source ? source() : std::string();
  if (deviceId.empty()) {
    Log::Fault(FaultKind::Input, "GetTkID", "the analytics SDK gave no device identifier; the player id is empty");
    return {};
  }
  return md5(deviceId);
}

// The id is kept in the settings, in the "device" file and, where there is an internal path, in a
// copy there. The setting is returned when the file agrees or is empty. With setting A and file B,
// or with no setting at all, a new id is made and written to each place.
std::string Tools::GetDeviceID() {
  using Q_SDK::FileUtil;
  const std::string s = engine::Settings::GetString("quorvan_device", "");
  const std::string internal = AndroidJavaClassMgr::Instance().GetInternalPath();
  std::string f = FileUtil::ReadFile("device");
  // The internal copy is the second choice, read only when the first file gives nothing.
  if (f.empty() && !internal.empty()) f = FileUtil::ReadFileByPath(internal + "/device");
  auto writeBoth = [&](const std::string& id) {
    FileUtil::WriteFile("device", id);
    // Without this test an empty internal path would turn into "/device" at the file system root.
    if (!internal.empty()) FileUtil::WriteFileByPath(internal + "/device", id);
  };
  if (s.empty() || (s != f && !f.empty())) {
    // The id is the md5 of 24 random letters, so it has a fixed 32 digits and says nothing about
    // the device.
    const std::string id = md5(RandomString(24, true));
    FileUtil::WriteFile("device", id);
    engine::Settings::SetString("quorvan_device", id);
    if (!internal.empty()) FileUtil::WriteFileByPath(internal + "/device", id);
    return id;
  }
  // Here the setting is present and the files gave nothing, so they are restored from it.
  if (f.empty()) writeBoth(s);
  return s;
}

void Tools::DeleteDirectory(std::string_view path, bool isDeleteRoot) { FileUtil::DeleteDirectory(path, isDeleteRoot); }
void Tools::DeleteAllFile(std::string_view folder) { FileUtil::DeleteAllFile(folder, true); }
void Tools::CopyFolder(std::string_view source, std::string_view dest, bool CopyChildFolder) {
  FileUtil::CopyFolder(source, dest, CopyChildFolder);
}
void Tools::Q_UnZip(std::string_view, std::string_view) {}
void Tools::OpenRater() {}

void Tools::ResetCaches() {
  // After this the getters ask the native side again, and GetTkID gives an empty id until
  // SetDeviceIdSource is called anew.
  std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
  g_channelID = ChannelID::C_None;
  g_appVersion.reset();
  g_appVersionCode.reset();
  g_isDevStr.clear();
  g_permisions.reset();
  g_deviceIdSource = nullptr;
  IOSADFA.clear();
}

}  // namespace Q_SDK
