#pragma once
// The started game with the common dialog at hand: taps on the dialog's buttons, the sounds
// played, the texts as the language table gives them, and a main window with a gold counter.
#include <functional>
#include <string>

#include "engine/media/audio.h"
#include "engine/ui/test_driver.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "host/host.h"
#include "menus/window_cw.h"
#include "platform/ads/ad_manager.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "scenes/window_main.h"
#include "ui/panel_base.h"
#include "tests/support/game_fixture.h"

namespace menus_testing {

class MenusFixture : public ui_testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // No advert fills until a test asks for one.
    hostProfile_.answers.advertsReady = false;
    // The tests send the network's reward reports themselves.
    hostProfile_.answers.rewardedVideo = host::RewardOutcome::NoAnswer;
    GameDataManager::ResetStatics();  // no chapter archives left open by an earlier case
    StartGame();
    audio().ClearLog();
  }
  // The phone's advert network fills again; the next load makes a rewarded video ready.
  void SetRewardReady() {
    host::Host::Of(world()).UpdateProfile([](host::HostProfile& p) { p.answers.advertsReady = true; });
    for (int i = 0; i < 100 && !AdManager::Instance()->IsRewardAdOk(Q_SDK::ADTYPE::A_Auto); ++i) Advance(0.1);
    ASSERT_TRUE(AdManager::Instance()->IsRewardAdOk(Q_SDK::ADTYPE::A_Auto)) << "no rewarded video loaded";
  }

  engine::AudioSystem& audio() { return world().Service<engine::AudioSystem>(); }
  size_t Plays(const std::string& clip) {
    return audio().Count(engine::AudioAction::Play, clip) + audio().Count(engine::AudioAction::PlayOneShot, clip);
  }
  static std::string T(const std::string& id) { return LanguageManager::GetText1(id); }
  static std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }

  bool Shown(WindowName name) {
    WindowBase* window = WindowManager::Instance()->FindWindow(name);
    return window && window->gameObject()->activeInHierarchy();
  }
  // Runs until `done` holds, up to `seconds` of game time, looking every 0.1 s.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += 0.1) {
      if (done()) return true;
      Advance(0.1);
    }
    return done();
  }
  // The open chapter's current panel once it is open.
  PanelBase* OpenPanel() {
    MissionManager* missions = MissionManager::Instance();
    MissionBase* now = missions ? missions->m_MissionNow.Get() : nullptr;
    PanelBase* panel = now ? now->m_CurrentPanel.Get() : nullptr;
    return panel && panel->IsOpen ? panel : nullptr;
  }

  // A tap on the named button, as a finger gives it.
  bool Tap(const std::string& name) { return engine::UiTestDriver(world()).TapOn(name); }

  Window_CW* Dialog() {
    auto* wm = WindowManager::Instance();
    return wm ? dynamic_cast<Window_CW*>(wm->FindWindow(WindowName::Window_CW)) : nullptr;
  }
  bool DialogShown() {
    Window_CW* cw = Dialog();
    return cw && cw->gameObject()->activeInHierarchy();
  }
  std::string Body() { return Dialog()->m_CWContent->text; }

  // The main window, with a gold counter of its own.
  Window_Main* OpenMainWindow() {
    auto* main = WindowManager::Instance()->OpenWindow<Window_Main>(WindowName::Window_Main);
    if (!main) return nullptr;
    engine::GameObject* counter = Element("GoldNum", main->gameObject()->transform());
    main->m_GoldNum = counter->AddComponent<engine::Text>();
    main->m_GoldNum->text = "-";
    return main;
  }
};

}  // namespace menus_testing
