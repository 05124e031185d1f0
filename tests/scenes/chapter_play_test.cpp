// The scripted play (the one `quorvan --play-chapter` runs) from a fresh data folder: chapter 1,
// then chapter 2 on from its end, and what a restart on that folder finds; a run stopped halfway
// resumes at the panel entered last, without the film, and one stopped in chapter 2's cut plays
// the cut again from its first paragraph.
#include <algorithm>
#include <iostream>

#include "scenes/chapter_play.h"
#include "engine/ui/test_driver.h"
#include "phone/window_chat.h"
#include "scenes/chapter1/m1_guide.h"
#include "scenes/chapter2/m2_opening.h"
#include "scenes/mission_base.h"
#include "ui/skip_anim_mgr.h"
#include "ui/window_manager.h"
#include "support/game_fixture.h"

namespace {

using ui_testing::GameFixture;

class ChapterPlayTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    tutorialDone_ = false;
  }
  void TearDown() override {
    M1Guide::ResetForTests();
    GameFixture::TearDown();
  }
  ChapterPlay Script() {
    return ChapterPlay(
        world(), [this] { Step(); }, [](const std::string& line) { std::cout << line << "\n"; });
  }
  MissionBase* Now() { return MissionManager::Instance()->m_MissionNow.Get(); }
};

TEST_F(ChapterPlayTest, TheRoadFromTheTitleToChapterTwosOpening) {
  StartGame();
  ChapterPlay play = Script();
  const bool done = play.Run();
  std::cout << play.SavedState() << "\n";
  ASSERT_TRUE(done) << "the step that could not be done: " << play.failedStep();

  Restart();
  OpenChapterArchives();
  std::cout << play.SavedState() << "\n";
  for (const char* key : {"1_EnterStudy", "1_FindKey", "1_OpenDrawer", "1_CellarDoor", "1_LampLit", "1_OpenCellar",
                          "M1_EndAnim", "First_M1", "M1_StartAnim"})
    EXPECT_TRUE(DataMgr::IsDo(key)) << key;
  EXPECT_EQ(GameDataManager::GetData("1_Result", ""), "0") << "the ending's key back to 0";
  const auto bagItems = GameDataManager::GetArcBagItems();
  for (const char* item : {"M1_LitLamp", "M1_SpareKey", "M1_OldBook"})
    EXPECT_NE(std::find(bagItems.begin(), bagItems.end(), item), bagItems.end()) << item;
  EXPECT_TRUE(GameDataManager::HasMailByName("1_mail")) << "the lock's mail";
  EXPECT_TRUE(DataMgr::IsDo("WatchAllChat1_msg")) << "the corridor's thread read to its end";
  EXPECT_EQ(DataMgr::GetInt("Branch_1_msg", 0), 2) << "the second answer";
  EXPECT_EQ(GameDataManager::GetSumSense(), 2);
  EXPECT_EQ(GameDataManager::GetSumSensibility(), 0);
  EXPECT_EQ(GameDataManager::GetSetttingData("CompletedChapter1", ""), "1");
  EXPECT_EQ(GameDataManager::GetSetttingData("UnlockChapter1", ""), "1");
  EXPECT_EQ(DataMgr::NowChapter(), 2);
  for (const char* key : {"M1_PhoneMailGuide", "M1_Guide1", "M1_ClueGuide"})
    EXPECT_TRUE(GameDataManager::GetSetttingData(key, false)) << key;
}

// The second road: the thread answered towards Sensibility gives the second ending; Yes at the
// replay dialog keeps the chapter, the thread read again from its start takes the other answer,
// and the first ending follows before chapter 2 opens.
TEST_F(ChapterPlayTest, TheSecondRoadTakesBothEndingsWithTheAnswersChosenAgain) {
  StartGame();
  ChapterPlay play = Script();
  play.SetRoad(2);
  const bool done = play.Run();
  std::cout << play.SavedState() << "\n";
  ASSERT_TRUE(done) << "the step that could not be done: " << play.failedStep();

  Restart();
  OpenChapterArchives();
  EXPECT_TRUE(DataMgr::GetBool("IsReSelect", false)) << "the replay was chosen";
  EXPECT_TRUE(DataMgr::IsDo("WatchAllChat1_msg"));
  EXPECT_EQ(DataMgr::GetInt("Branch_1_msg", 0), 2) << "the answer chosen again";
  EXPECT_EQ(GameDataManager::GetSumSense(), 2);
  EXPECT_EQ(GameDataManager::GetSumSensibility(), 0) << "the replay took back the first answer's meter";
  EXPECT_EQ(GameDataManager::GetSetttingData("CompletedChapter1", ""), "1");
  EXPECT_EQ(DataMgr::NowChapter(), 2);
}

// On from chapter 1's end in the same run: chapter 2 from its opening cut to the notice page.
TEST_F(ChapterPlayTest, ChapterTwoFromItsCutToTheNoticePageFollowsChapterOne) {
  engine::LogCapture log;
  StartGame();
  ChapterPlay play = Script();
  ASSERT_TRUE(play.Run()) << play.failedStep();
  ASSERT_TRUE(play.RunChapter2Opening()) << play.failedStep();
  const bool done = play.RunChapter2();
  std::cout << play.SavedState(2) << "\n";
  ASSERT_TRUE(done) << "the step that could not be done: " << play.failedStep();
  for (const std::string& line : log.Texts(engine::LogLevel::Error))
    EXPECT_NE(line.rfind("Lock ", 0), 0u) << "every lock the chapters place is whole: " << line;

  Restart();
  OpenChapterArchives(2);
  EXPECT_EQ(GameDataManager::MissionFileName(), "Mission2");
  for (const char* key : {"2_ArriveHarbor", "2_LanternLit", "2_ClimbTower", "M2_Fuel", "M2_ParkLight", "M2_Bell",
                          "M2_Window", "M2_TaskOp", "M2_Generator", "M2_Breaker", "M2_Circle", "M2_LightOn",
                          "2_Result", "First_M2", "M2_StartAnim", "M2_EndAnim"})
    EXPECT_TRUE(DataMgr::IsDo(key)) << key;
  const auto bag = GameDataManager::GetArcBagItems();
  for (const char* item : {"M2_Light", "M2_Fuse", "M2_CarKey"})
    EXPECT_NE(std::find(bag.begin(), bag.end(), item), bag.end()) << item;
  for (const char* item : {"M2_Lantern", "M2_Wick", "M2_Matches"})
    EXPECT_EQ(std::find(bag.begin(), bag.end(), item), bag.end()) << item << " went into the lit lantern";
  for (const char* clue : {"2_1", "2_4", "2_5"}) EXPECT_TRUE(GameDataManager::HaveClue(clue)) << clue;
  for (const char* mail : {"2_mail", "2_mail2"}) EXPECT_TRUE(GameDataManager::HasMailByName(mail)) << mail;
  const auto* chats = GameDataManager::GetArcPhoneChatsData();
  ASSERT_NE(chats, nullptr);
  ASSERT_NE(chats->find("zhou"), nullptr);
  EXPECT_EQ(*chats->find("zhou"), (std::vector<std::string>{"2_002", "2_msg"}));
  for (const char* thread : {"2_002", "2_msg"}) {
    EXPECT_TRUE(DataMgr::IsDo(std::string("WatchAllChat") + thread)) << thread;
    EXPECT_EQ(DataMgr::GetInt(std::string("Branch_") + thread, 0), 1) << "the first answer of " << thread;
  }
  EXPECT_EQ(GameDataManager::GetSumSensibility(), 4);
  EXPECT_EQ(GameDataManager::GetSumSense(), 0);
  EXPECT_TRUE(DataMgr::IsDo("WatchChat2_008") && DataMgr::IsDo("WatchChat2_032")) << "the Sensibility ending";
  EXPECT_FALSE(DataMgr::IsDo("WatchChat2_031")) << "not the Sense ending";
  EXPECT_EQ(GameDataManager::GetSetttingData("CompletedChapter2", ""), "1");
  EXPECT_EQ(GameDataManager::GetSetttingData("UnlockChapter2", ""), "1");
  EXPECT_EQ(DataMgr::NowChapter(), 3);
}

// Stopped while the cut's second paragraph plays at the lighthouse, the game resumes at the pier
// and plays the cut from its first paragraph again.
TEST_F(ChapterPlayTest, ARunStoppedInChapterTwosCutPlaysItAgainFromItsFirstParagraph) {
  StartGame();
  ChapterPlay play = Script();
  ASSERT_TRUE(play.Run()) << play.failedStep();
  ASSERT_TRUE(play.RunChapter2Opening(1)) << play.failedStep();
  ASSERT_EQ(Now()->m_CurrentPanel->name(), "M2_2_Lighthouse");
  Restart();
  engine::UiTestDriver input(world());
  ASSERT_TRUE(input.TapOn("Btn_Start"));
  auto chat = [] { return dynamic_cast<Window_Chat*>(WindowManager::Instance()->FindWindow(WindowName::Window_Chat)); };
  for (int i = 0; i < 600 && !(Window_Chat::isOpen && chat()); ++i) Step();
  ASSERT_TRUE(Window_Chat::isOpen && chat());
  EXPECT_EQ(chat()->m_ParagraphId, "2_001");
  ASSERT_TRUE(Now() && Now()->m_CurrentPanel);
  EXPECT_EQ(Now()->m_CurrentPanel->name(), "M2_1_Pier");
  auto* cut = Now()->gameObject()->FindChild("M2_StartCut")->GetComponent<M2StartOp>();
  EXPECT_EQ(cut->m_NowIndex, 0);
  EXPECT_FALSE(DataMgr::IsDo("2_ArriveHarbor"));
  EXPECT_FALSE(GameDataManager::HasMailByName("2_mail")) << "the cut's mail comes at its end only";
}

TEST_F(ChapterPlayTest, ARunStoppedHalfwayResumesAtThePanelEnteredLast) {
  StartGame();
  ChapterPlay play = Script();
  ASSERT_TRUE(play.RunUntilPanel("M1_2_Hall")) << play.failedStep();
  Restart();
  engine::UiTestDriver input(world());
  ASSERT_TRUE(input.TapOn("Btn_Start"));
  for (int i = 0; i < 600 && !(Now() && Now()->m_CurrentPanel && Now()->m_CurrentPanel->IsOpen); ++i) Step();
  ASSERT_TRUE(Now() && Now()->m_CurrentPanel);
  EXPECT_EQ(Now()->m_CurrentPanel->name(), "M1_2_Hall");
  EXPECT_FALSE(root().m_SkipAnimMgr->gameObject()->activeSelf()) << "no film on a resume";
  EXPECT_TRUE(DataMgr::IsDo("First_M1"));
  EXPECT_TRUE(DataMgr::IsDo("1_CellarDoor") == false && DataMgr::IsDo("1_EnterStudy")) << "the keys of the road so far";
  EXPECT_TRUE(GameDataManager::GetSetttingData("M1_Guide1", false)) << "the tutorial's progress is kept";
}

}  // namespace
