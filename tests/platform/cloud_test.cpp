// The cloud object-storage client against a scripted key endpoint (HttpsTestServer) and the
// phone's storage SDK: the exchange's body, each failure kind, the identity record's
// download and upload, the player id, the save-folder unzip and what reaches the log.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "foundation/build_setting.h"
#include "foundation/http_client.h"
#include "foundation/zip_helper.h"
#include "host/simulations.h"
#include "platform/analytics/analytics_ga.h"
#include "platform/cloud/cos_mgr.h"
#include "platform/cloud/cos_token.h"
#include "platform/cloud/cos_zip_util.h"
#include "platform/time/get_server_time.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/https_test_server.h"
#include "tools/services/service_host.h"

namespace {

namespace fs = std::filesystem;
using platform_testing::PlatformFixture;
using testing_support::HttpTestServer;
using Json = nlohmann::json;

// Sixteen characters, the key size of AES-128. The game encrypts its credential with this key and
// the tests decrypt it with the same one.
constexpr const char* kKey = "0123456789abcdef";
constexpr const char* kPrefix = "qvtest";
constexpr const char* kBucket = "bucket-cn";
// A reply that grants a key: err_code is 0 and the expiry lies far in the future. The three secret
// values are distinctive so that the log test can search for them.
const std::string kGoodReply =
    R"({"secretid":"SID-7f3a","secretkey":"SKEY-91bc","token":"TOKEN-5e2d","expire_time":4102444800,"err_code":0})";

// The machine's real clock in whole seconds, so a comparison with a time sent by the game needs
// some tolerance.
int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

// Runs the storage client against two peers: keys_ answers both the key and the time requests over
// HTTPS, while the stored objects live in the simulated phone's storage.
class CloudTest : public PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    // Both endpoints answer well by default; a test replaces just the handler whose failure or
    // delay it is about.
    keys_.On("/cos/tmpkey", HttpTestServer::Reply(200, kGoodReply, 0, "application/json"));
    keys_.On("/time_json.php", HttpTestServer::Reply(200, R"({"time":)" + std::to_string(Now()) + "}"));
  }
  void TearDown() override {
    // The manager and the cached user data outlive a world, so they are dropped before the base
    // class takes the world down.
    quorvan::singleton_kit::ForgetInstances<CosMgr>();
    Quorvan::Core::UserData::ResetCache();
    PlatformFixture::TearDown();
  }
  // Builds the world, its settings and a manager bound to them, in that order. A test may call it
  // repeatedly to begin again with a new world. With init false the manager is left uninitialised.
  host::Host& Start(host::HostProfile profile = {}, bool init = true) {
    host::Host& h = MakeWorld(std::move(profile));
    // Key and time host are the same test server, and caFile lets the client accept that server's
    // certificate.
    UseSecrets(Json{{"identityFileKey", kKey},
                    {"cosCredentialPrefix", kPrefix},
                    {"cosBucketCN", kBucket},
                    {"cosKeyHostCN", keys_.Base()},
                    {"cosTimeHostCN", keys_.Base()},
                    {"caFile", keys_.caFile()}}
                   .dump());
    // Has to happen before Init, or the manager and user data of an earlier world would be used
    // again in this one.
    quorvan::singleton_kit::ForgetInstances<CosMgr>();
    Quorvan::Core::UserData::ResetCache();
    // The player id is the md5 of the analytics SDK's device identifier.
    Q_SDK::Tools::SetDeviceIdSource([] { return AnalyticsSdk::GetDeviceId(); });
    if (init) CosMgr::Instance()->Init(CosProjectName::other, Persistent(engine::DataLayout::kGame), CosRegionType::CN);
    return h;
  }
  std::string Persistent(std::string_view rel) const {
    return engine::DataLayout::In(engine::Application::persistentDataPath(), rel).string();
  }
  // A save file of the data folder, and where the cloud zip of the game's folder holds it.
  std::string InSaves(const std::string& name) const { return Persistent(engine::DataLayout::kSaves) + "/" + name; }
  static std::string InZip(const std::string& name) {
    return (engine::DataLayout::InGame(engine::DataLayout::kSaves) / name).string();
  }
  // Call it after Start, which sets the device identifier that the player id is derived from.
  std::string UserKey() const { return "user/" + Q_SDK::Tools::GetTkID() + ".txt"; }
  // Copies the key requests in the order they came and leaves out the time requests, which reach
  // the same server.
  std::vector<HttpTestServer::Request> KeyRequests() const {
    std::vector<HttpTestServer::Request> out;
    for (const auto& r : keys_.Requests())
      if (r.path == "/cos/tmpkey") out.push_back(r);
    return out;
  }
  size_t TimeRequests() const {
    size_t n = 0;
    for (const auto& r : keys_.Requests()) n += r.path == "/time_json.php";
    return n;
  }
  // Steps the world until a callback has filled the slot, letting the storage finish its work on
  // each round. The slot comes back empty if the answer never arrives, so callers assert on it
  // before reading it.
  template <class R>
  std::optional<R> Wait(std::optional<R>& slot) {
    StepUntil([&] {
      phone().objectStorage().WaitIdle();
      return slot.has_value();
    });
    return slot;
  }
  // Downloads the player's record and hands back the answer. The three extra steps give a wrongly
  // repeated callback the chance to show. The check is for at most one call, because a missing
  // answer is already visible as an empty result.
  std::optional<CosRet> GetUser() {
    std::optional<CosRet> got;
    int calls = 0;
    CosMgr::Instance()->GetUser([&](const CosRet& r) {
      ++calls;
      got = r;
    });
    Wait(got);
    Step(3);
    EXPECT_LE(calls, 1) << "the callback runs once";
    return got;
  }
  std::optional<CosHeadRet> HeadUser() {
    std::optional<CosHeadRet> got;
    CosMgr::Instance()->HeadUser([&](const CosHeadRet& r) { got = r; });
    return Wait(got);
  }
  // The parameters of the exception events that the phone's analytics received, in order; other
  // events are passed over.
  std::vector<std::string> CosEvents() {
    std::vector<std::string> out;
    for (const auto& e : phone().analytics().events())
      if (e.name == "cos_exc") out.push_back(e.parameters);
    return out;
  }

  // One server serves every world a test starts, so its handlers and recorded requests carry over
  // from one Start to the next.
  testing_support::HttpsTestServer keys_;

 public:
  // Public so that the free UnZip helper further down can step the world.
  template <class P>
  void Run(P done) {
    StepUntil(done);
  }
};

TEST_F(CloudTest, BeforeInitEveryOperationOnlyLogsAndAHeadAnswersAnError) {
  Start({}, false);
  engine::LogCapture log;
  // Shared by five callbacks, none of which may run: without Init these operations drop the
  // request and give no answer. HeadUser below is the exception and reports an error.
  int calls = 0;
  CosMgr::Instance()->GetUser([&](const CosRet&) { ++calls; });
  CosMgr::Instance()->PutUser();
  CosMgr::Instance()->GetData("p", [&](const CosRet&) { ++calls; });
  CosMgr::Instance()->PutData("p", [&](const CosRet&) { ++calls; });
  CosMgr::Instance()->PutLogData("p", [&](const CosRet&) { ++calls; });
  CosMgr::Instance()->HeadData("p", [&](const CosHeadRet&) { ++calls; });
  std::optional<CosHeadRet> head;
  CosMgr::Instance()->HeadUser([&](const CosHeadRet& r) { head = r; });
  Step(5);
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->Type, CosHeadRet::HeadRetType::Error);
  EXPECT_EQ(std::tie(head->code, head->statusCode, head->errorCode), std::make_tuple(-1, -1, -1));
  // Seven operations were called, and each leaves one warning.
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 7u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Cos 还未 初始化!"));
  EXPECT_EQ(keys_.RequestCount(), 0u);
}

TEST_F(CloudTest, GetUserWritesTheRecordAndTheCredentialNamesPrefixTimeAndPath) {
  Start();
  phone().objectStorage().SetObject(kBucket, UserKey(), "the cloud record");
  const auto got = GetUser();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->code, 0) << got->msg;
  EXPECT_EQ(*engine::files::ReadAll(Persistent(engine::DataLayout::kIdentity)), "the cloud record");
  EXPECT_EQ(TimeRequests(), 1u) << "the time is not trusted yet";

  const auto posts = KeyRequests();
  ASSERT_EQ(posts.size(), 1u);
  // The ordered variant keeps the members as they were written, so begin() is really the first one
  // on the wire. Plain json sorts by name and would put "action" first whatever was sent.
  const auto body = nlohmann::ordered_json::parse(posts[0].body);
  ASSERT_EQ(body.size(), 2u);
  EXPECT_EQ(body.begin().key(), "action");
  EXPECT_EQ(body["action"], "get");
  // Decrypted, the credential reads prefix, time and path with colons between them, such as
  // qvtest:1800000000:user.
  const auto plain = Quorvan::Core::UserData::AesDecrypt_ECB(body["credential"].get<std::string>(), kKey);
  ASSERT_TRUE(plain);
  // The first colon ends the prefix and the last one starts the path; what lies between them is
  // the time.
  const auto first = plain->find(':'), second = plain->rfind(':');
  EXPECT_EQ(plain->substr(0, first), kPrefix);
  // The time endpoint's answer was fixed in SetUp, so up to five seconds may have passed since
  // then.
  EXPECT_NEAR(std::stod(plain->substr(first + 1, second - first - 1)), static_cast<double>(Now()), 5.0);
  EXPECT_EQ(plain->substr(second + 1), "user") << "one credential path for every player";
  EXPECT_EQ(posts[0].Header("Content-Type"), "application/json");
}

TEST_F(CloudTest, AKnownTrustedTimeAsksNoTimeEndpoint) {
  Start();
  // Two successful answers from different addresses make the server time trusted, as the assertion
  // below confirms. The credential can then be built without asking the time endpoint.
  Q_SDK::GetServerTime::OnHttpResult(Q_SDK::ReqTimeResult::Success(Now(), "https://a/x"));
  Q_SDK::GetServerTime::OnHttpResult(Q_SDK::ReqTimeResult::Success(Now(), "https://b/x"));
  ASSERT_TRUE(Q_SDK::GetServerTime::IsGetServerTime());
  phone().objectStorage().SetObject(kBucket, UserKey(), "x");
  ASSERT_TRUE(GetUser());
  EXPECT_EQ(TimeRequests(), 0u);
  EXPECT_EQ(KeyRequests().size(), 1u);
}

TEST_F(CloudTest, ATimeAnswerTenSecondsLateIsAskedForOnceMore) {
  Start();
  const std::string answer = R"({"time":)" + std::to_string(Now()) + "}";
  // Held, not delayed: no time-out of the client's ends the wait before the test lets it go.
  Quorvan::Core::HttpClient::SetTimeoutsForTests(600, 600);
  keys_.On("/time_json.php", HttpTestServer::Held(200, answer));
  phone().objectStorage().SetObject(kBucket, UserKey(), "x");
  std::optional<CosRet> got;
  CosMgr::Instance()->GetUser([&](const CosRet& r) { got = r; });
  // The first request must have reached the server before the handler is swapped below; otherwise
  // it would get the quick reply and nothing would be late.
  ASSERT_TRUE(StepUntil([&] { return TimeRequests() == 1; }));
  // The held-back answer arrives after 12 s of game time, however long those take on this
  // machine; the next one comes at once.
  keys_.On("/time_json.php", HttpTestServer::Reply(200, answer));
  // Game time moves on by 12 seconds, past the ten-second limit, while the answer is still held.
  // Letting it go first would make it arrive in time.
  Advance(12.0);
  keys_.LetHeldGo();
  ASSERT_TRUE(Wait(got));
  EXPECT_EQ(got->code, 0) << got->msg;
  EXPECT_EQ(TimeRequests(), 2u) << "asked once more, and only once";
}

TEST_F(CloudTest, APlayerWithoutARecordStillGetsOneAnswerAndNoErrorIsLogged) {
  Start();
  engine::LogCapture log;
  // No object was stored for this player, so the storage answers 404. That code still reaches the
  // callback, and no identity file is written.
  const auto got = GetUser();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->code, 404);
  EXPECT_FALSE(fs::exists(Persistent(engine::DataLayout::kIdentity)));
  // A new player simply has no record: no error line and no exception event.
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "code:"));
  EXPECT_TRUE(CosEvents().empty());
}

TEST_F(CloudTest, PutUserWritesTheIdentityFileFirstWhenThereIsNone) {
  Start();
  ASSERT_FALSE(fs::exists(Quorvan::Core::UserData::FilePath()));
  CosMgr::Instance()->PutUser();
  // PutUser takes no callback, so the test watches the storage until the object turns up there.
  ASSERT_TRUE(StepUntil([&] {
    phone().objectStorage().WaitIdle();
    return phone().objectStorage().Object(kBucket, UserKey()).has_value();
  }));
  // Without dropping the cache, GetData could answer from memory and the check would say nothing
  // about the file on disk.
  Quorvan::Core::UserData::ResetCache();
  EXPECT_EQ(Quorvan::Core::UserData::GetData(true).tkId, Q_SDK::Tools::GetTkID());
  // The upload must be the identity file byte for byte. Both sides are optionals, so an object
  // without a file would also fail.
  EXPECT_EQ(phone().objectStorage().Object(kBucket, UserKey()),
            engine::files::ReadAll(Quorvan::Core::UserData::FilePath()));
  EXPECT_EQ(Json::parse(KeyRequests().at(0).body)["action"], "put");
}

TEST_F(CloudTest, HeadsTellMissingFromPresentWithoutAnEventForMissing) {
  Start();
  auto missing = HeadUser();
  ASSERT_TRUE(missing);
  // For a head request a missing object is an answer and not a failure: code stays 0 and only
  // statusCode carries the 404. GetUser, in contrast, reports 404 as its code.
  EXPECT_EQ(missing->Type, CosHeadRet::HeadRetType::NoData);
  EXPECT_EQ(missing->code, 0);
  EXPECT_EQ(missing->statusCode, 404);
  EXPECT_TRUE(CosEvents().empty());
  phone().objectStorage().SetObject(kBucket, UserKey(), "x");
  auto present = HeadUser();
  ASSERT_TRUE(present);
  EXPECT_EQ(present->Type, CosHeadRet::HeadRetType::HasData);
  EXPECT_EQ(present->code, 0);
}

TEST_F(CloudTest, EachFailureKindFailsTheTransferOnceWithItsEvent) {
  // One way for a transfer to fail, with the traces it must leave. The event text need only be
  // contained in the event's parameters, and an empty one demands that no event is sent. The
  // logged text must appear at the given level and at no other.
  struct Case {
    const char* name;
    std::function<void(CloudTest&)> arrange;
    int code;
    std::string event;  // the cos_exc parameters, "" for none
    const char* logged;
    engine::LogLevel level = engine::LogLevel::Error;  // of the line logged
  };
  const std::vector<Case> cases = {
      {"key refused", [this](CloudTest&) { keys_.On("/cos/tmpkey", HttpTestServer::Reply(200, R"({"err_code":3})")); },
       -1, "", "换取临时密钥失败! error:"},
      {"no token",
       [this](CloudTest&) {
         keys_.On("/cos/tmpkey", HttpTestServer::Reply(200, R"({"secretid":"a","secretkey":"b","err_code":0})"));
       },
       -1, "", "换取临时密钥失败! error:"},
      {"unreadable reply", [this](CloudTest&) { keys_.On("/cos/tmpkey", HttpTestServer::Reply(200, "<html>")); }, -1,
       "", "换取临时密钥失败! error:"},
      {"key endpoint down", [this](CloudTest&) { keys_.On("/cos/tmpkey", HttpTestServer::Reply(500, "no")); }, -1,
       "CosPostToken", "换取临时密钥失败! error:"},
      {"no time", [this](CloudTest&) { keys_.On("/time_json.php", HttpTestServer::Reply(503, "")); }, -1,
       "CosTimeError", "服务器时间获取失败!", engine::LogLevel::Info},
      {"client failure",
       [this](CloudTest&) { phone().objectStorage().FailNext(host::StorageResult::Client(-3, "network down")); }, -3,
       R"({"CosGet":"code:-3  msg:network down"})", "code:-3  msg:network down"},
      {"server failure",
       [this](CloudTest&) { phone().objectStorage().FailNext(host::StorageResult::Server(503, "SlowDown", "busy")); },
       503, R"({"CosGet":"code:SlowDown  msg:busy"})", "code:SlowDown  msg:busy"},
  };
  // The first five cases fail before the storage is reached and give code -1. The last two fail in
  // the storage, whose own code comes through: -3 for the client failure and 503 for the server
  // one, although the log and the event name the latter SlowDown.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    // The previous case's handler is still set on keys_, so the good replies are put back first.
    // The arrangement comes last, because it replaces one of them or arms the storage of the phone
    // that Start has just made.
    keys_.On("/cos/tmpkey", HttpTestServer::Reply(200, kGoodReply));
    keys_.On("/time_json.php", HttpTestServer::Reply(200, R"({"time":)" + std::to_string(Now()) + "}"));
    phone().objectStorage().SetObject(kBucket, UserKey(), "x");
    c.arrange(*this);
    engine::LogCapture log;
    const auto got = GetUser();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->code, c.code);
    // Whether the time or the key could not be had, the caller sees the same message; only the log
    // and the event tell the two apart.
    if (c.code == -1) {
      EXPECT_EQ(got->msg, "GetToken fail");
    }
    EXPECT_TRUE(log.Contains(c.level, c.logged)) << "at its own level";
    for (engine::LogLevel other : {engine::LogLevel::Info, engine::LogLevel::Warning, engine::LogLevel::Error})
      if (other != c.level) EXPECT_FALSE(log.Contains(other, c.logged)) << "and at no other";
    const auto events = CosEvents();
    if (c.event.empty()) {
      EXPECT_TRUE(events.empty());
    } else {
      ASSERT_EQ(events.size(), 1u);
      EXPECT_NE(events[0].find(c.event), std::string::npos) << events[0];
    }
    // The record does exist in the storage, so a file here would mean that a failed transfer had
    // still written something.
    EXPECT_FALSE(fs::exists(Persistent(engine::DataLayout::kIdentity)));
  }
}

TEST_F(CloudTest, TheStorageRefusesEmptyAndExpiredCredentials) {
  Start();
  auto& storage = phone().objectStorage();
  // The object exists, so the refusals below can only be due to the credentials.
  storage.SetObject(kBucket, "k", "x");
  // In turn: nothing filled in, a token missing although the expiry is ten minutes ahead, and a
  // complete set that expired one second ago.
  for (const host::StorageCredentials& c :
       {host::StorageCredentials{}, host::StorageCredentials{"id", "key", "", 0, Now() + 600},
        host::StorageCredentials{"id", "key", "token", 0, Now() - 1}}) {
    storage.SetCredentials(c);
    std::optional<host::StorageResult> got;
    storage.HeadObject(kBucket, "k", [&](const host::StorageResult& r) { got = r; });
    // The storage is called directly here, so waiting for it is enough and the world need not be
    // stepped.
    storage.WaitIdle();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->kind, host::StorageResult::Kind::ServerFailure);
    EXPECT_EQ(got->httpCode, 403);
  }
}

TEST_F(CloudTest, AnEmptyPlayerIdIsRefusedBeforeAnyRequest) {
  host::HostProfile profile;
  // The player id is derived from this identifier, so leaving it empty leaves the player without
  // an id.
  profile.analyticsId = "";
  Start(profile);
  engine::LogCapture log;
  const auto got = GetUser();
  ASSERT_TRUE(got);
  EXPECT_NE(got->code, 0);
  CosMgr::Instance()->PutUser();
  Step(5);
  // Neither the download nor the upload got as far as asking for the time or a key.
  EXPECT_EQ(keys_.RequestCount(), 0u);
  EXPECT_TRUE(phone().objectStorage().Calls().size() <= 1u) << "only the configuration";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "用户唯一标识为空"));
}

// An archive at cos_temp/get/cosdata.zip with these entries.
void WriteDownload(const std::string& zipPath, const std::vector<std::pair<std::string, std::string>>& entries) {
  fs::create_directories(fs::path(zipPath).parent_path());
  int err = 0;
  // Truncating replaces the archive of an earlier call, so its entries can't linger in the next
  // one.
  zip_t* z = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, data] : entries) {
    // The last argument 0 leaves the bytes with the caller. libzip reads them only in zip_close,
    // so entries has to live until then.
    zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8), 0) << name;
  }
  // The archive is written to disk here, so a failure to write shows up at this point and not when
  // an entry is added.
  ASSERT_EQ(zip_close(z), 0);
}

// Unpacks the downloaded archive and steps the world until the callback has answered. An empty
// result means that it never did.
std::optional<bool> UnZip(CloudTest& t, bool move) {
  std::optional<bool> got;
  CosZipUtil::UnZipData([&](bool ok) { got = ok; }, move);
  t.Run([&] { return got.has_value(); });
  return got;
}

TEST_F(CloudTest, AnArchiveReachingOutsideWritesNothing) {
  Start();
  const std::string zip = CosConst::downlocalDir() + "/" + CosConst::localFileName;
  // The harmless entry comes first on purpose: it must not be written either, which shows that the
  // whole archive is refused and not just the entry that steps out.
  WriteDownload(zip, {{InZip("ok.txt"), "fine"}, {"../../evil.txt", "evil"}});
  const auto got = UnZip(*this, true);
  ASSERT_TRUE(got);
  EXPECT_FALSE(*got);
  // This is where ../../evil.txt leads when followed from the download folder; the next line
  // checks the data folder as well.
  EXPECT_FALSE(fs::exists(fs::path(CosConst::downlocalDir()).parent_path().parent_path() / "evil.txt"));
  EXPECT_FALSE(fs::exists(Persistent("evil.txt")));
  EXPECT_FALSE(fs::exists(InSaves("ok.txt")));
  ASSERT_EQ(CosEvents().size(), 1u);
  EXPECT_NE(CosEvents()[0].find("UnZipData"), std::string::npos);
}

TEST_F(CloudTest, TheDownloadedSaveFolderReplacesTheOldOneOrTheOldOneComesBack) {
  Start();
  // One file inside the save folder and one at the top of the data folder, because a restore
  // touches both places.
  auto writeOld = [&] {
    ASSERT_TRUE(engine::files::WriteAtomic(InSaves("save.txt"), "old save"));
    ASSERT_TRUE(engine::files::WriteAtomic(Persistent("top.txt"), "old top"));
  };
  const std::string zip = CosConst::downlocalDir() + "/" + CosConst::localFileName;

  writeOld();
  // A file where the quorvan folder stands cannot be copied in: the move fails.
  WriteDownload(zip, {{InZip("save.txt"), "new save"},
                      {"top.txt", "new top"},
                      {std::string(engine::DataLayout::kGame), "not a folder"}});
  // The archive holds new versions of both files, so finding the old contents afterwards shows
  // that a failed move leaves no half-restored mix.
  auto got = UnZip(*this, true);
  ASSERT_TRUE(got);
  EXPECT_FALSE(*got);
  EXPECT_EQ(engine::files::ReadAll(InSaves("save.txt")), "old save");
  EXPECT_EQ(engine::files::ReadAll(Persistent("top.txt")), "old top");

  // The same archive without the blocking entry. It meets the old files that the failed attempt
  // left in place, and this time both are replaced.
  WriteDownload(zip, {{InZip("save.txt"), "new save"}, {"top.txt", "new top"}});
  got = UnZip(*this, true);
  ASSERT_TRUE(got);
  EXPECT_TRUE(*got);
  EXPECT_EQ(engine::files::ReadAll(InSaves("save.txt")), "new save");
  EXPECT_EQ(engine::files::ReadAll(Persistent("top.txt")), "new top");
}

TEST_F(CloudTest, TheSaveFolderIsZippedAndTestedUnlessTheZipIsTooBig) {
  Start();
  ASSERT_TRUE(engine::files::WriteAtomic(InSaves("save.txt"), "a save"));
  // Zips the save folder and waits for the answer; it is used for a small folder and again for one
  // that is too big.
  auto zip = [&] {
    std::optional<bool> got;
    CosZipUtil::ZipData([&](bool ok) { got = ok; }, false);
    Run([&] { return got.has_value(); });
    return got;
  };
  auto got = zip();
  ASSERT_TRUE(got);
  EXPECT_TRUE(*got);
  const fs::path packed = fs::path(CosConst::putdataPath()) / CosConst::putdataFileName;
  EXPECT_TRUE(fs::exists(packed));
  // The folder the files are gathered in and the one the zip is tested in are both gone once the
  // answer is there.
  EXPECT_FALSE(fs::exists(fs::path(CosConst::putdataPath()) / "waitzipfolder"));
  EXPECT_FALSE(fs::exists(fs::path(CosConst::path()) / "testzip"));

  // Bytes that do not compress, beyond the limit.
  std::string noise(CosZipUtil::kMaxZipBytes + 4096, '\0');
  // A fixed seed gives the same bytes on every run. The unsigned product wraps at 32 bits and the
  // top eight bits are taken, as the low bits of such a generator repeat quickly. The first step
  // turns 12345 into 3554416254, which gives the byte 211.
  uint32_t x = 12345;
  for (auto& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  ASSERT_TRUE(engine::files::WriteAtomic(InSaves("big.bin"), noise));
  // The small save is still in the folder; the added noise alone takes the zip over the limit and
  // turns the answer to false.
  got = zip();
  ASSERT_TRUE(got);
  EXPECT_FALSE(*got);
}

// What the game zips of its folder is what its restore puts back, wherever the layout keeps the
// saves: the zip is made from the folder and restored into it as the cloud would hand it back.
TEST_F(CloudTest, ARestoreOfTheGamesOwnZipBringsTheSavesBack) {
  Start();
  ASSERT_TRUE(engine::files::WriteAtomic(InSaves("save.txt"), "the zipped save"));
  std::optional<bool> zipped;
  CosZipUtil::ZipData([&](bool ok) { zipped = ok; }, false);
  Run([&] { return zipped.has_value(); });
  ASSERT_TRUE(zipped && *zipped);
  const fs::path packed = fs::path(CosConst::putdataPath()) / CosConst::putdataFileName;
  const fs::path download = fs::path(CosConst::downlocalDir()) / CosConst::localFileName;
  fs::create_directories(download.parent_path());
  // Puts the game's own zip where a download would lie, so the restore below reads exactly what
  // was packed.
  fs::copy_file(packed, download, fs::copy_options::overwrite_existing);
  // Both changes come after the zip was made. The restore must undo the first and remove the
  // second file, which a plain copy over the folder would leave behind.
  ASSERT_TRUE(engine::files::WriteAtomic(InSaves("save.txt"), "a later save"));
  ASSERT_TRUE(engine::files::WriteAtomic(InSaves("new.txt"), "made after the zip"));

  const auto got = UnZip(*this, true);
  ASSERT_TRUE(got);
  EXPECT_TRUE(*got);
  EXPECT_EQ(engine::files::ReadAll(InSaves("save.txt")), "the zipped save");
  EXPECT_FALSE(fs::exists(InSaves("new.txt"))) << "the save folder is replaced whole";
}

TEST_F(CloudTest, NoLogLineCarriesAKeyATokenOrTheReply) {
  Start();
  phone().objectStorage().SetObject(kBucket, UserKey(), "record");
  engine::LogCapture log;
  ASSERT_TRUE(GetUser());
  CosMgr::Instance()->PutUser();
  // The download and the upload each ask for a key of their own, so two key requests mean that
  // both exchanges have gone out.
  StepUntil([&] {
    phone().objectStorage().WaitIdle();
    return KeyRequests().size() == 2;
  });
  // A few more steps, so that lines logged after the last exchange are captured too.
  Step(5);
  std::vector<std::string> secrets = {kKey, "SID-7f3a", "SKEY-91bc", "TOKEN-5e2d", kGoodReply};
  // The encrypted credential counts as a secret as well, and it is read from the requests since
  // each one carries its own.
  for (const auto& r : KeyRequests()) secrets.push_back(Json::parse(r.body)["credential"].get<std::string>());
  // With no lines captured, the loop below would pass without having checked anything.
  ASSERT_FALSE(log.Lines().empty());
  for (const auto& line : log.Lines())
    for (const auto& s : secrets) EXPECT_EQ(line.text.find(s), std::string::npos) << line.text;
}

}  // namespace

// ---- the loopback key peer of quorvan-services -------------------------------------------------

namespace {

// Asks the key peer's answer function directly, without a server, and hands it the current time as
// a number.
TEST(KeyPeerTest, IssuesCredentialsOnlyForAGoodProof) {
  quorvan::services::PeerOptions options;
  options.secrets = {{"identityFileKey", kKey}, {"cosCredentialPrefix", kPrefix}};
  // A fixed time makes the table independent of the clock: the times in the proofs are read
  // against this value.
  const int64_t now = 1'800'000'000;
  // Encrypts a proof the way the game does, so each case can spoil one part of the plain text and
  // keep the rest valid.
  auto proof = [](const std::string& plain) { return *Quorvan::Core::UserData::AesEncrypt_ECB(plain, kKey); };
  auto body = [](const std::string& action, const std::string& credential) {
    return nlohmann::ordered_json{{"action", action}, {"credential", credential}}.dump();
  };
  struct Case {
    const char* name;
    std::string body;
    int status;
    int errCode;
  };
  const std::string path = "other/data/p1";
  // A time 300 seconds ahead of now is accepted, while one 1000 seconds behind gives code 4. Code
  // 3 covers a wrong prefix, a time that is no number and a credential that can't be decrypted, 5
  // a missing or climbing path, and 2 an unknown action. Only a body that is not JSON changes the
  // HTTP status, to 400. The other key is also sixteen characters long, so its length is not what
  // fails.
  const std::vector<Case> cases = {
      {"good", body("get", proof(std::string(kPrefix) + ":1800000000:user")), 200, 0},
      {"good put", body("put", proof(std::string(kPrefix) + ":1800000300:" + path)), 200, 0},
      {"another prefix", body("get", proof("other:1800000000:user")), 200, 3},
      {"a stale time", body("get", proof(std::string(kPrefix) + ":1799999000:user")), 200, 4},
      {"no path", body("get", proof(std::string(kPrefix) + ":1800000000:")), 200, 5},
      {"a path stepping out", body("get", proof(std::string(kPrefix) + ":1800000000:../x")), 200, 5},
      {"not a number", body("get", proof(std::string(kPrefix) + ":18x:user")), 200, 3},
      {"not base64", body("get", "%%%"), 200, 3},
      {"another key",
       body("get", *Quorvan::Core::UserData::AesEncrypt_ECB("qvtest:1800000000:user", "fedcba9876543210")), 200, 3},
      {"unknown action", body("delete", proof(std::string(kPrefix) + ":1800000000:user")), 200, 2},
      {"not JSON", "credential=1", 400, 1},
  };
  for (const auto& c : cases) {
    const auto [status, text] = quorvan::services::AnswerTemporaryKey(c.body, options, now);
    EXPECT_EQ(status, c.status) << c.name;
    // Refusals are JSON too, even the one for a body that was not.
    const auto reply = Json::parse(text);
    EXPECT_EQ(reply["err_code"], c.errCode) << c.name;
    if (c.errCode == 0) {
      for (const char* m : {"secretid", "secretkey", "token"})
        EXPECT_FALSE(reply[m].get<std::string>().empty()) << c.name << " " << m;
      // A key that had already run out at the time of asking would be of no use to the game.
      EXPECT_GT(reply["expire_time"].get<int64_t>(), now);
    } else {
      // A refusal must not carry a token next to its error code.
      EXPECT_FALSE(reply.contains("token")) << c.name;
    }
  }
}

// A fixture without the scripted server of CloudTest, since the real key peer answers here.
class KeyPeerGameTest : public PlatformFixture {};

// Game and peer are run against each other, so a change to the credential or the reply on one side
// only fails here, even if the tests of each side still pass.
TEST_F(KeyPeerGameTest, TheGameAndTheKeyPeerAgreeOnTheWire) {
  quorvan::services::PeerOptions options;
  options.secrets = {{"identityFileKey", kKey}, {"cosCredentialPrefix", kPrefix}};
  quorvan::services::ServiceHost peers(options);
  peers.Register(quorvan::services::RegisterCosKeyPeer);
  peers.Start();
  MakeWorld();
  // The game takes its settings from the running peers, so it talks to them and not to a scripted
  // endpoint.
  UseSecrets(peers.settings().dump());
  Q_SDK::Tools::SetDeviceIdSource([] { return AnalyticsSdk::GetDeviceId(); });
  quorvan::singleton_kit::ForgetInstances<CosMgr>();
  CosMgr::Instance()->Init(CosProjectName::other, std::string(engine::DataLayout::kGame), CosRegionType::CN);
  // The bucket name comes from the same settings, so the object is stored where the manager will
  // look for it.
  const std::string bucket = peers.settings()["cosBucketCN"].get<std::string>();
  phone().objectStorage().SetObject(bucket, "user/" + Q_SDK::Tools::GetTkID() + ".txt", "from the cloud");
  std::optional<CosRet> got;
  CosMgr::Instance()->GetUser([&](const CosRet& r) { got = r; });
  ASSERT_TRUE(StepUntil([&] {
    // The storage has to finish its work before a step can bring the answer to the callback.
    phone().objectStorage().WaitIdle();
    return got.has_value();
  }));
  EXPECT_EQ(got->code, 0) << got->msg;
  EXPECT_EQ(engine::files::ReadAll(Quorvan::Core::UserData::FilePath()), "from the cloud");
  // This fixture has no TearDown of its own, so the manager bound to these peers is dropped by
  // hand.
  quorvan::singleton_kit::ForgetInstances<CosMgr>();
}

}  // namespace
