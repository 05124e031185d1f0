// The started game: the title's start button, the opening's pages, the film and the panel
// transition lead into chapter 1's first panel; a restart on that folder resumes there.
#include "engine/ui/test_driver.h"
#include "gamedata/data_mgr.h"
#include "scenes/mission_base.h"
#include "tests/support/game_fixture.h"
#include "ui/skip_anim_mgr.h"

namespace {

using ui_testing::GameFixture;

class ChapterStartTest : public GameFixture {
 protected:
  MissionBase* Now() { return MissionManager::Instance()->m_MissionNow.Get(); }
  bool WindowOpen(WindowName name) {
    WindowBase* w = WindowManager::Instance()->FindWindow(name);
    return w && w->gameObject()->activeInHierarchy();
  }
  // Runs frames until `done` holds, up to `seconds` of game time.
  template <class F>
  bool RunUntil(F done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Step();
    return done();
  }
  void Restart() {
    quorvan::singleton_kit::ForgetInstances<PopMgr>();
    quorvan::singleton_kit::ForgetInstances<PanelMgr>();
    world_.reset();
    testing_support::ResetGameStatics();
    DataMgr::IsReView = false;
    StartGame();
  }
};

TEST_F(ChapterStartTest, StartButtonPagesAndFilmLeadToTheFirstPanelAndARestartResumesThere) {
  StartGame();
  engine::UiTestDriver input(world());
  ASSERT_TRUE(input.TapOn("Btn_Start"));
  ASSERT_TRUE(RunUntil([&] { return WindowOpen(WindowName::Window_Transitions); }, 5)) << "no opening transition";
  EXPECT_FALSE(WindowOpen(WindowName::Window_Start)) << "the title closed behind the cover";
  ASSERT_TRUE(Now() && Now()->m_MissionName == MissionName::Mission1);
  // The pages: a tap counts only after the 3 s uncovering; each tap types one page, a tap
  // while typing completes it, and the tap after the last page ends the opening.
  Advance(3.2);
  int taps = 0;
  while (WindowOpen(WindowName::Window_Transitions) && taps < 20) {
    input.TapOn("ClickArea");
    Advance(0.2);
    ++taps;
  }
  ASSERT_FALSE(WindowOpen(WindowName::Window_Transitions)) << "the pages never ended";
  EXPECT_GE(taps, 3);
  // The film plays behind the skip layer and ends by its own event; then the panel transition.
  SkipAnimMgr* skip = root().m_SkipAnimMgr.Get();
  ASSERT_TRUE(RunUntil([&] { return skip->gameObject()->activeSelf(); }, 2));
  ASSERT_TRUE(RunUntil([&] { return DataMgr::IsDo("M1_StartAnim"); }, 8)) << "the film did not end";
  ASSERT_TRUE(RunUntil([&] { return Now()->m_CurrentPanel && Now()->m_CurrentPanel->IsOpen; }, 5));
  Advance(2.5);
  PanelBase* first = Now()->m_CurrentPanel.Get();
  EXPECT_EQ(first->name(), "M1_1_Study");
  ASSERT_FALSE(PanelMgr::Instance()->m_PanelStacks.empty());
  EXPECT_TRUE(PanelMgr::Instance()->m_PanelStacks.back() == engine::Ref<PanelBase>(first));
  EXPECT_TRUE(DataMgr::IsDo("First_M1"));
  EXPECT_FALSE(skip->gameObject()->activeSelf());
  EXPECT_FALSE(root().m_Transition->gameObject()->activeSelf()) << "the cover is lifted";
  EXPECT_EQ(DataMgr::ExitSceneName(), "M1_1_Study");

  // A restart on the same folder resumes at that panel without the film.
  Restart();
  engine::UiTestDriver again(world());
  ASSERT_TRUE(again.TapOn("Btn_Start"));
  ASSERT_TRUE(RunUntil([&] { return Now() && Now()->m_CurrentPanel && Now()->m_CurrentPanel->IsOpen; }, 5));
  EXPECT_EQ(Now()->m_CurrentPanel->name(), "M1_1_Study");
  EXPECT_FALSE(WindowOpen(WindowName::Window_Transitions));
  EXPECT_FALSE(root().m_SkipAnimMgr->gameObject()->activeSelf()) << "no film on a resume";
  Advance(1);
  EXPECT_FALSE(root().m_Transition->gameObject()->activeSelf());
}

}  // namespace
