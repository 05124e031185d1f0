// The minors' play-time window on the game clock: who is a minor, the 20:00 hour, holidays and
// working days from the holidays service (asked once a day, its answer cached, failures too),
// the notice that only quits, and the re-check when the game comes back from the background.
#include <algorithm>
#include <ctime>

#include "compliance/auth_data.h"
#include "compliance/authentication_flow.h"
#include "tests/compliance/compliance_fixture.h"
#include "engine/core/settings.h"
#include "engine/ui/test_driver.h"
#include "host/simulations.h"
#include "platform/time/get_server_time.h"
#include "platform/time/ntp_time_client.h"
#include "tests/support/sntp_responder.h"

namespace compliance_testing {
namespace {

// An identity number of the made-up region 110101 with its check character.
std::string IdNumber(const std::string& birth) {
  // Six digits of region, eight of birth as year, month and day, and three fixed ones make the 17
  // that the loop below reads; a birth of another length would break that count.
  const std::string body = "110101" + birth + "123";
  static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  int sum = 0;
  for (int i = 0; i < 17; ++i) sum += (body[i] - '0') * weights[i];
  // The remainder picks the character: for the birth 20081218 the sum is 150, 150 % 11 = 7, and
  // position 7 holds '5'. Remainder 2 gives the X.
  return body + "10X98765432"[sum % 11];
}

// Exactly 18 on the date SetUp fixes; with a phone date one day earlier this identity would be a
// minor's.
const std::string kTurns18Today = IdNumber("20081218");  // the phone's date is 2026-12-18
// Aged 14 on the fixed date, far from the limit, so the rows for a minor turn on the clock and the
// holidays alone.
const std::string kMinor = IdNumber("20120501");

// A test first calls Phone, which builds the world, the server and the stored identity, then sets
// the clock with ClockAt or PeersClockAt, then runs Check. The clock comes second because its
// local time is converted in the phone's zone, and PeersClockAt also needs the server that Phone
// made. Two dates are in play: the fixed phone date decides the age, the game clock decides the
// window.
class NonageTipTest : public ComplianceFixture {
 protected:
  void SetUp() override {
    ComplianceFixture::SetUp();
    Pop_NonageTip::SetTodayForTests(DateTime(2026, 12, 18));
    Private({kTurns18Today, kMinor});
  }
  void TearDown() override {
    // The statics outlive the test; a notice left here would make the next test's check do
    // nothing.
    Pop_NonageTip::instance = nullptr;
    NonageChecker::instance = nullptr;
    server_.reset();
    sntp_.reset();
    // PeersClockAt shortens these two static waits, so they go back to the values read when the
    // fixture was constructed.
    Q_SDK::NTPTimeClient::receiveTimeoutMs = receiveTimeoutMs_;
    Q_SDK::NTPTimeClient::pauseBetweenServersMs = pauseBetweenServersMs_;
    ComplianceFixture::TearDown();
  }
  // A phone in `zone`, the holidays service answering `reply`, the identity `number` stored.
  void Phone(const std::string& zone, const std::string& reply, const std::string& number) {
    host::HostProfile profile;
    profile.timeZone = zone;
    MakeWorld(profile);
    // A new server for each call, so Requests() starts again from zero.
    server_ = std::make_unique<testing_support::HttpsTestServer>();
    server_->On("/api/getHolidayDate.php", testing_support::HttpTestServer::Reply(200, reply));
    // Has to follow the server's creation, since its address and certificate file go into the
    // settings.
    UseSecrets("\"holidaysHost\": \"" + server_->Base() + "\", \"caFile\": \"" + server_->caFile() + "\"");
    // With an empty number nothing is saved, which gives a phone without a stored identity.
    if (!number.empty()) AuthData::SaveAuthentication("测试", number);
  }
  // The game clock at this local time of the phone's zone.
  static void ClockAt(int year, int month, int day, int hour, int minute) {
    Q_SDK::GetServerTime::SetNTPServerTime(Seconds(year, month, day, hour, minute));
  }
  // The game clock at that local time as the peers agree it: the time forms and the SNTP
  // responder answer it, and the game fetches and compares as at start-up.
  void PeersClockAt(int year, int month, int day, int hour, int minute) {
    const int64_t t = Seconds(year, month, day, hour, minute);
    const std::string v = std::to_string(t);
    // Seven paths, each with its own reply format around the same number of seconds, so the
    // sources agree whichever of them is asked.
    const std::pair<const char*, std::string> forms[] = {
        {"//ajax/queryServerData.html", R"({"serverTime":)" + v + "}"},
        {"/checktime", "<?xml version=\"1.0\"?><root><t>" + v + "</t></root>"},
        {"/api/ct.do", R"({"currentTime":)" + v + "}"},
        {"/rest/api3.do", R"({"api":"x","data":{"t":")" + v + R"("}})"},
        {"/cgi-bin/gts/time5a.pr", "servertime=" + v},
        {"/time_json.php", R"({"time":)" + v + "}"},
        {"/play/log/timestamp", v}};
    for (const auto& [path, body] : forms) server_->On(path, testing_support::HttpTestServer::Reply(200, body));
    // The responder gets a distance from the real clock, not a fixed time: for a moment one hour
    // ahead that is 3600.
    sntp_ = std::make_unique<testing_support::SntpResponder>(t - static_cast<int64_t>(std::time(nullptr)));
    // Names the holidays host and certificate file again beside the time sources, so the holidays
    // service stays reachable.
    UseSecrets("\"holidaysHost\": \"" + server_->Base() + "\", \"caFile\": \"" + server_->caFile() +
               "\", \"timeHosts\": [" + TimeHosts() + "], \"ntpServers\": [\"" + sntp_->Address() + "\"]");
    Q_SDK::NTPTimeClient::receiveTimeoutMs = 300;
    Q_SDK::NTPTimeClient::pauseBetweenServersMs = 1;
    Q_SDK::GetServerTime::ResetStatics();
    // Starts the game clock at the real time, not at t, so the check at the end can pass only if
    // the peers' answers moved it.
    Q_SDK::GetServerTime::SetNTPServerTime(static_cast<int64_t>(std::time(nullptr)));
    Q_SDK::GetServerTime::GetHttpTime();
    Q_SDK::GetServerTime::GetNtpTime();
    ASSERT_TRUE(StepUntil([] { return Q_SDK::GetServerTime::IsGetServerTime(); })) << "the peers' time agreed";
    // Both the real clock and the game clock run on while the fetches are stepped through, hence a
    // tolerance of five seconds.
    ASSERT_NEAR(static_cast<double>(Q_SDK::Tools::GetServerTime()), static_cast<double>(t), 5.0);
  }
  std::string TimeHosts() const {
    std::string hosts;
    // Gives eight quoted entries, all this one server, with a comma before each but the first,
    // ready to stand inside the JSON brackets.
    for (int i = 0; i < 8; ++i) hosts += (i ? ", \"" : "\"") + server_->Base() + "\"";
    return hosts;
  }
  // Unix seconds of this local time of the phone's zone.
  static int64_t Seconds(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // Lets mktime find out whether summer time applies. With 0, 20:30 on 3 July in Berlin would be
    // read as standard time, which is 21:30 on the summer clock and outside the window.
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
  }
  // Runs the check over the overlay; true when play went on.
  bool Check() {
    bool allowed = false;
    Pop_NonageTip::IfNeedOpen(Authentication_Flow::RootTransform(), [&] { allowed = true; });
    // A check ends in one of two ways, the callback or an open notice. The answer may have to come
    // from the server first, so frames are stepped until either shows.
    EXPECT_TRUE(StepUntil([&] { return allowed || Pop_NonageTip::instance; }));
    Step(2);
    // Exactly one of the two may hold; this also catches a callback that runs while a notice
    // stands.
    EXPECT_NE(allowed, static_cast<bool>(Pop_NonageTip::instance));
    return allowed;
  }
  // Looked up without RootTransform, which would show it.
  bool OverlayShown() {
    // Compares only the start of the name, so a root with something added after it still counts.
    for (auto* go : world_->roots())
      if (go->name().rfind("AuthenticationRoot", 0) == 0 && go->activeSelf()) return true;
    return false;
  }
  // The holidays requests (not the time forms').
  size_t Requests() const {
    if (!server_) return 0;
    const auto all = server_->Requests();
    return std::count_if(all.begin(), all.end(), [](const auto& r) { return r.path == "/api/getHolidayDate.php"; });
  }

  std::unique_ptr<testing_support::HttpsTestServer> server_;
  std::unique_ptr<testing_support::SntpResponder> sntp_;
  // Read when the fixture is constructed, before a test can change the value; TearDown relies on
  // that.
  const int receiveTimeoutMs_ = Q_SDK::NTPTimeClient::receiveTimeoutMs;
  const int pauseBetweenServersMs_ = Q_SDK::NTPTimeClient::pauseBetweenServersMs;
};

struct WindowCase {
  const char* what;
  const char* zone;
  // Local time in `zone`; the year is 2026 for every row and is added in the loop.
  int month, day, hour, minute;
  const char* reply;
  bool minor;
  bool allowed;
  // Requests expected at the holidays service: 0 where the age or the hour already decides, 1
  // where the day has to be looked up.
  size_t requests;
  bool clockFromPeers = false;
};

TEST_F(NonageTipTest, TheWindowFollowsTheGameClockTheHolidaysAndTheAge) {
  const std::string listed = R"({"holiday": ["20261216", "20261217"], "notrestday": ["20261219"]})";
  // The rows at 19:59 and 21:00 stand just outside the window and must not ask the service. Inside
  // it the lists come before the weekday: a listed Wednesday is free, a listed Saturday is not.
  // With "{}" the weekday decides, so a Friday is free, while an unreadable answer blocks even a
  // Friday. The adult's clock stands at 16 December, two days before the 18th birthday, and play
  // is still allowed because the age follows the phone's date.
  const WindowCase cases[] = {
      {"an adult who turns 18 today", "Asia/Shanghai", 12, 16, 10, 0, "{}", false, true, 0},
      {"a minor at 19:59", "Asia/Shanghai", 12, 18, 19, 59, "{}", true, false, 0},
      {"a minor at 21:00", "Asia/Shanghai", 12, 18, 21, 0, "{}", true, false, 0},
      {"a listed holiday on a Wednesday", "Asia/Shanghai", 12, 16, 20, 30, listed.c_str(), true, true, 1},
      {"a listed working Saturday", "Asia/Shanghai", 12, 19, 20, 30, listed.c_str(), true, false, 1},
      {"a Friday with an empty answer", "Asia/Shanghai", 12, 18, 20, 30, "{}", true, true, 1},
      {"a Thursday not listed", "Asia/Shanghai", 12, 24, 20, 30, listed.c_str(), true, false, 1},
      {"an unreadable answer", "Asia/Shanghai", 12, 18, 20, 30, "<html>502</html>", true, false, 1},
      {"a Friday evening as the peers' clocks tell it", "Asia/Shanghai", 12, 25, 20, 30, "{}", true, true, 1, true},
      {"20:30 in summer time is inside the window", "Europe/Berlin", 7, 3, 20, 30, "{}", true, true, 1},
      {"21:30 in summer time is outside it", "Europe/Berlin", 7, 3, 21, 30, "{}", true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A row that was blocked leaves its notice behind, and with one open the next check would
    // return without doing anything.
    Pop_NonageTip::instance = nullptr;
    NonageChecker::instance = nullptr;
    Phone(c.zone, c.reply, c.minor ? kMinor : kTurns18Today);
    if (c.clockFromPeers) PeersClockAt(2026, c.month, c.day, c.hour, c.minute);
    else ClockAt(2026, c.month, c.day, c.hour, c.minute);
    EXPECT_EQ(Check(), c.allowed);
    // Rows that share 18 December each expect a request of their own, so an answer kept for the
    // day must not pass from one Phone to the next.
    EXPECT_EQ(Requests(), c.requests);
    EXPECT_EQ(OverlayShown(), !c.allowed) << "allowed play hides the overlay";
  }
}

TEST_F(NonageTipTest, NoStoredNumberCountsAsAMinor) {
  Phone("Asia/Shanghai", "{}", "");
  // The same Wednesday morning at which the adult in the table may play, so only the missing
  // number can block here.
  ClockAt(2026, 12, 16, 10, 0);
  EXPECT_FALSE(Check());
}

TEST_F(NonageTipTest, OneRequestADayFailuresIncludedAndOneRequestObject) {
  Phone("Asia/Shanghai", "", kMinor);
  // Replaces the reply that Phone set up, so the first request of the day fails.
  server_->On("/api/getHolidayDate.php", testing_support::HttpTestServer::Reply(500, ""));
  ClockAt(2026, 12, 18, 20, 10);
  EXPECT_FALSE(Check()) << "a failed request blocks";
  Pop_NonageTip::instance = nullptr;
  // From here the server would allow a Friday evening; the check is still refused, which shows
  // that the stored failure is used and the server isn't asked.
  server_->On("/api/getHolidayDate.php", testing_support::HttpTestServer::Reply(200, "{}"));
  ClockAt(2026, 12, 18, 20, 40);
  EXPECT_FALSE(Check()) << "the failure serves for the rest of the day";
  EXPECT_EQ(Requests(), 1u);
  Pop_NonageTip::instance = nullptr;
  // A Saturday, which the empty reply leaves free, so the second request also changes the result.
  ClockAt(2026, 12, 19, 20, 5);
  EXPECT_TRUE(Check()) << "the next day asks again";
  EXPECT_EQ(Requests(), 2u);
  const auto cached = engine::Settings::GetString("HolidayAndNotRestDay");
  // The reply's text is kept as it came, in the msg field of the stored string.
  EXPECT_NE(cached.find("\"msg\":\"{}\""), std::string::npos) << cached;
  int objects = 0;
  for (auto* go : engine::World::Current()->roots()) objects += go->name() == "RequestRestTime";
  // Two requests have been made by now, yet only one such root object may exist.
  EXPECT_EQ(objects, 1);
}

TEST_F(NonageTipTest, ARefusedHolidaysReplyBlocksWithOneWarningAndAFewBytesCached) {
  using quorvan::services::Misbehaviour;
  using testing_support::HttpTestServer;
  struct Case {
    const char* what;
    HttpTestServer::Response reply;
    // The words the warning shows in brackets, matched below together with the address.
    const char* cause;
  };
  // Size is judged before depth. The 10,000 levels take 20,000 bytes, which fit the bound, so the
  // nesting is the cause; the reply with 100,000 levels is already refused for its size. Lists of
  // the wrong type are refused as well, not taken as empty, since empty lists would allow this
  // Friday.
  const std::vector<Case> cases = {
      {"garbage", HttpTestServer::Reply(200, "<html>busy</html>"), "not readable"},
      {"lists that are no lists", HttpTestServer::Reply(200, R"({"holiday":"20261218"})"), "wrong shape"},
      {"a list of objects", HttpTestServer::Reply(200, R"({"notrestday":[{}]})"), "wrong shape"},
      {"nested 10,000 deep", HttpTestServer::Reply(200, std::string(10000, '[') + std::string(10000, ']')),
       "nested too deep"},
      {"nested 100,000 deep", HttpTestServer::Misbehaving(Misbehaviour::DeepReply), "too big"},
      {"a larger reply than the holidays need",
       HttpTestServer::Reply(200, "{\"x\":\"" + std::string(70000, 'x') + "\"}"), "too big"},
      {"2 GB declared", HttpTestServer::Misbehaving(Misbehaviour::HugeDeclaredBody), "too big"},
      {"2 GB streamed", HttpTestServer::Misbehaving(Misbehaviour::HugeStreamedBody), "too big"},
      {"a redirect to plain http", HttpTestServer::Misbehaving(Misbehaviour::RedirectToHttp, "http://127.0.0.1:1"),
       "redirect refused"},
      {"a redirect loop", HttpTestServer::Misbehaving(Misbehaviour::RedirectLoop), "redirect refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A Friday evening, when an empty reply "{}" would allow play.
    Phone("Asia/Shanghai", "{}", kMinor);
    server_->On("/api/getHolidayDate.php", c.reply);
    // The warnings are counted per row, so those of the row before have to go.
    log_.Clear();
    // Both are Fridays, and the new date makes the game ask again; the count below shows that the
    // second refusal for the same cause adds no second warning.
    for (int day : {18, 25}) {
      Pop_NonageTip::instance = nullptr;
      ClockAt(2026, 12, day, 20, 10);
      EXPECT_FALSE(Check()) << "a refused reply blocks";
    }
    const auto warnings = log_.Texts(engine::LogLevel::Warning);
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [&](const std::string& w) {
                              return w.find(std::string("(") + c.cause + ") of " +
                                            server_->Url("/api/getHolidayDate.php")) != std::string::npos;
                            }),
              1)
        << "one warning for the cause, on both days";
    // What is kept for the day is the reply only when it fits the request's bound.
    EXPECT_LT(engine::Settings::GetString("HolidayAndNotRestDay").size(), WWWRequest::kMaxReplyBytes + 100);
  }
}

TEST_F(NonageTipTest, TheNoticeOnlyQuitsAndWhileOpenNothingElseRuns) {
  Phone("Asia/Shanghai", "{}", kMinor);
  // Nine in the morning is outside the window, so the notice opens without an answer from the
  // holidays service.
  ClockAt(2026, 12, 18, 9, 0);
  int closed = 0;
  Pop_NonageTip::IfNeedOpen(Authentication_Flow::RootTransform(), [&] { ++closed; });
  Step(2);
  // Stops the test if there is no notice, because the tap below goes through this pointer.
  ASSERT_TRUE(Pop_NonageTip::instance);
  // This second callback is dropped, not queued: the count after the tap is 1, not 2.
  Pop_NonageTip::IfNeedOpen(Authentication_Flow::RootTransform(), [&] { ++closed; });
  EXPECT_EQ(closed, 0) << "a second check while the notice is open does nothing";
  engine::UiTestDriver driver(*world_);
  ASSERT_TRUE(driver.TapOn(Pop_NonageTip::instance->gameObject()->transform()->Find("Panel/Btn_Know")->gameObject()));
  Step(2);
  // The callback also runs when the notice closes, together with the call to quit, so by itself it
  // doesn't mean that play was allowed.
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(Pop_NonageTip::instance);
  EXPECT_EQ(phone().CallsTo(host::AppUtilsSim::kName, "exitGame").size(), 1u);
}

TEST_F(NonageTipTest, BothLinksOpenTheNoticePage) {
  Phone("Asia/Shanghai", "{}", kMinor);
  ClockAt(2026, 12, 18, 9, 0);
  // The notice must also open when no callback is given.
  Pop_NonageTip::IfNeedOpen(Authentication_Flow::RootTransform(), nullptr);
  Step(2);
  engine::UiTestDriver driver(*world_);
  for (const char* link : {"Link1", "Link2"}) {
    // Both links write the same line; without clearing, the first link's line would satisfy the
    // check for the second.
    log_.Clear();
    ASSERT_TRUE(driver.TapOn(
        Pop_NonageTip::instance->gameObject()->transform()->Find(std::string("Panel/Links/") + link)->gameObject()));
    Step();
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "点击 未成年通知 按钮"));
  }
}

TEST_F(NonageTipTest, ResumeChecksAgain) {
  Phone("Asia/Shanghai", "{}", kMinor);
  ClockAt(2026, 12, 18, 20, 30);
  EXPECT_TRUE(Check());
  EXPECT_FALSE(OverlayShown());
  // Moving the clock past the window blocks nothing by itself; the check comes only with the
  // return from the background.
  ClockAt(2026, 12, 18, 21, 5);
  world_->SetApplicationPaused(true);
  Step();
  EXPECT_FALSE(Pop_NonageTip::instance) << "going into the background checks nothing";
  world_->SetApplicationPaused(false);
  Step(2);
  EXPECT_TRUE(Pop_NonageTip::instance) << "outside the window the minor is blocked again";

  // The open notice has to go first, or the next resume would skip its check and the adult's case
  // would not be tested.
  Pop_NonageTip::instance = nullptr;
  // Only the identity changes; the clock stays at 21:05, so the age alone lets play go on.
  AuthData::SaveAuthentication("测试", kTurns18Today);
  world_->SetApplicationPaused(true);
  world_->SetApplicationPaused(false);
  Step(2);
  EXPECT_FALSE(Pop_NonageTip::instance);
  EXPECT_FALSE(OverlayShown()) << "an adult's resume hides the overlay again";
}

}  // namespace
}  // namespace compliance_testing
