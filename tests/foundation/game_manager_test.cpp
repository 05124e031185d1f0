// The start-up sequence against the built content and a simulated phone.
#include <gtest/gtest.h>

#include <filesystem>

#include "compliance/authentication_flow.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_format.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/tools.h"
#include "game/game_manager.h"
#include "host/host.h"
#include "platform/qsdk.h"
#include "tests/support/game_state.h"
#include "tests/support/temp_world.h"
#include "ui/logo_transition.h"
#include "ui/window_manager.h"

namespace {

namespace fs = std::filesystem;

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The built bundles and resources, copied so a test may break them.
    fs::copy(QUORVAN_TEST_ASSET_DIR, dir_.path() / "assets", fs::copy_options::recursive);
    fs::copy(QUORVAN_TEST_RESOURCES_DIR, dir_.path() / "resources", fs::copy_options::recursive);
    testing_support::ResetGameStatics();
  }
  void TearDown() override {
    testing_support::ResetGameStatics();
    world_.reset();
    testing_support::ResetGameStatics();
  }
  void SetChannel(const std::string& channel) {
    engine::files::WriteAtomic(dir_.path() / "resources" / "QSDK" / "QSDKSetting.json",
                               R"({"channelName": ")" + channel + R"("})");
  }
  void Start(std::string installedChannel = "GooglePlay") {
    world_ = std::make_unique<engine::World>(testing_support::OptionsFor(dir_.path()));
    host::HostProfile profile;
    profile.channel = std::move(installedChannel);
    host::Host::Install(*world_, profile);
    engine::AssetBundle::InstallAssetResolver();
    Q_SDK::QSDKSetting::Create(true);
    GameManager::RegisterSceneHooks(*world_);
    world_->LoadFirstScene(GameManager::BuildFirstScene);
  }
  // Frames, with background loads finished before each.
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += engine::World::kDefaultStep) {
      engine::WorkerPool::Instance().WaitIdle();
      world_->Step();
    }
  }
  // The start-up bundle "prefabs" out of the asset folder, and back.
  void HidePrefabs() { fs::rename(dir_.path() / "assets" / "Android" / "prefabs", dir_.path() / "prefabs.aside"); }
  void PutPrefabsBack() { fs::rename(dir_.path() / "prefabs.aside", dir_.path() / "assets" / "Android" / "prefabs"); }
  bool TitleOpen() {
    auto* wm = WindowManager::Instance();
    return wm && wm->GetWindow(WindowName::Window_Start) != nullptr;
  }

  testing_support::TempDir dir_;
  std::unique_ptr<engine::World> world_;
};

TEST_F(StartupTest, ReachesTheTitleWindowWithInitRunOnceAndTheLogoGone) {
  Start();
  Run(6);
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->initRuns(), 1);
  EXPECT_EQ(gm->initCount, 2);
  EXPECT_TRUE(TitleOpen());
  EXPECT_FALSE(LogoTransition::m_LogoTransition);
  EXPECT_EQ(QSDK::InitWorkCount(), 1) << "three calls of QSDK::Init, one does the work";
  EXPECT_TRUE(fs::is_directory(engine::DataLayout::In(dir_.path(), engine::DataLayout::kSaves)));
}

TEST_F(StartupTest, GateBuildsTheGameAtTheSecondArrivalInEitherOrder) {
  Start();
  GameManager* gm = GameManager::Instance();
  for (bool logoFirst : {true, false}) {
    SCOPED_TRACE(logoFirst ? "logo first" : "bundles first");
    gm->initCount = 0;
    const int before = gm->initRuns();
    gm->CheckInit();
    EXPECT_EQ(gm->initRuns(), before);
    gm->CheckInit();
    EXPECT_EQ(gm->initRuns(), before + 1);
    gm->CheckInit();
    EXPECT_EQ(gm->initRuns(), before + 1) << "later arrivals do nothing";
  }
}

TEST_F(StartupTest, GooglePlaySkipsTheConsentFlowOtherChannelsRunIt) {
  // The installed build's channel wins over the resource's; without one the resource decides.
  struct Case {
    const char* resource;
    const char* installed;
    bool consent;
  } cases[] = {
      {"TapTap", "GooglePlay", false}, {"GooglePlay", "TapTap", true}, {"GooglePlay", "", false}, {"TapTap", "", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.resource) + " / " + c.installed);
    world_.reset();
    Authentication_Flow::ResetStatics();
    QSDK::ResetStatics();
    Q_SDK::Tools::ResetCaches();
    SetChannel(c.resource);
    Start(c.installed);
    EXPECT_EQ(Authentication_Flow::IsInit(), c.consent);
  }
}

TEST_F(StartupTest, OffAndroidNothingStartsAfterTheCloudSetUp) {
  world_ = std::make_unique<engine::World>(testing_support::OptionsFor(dir_.path()));
  world_->LoadFirstScene(GameManager::BuildFirstScene);
  Run(6);
  EXPECT_FALSE(TitleOpen());
  EXPECT_FALSE(LogoTransition::m_LogoTransition);
}

TEST_F(StartupTest, FailedStartupBundleAsksThePlayerAndRetries) {
  HidePrefabs();
  engine::LogCapture log;
  Start();
  Run(4);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "==初始加载AB失败！"));
  EXPECT_FALSE(TitleOpen());
  ASSERT_TRUE(QSDK::OnAlertCallBack) << "the alert waits for its button";
  PutPrefabsBack();
  QSDK::AlertCallBack("1");  // "确定"
  Run(2);
  EXPECT_TRUE(TitleOpen());
  EXPECT_EQ(GameManager::Instance()->initRuns(), 1);
}

// A phone that answers the alert at once, and a bundle that stays missing: the tries come a
// second apart, not one a frame.
TEST_F(StartupTest, AStartupBundleThatStaysMissingIsTriedAgainASecondAfterTheLastTry) {
  HidePrefabs();
  engine::LogCapture log;
  Start();
  auto pressAtOnce = [&](double seconds) {
    for (double t = 0; t < seconds; t += engine::World::kDefaultStep) {
      if (QSDK::OnAlertCallBack) QSDK::AlertCallBack("1");
      Run(engine::World::kDefaultStep);
    }
  };
  pressAtOnce(10);
  size_t tries = 0;
  for (const auto& line : log.Texts(engine::LogLevel::Error)) tries += line == "==初始加载AB失败！";
  // About one a second over ten seconds (six hundred frames).
  EXPECT_GE(tries, 5u);
  EXPECT_LE(tries, 11u);
  PutPrefabsBack();
  pressAtOnce(3);
  EXPECT_TRUE(TitleOpen()) << "the bundle back, the next try finds it";
}

TEST_F(StartupTest, DuplicateTableKeyStopsStartUpOnTheLogoWithoutACrash) {
  const fs::path tables = dir_.path() / "gamedatas-src";
  fs::copy(fs::path(QUORVAN_TEST_CONTENT_DIR) / "bundles" / "gamedatas", tables, fs::copy_options::recursive);
  auto doc = engine::Json::parse(engine::files::ReadAll(tables / "tables" / "BagItem.json").value());
  auto& rows = doc.begin().value();
  rows.push_back(rows.front());
  ASSERT_TRUE(engine::files::WriteAtomic(tables / "tables" / "BagItem.json", doc.dump()));
  ASSERT_TRUE(testing_support::PackBundleFolder(tables, dir_.path(), "gamedatas"));
  engine::LogCapture log;
  Start();
  Run(6);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "start-up stopped"));
  EXPECT_FALSE(TitleOpen());
  EXPECT_TRUE(LogoTransition::m_LogoTransition) << "the player stays on the logo";
}

}  // namespace
