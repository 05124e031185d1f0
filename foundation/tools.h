#pragma once
// The service layer's toolbox: the game clock and its day operations, channel detection,
// hashing and encoding, shuffles, colours, and the forwards to the Android utility class.
// Main thread, except IsDev, which the log asks from any thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/type_registry.h"
#include "foundation/date_time.h"
#include "foundation/static_state.h"

namespace Q_SDK {

enum class ChannelID : int32_t {
  C_None = 0,
  C_OPPO = 1,
  C_VIVO = 2,
  C_HuaWei = 3,
  C_MI = 4,
  C_TX = 5,
  C_UC = 6,
  C_MZ = 7,
  C_M4399 = 8,
  C_Samsung = 9,
  C_Baidu = 10,
  C_Nubia = 11,
  C_Qihoo360 = 12,
  C_YYH = 13,
  C_TapTap = 14,
  C_M3839 = 15,
  C_YLH = 16,
  C_IOS = 30,
  C_GooglePlay = 40,
  C_VMR = 50,
  C_Other = 90,
};

enum class AesMode { ECB, CBC };

class Tools {
 public:
  // ---- game clock and days ----
  static int64_t GetNowTimeStamp();
  static int64_t GetServerTime();
  static bool IsGetServerTime();
  static int64_t GetAfterTime(int hour);
  static int64_t GetNow24TimeStamp(bool isUTC_Offset);
  static int32_t GetNow24OverTimeStamp();
  static int64_t GetNextWeekMondayTime();
  static int32_t GetTotalDay(bool isLocal);
  static int32_t GetDayFormTimeStamp(int64_t timestamp);
  static int32_t InstallDay();
  static int64_t GetTimeStamp(const DateTime& dt);
  static DateTime GetDateTime(int64_t timeStamp, bool toLocal);
  static std::string GetStringTime(int offsetTime);
  static std::string GetStringTime(std::string_view format);

  // ---- formatting and parsing ----
  static std::string FormatTime(int time);
  static std::string FormatTime1(int value, bool isHMSFomart);
  static int32_t Str2Int(std::string_view str);

  // ---- hashing, encoding, encryption ----
  // 32 lower-case hex digits; an empty text is returned unchanged with a warning.
  static std::string md5(std::string_view source);
  // Raises std::runtime_error "md5file() fail, error:..." when the file cannot be read.
  static std::string md5file(std::string_view file);
  static std::string Base64Encode(std::string_view message);
  // Bad Base64 is logged and gives "" (it never raises).
  static std::string Base64Decode(std::string_view message);
  // Nothing for an empty text or key; a key that is not 16, 24 or 32 bytes, or input that
  // does not decrypt, raises std::runtime_error.
  static std::optional<std::string> AesEncrypt(std::string_view str, std::string_view key, AesMode mode);
  static std::optional<std::string> AesDecrypt(std::string_view str, std::string_view key, AesMode mode);

  // ---- random ----
  static std::string RandomString(int size, bool lowerCase);
  template <class T>
  static std::vector<T> RandomSortList(const std::vector<T>* list) {
    std::vector<T> result;
    if (!list) return result;
    for (const auto& item : *list)
      result.insert(result.begin() + engine::Random::RangeInclusive(0, static_cast<int64_t>(result.size())), item);
    return result;
  }
  template <class T>
  static std::vector<T> RandomSortList(const std::vector<T>& list) {
    return RandomSortList(&list);
  }
  template <class T>
  static std::vector<T> RandomSort(const std::vector<T>& array) {
    std::vector<T> result;
    result.reserve(array.size());
    if (array.empty()) return result;
    std::vector<bool> taken(array.size(), false);
    for (size_t i = 0; i < array.size(); ++i) {
      size_t k;
      do k = static_cast<size_t>(engine::Random::RangeInclusive(0, static_cast<int64_t>(array.size()) - 1));
      while (taken[k]);
      taken[k] = true;
      result.push_back(array[k]);
    }
    return result;
  }

  // ---- colours ----
  // An HTML colour (#RGB, #RGBA, #RRGGBB, #RRGGBBAA or a colour name); anything else gives
  // a transparent black with a warning.
  static engine::Color GetColorHex(std::string_view strHexColor);
  static engine::Color GetColorFloat(float r, float g, float b, float a);
  static engine::Color GetColor255(int r, int g, int b, int a);

  // ---- channel and platform ----
  static ChannelID GetChannelID();
  static std::string GetChannelStr();
  static void GetChannel();
  // The channel a source text (a channel or package name) stands for, by the rule table.
  static ChannelID ChannelOf(std::string_view sourceText);
  static bool IsGooglePlayOrIOS();
  static bool IsShowLuckyBtn();
  static bool IsChinese();
  // Nothing on a runtime platform without a name (editors included).
  static std::optional<std::string> GetPlatformName();
  static std::string GetEngineBuildVersion();

  // ---- forwards to the Android utility class ----
  static std::string GetAppVersion();
  static std::string GetAppVersionCode();
  static bool IsNotificationOpen();
  static void OpenNotificationSetting();
  static void ShowNativeAlert(const std::string& sTitle, const std::string& sMsg, const std::string& sOneBtn,
                              const std::string& sTwoBtn, std::function<void()> btnOneCall,
                              std::function<void()> btnTwoCall);
  static void RequestPermissions(const std::string& permissions);
  static std::string GetPermisions();
  static bool isAppInstalled(const std::string& packageName);
  static void ExitGame();
  static bool IsDev();
  static std::string GetIdfa();
  static void CopyToClipboard(const std::string& input);
  static void InitSelfCrash();
  static void TestCrash();
  static void ReStart();
  static int32_t GetDiskFreeSpace();

  // ---- further operations ----
  // The player id: md5 of the analytics SDK's device identifier. "" (with a warning) when
  // there is no device identifier: never use an empty id as a storage key.
  static std::string GetTkID();
  // The analytics layer installs the SDK's device-identifier query here when it starts.
  static void SetDeviceIdSource(std::function<std::string()> source);
  static std::string GetDeviceID();
  static void DeleteDirectory(std::string_view path, bool isDeleteRoot);
  static void DeleteAllFile(std::string_view folder);
  static void CopyFolder(std::string_view source, std::string_view dest, bool CopyChildFolder);
  static void Q_UnZip(std::string_view sPath, std::string_view sDestination);
  static void OpenRater();

  // The advertising identifier last reported by the native layer.
  static std::string IOSADFA;

  // Forgets the per-run caches (channel, versions, developer flag, permissions), the
  // device-identifier query and the advertising identifier, as a new process has them.
  static void ResetCaches();
  QUORVAN_STATIC_STATE(Tools, ResetCaches);
};

}  // namespace Q_SDK

QUORVAN_ENUM_NAMES(Q_SDK::ChannelID, {Q_SDK::ChannelID::C_None, "C_None"}, {Q_SDK::ChannelID::C_OPPO, "C_OPPO"},
                   {Q_SDK::ChannelID::C_VIVO, "C_VIVO"}, {Q_SDK::ChannelID::C_HuaWei, "C_HuaWei"},
                   {Q_SDK::ChannelID::C_MI, "C_MI"}, {Q_SDK::ChannelID::C_TX, "C_TX"}, {Q_SDK::ChannelID::C_UC, "C_UC"},
                   {Q_SDK::ChannelID::C_MZ, "C_MZ"}, {Q_SDK::ChannelID::C_M4399, "C_M4399"},
                   {Q_SDK::ChannelID::C_Samsung, "C_Samsung"}, {Q_SDK::ChannelID::C_Baidu, "C_Baidu"},
                   {Q_SDK::ChannelID::C_Nubia, "C_Nubia"}, {Q_SDK::ChannelID::C_Qihoo360, "C_Qihoo360"},
                   {Q_SDK::ChannelID::C_YYH, "C_YYH"}, {Q_SDK::ChannelID::C_TapTap, "C_TapTap"},
                   {Q_SDK::ChannelID::C_M3839, "C_M3839"}, {Q_SDK::ChannelID::C_YLH, "C_YLH"},
                   {Q_SDK::ChannelID::C_IOS, "C_IOS"}, {Q_SDK::ChannelID::C_GooglePlay, "C_GooglePlay"},
                   {Q_SDK::ChannelID::C_VMR, "C_VMR"}, {Q_SDK::ChannelID::C_Other, "C_Other"});
