// A scripted headless play by pointer: chapter 1 is played into and completed, chapter 2's
// opening cut is left for the title, the review plays chapter 1's unlock once, replay starts
// chapter 1 in review mode, and there a hint is bought with gold.
#include "tests/menus/menus_fixture.h"

#include <functional>

#include "game/chapter_play.h"
#include "game/game_manager.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/tip_manager.h"
#include "menus/window_review.h"
#include "menus/window_tips.h"
#include "phone/window_chat.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "ui/panel_base.h"

namespace {

using menus_testing::MenusFixture;

class ReviewPlayTest : public MenusFixture {
 protected:
  // From the title's start or a replay: through the opening pages into the first panel.
  void PlayIntoTheChapter() {
    ChapterPlay walk(
        world(), [this] { Step(); }, [](const std::string&) {});
    ASSERT_TRUE(walk.IntoTheChapter()) << walk.failedStep();
  }
};

TEST_F(ReviewPlayTest, ChapterOneCompletedReviewedReplayedAndAHintBought) {
  ASSERT_TRUE(Tap("Btn_Start"));
  PlayIntoTheChapter();
  ASSERT_NE(OpenPanel(), nullptr);
  MissionManager::Instance()->CompleteChapter();
  ASSERT_TRUE(RunUntil([&] { return DialogShown(); }, 12)) << "no replay question";
  ASSERT_EQ(Body(), T("173"));
  ASSERT_TRUE(Tap("Btn_No"));  // go on to chapter 2
  ASSERT_TRUE(RunUntil([&] { return DataMgr::NowChapter() == 2; }, 10)) << "no chapter 2";
  PlayIntoTheChapter();
  EXPECT_EQ(GameDataManager::MissionFileName(), "Mission2");
  ASSERT_TRUE(Window_Chat::isOpen) << "chapter 2's opening cut plays its first paragraph";

  // Back to the title in the middle of the cut: the dialogue goes with the chapter.
  GameManager::Instance()->BackToStart();
  EXPECT_FALSE(Window_Chat::isOpen);
  Advance(1.0);
  ASSERT_TRUE(Shown(WindowName::Window_Start));
  EXPECT_FALSE(Shown(WindowName::Window_Chat));
  ASSERT_TRUE(Tap("Btn_Review"));
  Advance(0.2);
  auto* review = dynamic_cast<Window_Review*>(WindowManager::Instance()->FindWindow(WindowName::Window_Review));
  ASSERT_NE(review, nullptr);
  EXPECT_TRUE(review->m_Reviews[0].m_Lock->gameObject()->activeSelf()) << "the padlock plays";
  Advance(1.3 + review->m_BtnAnimTime + 0.2);
  EXPECT_EQ(GameDataManager::GetSetttingData("UnlockChapter1", ""), "2");
  Advance(review->m_BtnAnimTime + 0.2);
  review->Close();
  ASSERT_TRUE(Tap("Btn_Review"));
  Advance(0.1);
  EXPECT_FALSE(review->m_Reviews[0].m_Lock->gameObject()->activeSelf()) << "once only";
  Advance(review->m_BtnAnimTime + 0.2);

  ASSERT_TRUE(Tap("Btn_ReStart"));
  ASSERT_TRUE(Tap("Btn_Yes"));
  PlayIntoTheChapter();
  EXPECT_TRUE(DataMgr::IsReView);
  EXPECT_EQ(GameDataManager::MissionFileName(), "Mission1");

  DataMgr::SetGold(25);
  // The lamp's, the key's and the cup's pages retired: the footprints' page costs 2.
  for (const char* key : {"1_TakeLamp", "1_FindKey", "1_TakeCup"}) DataMgr::SaveDo(key);
  ASSERT_TRUE(Tap("HintBtn"));
  Advance(0.2);
  ASSERT_TRUE(Window_Tips::isOpen);
  ASSERT_TRUE(Tap("Btn_GetHint"));
  ASSERT_TRUE(Tap("Btn_Yes"));
  Advance(2.0);
  EXPECT_EQ(DataMgr::Gold(), 23);
  EXPECT_TRUE(TipManager::Instance()->IsUnLock("1_2"));
}

}  // namespace
