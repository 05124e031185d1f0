// The service simulator's real-name peer, spoken to by the game's own client: verdicts,
// refusals of wrong credentials and signatures, the settings entry and the holidays.
#include <algorithm>
#include <mutex>

#include <nlohmann/json.hpp>

#include "tests/compliance/compliance_fixture.h"
#include "foundation/aes_gcm.h"
#include "tools/services/realname_peer.h"

namespace compliance_testing {
namespace {

using Data = Authentication::ResponseData;
using quorvan::services::RealNamePeerOptions;

const std::string kPeerName = "李小红";
const std::string kAdult = "110101199003071233";
// By the identity-number rule the first seventeen digits give a weighted sum of 174, and 174 mod
// 11 is 9, which stands for check character 3. So the number ending in 33 passes and this one
// fails.
const std::string kRefusedNumber = "110101199003071234";  // wrong check character

// A test calls StartPeer first, then goes through Check, Query or Get, which send real requests
// with the game's client and step frames until the answer arrives. The peer's log lines gather in
// peerLog_ and are searched for private values at teardown.
class RealNamePeerTest : public ComplianceFixture {
 protected:
  void SetUp() override {
    ComplianceFixture::SetUp();
    // The digests count as private too, since a query carries the MD5 in place of the number.
    Private({kPeerName, kAdult, kRefusedNumber, Q_SDK::Tools::md5(kAdult), Q_SDK::Tools::md5(kRefusedNumber)});
  }
  // A peer with these options on a TLS server, and the game's settings pointing at it.
  void StartPeer(RealNamePeerOptions options = {}) {
    // Only empty fields are filled in, so a test can set one option, such as the holidays file,
    // and still have credentials that the client's defaults match.
    if (options.appId.empty()) options.appId = kAppId;
    if (options.secretKey.empty()) options.secretKey = kSecretKey;
    if (options.bizId.empty()) options.bizId = kBizId;
    // The server calls this from its own threads while the test thread may be reading, hence the
    // mutex. It also captures the fixture, so the server has to go before the fixture does.
    options.log = [this](const std::string& line) {
      std::lock_guard lock(peerLogMutex_);
      peerLog_.push_back(line);
    };
    // The options are captured by value because the parameter is gone once StartPeer returns. A
    // second call replaces the earlier server, so the settings must be pointed at the new one
    // afterwards.
    server_ = std::make_unique<testing_support::HttpsTestServer>(
        [options](httplib::Server& s) { quorvan::services::RegisterRealNamePeer(s, options); });
    UseSecrets("", server_.get());
  }
  // Answers go into a vector so that a callback run twice is noticed: after the first answer the
  // remaining requests are settled, then the count must be one. Without an answer the expectations
  // fail and a default Data comes back.
  Data Ask(const std::function<void(Authentication::CallBack)>& request) {
    std::vector<Data> got;
    request([&](const Data& d) { got.push_back(d); });
    EXPECT_TRUE(StepUntil([&] { return !got.empty(); }));
    EXPECT_TRUE(SettleRequests());
    EXPECT_EQ(got.size(), 1u);
    return got.empty() ? Data{} : got[0];
  }
  Data Check(const std::string& number) {
    return Ask([&](auto cb) { Authentication::GetIdCard(kPeerName, number, Q_SDK::Tools::md5(number), cb, ""); });
  }
  Data Query(const std::string& number) {
    return Ask([&](auto cb) { Authentication::QueryIdCard(Q_SDK::Tools::md5(number), cb, ""); });
  }
  // The optional tells an empty body, which ends the wait, from no answer yet. A timeout fails the
  // expectation and returns an empty string.
  std::string Get(const std::string& path) {
    std::optional<std::string> text;
    Quorvan::Core::HttpClient::Get(server_->Url(path), [&](const Quorvan::Core::HttpRet& r) { text = r.text(); });
    EXPECT_TRUE(StepUntil([&] { return text.has_value(); }));
    return text.value_or("");
  }
  void TearDown() override {
    // The server goes first so that no handler is still adding lines; the loop below reads the log
    // without the mutex.
    server_.reset();
    for (const auto& line : peerLog_)
      for (const auto& secret : private_)
        EXPECT_EQ(line.find(secret), std::string::npos) << "the peer logged private data: " << line;
    ComplianceFixture::TearDown();
  }

  std::unique_ptr<testing_support::HttpsTestServer> server_;
  std::mutex peerLogMutex_;
  std::vector<std::string> peerLog_;
};

// errcode tells whether the request was accepted, status the verdict: 1 in progress, 0 verified, 2
// failed. For an accepted number the check and the first query give 1, the second query 0.
TEST_F(RealNamePeerTest, InProgressThenVerifiedWithAPlayerIdAtTheSecondQuery) {
  StartPeer();
  const Data check = Check(kAdult);
  EXPECT_EQ(check.errcode, 0);
  EXPECT_EQ(check.status, 1);
  const Data first = Query(kAdult);
  EXPECT_EQ(first.errcode, 0);
  EXPECT_EQ(first.status, 1);
  const Data second = Query(kAdult);
  EXPECT_EQ(second.errcode, 0);
  EXPECT_EQ(second.status, 0);
  EXPECT_FALSE(second.pi.empty());
  // The player id is known only now; registering it here still covers lines already logged,
  // because the search runs at teardown.
  Private({second.pi});
  EXPECT_EQ(Query(kAdult).pi, second.pi) << "the same player id on later queries";
}

// A bad number is a verdict and not a request error: errcode stays 0 and status is 2 at once, with
// no in-progress stage.
TEST_F(RealNamePeerTest, ANumberTheRuleRefusesFails) {
  StartPeer();
  const Data check = Check(kRefusedNumber);
  EXPECT_EQ(check.errcode, 0);
  EXPECT_EQ(check.status, 2);
  EXPECT_EQ(Query(kRefusedNumber).status, 2);
}

TEST_F(RealNamePeerTest, WrongCredentialsSignaturesAndUnknownChecksAreRefused) {
  StartPeer();
  struct Case {
    const char* label;
    std::string appID, secretKey, bizId;
    int errcode;
  };
  // Each case changes one credential on the client while the peer keeps those from StartPeer.
  const std::vector<Case> cases = {
      {"unknown app id", "ffffffffffffffffffffffffffffffff", kSecretKey, kBizId, 1001},
      {"unknown business id", kAppId, kSecretKey, "0000000000", 1001},
      {"another key: the signature does not match", kAppId, "0123456789abcdef0123456789abcdef", kBizId, 1003},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Authentication::appID = c.appID;
    Authentication::secretKey = c.secretKey;
    Authentication::bizId = c.bizId;
    EXPECT_EQ(Check(kAdult).errcode, c.errcode);
    EXPECT_EQ(Query(kAdult).errcode, c.errcode);
  }
  // With the credentials restored, 2001 instead of a status shows that none of the refused checks
  // above was recorded.
  Authentication::ResetStatics();
  EXPECT_EQ(Query(kAdult).errcode, 2001) << "a query for no check";
}

TEST_F(RealNamePeerTest, BadTimeStampsAndBodiesAreRefused) {
  StartPeer();
  // A plain HTTPS client sends what the game's client would not, such as a malformed time stamp.
  httplib::SSLClient client("127.0.0.1", server_->port());
  client.set_ca_cert_path(server_->caFile().c_str());
  client.enable_server_certificate_verification(true);
  struct Case {
    const char* label;
    std::string timeStamp, body;
    int errcode;
  };
  const std::vector<Case> cases = {
      {"time stamp without 123", "1800000000", R"({"data":"AAAA"})", 1002},
      {"time stamp not digits", "18000x0000123", R"({"data":"AAAA"})", 1002},
      {"body not sealed", "1800000000123", R"({"data":"AAAA"})", 1004},
      {"body not JSON", "1800000000123", "plain", 1004},
      {"body sealed under another key", "1800000000123",
       R"({"data":")" + Quorvan::Core::AesGcm::Encrypt(R"({"name":"n"})", "0123456789abcdef0123456789abcdef") + "\"}",
       1004},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The signature is made over the case's own time stamp and body, so it matches and the refusal
    // comes from the fault under test, not from 1003. The time stamp cases carry an unsealed body
    // as well, yet expect 1002, so the time stamp is judged before the body.
    const std::string sign =
        Authentication::Sign(kSecretKey, {{"appId", kAppId}, {"bizId", kBizId}, {"timestamps", c.timeStamp}}, c.body);
    httplib::Headers headers = {{"appId", kAppId}, {"bizId", kBizId}, {"timestamps", c.timeStamp}, {"sign", sign}};
    auto res = client.Post("/idcard/authentication/check", headers, c.body, "application/json;charset=utf-8");
    ASSERT_TRUE(res);
    EXPECT_EQ(nlohmann::json::parse(res->body).value("errcode", 0), c.errcode);
  }
}

TEST_F(RealNamePeerTest, BehaviourReportsAreAccepted) {
  StartPeer();
  Authentication::Loginout(Q_SDK::Tools::md5(kAdult), "qv-some-player", 1, "");
  // Loginout takes no callback here, so the logged answer is the sign that the report went
  // through.
  ASSERT_TRUE(StepUntil([&] { return log_.Contains(engine::LogLevel::Info, R"({"errcode":0,"errmsg":"OK"})"); }));
  std::lock_guard lock(peerLogMutex_);
  EXPECT_NE(std::find(peerLog_.begin(), peerLog_.end(), "real-name peer: behaviour report: 1 entries"), peerLog_.end());
}

TEST_F(RealNamePeerTest, TheSettingsEndpointGivesTheUniversalEntry) {
  // These values differ from the defaults, so seeing them in Authentication proves that they were
  // fetched.
  const std::string peerKey = "9a8b7c6d5e4f30211203f4e5d6c7b8a9";
  Private({peerKey});
  RealNamePeerOptions options;
  options.appId = "peer-app";
  options.secretKey = peerKey;
  options.bizId = "5555555555";
  StartPeer(options);
  AuthenticationAsset::OnAfterSceneLoadRuntimeMethod();
  ASSERT_TRUE(StepUntil([] { return Authentication::appID == "peer-app"; }));
  EXPECT_EQ(Authentication::secretKey, peerKey);
  EXPECT_EQ(Authentication::bizId, "5555555555");
  // The fetched credentials are the ones the peer takes.
  EXPECT_EQ(Check(kAdult).status, 1);
}

TEST_F(RealNamePeerTest, HolidaysComeFromTheFileOrAreEmpty) {
  StartPeer();
  EXPECT_EQ(Get("/api/getHolidayDate.php"), R"({"holiday":[],"notrestday":[]})");

  const fs::path file = dir_.path() / "holidays.json";
  ASSERT_TRUE(engine::files::WriteAtomic(file, R"({"holiday": ["20261001", "20261002"], "notrestday": ["20260927"]})"));
  RealNamePeerOptions options;
  options.holidaysFile = file;
  StartPeer(options);
  const auto days = nlohmann::json::parse(Get("/api/getHolidayDate.php"));
  EXPECT_EQ(days["holiday"], nlohmann::json({"20261001", "20261002"}));
  EXPECT_EQ(days["notrestday"], nlohmann::json({"20260927"}));

  // The file is overwritten under the running peer, so this request shows that it is read again
  // after the start and that unreadable content gives empty lists, not an error.
  ASSERT_TRUE(engine::files::WriteAtomic(file, "not json"));
  EXPECT_EQ(Get("/api/getHolidayDate.php"), R"({"holiday":[],"notrestday":[]})");
}

}  // namespace
}  // namespace compliance_testing
