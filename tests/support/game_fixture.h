#pragma once
// The game started on the built content and a simulated phone, up to the title window: the
// real interface root under the game manager, the window manager, the sound player and the
// loaded start-up bundles.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "compliance/authentication_flow.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_format.h"
#include "engine/ui/ui.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/log.h"
#include "foundation/tools.h"
#include "game/game_manager.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "host/host.h"
#include "menus/window_start.h"
#include "phone/phone_setting.h"
#include "phone/window_chat.h"
#include "platform/ads/ad_manager.h"
#include "platform/ads/top_on.h"
#include "platform/qsdk.h"
#include "platform/time/get_server_time.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "tests/support/game_state.h"
#include "tests/support/temp_world.h"
#include "ui/logo_transition.h"
#include "ui/panel_base.h"
#include "ui/pop_mgr.h"
#include "ui/sound_manager.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

namespace ui_testing {

namespace fs = std::filesystem;

class GameFixture : public ::testing::Test {
 protected:
  // The simulated phone the next StartGame runs on.
  host::HostProfile hostProfile_;
  // Frames between the world's self-checks (1: every frame); false `validate_` leaves them out,
  // as the program does.
  int validateEvery_ = 1;
  bool validate_ = true;
  // Whether the next StartGame takes the device's time as agreed by the time sources.
  bool agreeTime_ = true;
  // Whether the next StartGame marks chapter 1's tutorial done, as the title's skip does, so
  // tests that are not about it tap the chapter without its mask.
  bool tutorialDone_ = true;

  void SetUp() override {
    fs::copy(QUORVAN_TEST_ASSET_DIR, dir_.path() / "assets", fs::copy_options::recursive);
    fs::copy(QUORVAN_TEST_RESOURCES_DIR, dir_.path() / "resources", fs::copy_options::recursive);
    testing_support::ResetGameStatics();
  }
  void TearDown() override {
    testing_support::ResetGameStatics();  // the managers first, while their world stands
    world_.reset();
    testing_support::ResetGameStatics();
  }

  // A bundle of templates in the copied asset folder, for the chapter's own templates.
  void PackTemplates(const std::string& bundle, const std::vector<std::pair<std::string, std::string>>& templates) {
    std::vector<testing_support::BundleItem> items;
    for (const auto& [name, body] : templates) items.push_back({name, "template", body});
    ASSERT_TRUE(testing_support::PackBundle(dir_.path(), bundle, items));
  }

  // Starts the game on a phone of that screen and runs it to the title window.
  void StartGame(int screenWidth = 1080, int screenHeight = 2340) {
    engine::WorldOptions options = testing_support::OptionsFor(dir_.path());
    options.validateEvery = validateEvery_;
    options.validateEachFrame = validate_;
    world_ = std::make_unique<engine::World>(options);
    host::Host::Install(*world_, hostProfile_);
    world_->facts().screenWidth = screenWidth;
    world_->facts().screenHeight = screenHeight;
    engine::AssetBundle::InstallAssetResolver();
    GameManager::RegisterSceneHooks(*world_);
    world_->LoadFirstScene(GameManager::BuildFirstScene);
    for (int i = 0; i < 600 && !TitleOpen(); ++i) Step();
    ASSERT_TRUE(TitleOpen()) << "the game did not reach the title window";
    // No time sources answer in tests: the device's clock stands for the agreed time.
    if (agreeTime_) Q_SDK::GetServerTime::SetGetTime();
    if (tutorialDone_)
      if (auto* title = WindowManager::Instance()->GetWindow<Window_Start>(WindowName::Window_Start))
        title->SkipGuide();
    // The logo screen fades out over the title.
    for (int i = 0; i < 600 && LogoTransition::m_LogoTransition; ++i) Step();
    quorvan::singleton_kit::ForgetInstances<PopMgr>();
    quorvan::singleton_kit::ForgetInstances<PanelMgr>();
  }
  // Ends the running game and starts it again on the same data folder, as a player closing
  // and reopening the app would.
  void Restart(int screenWidth = 1080, int screenHeight = 2340) {
    testing_support::ResetGameStatics();
    world_.reset();
    testing_support::ResetGameStatics();
    DataMgr::IsReView = false;
    StartGame(screenWidth, screenHeight);
  }
  bool TitleOpen() {
    auto* wm = WindowManager::Instance();
    return wm && wm->FindWindow(WindowName::Window_Start) != nullptr;
  }
  // Loads a bundle of the copied asset folder and waits for it.
  void LoadBundle(const std::string& name) {
    bool done = false, failed = false;
    AssetBundleManager::Instance()->LoadAssetBundleAsync(
        std::vector<std::string>{name}, [&] { done = true; }, [&] { failed = true; });
    for (int i = 0; i < 200 && !done && !failed; ++i) Step();
    ASSERT_TRUE(done) << "bundle " << name << " did not load";
  }
  // Opens the archives of chapter 1, so saved keys are kept.
  void OpenChapterArchives(int chapter = 1) { GameDataManager::GetMissionDatas(chapter); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      engine::WorkerPool::Instance().WaitIdle();
      world_->Step();
    }
  }
  void Advance(double seconds) { Step(static_cast<int>(seconds / engine::World::kDefaultStep + 0.5)); }

  engine::World& world() { return *world_; }
  UIRoot& root() { return *UIRoot::Instance(); }
  engine::RectTransform* Layer(Depth d) { return root().m_WindowPanels[static_cast<size_t>(d)].Get(); }

  // A plain interface element under `parent`.
  static engine::GameObject* Element(const std::string& name, engine::Transform* parent,
                                     engine::Vector2 size = {100, 100}) {
    auto* go = engine::GameObject::Create(name, parent ? parent->gameObject() : nullptr);
    engine::RectTransform::Of(go)->SetSizeDelta(size);
    return go;
  }

  // A chapter-1 root of the test's own under the interface root, with one panel that is the
  // current one; the root is the open chapter. Returns the root, the panel in `panel`.
  engine::GameObject* MakeChapterRoot(PanelBase*& panel) {
    engine::GameObject* chapter = Element("Mission1", root().m_MissionPanel.Get(), {640, 1136});
    auto* mission = chapter->AddComponent<MissionBase>();
    engine::GameObject* panelGo = Element("MainPanel", chapter->transform());
    panel = panelGo->AddComponent<PanelBase>();
    panel->m_Touch = panelGo->AddComponent<engine::Canvas>();
    mission->m_CurrentPanel = panel;
    MissionManager::Instance()->m_MissionNow = mission;
    return chapter;
  }

  testing_support::TempDir dir_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace ui_testing
