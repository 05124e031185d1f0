// A scripted headless play through the title: start opens chapter 1, progress is made, back at
// the title start continues the same chapter with its progress.
#include "menus_fixture.h"

#include "foundation/game_manager.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"

namespace {

using menus_testing::MenusFixture;

class TitlePlayTest : public MenusFixture {
 protected:
  bool TitleShown() {
    WindowBase* title = WindowManager::Instance()->FindWindow(WindowName::Window_Start);
    return title && title->gameObject()->activeInHierarchy();
  }
};

TEST_F(TitlePlayTest, StartOpensChapterOneAndBackAtTheTitleStartContinuesIt) {
  ASSERT_EQ(DataMgr::NowChapter(), 1);
  ASSERT_TRUE(Tap("Btn_Start"));
  Advance(3.0);
  EXPECT_FALSE(TitleShown());
  EXPECT_EQ(GameDataManager::MissionFileName(), "Mission1");
  DataMgr::SaveDo("M1_PlayedStep");

  GameManager::Instance()->BackToStart();
  Advance(1.0);
  ASSERT_TRUE(TitleShown());
  EXPECT_EQ(DataMgr::NowChapter(), 1);
  ASSERT_TRUE(Tap("Btn_Start"));
  Advance(3.0);
  EXPECT_FALSE(TitleShown());
  EXPECT_EQ(GameDataManager::MissionFileName(), "Mission1");
  EXPECT_TRUE(DataMgr::IsDo("M1_PlayedStep")) << "the chapter continues where it was left";
  EXPECT_FALSE(DataMgr::IsReView);
}

}  // namespace
