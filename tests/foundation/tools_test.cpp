/*
 * Exercises a static toolbox: channel detection, date and duration text, day arithmetic, hashing
 * and encoding, colours, shuffling and native alerts. Much of it depends on state that outlives a
 * test, namely the toolbox's caches, the server clock and its UTC offset, and the TZ variable. The
 * fixture therefore sets all of these to zero or UTC before each of its tests, and the tests move
 * the clock themselves and compare with hand-computed results. The date parser needs none of that
 * and is tested without the fixture.
 */
#include "foundation/tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/qsdk.h"
#include "platform/time/get_server_time.h"
#include "tests/support/temp_world.h"

namespace {
using engine::LogLevel;
using Q_SDK::ChannelID;
using Q_SDK::GetServerTime;
using Q_SDK::Tools;

class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tools::ResetCaches();
    GetServerTime::SetNTPServerTime(0);
    GetServerTime::SetUTC_Offset(0);
    SetZone("UTC0");
  }
  // Removes the variable, so tests that run later get the machine's own zone.
  void TearDown() override { SetZone(nullptr); }
  static void SetZone(const char* tz) {
    if (tz) setenv("TZ", tz, 1);
    else unsetenv("TZ");
    // Makes the C library read TZ again; changing the variable alone is not certain to affect
    // local time conversions.
    tzset();
  }
  // Switches the channel the way the game gets it: from a settings file in the resources folder,
  // which is then reloaded.
  void Channel(const std::string& name) {
    const auto dir = fixture.dataDir() / "resources" / "QSDK";
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Create reads it.
    std::ofstream(dir / "QSDKSetting.json") << R"({"channelName":")" << name << R"("})";
    Q_SDK::QSDKSetting::Create(true);
    // Dropped last, so that nothing cached under the previous channel name answers for the new
    // one.
    Tools::ResetCaches();
  }
  testing_support::WorldFixture fixture;
};

TEST_F(ToolsTest, ChannelFromPackageAndChannelNames) {
  struct Case {
    const char* text;
    ChannelID id;
  } cases[] = {
      {"com.quorvan.game.nearme.gamecenter", ChannelID::C_OPPO},
      {"com.quorvan.VIVO", ChannelID::C_VIVO},
      {"com.quorvan.huawei", ChannelID::C_HuaWei},
      {"com.quorvan.mini", ChannelID::C_MI},
      {"com.quorvan.tx", ChannelID::C_TX},
      {"com.quorvan.uc", ChannelID::C_UC},
      {"com.quorvan.mz", ChannelID::C_MZ},
      {"com.quorvan.m4399", ChannelID::C_M4399},
      {"com.quorvan.m3839", ChannelID::C_M3839},
      {"com.quorvan.samsung", ChannelID::C_Samsung},
      {"com.quorvan.baidu", ChannelID::C_Baidu},
      {"com.quorvan.nubia", ChannelID::C_Nubia},
      {"com.quorvan.qihoo", ChannelID::C_Qihoo360},
      {"com.quorvan.yyh", ChannelID::C_YYH},
      {"com.quorvan.ylh", ChannelID::C_YLH},
      {"com.quorvan.aibei", ChannelID::C_TapTap},
      {"com.quorvan.tt", ChannelID::C_TapTap},
      {"com.quorvan.quick", ChannelID::C_TapTap},
      {"TapTap", ChannelID::C_TapTap},
      {"&IOS&", ChannelID::C_IOS},
      {"GooglePlay", ChannelID::C_GooglePlay},
      {"com.quorvan.game", ChannelID::C_Other},
      {"", ChannelID::C_Other},
      {"com.vivo.huawei", ChannelID::C_VIVO},
  };
  // The marker may stand anywhere in the text, and text without one gives C_Other. Where two
  // match, the order of the checks decides: "com.vivo.huawei" is C_VIVO.
  for (const auto& c : cases) EXPECT_EQ(Tools::ChannelOf(c.text), c.id) << c.text;
}

TEST_F(ToolsTest, ChannelNameDecidesBeforeThePackage) {
  struct Case {
    const char* name;
    ChannelID id;
    const char* str;
  } cases[] = {{"TapTap", ChannelID::C_TapTap, "C_TapTap"},
               {"GooglePlay", ChannelID::C_GooglePlay, "C_GooglePlay"},
               {"Other", ChannelID::C_Other, "C_Other"}};
  for (const auto& c : cases) {
    Channel(c.name);
    EXPECT_EQ(Tools::GetChannelID(), c.id) << c.name;
    EXPECT_EQ(Tools::GetChannelStr(), c.str) << c.name;
  }
}

// Dates as the toolbox writes them, read back field by field; anything else reads as nothing.
TEST(DateTimeText, ReadsTheDateAndAnOptionalTimeAndWritesThemBack) {
  // A leap day, which a check that gave February 28 days in every year would refuse.
  const auto whole = DateTime::Parse("2024-02-29 07:05:09");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->ToString("yyyy-MM-dd HH:mm:ss"), "2024-02-29 07:05:09");
  const auto minutes = DateTime::Parse("2024-12-01 23:59");
  ASSERT_TRUE(minutes);
  EXPECT_EQ(minutes->Hour(), 23);
  // Seconds may be left out and then read as 0.
  EXPECT_EQ(minutes->Second(), 0);
  const auto date = DateTime::Parse("0001-01-01");
  ASSERT_TRUE(date);
  EXPECT_EQ(date->ToString("yyyy-MM-dd"), "0001-01-01");
  // A time needs at least hours and minutes, a date exactly three numeric parts, and the year at
  // most four digits. One bad part rejects the whole text instead of giving a partial date.
  for (const char* bad : {"", "2024-13-01", "2024-01", "2024-01-01 12", "2024-01-01 12:3x", "x-01-01", "2024-01-01-02",
                          "10000-01-01", "2024-1.5-01"})
    EXPECT_FALSE(DateTime::Parse(bad)) << bad;
}

TEST_F(ToolsTest, FormatTime) {
  struct Case {
    int seconds;
    const char* text;
  } cases[] = {{90061, "1.01:01:01"}, {59, "00:00:59"},   {0, "00:00:00"},        {86400, "1.00:00:00"},
               {86399, "23:59:59"},   {-61, "-00:01:01"}, {-90061, "-1.01:01:01"}};
  // Days appear before a dot only when there are some: 90061 = 86400 + 3600 + 60 + 1 gives
  // "1.01:01:01". A negative span is written like the positive one with a minus in front.
  for (const auto& c : cases) EXPECT_EQ(Tools::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST_F(ToolsTest, FormatTime1) {
  struct Case {
    int value;
    const char* plain;
    const char* hms;
  } cases[] = {{5, "00:05", "00:00:05"},     {125, "02:05", "00:02:05"}, {3600, "1:00", "1:00:00"},
               {3661, "1:01:01", "1:01:01"}, {3601, "1:01", "1:00:01"},  {0, "00:00", "00:00:00"},
               {-4, "00:00", "00:00:00"},    {120, "02:00", "00:02:00"}, {86400, "00:00", "00:00:00"}};
  // The plain form shows hours only when there are some and leaves out minutes that are zero, so
  // 3601 gives "1:01" while the full form gives "1:00:01". Negative values read as zero, and so
  // does a full day of 86400.
  for (const auto& c : cases) {
    EXPECT_EQ(Tools::FormatTime1(c.value, false), c.plain) << c.value;
    EXPECT_EQ(Tools::FormatTime1(c.value, true), c.hms) << c.value;
  }
}

TEST_F(ToolsTest, ClockCountsWholeSecondsOfRealTime) {
  GetServerTime::SetNTPServerTime(1000);
  const int64_t before = Tools::GetNowTimeStamp();
  fixture.world().Advance(1.0);
  EXPECT_EQ(Tools::GetNowTimeStamp(), before + 1);
  fixture.world().Advance(0.5);
  // 1.5 seconds have passed in all; the half second is dropped, so the clock still shows one
  // second more.
  EXPECT_EQ(Tools::GetServerTime(), before + 1);
}

TEST_F(ToolsTest, DayCountsAcrossMidnightAndOffsets) {
  struct Case {
    int64_t clock;
    int32_t offset;
    int32_t utcDay, localDay;
  } cases[] = {{86399, 0, 0, 0},
               {86400, 0, 1, 1},
               {86400 - 8 * 3600 - 1, 8 * 3600, 0, 0},
               {86400 - 8 * 3600, 8 * 3600, 0, 1},
               {86400 + 3600, -2 * 3600, 1, 0},
               {-1, 0, 0, 0}};
  // The offset is added before dividing into days. With +8 hours, clock 57599 is local second
  // 86399, still day 0, and 57600 is local second 86400, day 1, while UTC stays on day 0. With -2
  // hours, 90000 becomes 82800, so the local day is behind the UTC one. A clock of -1 gives day 0,
  // not -1.
  for (const auto& c : cases) {
    GetServerTime::SetNTPServerTime(c.clock);
    GetServerTime::SetUTC_Offset(c.offset);
    EXPECT_EQ(Tools::GetTotalDay(false), c.utcDay) << c.clock;
    EXPECT_EQ(Tools::GetTotalDay(true), c.localDay) << c.clock << " " << c.offset;
  }
}

TEST_F(ToolsTest, NextMidnightAndMondayInTheDeviceZone) {
  struct Case {
    const char* zone;
    int64_t clock;
    int64_t next24, monday;
  } cases[] = {
      {"UTC0", 0, 86401, 345600},  // Thursday 1970-01-01
      {"CST-8", 0, 86400 - 8 * 3600 + 1, 345600 - 8 * 3600},
      {"UTC0", 345600, 432001, 950400},  // a Monday moves a week on
      {"UTC0", 259200, 345601, 345600},  // a Sunday moves to the next day
  };
  // GetNow24TimeStamp gives one second past the next midnight, GetNextWeekMondayTime the midnight
  // itself. POSIX zone names count westward, so "CST-8" is eight hours ahead of UTC: its next
  // midnight after 0 is 57600, giving 57601. The first Monday is 345600, four days after the
  // epoch.
  for (const auto& c : cases) {
    SetZone(c.zone);
    GetServerTime::SetNTPServerTime(c.clock);
    EXPECT_EQ(Tools::GetNow24TimeStamp(false), c.next24) << c.zone << " " << c.clock;
    EXPECT_EQ(Tools::GetNextWeekMondayTime(), c.monday) << c.zone << " " << c.clock;
  }
}

TEST_F(ToolsTest, InstallDayIsFixedOnce) {
  GetServerTime::SetNTPServerTime(20000 * 86400LL);
  EXPECT_EQ(Tools::InstallDay(), 0);
  // The first call stores the current day number, and later calls count from the stored value, so
  // a day later the result is 1.
  EXPECT_EQ(engine::Settings::GetInt("quorInstallDay"), 20000);
  GetServerTime::SetNTPServerTime(20001 * 86400LL);
  EXPECT_EQ(Tools::InstallDay(), 1);
}

TEST_F(ToolsTest, DatesOutOfRangeGiveTheEpoch) {
  engine::LogCapture capture;
  // This many seconds lies past the year 9999. The call gives a 1970 date and logs an error with
  // the number instead of throwing.
  const DateTime d = Tools::GetDateTime(400000000000LL, false);
  EXPECT_EQ(d.Year(), 1970);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "时间戳转本地时间错误:400000000000"));
  EXPECT_EQ(Tools::GetDateTime(86400 * 365, false).ToString("yyyy-MM-dd HH:mm:ss"), "1971-01-01 00:00:00");
  GetServerTime::SetNTPServerTime(3600);
  // The text comes from the clock plus this stored offset: 3600 + 7200 = 10800 seconds, which is
  // 03:00.
  engine::Settings::SetInt("utcOffset", 7200);
  EXPECT_EQ(Tools::GetStringTime(std::string_view("yyyy-MM-dd HH:mm")), "1970-01-01 03:00");
  // The number is a delay added to the present time, not a timestamp: 60 seconds after 03:00:00.
  EXPECT_EQ(Tools::GetStringTime(60), "1970-01-01 03:01:00");
}

TEST_F(ToolsTest, HashingAndEncoding) {
  engine::LogCapture capture;
  // Empty input gives an empty string and a warning, not the digest that MD5 defines for zero
  // bytes.
  EXPECT_EQ(Tools::md5(""), "");
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "需要 MD5 的字符串为空"));
  EXPECT_EQ(Tools::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Tools::md5("侦探").size(), 32u);
  EXPECT_EQ(Tools::Base64Encode("侦探"), "5L6m5o6i");
  EXPECT_EQ(Tools::Base64Decode("5L6m5o6i"), "侦探");
  // In turn: a length that is not a multiple of four, a character outside the alphabet, nothing
  // but padding, and padding in the middle. Each must give an empty string and exactly one
  // warning.
  for (const char* bad : {"5L6m5o6", "5L6m5o6!", "====", "ab=c"}) {
    capture.Clear();
    EXPECT_EQ(Tools::Base64Decode(bad), "") << bad;
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u) << bad;
  }
  const auto cipher = Tools::AesEncrypt("text", "0123456789abcdef", Q_SDK::AesMode::ECB);
  ASSERT_TRUE(cipher);
  EXPECT_EQ(Tools::AesDecrypt(*cipher, "0123456789abcdef", Q_SDK::AesMode::ECB), "text");
  EXPECT_FALSE(Tools::AesEncrypt("", "0123456789abcdef", Q_SDK::AesMode::ECB));
  // A wrong key throws instead of returning garbage. ECB uses no random start value, so this fixed
  // text and pair of keys behave the same in each run.
  EXPECT_THROW(Tools::AesDecrypt(*cipher, "fedcba9876543210", Q_SDK::AesMode::ECB), std::runtime_error);
}

TEST_F(ToolsTest, PlayerIdIsEmptyWithoutADeviceId) {
  engine::LogCapture capture;
  Tools::SetDeviceIdSource(nullptr);
  EXPECT_EQ(Tools::GetTkID(), "");
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
  Tools::SetDeviceIdSource([] { return std::string("device-1"); });
  EXPECT_EQ(Tools::GetTkID(), Tools::md5("device-1"));
  // The source is kept beyond the test, so it is taken out again.
  Tools::SetDeviceIdSource(nullptr);
}

TEST_F(ToolsTest, SmallHelpers) {
  const auto c = Tools::GetColor255(255, 0, 0, 128);
  EXPECT_FLOAT_EQ(c.r, 1);
  EXPECT_FLOAT_EQ(c.g, 0);
  EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
  // The last two digits are the alpha: hex 80 is 128.
  EXPECT_EQ(Tools::GetColorHex("#FF000080"), Tools::GetColor255(255, 0, 0, 128));
  EXPECT_EQ(Tools::GetColorHex("#0f0"), engine::Color(0, 1, 0, 1));
  EXPECT_EQ(Tools::GetColorHex("red"), engine::Color(1, 0, 0, 1));
  // The cast picks the overload that takes a pointer; a null list gives an empty result.
  EXPECT_TRUE(Tools::RandomSortList<int>(static_cast<const std::vector<int>*>(nullptr)).empty());
  EXPECT_EQ(Tools::RandomSortList(std::vector<int>{7}), std::vector<int>{7});
  auto shuffled = Tools::RandomSort(std::vector<int>{1, 2, 3, 4, 5});
  // The order is random, so the result is sorted before comparing; this shows that no element was
  // lost or doubled.
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, (std::vector<int>{1, 2, 3, 4, 5}));
  const auto s = Tools::RandomString(24, true);
  EXPECT_EQ(s.size(), 24u);
  EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }));
  EXPECT_EQ(Tools::Str2Int("42"), 42);
  // Trailing characters make the whole text invalid; the leading 4 is not used.
  EXPECT_EQ(Tools::Str2Int("4x"), 0);
  EXPECT_EQ(Tools::GetDiskFreeSpace(), 100);
}

TEST_F(ToolsTest, NativeAlertAnswers) {
  int one = 0, two = 0;
  Tools::ShowNativeAlert(
      "t", "m", "a", "b", [&] { ++one; }, [&] { ++two; });
  // "1" runs the first button's action and "2" the second's; "3" runs neither, so both counts stay
  // at 1.
  QSDK::AlertCallBack("1");
  QSDK::AlertCallBack("2");
  QSDK::AlertCallBack("3");
  EXPECT_EQ(one, 1);
  EXPECT_EQ(two, 1);
  // The stored handler leads to lambdas that refer to the local counters, so it must go before
  // they do.
  QSDK::OnAlertCallBack = nullptr;
}

}  // namespace
