#pragma once
// The started game with helpers for chapters: open one, run to a condition, find windows.
#include <string>

#include "engine/core/log.h"
#include "engine/ui/test_driver.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "menus/window_start.h"
#include "menus/window_cw.h"
#include "phone/window_phone.h"
#include "scenes/mission_base.h"
#include "scenes/mission_scene_base.h"
#include "scenes/window_main.h"
#include "tests/support/game_fixture.h"
#include "ui/skip_anim_mgr.h"
#include "ui/ui_links.h"

namespace scenes_testing {

class ChapterFixture : public ui_testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    DataMgr::IsReView = false;
    UiLinks::Reset();
  }
  void TearDown() override {
    GameFixture::TearDown();
    DataMgr::IsReView = false;
    UiLinks::Reset();
  }

  MissionManager& missions() { return *MissionManager::Instance(); }
  MissionBase* Now() { return missions().m_MissionNow.Get(); }
  bool WindowOpen(WindowName name) {
    WindowBase* w = WindowManager::Instance()->FindWindow(name);
    return w && w->gameObject()->activeInHierarchy();
  }
  bool Covered() { return root().m_Transition->gameObject()->activeSelf(); }
  // Runs frames until `done` holds, up to `seconds` of game time.
  template <class F>
  bool RunUntil(F done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Step();
    return done();
  }
  // Opens the chapter resuming at `exitScene` (no opening), the main window first, as the
  // title's start does.
  void ResumeChapter(int chapter, const std::string& exitScene) {
    Window_Start::CloseWindow();
    GameDataManager::GetMissionDatas(chapter);
    DataMgr::SetNowChapter(chapter);
    DataMgr::SetExitSceneName(exitScene);
    missions().OpenMission(static_cast<MissionName>(chapter), [] { Window_Main::OpenWindow(); });
    ASSERT_TRUE(RunUntil([&] { return Now() != nullptr; }, 3)) << "chapter " << chapter << " did not open";
    Advance(1);
  }
  PanelBase* Panel(const std::string& name) { return MissionManagerEx::Instance()->GetPanel(name); }
};

}  // namespace scenes_testing
