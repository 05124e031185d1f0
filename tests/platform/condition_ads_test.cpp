// Condition adverts and a rewarded offer on the started game, with the mediation network
// on the simulated SDK.
#include <functional>

#include "tests/platform/ad_fixture.h"
#include "gamedata/data_mgr.h"
#include "tests/support/game_fixture.h"

namespace {

using host::RewardOutcome;
using Q_SDK::ADTYPE;

// These tests run on a started game: Play() brings it to a state with an interstitial ready,
// Write() raises a condition key inside a frame, and the results are read from the SDK's list of
// ShowInterstitial calls and from the "_AD" flags in DataMgr. ConditionAdverts also calls SetUp()
// and TearDown() itself, so both must work several times within one test.
class GameAdsTest : public ui_testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    testing_support::ResetGameStatics();
  }
  void TearDown() override {
    GameFixture::TearDown();
    testing_support::ResetGameStatics();
  }
  // The game at the title with chapter 1's archives open and both placements loaded.
  void Play() {
    StartGame();
    OpenChapterArchives();
    // The interstitial is the later of the two placements to load. The mediation tests find it
    // still loading about 3.1 s after start-up and ready a second later, so a shorter wait here
    // would fail the check below.
    Advance(4);
    // A failed ASSERT leaves Play() but not the test that called it, so the music would not start
    // and the later checks would fail as well.
    ASSERT_TRUE(AdManager::Instance()->IsInterAdOk(ADTYPE::A_Auto));
    sound().PlayBGM(std::string("BGM_001"));
  }
  host::MediationSdk& sdk() { return host::Host::Of(world()).mediation(); }
  SoundManager& sound() { return *SoundManager::Instance(); }
  bool MusicPlays() { return sound().m_ASBGM->isPlaying(); }
  size_t Interstitials() { return sdk().CallsTo("ShowInterstitial").size(); }
  // The key written as the game writes it, inside a frame.
  void Write(const std::string& key) {
    Q_SDK::DelayCallAction::Instance()->NextFrame([key] { DataMgr::SaveDo(key); });
    // One frame runs the queued write, and the second gives the SDK's answer a frame in which to
    // reach the game.
    Step(2);
  }
};

TEST_F(GameAdsTest, ConditionAdverts) {
  struct Case {
    const char* what;
    std::function<void()> play;
    size_t shows;
    std::vector<std::string> recorded;
    std::vector<std::string> notRecorded;
  };
  const Case cases[] = {
      {"the same key twice: one advert",
       [this] {
         Write("M1_Tiles");
         // Seven seconds is longer than the 6 s spacing, so the spacing cannot be what keeps the
         // count at one.
         Advance(7);
         Write("M1_Tiles");
       },
       1,
       {"M1_Tiles_AD"},
       {}},
      {"no interstitial ready: nothing recorded, a later write shows it",
       [this] {
         host::Host::Of(world()).UpdateProfile([](host::HostProfile& p) { p.SetNetwork(false); });
         Write("M1_Tiles");
         // The flag follows a show, not a write. Because it is still unset here, the second write
         // of the same key can bring up the advert.
         EXPECT_FALSE(DataMgr::IsDo("M1_Tiles_AD"));
         host::Host::Of(world()).UpdateProfile([](host::HostProfile& p) { p.SetNetwork(true); });
         Write("M1_Tiles");
       },
       1,
       {"M1_Tiles_AD"},
       {}},
      {"two listed keys fewer than 6 s apart: the second is not ready",
       [this] {
         Write("M1_Tiles");
         Advance(3);
         Write("First_M2");
       },
       1,
       {"M1_Tiles_AD"},
       {"First_M2_AD"}},
      {"DeleteData is listed: recorded in the open archive",
       [this] {
         // This case asks ShowAdManager directly instead of writing a key through DataMgr, yet its
         // flag is read back in the same way.
         Step();
         ShowAdManager::Instance()->ShowAd("DeleteData");
         Step(2);
       },
       1,
       {"DeleteData_AD"},
       {}},
      {"a key the table does not list", [this] { Write("1_NotListed"); }, 0, {}, {"1_NotListed_AD"}},
      {"the edition without condition adverts",
       [this] {
         // The same key shows an advert in the first case, so the edition flag alone accounts for
         // the zero.
         Q_SDK::Platform::IsVmr = true;
         Write("M1_Tiles");
       },
       0,
       {},
       {"M1_Tiles_AD"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Play();
    c.play();
    // The count is absolute, not a difference, which works because each case starts with a new
    // SDK.
    EXPECT_EQ(Interstitials(), c.shows);
    for (const auto& key : c.recorded) EXPECT_TRUE(DataMgr::IsDo(key)) << key;
    for (const auto& key : c.notRecorded) EXPECT_FALSE(DataMgr::IsDo(key)) << key;
    // The next case on a fresh phone and data folder.
    TearDown();
    // Only the contents go, since the next SetUp() uses the same directory. The game is torn down
    // first so that it is no longer running on these files.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove_all(entry);
    // This also runs after the last case, so the framework's own TearDown() finds a fixture that
    // is set up.
    SetUp();
  }
}

TEST_F(GameAdsTest, TheMusicPausesForTheInterstitialAndPlaysAgainAfterItsClose) {
  Play();
  ASSERT_TRUE(MusicPlays());
  // The first music check must sit inside the frame, straight after the write. By the time Step(3)
  // returns, the close has already resumed the music.
  Q_SDK::DelayCallAction::Instance()->NextFrame([this] {
    DataMgr::SaveDo("WatchChat2_lighton");
    EXPECT_FALSE(MusicPlays()) << "paused for the advert";
  });
  Step(3);
  EXPECT_EQ(Interstitials(), 1u);
  EXPECT_TRUE(MusicPlays()) << "the close resumed it";
}

TEST_F(GameAdsTest, WithNoCloseTheFlagIsRecordedAndTheMusicStaysPaused) {
  Play();
  // With no answer scripted there is no close, which separates the two effects: the flag needs
  // only the show, the music needs the close.
  sdk().ScriptInterstitial(RewardOutcome::NoAnswer);
  Write("WatchChat2_lighton");
  Step(5);
  EXPECT_EQ(Interstitials(), 1u);
  EXPECT_TRUE(DataMgr::IsDo("WatchChat2_lighton_AD"));
  EXPECT_FALSE(MusicPlays());
}

// The common dialog's rewarded offer, as the façade sees it: asked for A_Auto inside a
// frame, it pays in the frame after the SDK's reward, and the music plays again after the
// close.
TEST_F(GameAdsTest, ARewardedOfferPaysAFrameAfterTheRewardAndTheMusicComesBack) {
  Play();
  const int gold = DataMgr::Gold();
  int64_t offerFrame = 0, paidFrame = 0;
  Q_SDK::DelayCallAction::Instance()->NextFrame([&] {
    AdManager* ads = AdManager::Instance();
    // A failed ASSERT only leaves this lambda. offerFrame then stays 0, and the check after the
    // first Step() stops the test.
    ASSERT_TRUE(ads->IsRewardAdOk(ADTYPE::A_Auto));
    offerFrame = world().time().frameCount;
    sound().PauseBGM();
    ads->ShowRewardAd(
        [&](bool ok) {
          if (!ok) return;
          DataMgr::SetGold(DataMgr::Gold() + 20);
          paidFrame = world().time().frameCount;
        },
        ADTYPE::A_Auto);
  });
  Step();  // the offer's frame: the SDK rewards and closes before it ends
  ASSERT_NE(offerFrame, 0);
  EXPECT_EQ(DataMgr::Gold(), gold);
  EXPECT_FALSE(MusicPlays());
  Step();
  EXPECT_EQ(DataMgr::Gold(), gold + 20);
  EXPECT_EQ(paidFrame, offerFrame + 1);
  EXPECT_TRUE(MusicPlays());
}

class ShowAdTableTest : public ad_testing::AdFixture {
 protected:
  void SetUp() override {
    AdFixture::SetUp();
    Start();
  }
};

TEST_F(ShowAdTableTest, TheTableKeepsTheFirstRowOfAConditionAndAMissingTableHasNoRows) {
  ShowAdManager* m = ShowAdManager::Instance();
  ASSERT_NE(m, nullptr);
  m->ShowAd("M1_Tiles");  // before Init: nothing, no failure
  EXPECT_EQ(m->GetPlayState("M1_Tiles"), -1);
  engine::LogCapture log;
  // Condition A tells the first row (3) from the second (4), the empty condition cannot be looked
  // up, and B's 0 differs from the -1 given for an unknown condition. All four rows stay in
  // showAdData, whatever the lookup leaves out.
  const std::string_view table = R"({"showAdData": [{"ID": 1, "condition": "A", "isPay": 3},
      {"ID": 2, "condition": "A", "isPay": 4}, {"ID": 3, "condition": "", "isPay": 5}, {"ID": 4, "condition": "B", "isPay": 0}]})";
  m->InitFromText(&table);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Warning, "ShowAdManager: the table ShowAdData lists the condition A twice"));
  EXPECT_EQ(m->GetPlayState("A"), 3);
  EXPECT_EQ(m->GetShowAdInfoByID("A")->ID, 1);
  EXPECT_EQ(m->GetPlayState("B"), 0);
  EXPECT_EQ(m->GetShowAdInfoByID(""), nullptr);
  EXPECT_EQ(m->m_ShowAdData->showAdData.size(), 4u);
  // A null text stands for a missing table. The manager still counts as initialised, but the rows
  // of the earlier table are gone.
  m->InitFromText(nullptr);
  EXPECT_TRUE(log.HasFault(FaultKind::Content, "ShowAdManager", "ShowAdData is missing"));
  EXPECT_TRUE(m->isInit());
  EXPECT_EQ(m->GetShowAdInfoByID("A"), nullptr);
  m->ShowAd("A");
}

}  // namespace
