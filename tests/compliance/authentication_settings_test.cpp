// The real-name service's settings: the asset with its credentials from the settings file,
// the client's choice between the asset's and fetched values, and the remote fetch with its
// retry rule.
#include "tests/compliance/compliance_fixture.h"
#include "engine/core/settings.h"
#include "game/game_manager.h"

namespace compliance_testing {
namespace {

using testing_support::HttpTestServer;

// Checks which credentials end up in the static fields of Authentication: those of the local
// settings file or those of a reply from a scripted loopback TLS server. The fetch tests script
// that reply, start the fetch through OnAfterSceneLoadRuntimeMethod, let requests settle or time
// advance, and then look at the fields and at the number of settings requests. Others hand a reply
// straight to ApplyRemoteSettings. Static state outlives a call, so tests that loop over cases
// reset or overwrite it for each case.
const std::string kRemoteKey = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
const std::string kRemoteAppId = "remote-app-id-of-the-universal-entry";

// Joins the text without escaping, so the arguments must not hold quotes or backslashes. An empty
// argument stays in the entry as an empty string, which the incomplete-reply cases rely on.
std::string Entry(const std::string& name, const std::string& appId, const std::string& key, const std::string& biz) {
  return R"({"name":")" + name + R"(","appID":")" + appId + R"(","secretKey":")" + key + R"(","bizId":")" + biz +
         R"("})";
}
// An empty list gives {"data":[]}, a readable reply without an entry; the comma is put before each
// entry but the first.
std::string Reply(const std::vector<std::string>& entries) {
  std::string out = R"({"data":[)";
  for (size_t i = 0; i < entries.size(); ++i) out += (i ? "," : "") + entries[i];
  return out + "]}";
}

class AuthenticationSettingsTest : public ComplianceFixture {
 protected:
  // UseSecrets gets this fixture's server, so the fetch goes to the loopback server. A test that
  // calls UseSecrets again without a server, as the last one does, gives that up.
  void SetUp() override {
    ComplianceFixture::SetUp();
    Private({kRemoteKey, kRemoteAppId, kAppId});
    UseSecrets("", &server_);
  }
  // Counts by path, because the same server can also receive real-name requests; each comparison
  // adds 0 or 1.
  size_t SettingsRequests() const {
    size_t n = 0;
    for (const auto& r : server_.Requests()) n += r.path == "/api/get_authentication_setting.php";
    return n;
  }
  testing_support::HttpsTestServer server_;
};

// The resource carries credentials of its own on purpose: they must lose against the settings
// file, while the page addresses are taken from the resource.
TEST_F(AuthenticationSettingsTest, TheAssetTakesItsCredentialsFromTheSettingsNeverTheResource) {
  WriteResource("AuthenticationAsset.json",
                R"({"netCfg": 99, "appID": "from-the-resource", "secretKey": "from-the-resource", "bizId": "x",
                    "isQuorvanUrl": true, "termsUrl_Quorvan": "https://q/terms", "privacyUrl_Quorvan": "https://q/privacy",
                    "termsUrl_Telvik": "https://t/terms", "privacyUrl_Telvik": "https://t/privacy"})");
  AuthenticationAsset* asset = AuthenticationAsset::GetConfig();
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->appID, kAppId);
  EXPECT_EQ(asset->secretKey, kSecretKey);
  EXPECT_EQ(asset->bizId, kBizId);
  EXPECT_EQ(asset->netCfg, AuthenticationAsset::GameTag::universal);
  EXPECT_FALSE(asset->isTest);
  EXPECT_EQ(asset->GetTermsUrl(), "https://q/terms");
  EXPECT_EQ(asset->GetPrivacyUrl(), "https://q/privacy");
  // The page getters look at the flag on each call, so switching it on the loaded asset changes
  // their answer without a reload.
  asset->isQuorvanUrl = false;
  EXPECT_EQ(asset->GetTermsUrl(), "https://t/terms");
  EXPECT_EQ(asset->GetPrivacyUrl(), "https://t/privacy");
  EXPECT_EQ(AuthenticationAsset::GetConfig(), asset) << "kept once found";
}

TEST_F(AuthenticationSettingsTest, TheShippedAssetUsesTheSharedEntryAndPagesThatCannotResolve) {
  AuthenticationAsset* asset = AuthenticationAsset::GetConfig();
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(static_cast<int>(asset->netCfg), 99);
  EXPECT_FALSE(asset->isTest);
  // The top-level name .invalid is reserved and never resolves; the slash in the pattern makes
  // sure it ends the host name and is not just part of it.
  for (const std::string& url :
       {asset->termsUrl_Quorvan, asset->privacyUrl_Quorvan, asset->termsUrl_Telvik, asset->privacyUrl_Telvik})
    EXPECT_NE(url.find(".invalid/"), std::string::npos) << url;
}

// A failed lookup is not remembered, unlike a found asset: the second GetConfig sees the new file
// without ResetStatics.
TEST_F(AuthenticationSettingsTest, AMissingAssetIsLookedForAgain) {
  RemoveResource("AuthenticationAsset.json");
  EXPECT_EQ(AuthenticationAsset::GetConfig(), nullptr);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "未发现实名认证配置文件"));
  WriteResource("AuthenticationAsset.json", R"({"netCfg": 99})");
  EXPECT_NE(AuthenticationAsset::GetConfig(), nullptr);
}

// The three fields count as one set, so values from two sources are not mixed. In the second case
// just bizId is empty, yet the fetched app id and key are replaced by the asset's as well.
TEST_F(AuthenticationSettingsTest, InitConfigTakesTheAssetsValuesOnlyWhileOneIsMissing) {
  struct Case {
    const char* label;
    std::string appID, secretKey, bizId;
    bool keepsThem;
  };
  const std::vector<Case> cases = {
      {"all empty", "", "", "", false},
      {"one empty", "fetched-app", kRemoteKey, "", false},
      {"all set (fetched values win)", "fetched-app", kRemoteKey, "fetched-biz", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Authentication::appID = c.appID;
    Authentication::secretKey = c.secretKey;
    Authentication::bizId = c.bizId;
    ASSERT_TRUE(Authentication::InitConfig());
    EXPECT_EQ(Authentication::appID, c.keepsThem ? c.appID : kAppId);
    EXPECT_EQ(Authentication::secretKey, c.keepsThem ? c.secretKey : kSecretKey);
    EXPECT_EQ(Authentication::bizId, c.keepsThem ? c.bizId : kBizId);
    EXPECT_FALSE(Authentication::isTest);
  }
}

// The order is fetch, then InitConfig, then a request: all three fields are set by then, so
// InitConfig leaves them and the query goes out under the fetched app id. The entry named other
// comes first in the reply to show that position does not decide for the shipped tag 99.
TEST_F(AuthenticationSettingsTest, FetchedCredentialsWinInInitConfigAndInTheRequests) {
  server_.On("/api/get_authentication_setting.php",
             HttpTestServer::Reply(200, Reply({Entry("other", "o", kSecretKey, "1"),
                                               Entry("universal", kRemoteAppId, kRemoteKey, "7777777777")})));
  server_.On("/idcard/authentication/query", HttpTestServer::Reply(200, R"({"errcode":0})"));
  AuthenticationAsset::OnAfterSceneLoadRuntimeMethod();
  ASSERT_TRUE(SettleRequests());
  EXPECT_EQ(SettingsRequests(), 1u);
  EXPECT_EQ(server_.Requests()[0].method, "GET");
  ASSERT_TRUE(Authentication::InitConfig());
  EXPECT_EQ(Authentication::appID, kRemoteAppId);
  EXPECT_EQ(Authentication::secretKey, kRemoteKey);
  EXPECT_EQ(Authentication::bizId, "7777777777");
  Authentication::QueryIdCard(Q_SDK::Tools::md5("x"), nullptr, "");
  ASSERT_TRUE(SettleRequests());
  EXPECT_EQ(server_.Requests().back().Header("appId"), kRemoteAppId);
  // Success ends the fetch for this run.
  Advance(10);
  EXPECT_EQ(SettingsRequests(), 1u);
}

// Tag 99 looks for the name universal. The second case gives valid remote credentials under
// another name, so the name alone is the reason they are not applied. Tag 3 takes the first of two
// entries, and as both are named universal, the app id tells which one it was.
TEST_F(AuthenticationSettingsTest, TheEntryIsChosenByTheGameTag) {
  struct Case {
    const char* label;
    int netCfg;
    std::vector<std::string> entries;
    bool applied;
  };
  const std::string good = Entry("universal", kRemoteAppId, kRemoteKey, "7777777777");
  const std::vector<Case> cases = {
      {"99 takes universal", 99, {Entry("first", "f", kSecretKey, "1"), good}, true},
      {"99 without universal keeps the values", 99, {Entry("first", kRemoteAppId, kRemoteKey, "1")}, false},
      {"another tag takes the first entry", 3, {good, Entry("universal", "u", kSecretKey, "1")}, true},
      {"another tag and no entry", 3, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteResource("AuthenticationAsset.json", R"({"netCfg": )" + std::to_string(c.netCfg) + "}");
    // Both resets are needed: the asset is kept once found, so the new netCfg would not be read,
    // and credentials applied by the case before are complete, so InitConfig would keep them.
    AuthenticationAsset::ResetStatics();
    Authentication::ResetStatics();
    ASSERT_TRUE(Authentication::InitConfig());
    EXPECT_EQ(AuthenticationAsset::ApplyRemoteSettings(Reply(c.entries)), c.applied);
    EXPECT_EQ(Authentication::appID, c.applied ? kRemoteAppId : kAppId);
    EXPECT_EQ(Authentication::secretKey, c.applied ? kRemoteKey : kSecretKey);
  }
}

// One bad field refuses the entire entry. Of the 32-digit key, substr(1) leaves 31 digits, while
// "g" + substr(1) restores the length of 32 and breaks only the alphabet, so length and digits are
// tested apart.
TEST_F(AuthenticationSettingsTest, AnIncompleteOrUnreadableReplyLeavesTheValuesInForce) {
  struct Case {
    const char* label;
    std::string reply;
  };
  const std::vector<Case> cases = {
      {"key of 31 digits", Reply({Entry("universal", kRemoteAppId, kRemoteKey.substr(1), "7777777777")})},
      {"key not hexadecimal", Reply({Entry("universal", kRemoteAppId, "g" + kRemoteKey.substr(1), "7777777777")})},
      {"empty key", Reply({Entry("universal", kRemoteAppId, "", "7777777777")})},
      {"empty app id", Reply({Entry("universal", "", kRemoteKey, "7777777777")})},
      {"empty business id", Reply({Entry("universal", kRemoteAppId, kRemoteKey, "")})},
      {"no data", "{}"},
      {"data not a list", R"({"data": {"name": "universal"}})"},
      {"not JSON (with the key inside)", "secretKey=" + kRemoteKey},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Authentication::ResetStatics();
    // Puts the asset's values in force before each reply, so the checks below show that a refused
    // reply left them standing.
    ASSERT_TRUE(Authentication::InitConfig());
    EXPECT_FALSE(AuthenticationAsset::ApplyRemoteSettings(c.reply));
    EXPECT_EQ(Authentication::appID, kAppId);
    EXPECT_EQ(Authentication::secretKey, kSecretKey);
    EXPECT_EQ(Authentication::bizId, kBizId);
  }
  // Looked for once after the loop, so a single case that logs it is enough.
  EXPECT_TRUE(log_.HasFault(FaultKind::Input, "AuthenticationAsset", "the remote settings entry is incomplete"));
}

// Each case adds one obstacle to a set-up that would otherwise fetch; the end of the test proves
// that the bare set-up does.
TEST_F(AuthenticationSettingsTest, NoFetchWhenAuthenticatedWithAPlayerIdInTheEditorOrWithoutTheAsset) {
  server_.On("/api/get_authentication_setting.php", HttpTestServer::Reply(200, Reply({})));
  struct Case {
    const char* label;
    std::function<void()> arrange;
  };
  const std::vector<Case> cases = {
      {"authenticated", [] { engine::Settings::SetString("AuthenticationSuc", "1"); }},
      {"a player id stored", [] { engine::Settings::SetString("AuthenticationPi", "stored-pi"); }},
      {"in the editor", [this] { world().facts().isEditor = true; }},
      {"no asset", [this] { RemoveResource("AuthenticationAsset.json"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Back to the state that fetches: nothing stored, not in the editor, the asset present and not
    // cached. This has to come before arrange, since the last case removes the very resource
    // written here.
    engine::Settings::DeleteAll();
    world().facts().isEditor = false;
    WriteResource("AuthenticationAsset.json", R"({"netCfg": 99})");
    AuthenticationAsset::ResetStatics();
    c.arrange();
    AuthenticationAsset::OnAfterSceneLoadRuntimeMethod();
    Step(3);
    // The client object appears with a request, so its absence shows that none was even started.
    EXPECT_FALSE(engine::GameObject::Find("HttpClient"));
  }
  EXPECT_EQ(SettingsRequests(), 0u);
  // "AuthenticationSuc" counts by its presence, whatever it holds.
  engine::Settings::DeleteAll();
  world().facts().isEditor = false;
  // The last case removed the asset; it is written again so that the stored key is the one thing
  // left that can prevent the fetch.
  WriteResource("AuthenticationAsset.json", R"({"netCfg": 99})");
  engine::Settings::SetString("AuthenticationSuc", "0");
  AuthenticationAsset::OnAfterSceneLoadRuntimeMethod();
  Step(3);
  EXPECT_EQ(SettingsRequests(), 0u);
  // With none of these the same set-up asks.
  engine::Settings::DeleteAll();
  AuthenticationAsset::OnAfterSceneLoadRuntimeMethod();
  ASSERT_TRUE(SettleRequests());
  // The reply holds no entry, yet it is not taken for a failed request, which would have been
  // repeated at once and counted 2.
  EXPECT_EQ(SettingsRequests(), 1u);
}

// The first failure gives requests 1 and 2. After 2.5 s nothing is due; 0.6 s more make 3.1 s,
// past the interval, and bring 3 and 4. The server then answers, so the next round ends with its
// first request, number 5.
TEST_F(AuthenticationSettingsTest, OfflineAPairOfRequestsEveryThreeSecondsUntilAReply) {
  server_.On("/api/get_authentication_setting.php", HttpTestServer::Reply(503, "down"));
  AuthenticationAsset::OnAfterSceneLoadRuntimeMethod();
  ASSERT_TRUE(SettleRequests());
  EXPECT_EQ(SettingsRequests(), 2u) << "the first failure asks once more at once";
  Advance(2.5);
  EXPECT_EQ(SettingsRequests(), 2u);
  Advance(0.6);
  ASSERT_TRUE(SettleRequests());
  EXPECT_EQ(SettingsRequests(), 4u) << "after 3 s the next pair";
  server_.On("/api/get_authentication_setting.php",
             HttpTestServer::Reply(200, Reply({Entry("universal", kRemoteAppId, kRemoteKey, "7777777777")})));
  Advance(3.1);
  ASSERT_TRUE(SettleRequests());
  EXPECT_EQ(SettingsRequests(), 5u);
  EXPECT_EQ(Authentication::secretKey, kRemoteKey);
  // Seven seconds cover two more intervals, so a retry still running would show as request 6.
  Advance(7);
  EXPECT_EQ(SettingsRequests(), 5u) << "a reply ends the fetch";
}

// The player becomes authenticated between two pairs, so the stored state has to be looked at
// again before a retry and not only when the fetch starts.
TEST_F(AuthenticationSettingsTest, TheRetryStopsOnceThePlayerIsAuthenticated) {
  server_.On("/api/get_authentication_setting.php", HttpTestServer::Reply(503, "down"));
  AuthenticationAsset::OnAfterSceneLoadRuntimeMethod();
  ASSERT_TRUE(SettleRequests());
  EXPECT_EQ(SettingsRequests(), 2u);
  engine::Settings::SetString("AuthenticationSuc", "1");
  Advance(3.1);
  Step(3);
  EXPECT_EQ(SettingsRequests(), 2u);
}

TEST_F(AuthenticationSettingsTest, TheStartUpHookFetchesAfterTheFirstScene) {
  server_.On("/api/get_authentication_setting.php",
             HttpTestServer::Reply(200, Reply({Entry("universal", kRemoteAppId, kRemoteKey, "7777777777")})));
  GameManager::RegisterSceneHooks(world());
  EXPECT_EQ(SettingsRequests(), 0u);
  world().LoadFirstScene([] {});
  // Waits for the applied key, because the reply must have been read and not just received.
  ASSERT_TRUE(StepUntil([] { return Authentication::secretKey == kRemoteKey; }));
  EXPECT_EQ(SettingsRequests(), 1u);
}

// The host given is a plain http one. The fetch logs a content fault naming the setting and makes
// no client object, even after 4 s, which is longer than the 3 s retry interval.
TEST_F(AuthenticationSettingsTest, WithoutAnAddressTheFetchIsNotTried) {
  UseSecrets(R"("authSettingsHost": "http://127.0.0.1:1")");
  AuthenticationAsset::OnAfterSceneLoadRuntimeMethod();
  Advance(4);
  EXPECT_FALSE(engine::GameObject::Find("HttpClient"));
  EXPECT_TRUE(log_.HasFault(FaultKind::Content, "SecretSettings", "authSettingsHost"));
}

}  // namespace
}  // namespace compliance_testing
