// The trusted server clock: the eight reply forms, the comparison of the answers, the SNTP
// pass and its refusals, the fetch from the loopback peers, and the UTC offset.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <cstdlib>
#include <ctime>

#include "engine/core/settings.h"
#include "host/simulations.h"
#include "platform/time/get_server_time.h"
#include "platform/time/http_time_client.h"
#include "platform/time/ntp_time_client.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/https_test_server.h"
#include "tests/support/sntp_responder.h"
#include "tools/services/service_host.h"

namespace {

using platform_testing::PlatformFixture;
using Q_SDK::GetServerTime;
using Q_SDK::HttpTimeClient;
using Q_SDK::NTPTimeClient;
using Q_SDK::ReqTimeResult;
using testing_support::SntpFault;
using testing_support::SntpResponder;

// The test machine's real clock in Unix seconds. The simulated phone's clock is this one plus the
// profile's clockOffsetSeconds, so the two can be set far apart.
int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

class ServerTimeTest : public PlatformFixture {
 protected:
  // Makes a fresh world and then shortens the SNTP client's static timings. A silent server costs
  // 300 ms per request, which keeps the tests that wait for one quick.
  host::Host& Phone(host::HostProfile profile = {}) {
    host::Host& h = MakeWorld(std::move(profile));
    NTPTimeClient::receiveTimeoutMs = 300;
    NTPTimeClient::pauseBetweenServersMs = 1;
    return h;
  }
  // The analytics events since the last call, as "name parameters".
  std::vector<std::string> NewEvents() {
    auto all = phone().analytics().events();
    std::vector<std::string> out;
    // Starts at the first event not yet returned. If a new world's list is shorter than seen_, the
    // loop does not run, and the assignment below brings seen_ back to that list's size.
    for (size_t i = seen_; i < all.size(); ++i) out.push_back(all[i].name + " " + all[i].parameters);
    seen_ = all.size();
    return out;
  }
  size_t seen_ = 0;
};

const std::string kHttpEvent = R"(服务器时间异常 {"触发条件":"HTTP时间对比异常"})";
const std::string kNtpEvent = R"(服务器时间异常 {"触发条件":"HTTP_NTP时间对比异常"})";

// ---- reply forms -----------------------------------------------------------------------------

// The reply of form `n` carrying `value`.
std::string Reply(int n, const std::string& value) {
  // The value is inserted as it stands, so form 4 alone puts quotes around it. Forms 6 and 8 share
  // one layout, and form 7, which is the bare value, falls to the default.
  switch (n) {
    case 1: return R"({"serverTime":)" + value + "}";
    case 2: return "<?xml version=\"1.0\"?><root><t>" + value + "</t></root>";
    case 3: return R"({"currentTime":)" + value + "}";
    case 4: return R"({"api":"x","data":{"t":")" + value + R"("}})";
    case 5: return "servertime=" + value;
    case 6:
    case 8: return R"({"time":)" + value + "}";
    default: return value;
  }
}

TEST_F(ServerTimeTest, EachReplyFormReadsTheFirstTenDigitsOfItsValue) {
  struct Case {
    const char* name;
    std::string value;
    int64_t seconds;
  };
  // Ten digits are needed and further ones are cut off: 1734567890123 gives 1734567890, while
  // 12345 is too short and gives 0. 2200000000 lies above 2147483648, so a signed 32-bit result
  // would overflow.
  const std::vector<Case> values = {
      {"good", "1734567890", 1734567890},
      {"thirteen digits are milliseconds", "1734567890123", 1734567890},
      {"five digits", "12345", 0},
      {"past 2^31", "2200000000", 2200000000LL},
  };
  for (int n = 1; n <= 8; ++n) {
    for (const auto& c : values) {
      HttpTimeClient::RequestParseTime r(n);
      EXPECT_EQ(r.ParseTime(Reply(n, c.value)), c.seconds) << "form " << n << ": " << c.name;
    }
  }
  // Not a number, a missing member and a malformed reply, form by form.
  struct Bad {
    int form;
    std::string text;
  };
  // Failure is reported as 0, never as an exception. Some rows come close to passing: "17345x7890"
  // has ten characters but one letter, " 173456789" has ten characters but nine digits, and form 5
  // without an "=" has no value to read.
  const std::vector<Bad> bad = {
      {1, R"({"serverTime":"17345x7890"})"},
      {1, R"({"time":1734567890})"},
      {1, R"({"serverTime":17345)"},
      {1, R"(["serverTime",1734567890])"},
      {2, Reply(2, "abcdefghijk")},
      {2, "<root><x>1734567890</x></root>"},
      {2, "<root><t>1734567890"},
      {2, "<other><t>1734567890</t></other>"},
      {3, R"({"currentTime":"abcdefghijk"})"},
      {3, R"({"serverTime":1734567890})"},
      {3, "{currentTime"},
      {4, R"({"data":{"t":"abcdefghijk"}})"},
      {4, R"({"data":{}})"},
      {4, R"({"data":"1734567890"})"},
      {4, R"({"data":{"t":)"},
      {5, "servertime=abcdefghijk"},
      {5, "1734567890"},
      {6, R"({"time":"abcdefghijk"})"},
      {6, R"({"now":1734567890})"},
      {6, "<time>1734567890</time>"},
      {6, R"({"time":null})"},
      {7, "abcdefghijk"},
      {7, ""},
      {7, " 173456789"},
      {8, R"({"time":true})"},
      {8, "{}"},
      {8, "time=1734567890"},
  };
  for (const auto& b : bad) {
    HttpTimeClient::RequestParseTime r(b.form);
    EXPECT_EQ(r.ParseTime(b.text), 0) << "form " << b.form << ": " << b.text;
  }
  // The value of form 5 ends at the next "=".
  EXPECT_EQ(HttpTimeClient::RequestParseTime(5).ParseTime("t=1734567890=x"), 1734567890);
}

TEST_F(ServerTimeTest, EndpointSevenIsNeverAskedOnAChineseDevice) {
  testing_support::HttpsTestServer server;
  // Thirteen digits are served, so the successful case also shows that the fetched text goes
  // through the same cut to ten digits.
  server.On("/play/log/timestamp", testing_support::HttpTestServer::Reply(200, "1734567890123"));
  for (auto language :
       {engine::SystemLanguage::ChineseSimplified, engine::SystemLanguage::Chinese, engine::SystemLanguage::English}) {
    host::HostProfile profile;
    profile.systemLanguage = language;
    Phone(profile);
    // The client must be given the test server's own certificate authority file, or the HTTPS
    // connection would fail for a reason this test is not about.
    UseSecrets(R"({"caFile": ")" + server.caFile() + R"("})");
    // The server is shared by the three languages, so each round compares against the count at its
    // own start.
    const size_t before = server.RequestCount();
    std::optional<ReqTimeResult> got;
    HttpTimeClient::RequestParseTime::RequestTime({7, server.Url("/play/log/timestamp")},
                                                  [&](const ReqTimeResult& r) { got = r; });
    const bool chinese = language != engine::SystemLanguage::English;
    if (chinese) {
      // No frame has been stepped yet. The refusal has to be made inside RequestTime, and the
      // request count below confirms that nothing was sent.
      ASSERT_TRUE(got) << "the failure comes at once";
      EXPECT_EQ(got->code, 1);
      EXPECT_EQ(got->msg, "==Chinese is not request google");
    } else {
      ASSERT_TRUE(StepUntil([&] { return got.has_value(); }));
      EXPECT_TRUE(got->IsSuccess()) << got->msg;
      EXPECT_EQ(got->reqTime, 1734567890);
    }
    EXPECT_EQ(server.RequestCount() - before, chinese ? 0u : 1u);
  }
}

TEST_F(ServerTimeTest, AFailedRequestNamesItsAddressAndTheError) {
  testing_support::HttpsTestServer server;
  // The transport succeeds with status 200, but 12345 has too few digits and parses to 0. That
  // alone must turn the reply into a failed request.
  server.On("/time_json.php", testing_support::HttpTestServer::Reply(200, R"({"time":12345})"));
  Phone();
  UseSecrets(R"({"caFile": ")" + server.caFile() + R"("})");
  std::optional<ReqTimeResult> got;
  HttpTimeClient::RequestParseTime::RequestTime({6, server.Url("/time_json.php")},
                                                [&](const ReqTimeResult& r) { got = r; });
  ASSERT_TRUE(StepUntil([&] { return got.has_value(); }));
  EXPECT_EQ(got->code, 1);
  EXPECT_EQ(got->msg, "==URL [ " + server.Url("/time_json.php") + " ] Request Error! ");
  EXPECT_EQ(got->url, server.Url("/time_json.php"));
}

// ---- the comparison --------------------------------------------------------------------------

TEST_F(ServerTimeTest, ComparisonsTrustTheFirstAgreeingPairOrClearEverything) {
  struct Case {
    const char* name;
    // The three answers in Unix seconds, where 0 means that the source has not answered and takes
    // no part in a comparison.
    int64_t h1, h2, ntp;
    int64_t trusted;  // 0: not trusted
    std::vector<std::string> events;
    // Three slots joined by "_", each -1 until its comparison fails. The first HTTPS answer
    // against the second sets 1, the first against SNTP sets 2, and the second against SNTP sets
    // 3.
    std::string codes;
    bool cleared;
  };
  const int64_t t = 1'800'000'000;
  // Answers agree when they are less than 100 s apart, and the HTTPS time of the agreeing pair is
  // taken. With t, t+500 and t+450 the first pair differs by 500 and the next by 450, so two
  // events are logged. The last differs by 50, so t+500 is trusted and the codes read 1_2_-1.
  // Everything is cleared only when a comparison was made and none agreed.
  const std::vector<Case> cases = {
      {"99 s apart agree", t, t + 99, 0, t, {}, "-1_-1_-1", false},
      {"100 s apart do not", t, t + 100, 0, 0, {kHttpEvent}, "1_-1_-1", true},
      {"one answer compares nothing", t, 0, 0, 0, {}, "-1_-1_-1", false},
      {"first HTTPS with SNTP", t, 0, t - 99, t, {}, "-1_-1_-1", false},
      {"HTTPS apart, the first agrees with SNTP", t, t + 500, t + 10, t, {kHttpEvent}, "1_-1_-1", false},
      {"the second agrees with SNTP", t, t + 500, t + 450, t + 500, {kHttpEvent, kNtpEvent}, "1_2_-1", false},
      {"all three apart", t, t + 500, t + 3000, 0, {kHttpEvent, kNtpEvent, kNtpEvent}, "1_2_3", true},
  };
  for (const auto& c : cases) {
    Phone();
    // A provisional time is in place, as after a start, so the untrusted rows show that having
    // some time does not count as having the server's.
    GetServerTime::SetNTPServerTime(Now());
    // Discards what the new world has logged so far and realigns the fixture's position with the
    // new event list.
    NewEvents();
    // The fields are set directly because OnHttpResult and OnNtpResult start a comparison of their
    // own. This way CheckTime runs once with all the answers in place.
    GetServerTime::HttpTime1 = c.h1;
    GetServerTime::HttpTime2 = c.h2;
    GetServerTime::ntpTime = c.ntp;
    GetServerTime::CheckTime();
    EXPECT_EQ(GetServerTime::IsGetServerTime(), c.trusted != 0) << c.name;
    if (c.trusted) {
      EXPECT_EQ(GetServerTime::NTPServerTime(), c.trusted) << c.name;
    }
    EXPECT_EQ(NewEvents(), c.events) << c.name;
    EXPECT_EQ(GetServerTime::ErrorCode(), c.codes) << c.name;
    EXPECT_EQ(GetServerTime::HttpTime1 == 0 && GetServerTime::HttpTime2 == 0 && GetServerTime::ntpTime == 0, c.cleared)
        << c.name;
    // The install day may be stored only once a time is trusted, not from the provisional one.
    EXPECT_EQ(engine::Settings::HasKey("quorInstallDay"), c.trusted != 0) << c.name;
    // Removed so that a key left by this row cannot satisfy or spoil the next row's check.
    engine::Settings::DeleteKey("quorInstallDay");
  }
}

TEST_F(ServerTimeTest, LaterAnswersChangeNothingAndAThirdHttpsAnswerIsDropped) {
  Phone();
  const int64_t t = 1'800'000'000;
  GetServerTime::OnHttpResult(ReqTimeResult::Success(t, "https://a/x"));
  EXPECT_FALSE(GetServerTime::IsGetServerTime());
  GetServerTime::OnHttpResult(ReqTimeResult::Success(t + 30, "https://b/x"));
  ASSERT_TRUE(GetServerTime::IsGetServerTime());
  EXPECT_EQ(GetServerTime::NTPServerTime(), t);
  // This answer is 5000 s off, yet it is only stored: the clock is already trusted, so nothing is
  // compared and no event is sent.
  GetServerTime::OnNtpResult(ReqTimeResult::Success(t + 5000, "ntp"));
  // Both HTTPS slots are taken by now, so this answer must not replace either of them.
  GetServerTime::OnHttpResult(ReqTimeResult::Success(t + 9000, "https://c/x"));
  EXPECT_EQ(GetServerTime::NTPServerTime(), t);
  EXPECT_EQ(GetServerTime::HttpTime1, t);
  EXPECT_EQ(GetServerTime::HttpTime2, t + 30);
  EXPECT_EQ(GetServerTime::ntpTime, t + 5000);
  EXPECT_TRUE(NewEvents().empty());
}

TEST_F(ServerTimeTest, AgreementLateAfterStartGivesThePeersTimeNotAheadOfIt) {
  Phone();
  GetServerTime::SetNTPServerTime(Now());
  // Forty seconds pass between the provisional time and the agreement. Had the clock kept counting
  // from the start, it would show t + 40 after the agreement instead of t.
  Advance(40.0);
  const int64_t t = 1'800'000'000;
  GetServerTime::OnHttpResult(ReqTimeResult::Success(t, "https://a/x"));
  GetServerTime::OnNtpResult(ReqTimeResult::Success(t + 1, "ntp"));
  ASSERT_TRUE(GetServerTime::IsGetServerTime());
  EXPECT_EQ(Q_SDK::Tools::GetNowTimeStamp(), t);
  Advance(2.0);
  EXPECT_EQ(Q_SDK::Tools::GetNowTimeStamp(), t + 2);
}

// ---- SNTP --------------------------------------------------------------------------------------

TEST_F(ServerTimeTest, RefusedSntpRepliesFailTheirServerAndTheNextOneAnswers) {
  struct Case {
    const char* name;
    SntpResponder::Script fault;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"short", SntpFault::Short, "shorter than 48 bytes"},
      {"client mode", SntpFault::Mode3, "not in server mode"},
      {"stratum 0", SntpFault::Stratum0, "stratum"},
      {"stratum 16", SntpFault::Stratum16, "stratum"},
      {"unsynchronised", SntpFault::Leap3, "not synchronised"},
      {"no transmit time", SntpFault::ZeroTransmit, "without a transmit time"},
      {"another request's answer", SntpFault::WrongOriginate, "does not answer this request"},
      {"silent", SntpFault::Silent, "no answer in time"},
  };
  Phone();
  // One good server serves all the rows. It stands second in the list, so it answers only after
  // the faulty one has been given up.
  SntpResponder good;
  for (const auto& c : cases) {
    SntpResponder bad;
    std::mutex seen;  // the responder's thread records what the test then reads
    std::vector<SntpResponder::Bytes> requests;
    // Records the request first and then lets the row's fault alter or withhold the proper reply.
    bad.SetScript([&](const SntpResponder::Bytes& request, SntpResponder::Bytes reply) {
      std::lock_guard<std::mutex> lock(seen);
      requests.push_back(request);
      return c.fault(request, std::move(reply));
    });
    engine::LogCapture log;
    // The pass is run directly on the test's thread with no callback, so its result comes back as
    // the return value.
    NTPTimeClient::RequestNtp pass(nullptr, false);
    const ReqTimeResult r = pass.Run({bad.Address(), good.Address()});
    std::lock_guard<std::mutex> lock(seen);
    ASSERT_TRUE(r.IsSuccess()) << c.name << ": " << r.msg;
    // The address tells which server the time came from. Success alone would not show that the
    // faulty reply had been refused.
    EXPECT_EQ(r.url, good.Address()) << c.name;
    EXPECT_NEAR(static_cast<double>(r.reqTime), static_cast<double>(Now()), 2.0) << c.name;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "====NTPServer:[" + bad.Address() + "], ")) << c.name;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, c.reason)) << c.name;
    // A refused server is asked once and not tried again within the same pass.
    ASSERT_EQ(requests.size(), 1u) << c.name;
    ASSERT_EQ(requests[0].size(), 48u);
    // In binary this is 00 011 011: leap indicator 0, version 3 and mode 3, which marks a client.
    EXPECT_EQ(requests[0][0], 0x1B);
    uint64_t transmit = 0;
    // Bytes 40 to 47 hold the transmit time, high byte first. The server must send it back as the
    // originate time, which is how a reply to another request is told apart.
    for (int i = 40; i < 48; ++i) transmit = (transmit << 8) | requests[0][i];
    EXPECT_NE(transmit, 0u) << "the request carries a random transmit time";
  }
}

TEST_F(ServerTimeTest, SntpTimesRoundToTheSecondAndReadTheEraAfter2036) {
  struct Case {
    double unix;
    int64_t seconds;
  };
  // NTP counts seconds from 1900 in 32 bits and wraps at Unix time 2085978496. The cases
  // 2085978495 and 2085978497 lie on either side of that point, so the second one reads as 1900
  // unless the next era is assumed. The fractions .4 and .6 show rounding to the nearest second
  // rather than cutting off.
  for (const Case c :
       {Case{1734567890.4, 1734567890}, Case{1734567890.6, 1734567891}, Case{2085978495.0, 2085978495},
        Case{2085978497.0, 2085978497}, Case{2200000000.25, 2200000000LL}, Case{4102444800.0, 4102444800LL}}) {
    // The same transmit value goes into the request and into ReadReply below. A different one
    // would make the reply count as another request's answer.
    const auto request = NTPTimeClient::MakeRequest(0x0123456789abcdefULL);
    const SntpResponder::Bytes asked(request.begin(), request.end());
    const auto reply = SntpResponder::MakeReply(asked, c.unix);
    std::string error;
    const auto got = NTPTimeClient::ReadReply(reply.data(), reply.size(), 0x0123456789abcdefULL, &error);
    ASSERT_TRUE(got) << c.unix << ": " << error;
    EXPECT_EQ(*got, c.seconds) << c.unix;
  }
}

TEST_F(ServerTimeTest, ASilentServerNeverHoldsTheFrames) {
  Phone();
  SntpResponder silent;
  silent.SetScript(SntpFault::Silent);
  UseSecrets(R"({"ntpServers": [")" + silent.Address() + R"("]})");
  std::optional<ReqTimeResult> got;
  NTPTimeClient::GetTimeAsync([&](const ReqTimeResult& r) { got = r; }, false);
  // Frames are counted while the worker still waits on its socket. A request made on the frame
  // thread would hold them up until the timeout.
  const int64_t frame = world().time().frameCount;
  for (int i = 0; i < 3; ++i) world().Step();  // no waiting for the worker
  EXPECT_EQ(world().time().frameCount, frame + 3);
  EXPECT_FALSE(got) << "the pass is still waiting for the server";
  // Only now does the test wait for the worker. The silent server is the sole entry, so its
  // timeout makes the whole pass fail.
  ASSERT_TRUE(StepUntil([&] { return got.has_value(); }));
  EXPECT_EQ(got->msg, "NTPTime Request Error!");
  EXPECT_EQ(got->url, "All Error");
}

TEST_F(ServerTimeTest, ServerEntriesMayCarryAPort) {
  EXPECT_EQ(NTPTimeClient::HostAndPort("ntp.example.org"), (std::pair<std::string, uint16_t>{"ntp.example.org", 123}));
  EXPECT_EQ(NTPTimeClient::HostAndPort("127.0.0.1:4123"), (std::pair<std::string, uint16_t>{"127.0.0.1", 4123}));
  // 99999 does not fit a 16-bit port, so the entry is not split: the whole text stays the host and
  // the port is the default 123.
  EXPECT_EQ(NTPTimeClient::HostAndPort("host:99999"), (std::pair<std::string, uint16_t>{"host:99999", 123}));
  // A port has to consist of digits alone and be above 0. A sign, a space, a trailing letter or
  // nothing after the colon leaves the entry whole, with port 123.
  for (const char* bad : {"host:-1", "host:0", "host:", "host:12a", "host:+12", "host: 12"})
    EXPECT_EQ(NTPTimeClient::HostAndPort(bad), (std::pair<std::string, uint16_t>{bad, 123})) << bad;
}

// ---- the whole fetch -----------------------------------------------------------------------------

TEST_F(ServerTimeTest, OfflineTheClockWaitsThenTakesThePeersTimeOnReconnect) {
  quorvan::services::PeerOptions options;
  // With a gap of 400 days the device's own clock cannot pass the two-second comparison with the
  // peers by chance.
  options.timeOffsetSeconds = 400 * 86400;  // the peers' clock, a long way from the device's
  quorvan::services::ServiceHost peers(options);
  peers.Register(quorvan::services::RegisterTimePeers);
  peers.Start();
  host::HostProfile profile;
  profile.SetNetwork(false);
  Phone(profile);
  // Points the time clients at the local peers by way of the settings that the service host
  // produces.
  UseSecrets(peers.settings().dump());

  engine::LogCapture log;
  GetServerTime::DataStandardTime();
  const int64_t device = GetServerTime::NTPServerTime();
  EXPECT_NEAR(static_cast<double>(device), static_cast<double>(Now()), 2.0) << "the device's time at first";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "==本地时间:== " + std::to_string(device)));
  Advance(40.0);
  EXPECT_FALSE(GetServerTime::HaveNetWork);
  // Forty seconds without a network must not lead to a single SNTP request, although the peers are
  // running and could be reached.
  EXPECT_EQ(peers.Sntp().Requests(), 0);
  EXPECT_FALSE(GetServerTime::IsGetServerTime());

  // Nothing but the network changes here. The waiting clock has to notice that by itself and begin
  // the fetch.
  phone().UpdateProfile([](host::HostProfile& p) { p.SetNetwork(true); });
  ASSERT_TRUE(StepUntil([] { return GetServerTime::IsGetServerTime(); }));
  EXPECT_TRUE(GetServerTime::HaveNetWork);
  EXPECT_NEAR(static_cast<double>(Q_SDK::Tools::GetNowTimeStamp()), peers.Now(), 2.0);
  EXPECT_TRUE(engine::Settings::HasKey("quorInstallDay"));
  EXPECT_EQ(GetServerTime::ErrorCode(), "-1_-1_-1");
}

TEST_F(ServerTimeTest, DisagreementClearsTheAnswersAndFetchesAgainASecondLater) {
  quorvan::services::ServiceHost peers;
  peers.Register(quorvan::services::RegisterTimePeers);
  peers.Start();
  Phone();
  UseSecrets(peers.settings().dump());
  GetServerTime::isInit = true;  // no fetch of its own
  GetServerTime::SetNTPServerTime(Now());
  GetServerTime::OnHttpResult(ReqTimeResult::Success(1'800'000'000, "https://a/x"));
  // The two answers are 1000 s apart and there is no SNTP answer to settle it, so the event is
  // sent and the answers are cleared at once.
  GetServerTime::OnHttpResult(ReqTimeResult::Success(1'800'001'000, "https://b/x"));
  EXPECT_EQ(NewEvents(), std::vector<std::string>{kHttpEvent});
  EXPECT_EQ(GetServerTime::HttpTime1, 0);
  Advance(0.5);
  EXPECT_EQ(peers.Sntp().Requests(), 0) << "not before a second has passed";
  ASSERT_TRUE(StepUntil([] { return GetServerTime::IsGetServerTime(); }));
  // The repeated fetch makes one SNTP pass, not one for each answer that was thrown away.
  EXPECT_EQ(peers.Sntp().Requests(), 1);
  EXPECT_NEAR(static_cast<double>(Q_SDK::Tools::GetNowTimeStamp()), peers.Now(), 2.0);
}

TEST_F(ServerTimeTest, SourcesWithoutAHostAreAskedAgainEverySecondUntilTheClockIsReset) {
  Phone();
  // With both lists empty every source fails without touching the network, so the retry timing can
  // be counted exactly.
  UseSecrets(R"({"timeHosts": [], "ntpServers": []})");
  engine::LogCapture log;
  // Counts failures by their log text. Several texts can be given because endpoint 7 words its
  // refusal differently from the others.
  auto count = [&](std::initializer_list<const char*> texts) {
    int n = 0;
    for (const auto& line : log.Lines())
      for (const char* t : texts) n += line.text.find(t) != std::string::npos;
    return n;
  };
  // Endpoint 7 fails its own way on a Chinese phone.
  auto https = [&] { return count({"no https host is set", "is not request google"}); };
  auto sntp = [&] { return count({"NTPTime Request Error!"}); };
  GetServerTime::isInit = true;  // no fetch of its own: the two HTTPS requests and the pass by hand
  GetServerTime::GetHttpTime();
  GetServerTime::GetHttpTime();
  GetServerTime::GetNtpTime();
  Step();
  EXPECT_EQ(https(), 2);
  EXPECT_EQ(sntp(), 1);
  Advance(0.9);
  EXPECT_EQ(https(), 2) << "not before a second has passed";
  EXPECT_EQ(sntp(), 1);
  // Each failure is followed by one request a second later, as long as they fail.
  Advance(3.05);
  // By now 3.95 s have passed since the first failures, which leaves room for three retries, after
  // about 1, 2 and 3 s. Two HTTPS requests failing four times give 8, and one SNTP pass failing
  // four times gives 4. More would mean that a failure schedules more than one follow-up.
  EXPECT_EQ(https(), 2 + 2 * 3);
  EXPECT_EQ(sntp(), 1 + 3);
  EXPECT_FALSE(GetServerTime::IsGetServerTime());
  // A new run of the clock (tests) forgets what the last one waited for.
  GetServerTime::ResetStatics();
  // Both classes have to be reset, because each of them can hold work that is still waiting.
  NTPTimeClient::ResetStatics();
  const int askedHttps = https(), askedSntp = sntp();
  // Long enough for two more retries, so a leftover timer would raise the counts.
  Advance(2.5);
  EXPECT_EQ(https(), askedHttps);
  EXPECT_EQ(sntp(), askedSntp);
}

// ---- device clock and offset ---------------------------------------------------------------------

TEST_F(ServerTimeTest, TheStartReadsThePhonesClockInSixtyFourBits) {
  host::HostProfile profile;
  profile.SetNetwork(false);
  // The offset is worked out from the real clock, so the phone reads 2200000000 whenever the test
  // is run.
  profile.clockOffsetSeconds = 2'200'000'000LL - Now();
  Phone(profile);
  EXPECT_NEAR(static_cast<double>(GetServerTime::LocalTime()), 2.2e9, 2.0);
  GetServerTime::DataStandardTime();
  // The bound is 2147483648, one above the largest signed 32-bit value. A time squeezed through 32
  // bits would come out negative and fail.
  EXPECT_GT(GetServerTime::NTPServerTime(), int64_t{1} << 31);
  EXPECT_NEAR(static_cast<double>(Q_SDK::Tools::GetNowTimeStamp()), 2.2e9, 2.0);
}

TEST_F(ServerTimeTest, UtcOffsetIsKeptWhenPositiveAndWorkedOutAgainOtherwise) {
  struct Start {
    const char* zone;
    bool firstStart;  // no stored offset yet
    int32_t offset;
  };
  struct Case {
    const char* name;
    // The starts run one after another and share the stored settings, so a later one meets the
    // offset that the earlier one saved.
    std::vector<Start> starts;
  };
  // A stored offset is reused only if it is positive: 28800 survives the move to Bogota, but
  // -18000 is replaced by 28800 in Shanghai. Offsets are cut to whole hours toward zero, so +5:30,
  // which is 19800 s, becomes 18000, and -3:30, which is -12600 s, becomes -10800 and not -14400.
  // POSIX zone strings count west as positive, so "<-0330>3:30" means UTC-3:30.
  const std::vector<Case> cases = {
      {"+8 kept after a move", {{"Asia/Shanghai", true, 28800}, {"America/Bogota", false, 28800}}},
      {"-5 worked out again", {{"America/Bogota", true, -18000}, {"Asia/Shanghai", false, 28800}}},
      {"+5:30 whole hours", {{"Asia/Kolkata", true, 18000}}},
      {"-3:30 toward zero", {{"<-0330>3:30", true, -10800}}},
  };
  for (const auto& c : cases) {
    for (const auto& s : c.starts) {
      host::HostProfile profile;
      profile.SetNetwork(false);
      profile.timeZone = s.zone;
      Phone(profile);
      // Only a first start clears the key. On the later starts it must stay, since the rule under
      // test depends on the stored value.
      if (s.firstStart) engine::Settings::DeleteKey("utcOffset");
      GetServerTime::DataStandardTime();
      EXPECT_EQ(GetServerTime::UTC_Offset(), s.offset) << c.name << " in " << s.zone;
      // The stored value has to match the one in use, because the next start decides by what is
      // stored.
      EXPECT_EQ(engine::Settings::GetInt("utcOffset", 0), s.offset) << c.name << " in " << s.zone;
    }
  }
}

}  // namespace
