// The road runner without a whole chapter: the tables checked whole before a road runs (a
// planted bad row fails there, naming itself), a road told to stop ends at its step with no
// frame more, and the saved state it prints is what the files hold, read back from them.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "game/chapter_play.h"
#include "game/chapter_roads.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "scenes/chapter1/m1_guide.h"
#include "tests/support/case_names.h"
#include "tests/support/game_fixture.h"
#include "tests/support/refused_writes.h"

namespace {

TEST(RoadTablesTest, EveryRowOfEveryRoadTableReadsAsItsGrammarSays) {
  const std::vector<std::string> faults = ChapterPlay::CheckRoads();
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " rows of the road tables do not read:" << all;
}

// A bad row planted in a copy of chapter 1's road: the check names the row, its words and the
// fault, and nothing else.
struct PlantedRow {
  const char* what;
  size_t row;  // 0-based, in chapter 1's road
  RoadStep step;
  const char* says;  // in the fault's line
};
std::ostream& operator<<(std::ostream& os, const PlantedRow& p) { return os << p.what; }

const PlantedRow kPlanted[] = {
    {"an unknown condition",
     9,
     {0, Gesture::Tap, "M1_1_Study/Btn_Table", "", "donne:1_FindKey", "the table, planted"},
     "unknown condition \"donne\""},
    {"a negated unknown condition",
     9,
     {0, Gesture::Tap, "M1_1_Study/Btn_Table", "", "!opne:X", "the table, planted"},
     "unknown condition \"opne\""},
    {"a window that is none",
     3,
     {0, Gesture::Wait, "", "", "window:Window_Nowhere", "a wait, planted"},
     "names no window"},
    {"a step time that is no number",
     3,
     {0, Gesture::Wait, "", "", "panel:M1_1_Study; within:soon", "a wait, planted"},
     "within takes a number"},
    {"an argument for a condition that takes none",
     3,
     {0, Gesture::Wait, "", "", "nopop:3", "a wait, planted"},
     "nopop takes no argument"},
    {"an answer entered that no earlier row reads",
     5,
     {0, Gesture::Parts, "M1_3_Garden/Pop/M1_LockBox", "Wheel0*$roses[0]", "", "a lock, planted"},
     "enters the answer \"roses\""},
    {"a lock part without a count",
     5,
     {0, Gesture::Parts, "M1_3_Garden/Pop/M1_LockBox", "Wheel0*", "", "a lock, planted"},
     "no count in Wheel0*"},
    {"a tap without its object", 5, {0, Gesture::Tap, "", "", "nopop", "a tap, planted"}, "Tap needs an object"},
    {"a stroke that is none",
     5,
     {2, Gesture::Drag, "M1_3_Garden/Telescope", "zigzag", "", "a drag, planted"},
     "no stroke \"zigzag\""},
    {"a thread without its contact",
     5,
     {1, Gesture::Thread, "1_002", "Branch0", "", "a thread, planted"},
     "a thread is \"contact/thread\""},
    {"a row that says nothing", 5, {0, Gesture::Close, "", "", "nopop", ""}, "says nothing"},
};

class PlantedRowTest : public ::testing::TestWithParam<PlantedRow> {};

TEST_P(PlantedRowTest, TheUpFrontCheckFailsOnItNamingTheRow) {
  const PlantedRow& p = GetParam();
  std::vector<RoadStep> road = chapter_roads::Chapter1();
  ASSERT_LT(p.row, road.size());
  road[p.row] = p.step;
  const std::vector<std::string> faults = ChapterPlay::CheckTable("chapter 1's road", road);
  ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "no fault found" : faults.front() + " and more");
  const std::string row = "chapter 1's road, row " + std::to_string(p.row + 1) + " (\"" + p.step.says + "\")";
  EXPECT_EQ(faults.front().rfind(row, 0), 0u) << faults.front();
  EXPECT_NE(faults.front().find(p.says), std::string::npos) << faults.front();
  std::cout << faults.front() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Rows, PlantedRowTest, ::testing::ValuesIn(kPlanted), testing_support::NamedCases{});

class RoadRunnerTest : public ui_testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    tutorialDone_ = false;
  }
  void TearDown() override {
    quorvan::singleton_kit::ForgetInstances<M1Guide>();
    GameFixture::TearDown();
  }
};

// The window closed, or SIGTERM or SIGINT through it: the world is asked to quit, and the road
// stops in the step it is in, with no frame run after.
TEST_F(RoadRunnerTest, ARoadToldToStopEndsInItsStepWithoutAFrameMore) {
  StartGame();
  int frames = 0, afterQuit = 0;
  std::vector<std::string> said;
  ChapterPlay play(
      world(),
      [&] {
        if (world().quitRequested()) ++afterQuit;
        Step();
        if (++frames == 400) world().RequestQuit();
      },
      [&](const std::string& line) { said.push_back(line); });
  EXPECT_FALSE(play.Run());
  EXPECT_TRUE(play.stopped());
  EXPECT_FALSE(play.failedStep().empty());
  EXPECT_EQ(afterQuit, 0) << "a frame ran after the road was told to stop";
  EXPECT_EQ(frames, 400);
  ASSERT_FALSE(said.empty());
  EXPECT_NE(said.back().find("the road was told to stop"), std::string::npos) << said.back();
}

// With the disk refusing writes, what the game keeps in memory is not what the files hold: the
// saved state says the files.
TEST_F(RoadRunnerTest, TheSavedStateIsReadBackFromTheFiles) {
  StartGame();
  OpenChapterArchives(1);
  DataMgr::SaveDo("1_EnterStudy");
  GameDataManager::SaveGetBagData("M1_Lamp");
  {
    const testing_support::RefusedWrites full;
    ASSERT_TRUE(full.held());
    DataMgr::SaveDo("1_FindKey");
    GameDataManager::SaveGetBagData("M1_Oil");
    GameDataManager::SaveSetting("CompletedChapter1", "1");
    DataMgr::SetNowChapter(2);
  }
  ASSERT_TRUE(DataMgr::IsDo("1_FindKey")) << "the game keeps the change in memory";
  ASSERT_EQ(DataMgr::NowChapter(), 2);

  ChapterPlay play(
      world(), [this] { Step(); }, [](const std::string&) {});
  const std::string state = play.SavedState(1);
  std::cout << state << "\n";
  EXPECT_NE(state.find("1_EnterStudy=1"), std::string::npos) << "written before the disk refused";
  EXPECT_NE(state.find("1_FindKey= "), std::string::npos) << "not on disk";
  EXPECT_NE(state.find("bag: M1_Lamp\n"), std::string::npos) << "the bag as the file holds it";
  EXPECT_NE(state.find("CompletedChapter1= "), std::string::npos) << "not on disk";
  EXPECT_NE(state.find("NowChapter=1 "), std::string::npos) << "the file's chapter, not memory's";
  EXPECT_EQ(GameDataManager::MissionFileName(), "Mission1");
  play.SavedState(2);
  EXPECT_EQ(GameDataManager::MissionFileName(), "Mission1") << "the report leaves the open archives as they are";

  // The next write that succeeds holds everything, and the report says so.
  DataMgr::SaveDo("1_OpenDrawer");
  GameDataManager::SaveSetting("UnlockChapter1", "1");
  const std::string after = play.SavedState(1);
  EXPECT_NE(after.find("1_FindKey=1"), std::string::npos) << after;
  EXPECT_NE(after.find("CompletedChapter1=1"), std::string::npos) << after;
  EXPECT_NE(after.find("NowChapter=2 "), std::string::npos) << after;
}

}  // namespace
