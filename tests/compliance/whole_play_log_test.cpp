// A whole scripted play on a TapTap phone against the service simulator's peers, with every
// log line kept (information lines too) and what the host and the peers print: consent, the
// cloud fetch, the real-name form, the minors' check, trusted time, chapter 1, a rewarded
// advert, a pause, a restart and a second installation restoring the identity from the cloud.
// No line, and no file of the data folder, may give the player's identity or the secrets away.
#include <iostream>

#include "compliance/auth_data.h"
#include "compliance/authentication_flow.h"
#include "compliance/pop_authentication.h"
#include "compliance/pop_nonage_tip.h"
#include "compliance/pop_permissions_request.h"
#include "engine/core/files.h"
#include "game/chapter_play.h"
#include "tests/compliance/peer_play_fixture.h"
#include "scenes/chapter1/m1_guide.h"

namespace {

namespace fs = std::filesystem;

// The final check is a plain substring search, so these values have to be distinctive enough not
// to turn up in a log by chance.
const std::string kLogName = "钱明远";
// The weighted sum is 239, and 239 mod 11 is 8, which stands for check character 4, so the number
// passes the rule. Its birth date, 19850612, makes the player an adult, as MinorsCheck expects.
const std::string kNumber = "110105198506122814";
const std::string kRealNameSecretKey = "8899aabbccddeeff0011223344556677";
const std::string kIdentityFileKey = "QvWholePlayKey16";
const std::string kCredentialPrefix = "qv-credential-7f3a";

// The steps run in table order in one test and build on each other: the first leaves the stored
// identity, the cloud record and pi_ that later steps and the final search use.
class WholePlayLogTest : public compliance_testing::PeerPlayFixture {
 protected:
  // Set in the constructor because the base SetUp starts the peers with a copy of secrets_; a
  // change made after that would not reach them.
  WholePlayLogTest() {
    secrets_ = Json{{"identityFileKey", kIdentityFileKey},     {"cosCredentialPrefix", kCredentialPrefix},
                    {"taptapClientId", "whole-play-client"},   {"realNameAppId", "a1b2c3d4e5f60718293a4b5c6d7e8f90"},
                    {"realNameSecretKey", kRealNameSecretKey}, {"realNameBizId", "1234567890"}};
    forceOpenLog_ = true;
  }
  void SetUp() override {
    PeerPlayFixture::SetUp();
    // The cloud lives in a folder of its own, outside dir_, so its records outlast WipeDataFolder.
    hostProfile_.objectStorageFolder = cloud_.path().string();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    capturing_ = true;
  }
  void TearDown() override {
    // Ends the capture even if the test stopped early, so its output is shown and the streams are
    // given back.
    Printed();
    quorvan::singleton_kit::ForgetInstances<M1Guide>();
    PeerPlayFixture::TearDown();
    // The switch is static and would otherwise stay on for the tests that follow.
    Log::SetForceOpenLog(false);
  }
  // What was printed since SetUp; printed again, so failures shown meanwhile are not lost.
  std::string Printed() {
    // A capture can be collected only once, so the flag guards it and later calls return the
    // stored text.
    if (capturing_) {
      capturing_ = false;
      printed_ = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
      std::cout << printed_;
    }
    return printed_;
  }
  std::string IdentityKey() const { return "user/" + Q_SDK::Tools::GetTkID() + ".txt"; }
  void KeepStorageSecrets() {
    if (auto c = phone().objectStorage().Credentials()) {
      storageSecrets_.push_back(c->secretKey);
      storageSecrets_.push_back(c->token);
    }
  }
  // A new installation on the same phone: the app's data is gone, the cloud record is not.
  void WipeDataFolder() {
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      const auto name = entry.path().filename();
      // secrets.json stays because the fixture writes it when the peers start, not in Boot, and
      // the next start still needs it to reach them.
      if (name != "assets" && name != "resources" && name != "secrets.json") fs::remove_all(entry.path());
    }
  }
  // Every file the game wrote into the data folder, with its path.
  std::vector<std::pair<fs::path, std::string>> DataFiles() const {
    std::vector<std::pair<fs::path, std::string>> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
      const auto relative = fs::relative(entry.path(), dir_.path());
      // The first path component decides: anything below assets or resources is skipped, while
      // secrets.json is kept in the list.
      const auto top = relative.begin()->string();
      if (top == "assets" || top == "resources" || !entry.is_regular_file()) continue;
      out.emplace_back(relative, engine::files::ReadAll(entry.path()).value_or(""));
    }
    return out;
  }
  void CheckDataFiles(const char* when) {
    SCOPED_TRACE(when);
    bool settings = false;
    for (const auto& [path, bytes] : DataFiles()) {
      settings |= path == engine::DataLayout::kSettings;
      EXPECT_EQ(bytes.find(kLogName), std::string::npos) << path;
      EXPECT_EQ(bytes.find(kNumber), std::string::npos) << path;
    }
    // These two expectations keep the search from passing on an empty folder. The settings and
    // secrets.json make two files, so more than two means that at least one save was searched.
    EXPECT_TRUE(settings) << "the settings file was looked at";
    EXPECT_GT(DataFiles().size(), 2u) << "save files beside the settings and the secrets";
  }

  // The steps of the play (public, for the table that runs them); each stops the play at the first one that cannot be
  // done.
 public:
  void FirstStartWithTheForm() {
    Boot();
    ASSERT_NE(Pop_PermissionsRequest::Instance(), nullptr) << "the consent pop-up";
    ASSERT_TRUE(Tap("Btn_Permissions"));
    ASSERT_TRUE(Play([] { return AuthData::IsGetCosUser(); })) << "the cloud fetch";
    ASSERT_TRUE(Play([&] { return TitleOpen() && Pop_Authentication::instance; })) << "the form";
    Type("Inpt_Name", kLogName);
    Type("Inpt_IDnumber", kNumber);
    ASSERT_TRUE(Tap("Btn_IDcheck"));
    ASSERT_TRUE(Play([] { return Authentication_Flow::isAuth(); })) << "verified after the polls";
    // Kept in the fixture because later steps reset the game's statics, and the final search needs
    // the value.
    pi_ = AuthData::GetPi();
    ASSERT_FALSE(pi_.empty());
    // The upload has to be complete before the play goes on, since SecondInstallation restores the
    // identity from this object.
    ASSERT_TRUE(Play([&] { return phone().objectStorage().Object(Bucket(), IdentityKey()).has_value(); }))
        << "the identity uploaded";
    KeepStorageSecrets();
  }
  void MinorsCheck() {
    bool allowed = false;
    Pop_NonageTip::IfNeedOpen(Authentication_Flow::RootTransform(), [&] { allowed = true; });
    // Waiting for either outcome lets a pop-up fail the next expectation at once instead of
    // running into Play's time limit.
    ASSERT_TRUE(Play([&] { return allowed || Pop_NonageTip::instance; }));
    EXPECT_TRUE(allowed) << "an adult plays on";
  }
  void TrustedTime() {
    ASSERT_TRUE(Play([] { return Q_SDK::GetServerTime::IsGetServerTime(); })) << "time from the peers";
  }
  void ChapterOne() {
    ASSERT_TRUE(Play([] { return !LogoTransition::m_LogoTransition; }));
    // The chapter's own progress lines go to standard output, so they are captured and searched
    // too.
    ChapterPlay play(
        world(), [this] { Step(); }, [](const std::string& line) { std::cout << line << "\n"; });
    ASSERT_TRUE(play.RunUntilPanel("M1_2_Hall")) << play.failedStep();
  }
  void RewardedAdvert() {
    AdManager* ads = AdManager::Instance();
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(Play([&] { return ads->IsRewardAdOk(Q_SDK::ADTYPE::A_Auto); })) << "an advert loaded";
    bool paid = false;
    // A callback with false leaves paid unset, so a refused reward fails when the wait below runs
    // out.
    ads->ShowRewardAd([&](bool ok) { paid = ok; }, Q_SDK::ADTYPE::A_Auto);
    ASSERT_TRUE(Play([&] { return paid; })) << "the reward paid";
  }
  void PauseAndResume() {
    world_->SetApplicationPaused(true);
    Step(5);
    world_->SetApplicationPaused(false);
    Step(5);
  }
  // Boot clears the statics and caches but not the folder, so being verified without a form shows
  // that the identity was read from disk.
  void RestartOnTheSameFolder() {
    Boot();
    ASSERT_TRUE(Play([&] { return TitleOpen(); }));
    EXPECT_EQ(Pop_PermissionsRequest::Instance(), nullptr);
    EXPECT_FALSE(Pop_Authentication::instance) << "the stored identity serves";
    ASSERT_TRUE(Play([] { return Authentication_Flow::isAuth(); }));
  }
  void SecondInstallation() {
    // The running game is taken down before its files are removed, so it cannot write into the
    // folder being wiped.
    world_.reset();
    testing_support::ResetGameStatics();
    WipeDataFolder();
    Boot();
    ASSERT_TRUE(Tap("Btn_Permissions"));
    ASSERT_TRUE(Play([] { return AuthData::IsGetCosUser(); })) << "the cloud fetch";
    ASSERT_TRUE(Play([&] { return engine::GameObject::Find("cardID") != nullptr; })) << "the restored identity";
    ASSERT_TRUE(Tap("Btn_Know"));
    ASSERT_TRUE(Play([] { return Authentication_Flow::isAuth(); }));
    // Nothing was typed since the wipe, so the name and number can only have come from the cloud
    // record.
    EXPECT_EQ(AuthData::GetName(), kLogName);
    EXPECT_EQ(AuthData::GetIDNumber(), kNumber);
    KeepStorageSecrets();
  }

 protected:
  testing_support::TempDir cloud_;
  engine::LogCapture log_;
  bool capturing_ = false;
  std::string printed_;
  std::string pi_;
  std::vector<std::string> storageSecrets_;
};

TEST_F(WholePlayLogTest, NoLineAndNoFileGivesTheIdentityOrTheSecretsAway) {
  struct PlayStep {
    const char* what;
    void (WholePlayLogTest::*run)();
    bool checkFiles;  // the data folder is looked at after this step
  };
  const PlayStep steps[] = {
      {"first start: consent, cloud fetch, form, pi, upload", &WholePlayLogTest::FirstStartWithTheForm, true},
      {"the minors' check", &WholePlayLogTest::MinorsCheck, false},
      {"trusted time", &WholePlayLogTest::TrustedTime, false},
      {"chapter 1", &WholePlayLogTest::ChapterOne, false},
      {"a rewarded advert", &WholePlayLogTest::RewardedAdvert, false},
      {"pause and resume", &WholePlayLogTest::PauseAndResume, false},
      {"restart on the same folder", &WholePlayLogTest::RestartOnTheSameFolder, true},
      {"a second installation", &WholePlayLogTest::SecondInstallation, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    (this->*step.run)();
    // A failed ASSERT only returns from the step's own method, so the loop has to stop here
    // itself. The searches below still run on whatever was played.
    if (HasFatalFailure()) break;
    if (step.checkFiles) CheckDataFiles(step.what);
  }
  CheckDataFiles("the end");
  // Closing the world before the lines are collected brings those logged during shutdown into the
  // search.
  world_.reset();

  std::vector<std::pair<const char*, std::string>> secrets = {
      {"the name", kLogName},
      {"the number", kNumber},
      {"its MD5", Q_SDK::Tools::md5(kNumber)},
      {"the real-name secret key", kRealNameSecretKey},
      {"the identity-file key", kIdentityFileKey},
      {"the credential prefix", kCredentialPrefix},
  };
  // Searching for an empty string matches at position 0 in every line, so a pi that was never
  // obtained is left out.
  if (!pi_.empty()) secrets.push_back({"the pi", pi_});
  for (const auto& s : storageSecrets_) secrets.push_back({"a storage secret", s});
  // One successful KeepStorageSecrets adds two values, the secret key and the token, so fewer than
  // two means that no credentials were searched for.
  EXPECT_GE(storageSecrets_.size(), 2u) << "the storage credentials were looked at";

  std::vector<std::string> lines;
  for (const auto& line : log_.Lines()) lines.push_back(line.text);
  const std::string printed = Printed();
  // This and the peer's answers below prove that both sources hold output; an empty log would pass
  // the search without showing anything.
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "==QSDK init1")) << "information lines are logged";
  for (const char* answer : {"check: in progress", "query: in progress", "query: verified"})
    EXPECT_NE(printed.find(answer), std::string::npos) << "the peer printed " << answer;
  for (const auto& [what, value] : secrets) {
    ASSERT_FALSE(value.empty()) << what;
    for (const auto& line : lines) EXPECT_EQ(line.find(value), std::string::npos) << what << " logged: " << line;
    EXPECT_EQ(printed.find(value), std::string::npos) << what << " printed";
  }
}

}  // namespace
