// A scripted headless play through the title: start opens chapter 1 and plays its opening
// into the first panel, progress is made, and back at the title start continues the same
// chapter at that panel with its progress.
#include "tests/menus/menus_fixture.h"

#include <functional>

#include "game/chapter_play.h"
#include "game/game_manager.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "ui/panel_base.h"

namespace {

using menus_testing::MenusFixture;

using TitlePlayTest = MenusFixture;

TEST_F(TitlePlayTest, StartOpensChapterOneAndBackAtTheTitleStartContinuesIt) {
  ASSERT_EQ(DataMgr::NowChapter(), 1);
  ASSERT_TRUE(Tap("Btn_Start"));
  ASSERT_TRUE(RunUntil([&] { return Shown(WindowName::Window_Transitions); }, 5)) << "no opening";
  EXPECT_FALSE(Shown(WindowName::Window_Start));
  EXPECT_EQ(GameDataManager::MissionFileName(), "Mission1");
  ChapterPlay walk(
      world(), [this] { Step(); }, [](const std::string&) {});
  ASSERT_TRUE(walk.IntoTheChapter()) << walk.failedStep();
  const std::string first = OpenPanel()->name();
  DataMgr::SaveDo("M1_PlayedStep");

  GameManager::Instance()->BackToStart();
  Advance(1.0);
  ASSERT_TRUE(Shown(WindowName::Window_Start));
  EXPECT_EQ(DataMgr::NowChapter(), 1);
  ASSERT_TRUE(Tap("Btn_Start"));
  ASSERT_TRUE(RunUntil([&] { return OpenPanel() != nullptr; }, 8));
  EXPECT_FALSE(Shown(WindowName::Window_Start));
  EXPECT_FALSE(Shown(WindowName::Window_Transitions)) << "a resume plays no opening";
  EXPECT_EQ(OpenPanel()->name(), first);
  EXPECT_EQ(GameDataManager::MissionFileName(), "Mission1");
  EXPECT_TRUE(DataMgr::IsDo("M1_PlayedStep")) << "the chapter continues where it was left";
  EXPECT_FALSE(DataMgr::IsReView);
}

}  // namespace
