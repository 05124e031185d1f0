// The identity-number check, the age rule, the masking and the stored-identity rule, on
// made-up numbers.
#include "compliance/authentication_white.h"
#include "compliance/pop_already_register.h"
#include "tests/compliance/compliance_fixture.h"

namespace compliance_testing {
namespace {

using IdentityRulesTest = ComplianceFixture;

// Every row runs through one call; the expectations don't stop the test, so a failing row is
// reported under its label and the rest still run.
TEST_F(IdentityRulesTest, IdentityNumberCheck) {
  struct Case {
    const char* label;
    // Held as UTF-8 bytes, so a full-width digit takes three of them: the two rows with one have
    // 18 characters but 20 bytes.
    std::string number;
    bool valid;
  };
  // The rows with a wrong region or date carry the check character that fits their first 17
  // digits, so only the rule named in the label can refuse them. For region 99 the weighted sum is
  // 302, 302 % 11 = 5, and remainder 5 stands for '7', the character given. A new row of this kind
  // needs its check character worked out the same way. The final 3 after the full-width digit is
  // written \x33 because a plain 3 would be read as part of the hex escape before it.
  const std::vector<Case> cases = {
      {"valid", "110101199003071233", true},
      {"valid, another region", "510107198012310011", true},
      {"valid, check value 10 as X", "32010219880514102X", true},
      {"valid, check value 10 as x", "32010219880514102x", true},
      {"valid, region 91", "91010119800101001X", true},
      {"valid, 29 February of a leap year", "440306200002294560", true},
      {"valid, 29 February 2000 with X", "11010120000229123X", true},
      {"wrong check character", "110101199003071234", false},
      {"X where the check value is a digit", "11010119900307123X", false},
      {"a digit where the check value is 10", "320102198805141020", false},
      {"17 characters", "11010119900307123", false},
      {"19 characters", "1101011990030712330", false},
      {"empty", "", false},
      {"unknown region 99", "990101199003071237", false},
      {"unknown region 10", "100101199003071231", false},
      {"29 February of a common year", "110101200102291237", false},
      {"29 February 1900, not a leap year", "110101190002291233", false},
      {"month 13", "110101199013011234", false},
      {"month 00", "110101199000011235", false},
      {"day 32", "110101199001321235", false},
      {"31 April", "110101199004311235", false},
      {"year 0000", "110101000001011236", false},
      {"a letter inside", "11010119900A071233", false},
      {"a space inside", "110101 99003071233", false},
      {"a sign inside", "+10101199003071233", false},
      {"a full-width digit inside", "1101011990030712\xEF\xBC\x93\x33", false},
      {"a full-width check character", "11010119900307123\xEF\xBC\x93", false},
      {"X inside", "1101011990030X1233", false},
      {"lower-case letter at the end", "11010119900307123a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Pop_Authentication::CheckChinaIDCardNumberFormat(c.number), c.valid) << c.number;
  }
}

// Age is the difference of the years, less one until the birthday has come: on 15 June 2026 a
// birth on 16 June 2008 gives 18 - 1 = 17.
TEST_F(IdentityRulesTest, AgeOnThePhonesLocalDate) {
  struct Case {
    const char* label;
    DateTime today;
    std::string number;
    // 0 is also the answer for a number that fails the format check, so it doesn't always mean a
    // newborn.
    int age;
  };
  const DateTime june15(2026, 6, 15);
  // A birth on 29 February 2004 counts its year from 1 March in a common year: 21 on 28 February
  // 2026, 22 the day after. In 2028 the day exists and counts itself.
  const std::vector<Case> cases = {
      {"birthday today counts the full year", june15, "110101200806151232", 18},
      {"birthday tomorrow: one year less", june15, "110101200806161238", 17},
      {"birthday yesterday", june15, "110101200806141237", 18},
      {"a month later", june15, "110101200706161230", 18},
      {"the same date a year earlier", june15, "110101200706151235", 19},
      {"leap-day birth on 28 February of a common year", DateTime(2026, 2, 28), "110101200402291239", 21},
      {"leap-day birth on 1 March of a common year", DateTime(2026, 3, 1), "110101200402291239", 22},
      {"leap-day birth on 29 February", DateTime(2028, 2, 29), "110101200402291239", 24},
      {"a number ending in X", june15, "11010120000229123X", 26},
      {"a number failing the check counts as 0", june15, "110101200806151233", 0},
      {"an empty number counts as 0", june15, "", 0},
      {"17 characters count as 0", june15, "11010120080615123", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // CalculateAge takes only the number, so the date has to be set before the call; each row sets
    // its own and depends on none before it.
    Pop_NonageTip::SetTodayForTests(c.today);
    EXPECT_EQ(Pop_NonageTip::CalculateAge(c.number), c.age);
  }
}

TEST_F(IdentityRulesTest, TheAgeFollowsThePhonesDateNotTheGameClock) {
  Pop_NonageTip::SetTodayForTests(DateTime(2026, 6, 15));
  // The game clock is static state shared with other tests, so its value is kept here and put back
  // after the one check that needs it changed.
  const int64_t before = Q_SDK::GetServerTime::NTPServerTime();
  Q_SDK::GetServerTime::SetNTPServerTime(0);  // a game clock in 1970
  // A birth in 2008 can give 18 only if the 2026 date set above is used; counted from 1970 it
  // could not.
  EXPECT_EQ(Pop_NonageTip::CalculateAge("110101200806151232"), 18);
  Q_SDK::GetServerTime::SetNTPServerTime(before);
  // An empty optional takes the test date away, so Today() has to read the device again.
  Pop_NonageTip::SetTodayForTests(std::nullopt);
  const DateTime today = Pop_NonageTip::Today();
  const auto device = DateTimeExtension::ToDateTime(static_cast<int64_t>(std::time(nullptr)), true, false);
  // Must stop the test here, because the next line dereferences the result.
  ASSERT_TRUE(device);
  EXPECT_EQ(today.Date(), device->Date()) << "without a test date the device's own";
}

TEST_F(IdentityRulesTest, MaskingCountsCodePoints) {
  struct Case {
    const char* label;
    std::string text;
    // Zero-based index of the last code point left readable, so 0 keeps one and 3 keeps four.
    int lastKept;
    std::string masked;
  };
  // Each code point after the kept ones becomes one star, whatever its length in bytes: the
  // four-byte character is kept whole and the three-byte one after it gives a single star. A text
  // no longer than the kept part comes back unchanged.
  const std::vector<Case> cases = {
      {"three-character name", "张小明", 0, "张**"},
      {"one-character name", "李", 0, "李"},
      {"mixed name", "A李b", 0, "A**"},
      {"four-byte character kept", "\xF0\xA0\x80\x80\xE5\xA5\xBD", 0, "\xF0\xA0\x80\x80*"},
      {"empty", "", 0, ""},
      {"number", "110101199003071233", 3, "1101**************"},
      {"short number", "110", 3, "110"},
      {"five characters", "1101X", 3, "1101*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Pop_AlreadyRegister::Mask(c.text, c.lastKept), c.masked);
  }
  // The card shows one character of the name and four of the number; the space before the line
  // break belongs to the expected text.
  EXPECT_EQ(Pop_AlreadyRegister::CardText("张小明", "110101199003071233"), "姓名:张** \n身份证:1101**************");
}

TEST_F(IdentityRulesTest, AStoredIdentityIsLegalOnlyWithAPlayerId) {
  Private({"110101199003071233"});
  // Filled beforehand so that the empty string below shows the call clears it, on success here and
  // on refusal further down.
  std::string msg = "left over";
  EXPECT_TRUE(Pop_Authentication::CheckAuthenticationIsLegal("张小明", "110101199003071233", "qv-player", msg));
  EXPECT_EQ(msg, "");
  EXPECT_FALSE(Pop_Authentication::isInWhiteList);
  msg = "left over";
  // Same name and number as above; only the empty player id turns the answer to false. The reason
  // goes to the log, not into msg.
  EXPECT_FALSE(Pop_Authentication::CheckAuthenticationIsLegal("张小明", "110101199003071233", "", msg));
  EXPECT_EQ(msg, "");
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "=====>Authentication:还未成功实名认证过"));
}

TEST_F(IdentityRulesTest, TheWhiteListAnswersFalseForEveryone) {
  // The shipped list is empty; a listed identity is no different.
  EXPECT_TRUE(Pop_Authentication::whiteList().authenticationWhiteList.empty());
  Private({"110101199003071233", "王白名"});
  WriteResource("Cfg/AuthenticationWhiteList.json",
                R"({"authenticationWhiteList": [{"name": "王白名", "idNumber": "110101199003071233"}]})");
  // The list was already read at the top of the test; without this reset the file just written
  // would not be seen.
  Pop_Authentication::ResetStatics();
  const AuthenticationWhite& list = Pop_Authentication::whiteList();
  // Shows that the entry really was loaded; with an empty list the false below would prove
  // nothing.
  ASSERT_EQ(list.authenticationWhiteList.size(), 1u);
  // The number comes first and the name second, the reverse of CheckAuthenticationIsLegal.
  EXPECT_FALSE(list.CheckIsInWhiteList("110101199003071233", "王白名"));
  std::string msg;
  // Passes because a player id is given, not because of the list: the flag checked next stays
  // false.
  EXPECT_TRUE(Pop_Authentication::CheckAuthenticationIsLegal("王白名", "110101199003071233", "qv-player", msg));
  EXPECT_FALSE(Pop_Authentication::isInWhiteList);

  // A missing or broken list is an empty one.
  for (const char* text : {"", "{not json", "[1, 2]"}) {
    SCOPED_TRACE(text);
    // Removed in each round so that the text of the round before can't be read again; the empty
    // string then stands for a file that isn't there.
    RemoveResource("Cfg/AuthenticationWhiteList.json");
    if (*text) WriteResource("Cfg/AuthenticationWhiteList.json", text);
    // Load is called directly, so the result doesn't rest on the list whiteList() handed out
    // above.
    EXPECT_TRUE(AuthenticationWhite::Load().authenticationWhiteList.empty());
  }
}

}  // namespace
}  // namespace compliance_testing
