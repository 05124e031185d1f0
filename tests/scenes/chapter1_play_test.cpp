// The scripted play of chapter 1 (the one `quorvan --play-chapter 1` runs) from a fresh data
// folder, then what a restart on that folder finds; and a run stopped halfway resumes at the
// panel entered last, without the film.
#include <algorithm>
#include <iostream>

#include "scenes/chapter1/chapter1_play.h"
#include "engine/ui/test_driver.h"
#include "scenes/chapter1/m1_guide.h"
#include "scenes/mission_base.h"
#include "ui/skip_anim_mgr.h"
#include "support/game_fixture.h"

namespace {

using ui_testing::GameFixture;

// Runs the scripted play inside the game fixture, with frames stepped by the test. M1Guide keeps
// state outside the world, so TearDown resets it before the base class takes the game down;
// otherwise it would carry over into the next test.
class Chapter1PlayTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Set after the base SetUp, so that each run starts with the tutorial still to do.
    tutorialDone_ = false;
  }
  void TearDown() override {
    M1Guide::ResetForTests();
    GameFixture::TearDown();
  }
  // The play advances the game only through the Step callback, which captures this fixture: the
  // returned object must not outlive the test.
  Chapter1Play Script() {
    return Chapter1Play(
        world(), [this] { Step(); }, [](const std::string& line) { std::cout << line << "\n"; });
  }
  // Null while no mission is loaded, so callers test it before reaching for the panel.
  MissionBase* Now() { return MissionManager::Instance()->m_MissionNow.Get(); }
};

TEST_F(Chapter1PlayTest, TheRoadFromTheTitleToChapterTwosOpening) {
  StartGame();
  Chapter1Play play = Script();
  // The result is kept and the saved state printed before the assertion, so a failed run still
  // shows how far it got.
  const bool done = play.Run();
  std::cout << play.SavedState() << "\n";
  ASSERT_TRUE(done) << "the step that could not be done: " << play.failedStep();

  // Everything below is read after a restart, so it checks what was saved and not what the play
  // left in memory.
  Restart();
  OpenChapterArchives();
  std::cout << play.SavedState() << "\n";
  for (const char* key : {"1_EnterStudy", "1_FindKey", "1_OpenDrawer", "1_CellarDoor", "1_LampLit", "1_OpenCellar",
                          "M1_EndAnim", "First_M1", "M1_StartAnim"})
    EXPECT_TRUE(DataMgr::IsDo(key)) << key;
  // The default is an empty string, so "0" can only come from a key that was really written.
  EXPECT_EQ(GameDataManager::GetData("1_Result", ""), "0") << "the ending's key back to 0";
  const auto bagItems = GameDataManager::GetArcBagItems();
  for (const char* item : {"M1_LitLamp", "M1_SpareKey", "M1_OldBook"})
    EXPECT_NE(std::find(bagItems.begin(), bagItems.end(), item), bagItems.end()) << item;
  EXPECT_TRUE(GameDataManager::HasMailByName("1_mail")) << "the lock's mail";
  EXPECT_TRUE(DataMgr::IsDo("WatchAllChat1_msg")) << "the corridor's thread read to its end";
  // Branches count from 1, with 0 for no answer.
  EXPECT_EQ(DataMgr::GetInt("Branch_1_msg", 0), 2) << "the second answer";
  EXPECT_EQ(GameDataManager::GetSumSense(), 2);
  EXPECT_EQ(GameDataManager::GetSumSensibility(), 0);
  EXPECT_EQ(GameDataManager::GetSetttingData("CompletedChapter1", ""), "1");
  EXPECT_EQ(GameDataManager::GetSetttingData("UnlockChapter1", ""), "1");
  EXPECT_EQ(DataMgr::NowChapter(), 2);
  for (const char* key : {"M1_PhoneMailGuide", "M1_Guide1", "M1_ClueGuide"})
    EXPECT_TRUE(GameDataManager::GetSetttingData(key, false)) << key;
}

// On from chapter 1's end in the same run: chapter 2's opening cut, its mail and its thread.
TEST_F(Chapter1PlayTest, ChapterTwosOpeningCutItsMailAndItsThreadFollowChapterOne) {
  StartGame();
  Chapter1Play play = Script();
  // The second script continues from the state the first leaves, so a failure in Run ends the test
  // here.
  ASSERT_TRUE(play.Run()) << play.failedStep();
  ASSERT_TRUE(play.RunChapter2Opening()) << play.failedStep();
  Restart();
  OpenChapterArchives(2);
  EXPECT_EQ(DataMgr::NowChapter(), 2);
  EXPECT_EQ(GameDataManager::MissionFileName(), "Mission2");
  EXPECT_TRUE(DataMgr::IsDo("M2_StartCut")) << "the cut is not played again";
  EXPECT_TRUE(GameDataManager::HasMailByName("2_mail"));
  EXPECT_TRUE(DataMgr::IsDo("WatchAllChat2_002"));
  EXPECT_EQ(DataMgr::GetInt("Branch_2_002", 0), 1) << "the first answer";
  EXPECT_EQ(DataMgr::ExitSceneName(), "M2_2_Lighthouse") << "the cut's last panel";
}

TEST_F(Chapter1PlayTest, ARunStoppedHalfwayResumesAtThePanelEnteredLast) {
  StartGame();
  Chapter1Play play = Script();
  ASSERT_TRUE(play.RunUntilPanel("M1_2_Hall")) << play.failedStep();
  Restart();
  engine::UiTestDriver input(world());
  ASSERT_TRUE(input.TapOn("Btn_Start"));
  // Waits at most 600 frames for an open panel. The checks run left to right, so a mission or
  // panel that isn't there yet is never dereferenced.
  for (int i = 0; i < 600 && !(Now() && Now()->m_CurrentPanel && Now()->m_CurrentPanel->IsOpen); ++i) Step();
  ASSERT_TRUE(Now() && Now()->m_CurrentPanel);
  EXPECT_EQ(Now()->m_CurrentPanel->name(), "M1_2_Hall");
  EXPECT_FALSE(root().m_SkipAnimMgr->gameObject()->activeSelf()) << "no film on a resume";
  EXPECT_TRUE(DataMgr::IsDo("First_M1"));
  // One key from before the stopping point and one from beyond it: the resume must neither lose
  // progress nor invent it.
  EXPECT_TRUE(DataMgr::IsDo("1_CellarDoor") == false && DataMgr::IsDo("1_EnterStudy")) << "the keys of the road so far";
  EXPECT_TRUE(GameDataManager::GetSetttingData("M1_Guide1", false)) << "the tutorial's progress is kept";
}

}  // namespace
