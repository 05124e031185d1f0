// The real-name client on the wire, against a scripted loopback TLS server: headers, time
// stamp, signature, encrypted bodies, replies, and what is refused before anything is sent.
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "tests/compliance/compliance_fixture.h"
#include "foundation/aes_gcm.h"

namespace compliance_testing {
namespace {

using Json = nlohmann::ordered_json;
using testing_support::HttpTestServer;
using Data = Authentication::ResponseData;

// Drives the three requests of the real-name client, the check, the query and the login or logout
// report, and compares what the server receives with what the test works out itself. SetUp scripts
// a good reply for each normal path; a test then starts requests, lets them settle and looks at
// the recorded requests, the results gathered through Record, and the log. ExpectedSign recomputes
// the signature and Inner decrypts a body, so a change of the wire format has to be made in these
// two helpers as well.
const std::string kWireName = "张小明";
// The last digit is a correct check digit: the weighted sum of the first 17 is 174, 174 mod 11 is
// 9, and remainder 9 calls for a 3. The same number ending in 4 therefore fails the check, which a
// case further down uses.
const std::string kWireNumber = "110101199003071233";

// The test's own SHA-256, so the client's signature is checked against an independent one.
std::string Sha256Hex(const std::string& text) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), out, &n, EVP_sha256(), nullptr);
  std::string hex;
  // Room for two hexadecimal digits and the terminating zero. The digest's 32 bytes give 64
  // lower-case digits, and the sign header is compared with them exactly, case included.
  char buf[3];
  for (unsigned i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", out[i]);
    hex += buf;
  }
  return hex;
}

class AuthenticationWireTest : public ComplianceFixture {
 protected:
  void SetUp() override {
    ComplianceFixture::SetUp();
    // In these tests ai is the MD5 of the ID number. It has to be set before the requests are
    // made, as the check's body, the query's address and signature, and the report's si all depend
    // on it.
    ai_ = Q_SDK::Tools::md5(kWireNumber);
    Private({kWireName, kWireNumber, ai_, "PI-OF-THE-PLAYER"});
    UseSecrets("", &server_);
    // The default replies differ: the check answers status 1, still in progress and without a pi,
    // the query status 0 with a pi. A test that wants another answer calls On again for the same
    // path.
    server_.On("/idcard/authentication/check",
               HttpTestServer::Reply(200, R"({"errcode":0,"data":{"result":{"status":1}}})"));
    server_.On("/idcard/authentication/query",
               HttpTestServer::Reply(200, R"({"errcode":0,"data":{"result":{"status":0,"pi":"PI-OF-THE-PLAYER"}}})"));
    server_.On("/behavior/collection/loginout", HttpTestServer::Reply(200, R"({"errcode":0})"));
  }
  // The callback holds the fixture's address, so requests must be settled before the test ends.
  // Each answer is appended, so the size of results_ also tells how often the client answered.
  Authentication::CallBack Record() {
    return [this](const Data& d) { results_.push_back(d); };
  }
  // The one request just made, as the server received it, after checking the order of the
  // headers as they were handed to the transport (the server sees them sorted).
  HttpTestServer::Request SentInOrder() {
    Step();  // the request starts with the component
    engine::GameObject* go = engine::GameObject::Find("HttpClient");
    auto* client = go ? go->GetComponent<Quorvan::Core::HttpClient>() : nullptr;
    // EXPECT and not ASSERT, because a fatal assertion can stand only in a function returning
    // void. When no client is found the helper goes on, and in the end returns an empty request
    // for the caller's own checks to fail on.
    EXPECT_TRUE(client && client->request());
    if (client && client->request()) {
      std::vector<std::string> names;
      for (const auto& h : client->request()->requestHeaders()) names.push_back(h.first);
      EXPECT_EQ(names, (std::vector<std::string>{"Content-Type", "appId", "bizId", "timestamps", "sign"}));
      // Kept because the path recorded by the server lacks the query string, which the query test
      // wants to see.
      sentUrl_ = client->request()->url();
    }
    EXPECT_TRUE(SettleRequests());
    // The total must be 1, so the helper works only for the first request of a test.
    EXPECT_EQ(server_.RequestCount(), 1u);
    return server_.RequestCount() ? server_.Requests()[0] : HttpTestServer::Request{};
  }
  // The body must be an object with the single member data. Its text is decrypted with the normal
  // key, so a body made with test credentials has to be decrypted by the test itself.
  std::string Inner(const std::string& body) {
    const Json outer = Json::parse(body);
    EXPECT_EQ(outer.size(), 1u);
    return Quorvan::Core::AesGcm::Decrypt(outer.at("data").get<std::string>(), kSecretKey);
  }
  // The signed text is the secret key, then names and values without separators in alphabetical
  // order, then the body. With ai "abc" it starts with the key, "aiabc", "appId" and the app id;
  // without ai that piece is left out entirely. The header values come from the request itself, so
  // this proves that the signature fits them, and the values need checks of their own.
  std::string ExpectedSign(const HttpTestServer::Request& r, const std::string& signedAi = "") {
    std::string text = kSecretKey;
    if (!signedAi.empty()) text += "ai" + signedAi;
    return Sha256Hex(text + "appId" + r.Header("appId") + "bizId" + r.Header("bizId") + "timestamps" +
                     r.Header("timestamps") + r.body);
  }

  testing_support::HttpsTestServer server_;
  std::vector<Data> results_;
  std::string ai_;
  // Filled by SentInOrder, so it stays empty in a test that does not call it.
  std::string sentUrl_;
};

TEST_F(AuthenticationWireTest, CheckSendsTheFiveHeadersInOrderSignedOverTheBody) {
  Q_SDK::GetServerTime::SetNTPServerTime(1800000000);
  // The stamp sent is the clock's seconds with 123 appended as text: a clock of 1800000000 goes
  // out as 1800000000123.
  const int64_t clock = Q_SDK::Tools::GetNowTimeStamp();
  Authentication::GetIdCard(kWireName, kWireNumber, ai_, Record(), "");
  const auto r = SentInOrder();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/idcard/authentication/check");
  // The server gives the names sorted and in lower case, together with host and content-length,
  // which are not among the five handed to the transport. The order in which those five were set
  // is checked in SentInOrder.
  EXPECT_EQ(r.HeaderNames(), (std::vector<std::string>{"appid", "bizid", "content-length", "content-type", "host",
                                                       "sign", "timestamps"}));
  EXPECT_EQ(r.Header("Content-Type"), "application/json;charset=utf-8");
  EXPECT_EQ(r.Header("appId"), kAppId);
  EXPECT_EQ(r.Header("bizId"), kBizId);
  EXPECT_EQ(r.Header("timestamps"), std::to_string(clock) + "123");
  EXPECT_EQ(r.Header("sign"), ExpectedSign(r));
  // The body: {"data": E}, E decrypting to the compact inner JSON with the name as UTF-8.
  EXPECT_EQ(Inner(r.body), "{\"name\":\"" + kWireName + "\",\"idNum\":\"" + kWireNumber + "\",\"ai\":\"" + ai_ + "\"}");
  EXPECT_EQ(r.body.find("\\u"), std::string::npos);

  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].errcode, 0);
  EXPECT_EQ(results_[0].status, 1);
  EXPECT_EQ(phone().CallsTo("com.quorvan.sdk.AppUtils", "showProgressDialog").size(), 1u);
}

// The first and the last of the eight rounds are 1.4 s apart, so the clock's second turns at least
// once between them. If the client read the clock once for the header and again for the signature,
// a turn between the two readings would make the signature differ from the one recomputed from the
// header.
TEST_F(AuthenticationWireTest, TheTimeStampIsReadOnceWhileTheClocksSecondTurns) {
  Q_SDK::GetServerTime::SetNTPServerTime(1800000000);
  // Requests built a fifth of a second apart, across several turns of the clock's second.
  for (int i = 0; i < 8; ++i) {
    Authentication::GetIdCard(kWireName, kWireNumber, ai_, Record(), "");
    Authentication::QueryIdCard(ai_, Record(), "");
    Advance(0.2);
  }
  ASSERT_TRUE(SettleRequests());
  ASSERT_EQ(server_.RequestCount(), 16u);
  std::set<std::string> stamps;
  for (const auto& r : server_.Requests()) {
    const std::string ts = r.Header("timestamps");
    // Guards the substr below: on a text shorter than three characters, size() - 3 would wrap
    // around to a huge position. It is fatal for that reason.
    ASSERT_GE(ts.size(), 4u);
    EXPECT_EQ(ts.substr(ts.size() - 3), "123");
    // The two kinds of request arrive mixed, and the method tells them apart: the GET is the
    // query, whose signature also covers ai.
    EXPECT_EQ(r.Header("sign"), ExpectedSign(r, r.method == "GET" ? ai_ : "")) << ts;
    stamps.insert(ts);
  }
  EXPECT_GE(stamps.size(), 2u) << "the clock turned while requests were made";
  EXPECT_EQ(results_.size(), 16u);
}

// AES-GCM must not use a nonce twice under one key, so equal input has to give different bodies.
// Equality is therefore checked on the decrypted text, and since both requests are alike, their
// order of arrival does not matter.
TEST_F(AuthenticationWireTest, TwoBodiesOfOneInputDifferAndDecryptAlike) {
  Authentication::GetIdCard(kWireName, kWireNumber, ai_, Record(), "");
  Authentication::GetIdCard(kWireName, kWireNumber, ai_, Record(), "");
  ASSERT_TRUE(SettleRequests());
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].body, requests[1].body);
  EXPECT_EQ(Inner(requests[0].body), Inner(requests[1].body));
}

TEST_F(AuthenticationWireTest, QuerySignsAiThatOnlyTheAddressCarries) {
  Authentication::QueryIdCard(ai_, Record(), "");
  const auto r = SentInOrder();
  EXPECT_EQ(sentUrl_, server_.Url("/idcard/authentication/query?ai=" + ai_));
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.path, "/idcard/authentication/query");
  EXPECT_FALSE(r.HasHeader("ai"));
  EXPECT_EQ(r.body, "");
  // The body is empty, so the signed text ends with the time stamp, and ai comes right after the
  // key.
  EXPECT_EQ(r.Header("sign"), ExpectedSign(r, ai_));
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].status, 0);
  EXPECT_EQ(results_[0].pi, "PI-OF-THE-PLAYER");
  // The log names the address without the query, and the reply with its pi masked.
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "[实名认证]===Get:" + server_.Url("/idcard/authentication/query")));
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, R"("pi":"***")"));
}

TEST_F(AuthenticationWireTest, BehaviourReportCarriesSiAndTheDeviceTime) {
  Q_SDK::GetServerTime::SetNTPServerTime(1000);  // a game clock far from the device's
  const auto deviceNow =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  Authentication::Loginout(ai_, "PI-OF-THE-PLAYER", 1, "");
  Authentication::Loginout(ai_, "PI-OF-THE-PLAYER", 0, "");
  ASSERT_TRUE(SettleRequests());
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // Both reports are in flight at once, so they may arrive in either order.
  std::vector<int> kinds;
  for (int i = 0; i < 2; ++i) {
    const auto& r = requests[i];
    EXPECT_EQ(r.path, "/behavior/collection/loginout");
    EXPECT_EQ(r.Header("sign"), ExpectedSign(r));
    const Json inner = Json::parse(Inner(r.body));
    ASSERT_EQ(inner.size(), 1u);
    const Json& entry = inner.at("collections").at(0);
    // The members are listed in the order they were written, because ordered_json keeps it; plain
    // nlohmann::json would sort them by name and the comparison would say nothing about order.
    std::vector<std::string> members;
    for (const auto& [k, v] : entry.items()) members.push_back(k);
    EXPECT_EQ(members, (std::vector<std::string>{"no", "si", "bt", "ot", "ct", "pi"}));
    EXPECT_EQ(entry["no"], 1);
    // si is the MD5 of a fixed word followed by ai, itself an MD5, so one player has the same si
    // in each report.
    EXPECT_EQ(entry["si"], Q_SDK::Tools::md5("quorvan" + ai_));
    kinds.push_back(entry["bt"].get<int>());
    // The 5 s allow for the time between reading deviceNow and building the report. The game clock
    // was set to 1000, so a report that used it would be off by far more.
    EXPECT_NEAR(entry["ot"].get<double>(), static_cast<double>(deviceNow), 5.0);
    // A normal report has ct 0 and no di; in test mode ct is 2 and di is added between ot and ct.
    EXPECT_EQ(entry["ct"], 0);
    EXPECT_EQ(entry["pi"], "PI-OF-THE-PLAYER");
  }
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<int>{0, 1})) << "one login and one logout";
}

// The test path needs both isTest in the asset and a test code in the call. The two calls with T1
// go to paths ending in T1, while the third, with an empty code, takes the normal path although
// isTest is set.
TEST_F(AuthenticationWireTest, TestModeUsesTheTestPathsAndCredentials) {
  const std::string testKey = "ffeeddccbbaa99887766554433221100";
  Private({testKey});
  UseSecrets(R"("realNameAppIdTest": "test-app", "realNameSecretKeyTest": ")" + testKey +
                 R"(", "realNameBizIdTest": "9999999999", "realNameTestDeviceId": "DEVICE-OF-THE-TEST-SETUP")",
             &server_);
  // Written before the first call, because the asset is kept once found and a later change of
  // isTest would go unnoticed.
  WriteResource("AuthenticationAsset.json", R"({"netCfg": 99, "isTest": true})");
  server_.On("/test/authentication/check/T1", HttpTestServer::Reply(200, R"({"errcode":0})"));
  server_.On("/test/collection/loginout/T1", HttpTestServer::Reply(200, R"({"errcode":0})"));
  Authentication::GetIdCard(kWireName, kWireNumber, ai_, Record(), "T1");
  Authentication::Loginout(ai_, "PI-OF-THE-PLAYER", 1, "T1");
  Authentication::GetIdCard(kWireName, kWireNumber, ai_, Record(), "");  // no test code: the normal path
  ASSERT_TRUE(SettleRequests());
  EXPECT_TRUE(Authentication::isTest);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "当前为测试模式, 请在AuthenticationAsset中取消选择测试"));
  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  // The three requests run at the same time, so they are looked up by path and not by order of
  // arrival.
  std::map<std::string, HttpTestServer::Request> byPath;
  for (const auto& r : requests) byPath[r.path] = r;
  ASSERT_TRUE(byPath.count("/test/authentication/check/T1"));
  ASSERT_TRUE(byPath.count("/idcard/authentication/check"));
  const auto& report = byPath.at("/test/collection/loginout/T1");
  EXPECT_EQ(report.Header("appId"), "test-app");
  EXPECT_EQ(report.Header("bizId"), "9999999999");
  const Json outer = Json::parse(report.body);
  // Inner does not fit here: it decrypts with the normal key, and this body was encrypted with the
  // test key.
  const Json entry =
      Json::parse(Quorvan::Core::AesGcm::Decrypt(outer["data"].get<std::string>(), testKey)).at("collections").at(0);
  std::vector<std::string> members;
  for (const auto& [k, v] : entry.items()) members.push_back(k);
  EXPECT_EQ(members, (std::vector<std::string>{"no", "si", "bt", "ot", "di", "ct", "pi"}));
  EXPECT_EQ(entry["di"], "DEVICE-OF-THE-TEST-SETUP");
  EXPECT_EQ(entry["ct"], 2);
}

// GetResult is fed directly, without a request. Both numbers stay -1 until something readable
// replaces them, and the result is read only when errcode is 0: errcode 7 with a complete result
// gives 7, -1 and an empty pi. Status 0 counts only with a pi that is a text and not empty, so a
// player is not taken as verified without one.
TEST_F(AuthenticationWireTest, RepliesAreReadByTheirTable) {
  struct Case {
    const char* label;
    std::string reply;
    int errcode, status;
    std::string pi;
  };
  const std::vector<Case> cases = {
      {"verified", R"({"errcode":0,"data":{"result":{"status":0,"pi":"P1"}}})", 0, 0, "P1"},
      {"in progress", R"({"errcode":0,"data":{"result":{"status":1}}})", 0, 1, ""},
      {"failed", R"({"errcode":0,"data":{"result":{"status":2}}})", 0, 2, ""},
      {"verified without pi is no verdict", R"({"errcode":0,"data":{"result":{"status":0}}})", 0, -1, ""},
      {"verified with an empty pi", R"({"errcode":0,"data":{"result":{"status":0,"pi":""}}})", 0, -1, ""},
      {"pi not a text", R"({"errcode":0,"data":{"result":{"status":0,"pi":5}}})", 0, -1, ""},
      {"service error keeps its code", R"({"errcode":1003,"errmsg":"sign invalid"})", 1003, -1, ""},
      {"result read only for errcode 0", R"({"errcode":7,"data":{"result":{"status":0,"pi":"P"}}})", 7, -1, ""},
      {"no errcode", R"({"data":{"result":{"status":0,"pi":"P"}}})", -1, -1, ""},
      {"errcode not a number", R"({"errcode":"0","data":{"result":{"status":0,"pi":"P"}}})", -1, -1, ""},
      {"errcode out of range", R"({"errcode":1e40})", -1, -1, ""},
      {"no data", R"({"errcode":0})", 0, -1, ""},
      {"data not an object", R"({"errcode":0,"data":[1]})", 0, -1, ""},
      {"no result", R"({"errcode":0,"data":{}})", 0, -1, ""},
      {"result not an object", R"({"errcode":0,"data":{"result":"x"}})", 0, -1, ""},
      {"not an object", R"([{"errcode":0}])", -1, -1, ""},
      {"not JSON", "<html>busy</html>", -1, -1, ""},
      {"empty", "", -1, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Data d = Authentication::GetResult(c.reply);
    EXPECT_EQ(d.errcode, c.errcode);
    EXPECT_EQ(d.status, c.status);
    EXPECT_EQ(d.pi, c.pi);
    // errmsg carries the entire reply, not the reply's own errmsg member: in the 1003 case it is
    // the full JSON text and not "sign invalid".
    EXPECT_EQ(d.errmsg, c.reply);
  }
}

// Both failures have errcode -1, and errmsg tells them apart: status 500 gives the client's own
// text and drops the body "busy", while an unreadable reply with status 200 is handed back as it
// came. The check is settled before the query starts, which fixes the order in results_.
TEST_F(AuthenticationWireTest, FailedRequestsAndUnreadableRepliesAreNetworkFailures) {
  server_.On("/idcard/authentication/check", HttpTestServer::Reply(500, "busy"));
  server_.On("/idcard/authentication/query", HttpTestServer::Reply(200, "not json"));
  Authentication::GetIdCard(kWireName, kWireNumber, ai_, Record(), "");
  ASSERT_TRUE(SettleRequests());
  Authentication::QueryIdCard(ai_, Record(), "");
  ASSERT_TRUE(SettleRequests());
  ASSERT_EQ(results_.size(), 2u);
  EXPECT_EQ(results_[0].errcode, -1);
  EXPECT_EQ(results_[0].errmsg, "实名认证接口 请求错误");
  EXPECT_EQ(results_[1].errcode, -1);
  EXPECT_EQ(results_[1].errmsg, "not json");
  // Said as the client says everything, at information level.
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "[实名认证]===实名认证接口 请求错误"));
  EXPECT_FALSE(log_.Contains(engine::LogLevel::Warning, "实名认证接口 请求错误"));
  EXPECT_FALSE(log_.Contains(engine::LogLevel::Error, "实名认证接口 请求错误"));
}

// The number's length is counted in characters, not bytes: 16 ASCII digits, one full-width digit
// of 3 bytes and one more ASCII digit make 18 characters in 20 bytes, and are sent. A wrong check
// digit is no reason to refuse either; that verdict is left to the service.
TEST_F(AuthenticationWireTest, InvalidInputIsRefusedHereWithMinusTwo) {
  struct Case {
    const char* label;
    std::string name, number;
    bool sent;
  };
  const std::vector<Case> cases = {
      {"empty name", "", kWireNumber, false},
      {"empty number", kWireName, "", false},
      {"17 characters", kWireName, "11010119900307123", false},
      {"19 characters", kWireName, "1101011990030712330", false},
      {"18 characters, one full-width (20 bytes)", kWireName, "1101011990030712\xEF\xBC\x93\x33", true},
      {"18 characters failing the check: still sent", kWireName, "110101199003071234", true},
      {"a name that is not UTF-8", "\xFF\xFE", kWireNumber, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    results_.clear();
    // The server's count runs on through all cases, so each case compares with the count at its
    // own start.
    const size_t before = server_.RequestCount();
    Authentication::GetIdCard(c.name, c.number, Q_SDK::Tools::md5(c.number.empty() ? "-" : c.number), Record(), "");
    if (!c.sent) {
      // Looked at before any step of the world, which shows that the refusal is delivered inside
      // the call itself.
      ASSERT_EQ(results_.size(), 1u) << "answered at once";
      EXPECT_EQ(results_[0].errcode, -2);
      EXPECT_EQ(results_[0].errmsg, "姓名或身份证号不正确");
    }
    ASSERT_TRUE(SettleRequests());
    EXPECT_EQ(server_.RequestCount(), before + (c.sent ? 1 : 0));
    // One result in both kinds of case: a refused call is not answered a second time later, and a
    // sent one gets the server's reply.
    EXPECT_EQ(results_.size(), 1u);
  }
}

// A missing asset is unlike the bad settings in the next test: there the callbacks run at once
// with -1, here they do not run at all, so a caller cannot count on an answer.
TEST_F(AuthenticationWireTest, WithoutTheAssetNothingIsSentAndNobodyAnswers) {
  RemoveResource("AuthenticationAsset.json");
  Authentication::GetIdCard(kWireName, kWireNumber, ai_, Record(), "");
  Authentication::QueryIdCard(ai_, Record(), "");
  Authentication::Loginout(ai_, "PI-OF-THE-PLAYER", 1, "");
  Step(3);
  EXPECT_TRUE(results_.empty());
  EXPECT_EQ(server_.RequestCount(), 0u);
  EXPECT_FALSE(engine::GameObject::Find("HttpClient"));
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "未发现实名认证配置文件"));
  EXPECT_FALSE(Authentication::InitConfig());
}

TEST_F(AuthenticationWireTest, PlainHttpMissingHostsAndMalformedKeysSendNothing) {
  struct Case {
    const char* label;
    std::string settings;
  };
  // The pieces are joined as text, so base must come first and the others bring their own leading
  // comma. Each case then leaves out or spoils one part of an otherwise complete set of settings.
  const std::string base = R"("realNameAppId": ")" + kAppId + R"(", "realNameBizId": ")" + kBizId + "\"";
  const std::string hosts = R"(, "realNameCheckHost": ")" + server_.Base() + R"(", "realNameQueryHost": ")" +
                            server_.Base() + R"(", "caFile": ")" + server_.caFile() + "\"";
  const std::string goodKey = R"(, "realNameSecretKey": ")" + kSecretKey + "\"";
  const std::string plain = "http://127.0.0.1:" + std::to_string(server_.port());
  const std::vector<Case> cases = {
      {"plain http",
       base + goodKey + R"(, "realNameCheckHost": ")" + plain + R"(", "realNameQueryHost": ")" + plain + "\""},
      {"no hosts", base + goodKey},
      {"key of 31 digits", base + hosts + R"(, "realNameSecretKey": "0011223344556677889900aabbccdde")"},
      {"key not hexadecimal", base + hosts + R"(, "realNameSecretKey": "zz112233445566778899aabbccddeeff")"},
      {"key of 64 digits", base + hosts + R"(, "realNameSecretKey": ")" + kSecretKey + kSecretKey + "\""},
      {"no key", base + hosts},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path file = dir_.path() / "case.json";
    ASSERT_TRUE(engine::files::WriteAtomic(file, "{" + c.settings + "}"));
    Quorvan::Core::SecretSettings::UseFile(file);
    // Without the two resets the asset and the credentials read from the previous case's file
    // would still be in use, and the new file would not be tested.
    AuthenticationAsset::ResetStatics();
    Authentication::ResetStatics();
    results_.clear();
    Authentication::GetIdCard(kWireName, kWireNumber, ai_, Record(), "");
    Authentication::QueryIdCard(ai_, Record(), "");
    Authentication::Loginout(ai_, "PI-OF-THE-PLAYER", 1, "");
    // Three calls but two results: Loginout takes no callback, so that it sent nothing shows only
    // in the server's count below.
    ASSERT_EQ(results_.size(), 2u) << "both answered at once";
    for (const auto& r : results_) EXPECT_EQ(r.errcode, -1);
    Step(3);
    EXPECT_EQ(server_.RequestCount(), 0u);
  }
}

// An exception from the handler must not be mistaken for a failed request and lead to a second
// send. It is logged as a program fault instead, and the ten extra steps give a repeated call or
// request time to appear.
TEST_F(AuthenticationWireTest, AThrowingResultHandlerNeverSendsTheCheckTwice) {
  int calls = 0;
  Authentication::GetIdCard(
      kWireName, kWireNumber, ai_,
      [&](const Data&) {
        ++calls;
        throw std::runtime_error("handler broke");
      },
      "");
  ASSERT_TRUE(SettleRequests());
  Step(10);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(server_.RequestCount(), 1u);
  EXPECT_TRUE(log_.HasFault(FaultKind::Program, "Authentication", "handler broke"));
}

}  // namespace
}  // namespace compliance_testing

namespace compliance_testing {
namespace {

// These routines take no player as an argument, hence the names, numbers and pis in the settings,
// both as lists and as single values.
TEST_F(AuthenticationWireTest, TestRoutinesExerciseTheThreeRequests) {
  const std::string testKey = "ffeeddccbbaa99887766554433221100";
  Private({testKey, "测试甲", "测试乙", "测试丙", "PI-A"});
  UseSecrets(R"("realNameAppIdTest": "test-app", "realNameSecretKeyTest": ")" + testKey +
                 R"(", "realNameBizIdTest": "9999999999", "realNameTestDeviceId": "D",
                 "realNameTestNames": ["测试甲", "测试乙", "测试丙"],
                 "realNameTestIdNumbers": ["110101199003071233", "110101200806151232", "110101199003071234"],
                 "realNameTestPis": ["PI-A"],
                 "realNameTestName": "测试甲", "realNameTestIdNumber": "110101199003071233", "realNameTestPi": "PI-A")",
             &server_);
  Private({Q_SDK::Tools::md5("110101200806151232"), Q_SDK::Tools::md5("110101199003071234"), "110101200806151232"});
  // The normal paths first, then the test platform's.
  Quorvan::Authentication::AuthenticationTest2::Check();
  Quorvan::Authentication::AuthenticationTest2::Query();
  Quorvan::Authentication::AuthenticationTest2::Login();
  Quorvan::Authentication::AuthenticationTest2::Logout();
  ASSERT_TRUE(SettleRequests());
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "[实名认证]===认证成功"));
  WriteResource("AuthenticationAsset.json", R"({"netCfg": 99, "isTest": true})");
  // The asset kept from the first half has isTest off; without this reset the runs below would not
  // see the resource just written.
  AuthenticationAsset::ResetStatics();
  for (const char* path :
       {"/test/authentication/check/T9", "/test/authentication/query/T9", "/test/collection/loginout/T9"})
    server_.On(path, HttpTestServer::Reply(200, R"({"errcode":0})"));
  // The eight cases divide into 3 checks, 3 queries and 2 reports, as the map below expects for
  // the paths ending in T9.
  for (int c = 1; c <= 8; ++c) Quorvan::Authentication::AuthenticationTest::Run(c, "T9");
  ASSERT_TRUE(SettleRequests());
  std::map<std::string, int> byPath;
  for (const auto& r : server_.Requests()) ++byPath[r.path];
  // Comparing the entire map also catches a request to a path that is not listed. Login and logout
  // share one path, which is why the normal report counts 2.
  EXPECT_EQ(byPath, (std::map<std::string, int>{{"/idcard/authentication/check", 1},
                                                {"/idcard/authentication/query", 1},
                                                {"/behavior/collection/loginout", 2},
                                                {"/test/authentication/check/T9", 3},
                                                {"/test/authentication/query/T9", 3},
                                                {"/test/collection/loginout/T9", 2}}));
}

}  // namespace
}  // namespace compliance_testing
