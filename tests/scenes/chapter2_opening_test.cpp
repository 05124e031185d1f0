// Chapter 2's opening cut across its panels (with the short, single and empty cuts) and the
// end operation's choice by the story meters.
#include "scenes/chapter2/m2_opening.h"
#include "tests/scenes/chapter2_fixture.h"
#include "tests/support/case_names.h"

namespace {

using scenes_testing::Chapter2Fixture;

// Runs the opening cut and the end operation against a mission that records panel moves and
// endings. SetUp links the cut operation and the start panel to each other, so opening the panel
// starts the cut. From there a test alternates closing a paragraph with advancing time: closing
// requests the move and blocks touch, and the next paragraph plays after the wait. Each test fills
// the paragraph and panel lists itself, and must do so before Open.
class Chapter2OpeningTest : public Chapter2Fixture {
 public:
  void SetUp() override {
    // The base call has to come first, because it creates the mission that the cut is wired to
    // below.
    Chapter2Fixture::SetUp();
    start = MakePanel<M2StartCutPanel>("M2_1_Start");
    after = MakePanel<MPanelBase>("M2_2_Street2");
    cut = MakeOp<M2StartOp>("M2_StartCut");
    start->m_CutOp = cut;
    cut->m_Mission = mission;
    cut->m_StartCutPlaces = start;
    cut->m_1panel = after;
  }
  // Ends the paragraph playing and lets the leg's 0.7 s pass.
  void NextLeg() {
    CloseChat();
    Advance(0.75);
  }
  M2StartCutPanel* start = nullptr;
  MPanelBase* after = nullptr;
  M2StartOp* cut = nullptr;
};

TEST_F(Chapter2OpeningTest, AFourParagraphCutMovesBeforeEachLaterParagraphAndEndsWithTheCutDone) {
  cut->m_StartCutChats = {"2_001", "2_002", "2_003", "2_004"};
  // Entry i belongs to paragraph i. Entry 0 causes no move, as the cut begins in the start panel,
  // so the expected moves are 5, 8 and 2.
  cut->m_MpanelIndex = {0, 5, 8, 2};
  start->Open();
  EXPECT_TRUE(start->isCut);
  EXPECT_EQ(Playing(), "2_001") << "paragraph 0 plays in the start panel";
  EXPECT_TRUE(mission->moves.empty());
  // Each pair holds a paragraph and the whole move history up to it, since the recorded moves are
  // not cleared between legs.
  const std::vector<std::pair<std::string, std::vector<int>>> legs = {
      {"2_002", {5}}, {"2_003", {5, 8}}, {"2_004", {5, 8, 2}}};
  for (const auto& [paragraph, moves] : legs) {
    CloseChat();
    EXPECT_EQ(mission->moves, moves);
    EXPECT_TRUE(UIBlocked()) << "touch waits for the move before " << paragraph;
    Advance(0.75);
    EXPECT_FALSE(UIBlocked());
    EXPECT_EQ(Playing(), paragraph);
  }
  EXPECT_FALSE(start->isCut) << "cleared before the last leg";
  EXPECT_FALSE(after->isSaveExitScene) << "the last leg's panel does not store itself";
  // The running flag is already down while the last paragraph plays; the saved value follows when
  // that paragraph closes.
  EXPECT_EQ(cut->m_Value(), 0);
  CloseChat();
  EXPECT_EQ(cut->m_Value(), 1);
  EXPECT_TRUE(after->isSaveExitScene);
  EXPECT_EQ(DataMgr::ExitSceneName(), "M2_2_Street2");
  cut->Init();
  EXPECT_EQ(DataMgr::ExitSceneName(), "M2_2_Street2") << "the next run resumes where the cut left the player";
  start->Open();
  EXPECT_EQ(Playing(), "") << "a done cut does not replay";
}

struct ShortCut {
  const char* name;
  std::vector<std::string> chats;
  std::vector<int> panels;
  // Expected calls to the mission, without a move for panel entry 0.
  std::vector<int> moves;
};
std::ostream& operator<<(std::ostream& os, const ShortCut& c) { return os << c.name; }

class Chapter2ShortCutTest : public Chapter2OpeningTest, public testing::WithParamInterface<ShortCut> {};

TEST_P(Chapter2ShortCutTest, EveryCutReachesItsEnd) {
  const ShortCut& c = GetParam();
  cut->m_StartCutChats = c.chats;
  cut->m_MpanelIndex = c.panels;
  start->Open();
  // An empty list skips this loop, so the checks below then require the cut to have finished
  // inside Open itself.
  for (size_t i = 0; i < c.chats.size(); ++i) {
    EXPECT_EQ(Playing(), c.chats[i]) << c.name;
    NextLeg();
  }
  // With panels {0, 4} and three paragraphs, closing the first moves to 4 and closing the second
  // moves nowhere, which leaves {4}.
  EXPECT_EQ(mission->moves, c.moves) << c.name;
  EXPECT_EQ(cut->m_Value(), 1) << c.name << ": the mail and the thread came";
  EXPECT_EQ(DataMgr::ExitSceneName(), "M2_2_Street2") << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cuts, Chapter2ShortCutTest,
                         testing::Values(ShortCut{"one paragraph ends through the cut's end", {"2_001"}, {0}, {}},
                                         ShortCut{"an empty cut ends at once", {}, {}, {}},
                                         ShortCut{"paragraphs past the panel list play where the player is",
                                                  {"2_001", "2_002", "2_003"},
                                                  {0, 4},
                                                  {4}}),
                         testing_support::NamedCases{});

TEST_F(Chapter2OpeningTest, ACutBrokenOffStartsAgainFromItsFirstParagraph) {
  cut->m_StartCutChats = {"2_001", "2_002", "2_003"};
  cut->m_MpanelIndex = {0, 3, 4};
  start->Open();
  NextLeg();
  EXPECT_EQ(Playing(), "2_002");
  // What the next run finds after the game was closed here: the cut not done, no cut running,
  // and the leg's panel stored as the exit scene; wiring puts the start panel back.
  Window_Chat::m_FinishedCallBack = nullptr;
  // The finish callback was cleared above, so this closing takes the window down without leading
  // the cut into its third paragraph.
  CloseChat();
  DataMgr::SetExitSceneName("M2_3_Street3");
  start->isCut = false;
  cut->Init();
  EXPECT_EQ(DataMgr::ExitSceneName(), "M2_1_Start");
  start->Open();
  // The cut had reached its second paragraph, so the index must return to 0 for the whole list to
  // play again.
  EXPECT_EQ(cut->m_NowIndex, 0);
  EXPECT_EQ(Playing(), "2_001");
  EXPECT_EQ(cut->m_Value(), 0);
}

// ---- the ending ----

struct Ending {
  const char* name;
  bool preDone;
  int sense, sensibility;
  std::vector<std::string> paragraphs;  // in playing order
  std::vector<int> moves;
  // Expected mission ends per round; 0 also limits the test to a single round.
  int ends;
};
std::ostream& operator<<(std::ostream& os, const Ending& c) { return os << c.name; }

class Chapter2EndingTest : public Chapter2Fixture, public testing::WithParamInterface<Ending> {};

TEST_P(Chapter2EndingTest, TheMetersChooseTheEnding) {
  const Ending& c = GetParam();
  auto* place = MakePanel<MPanelBase>("M2_7_Park3");
  auto* end = MakeOp<M2EndOp>("M2_End");
  end->m_PreOp = "M2_Accused";
  end->m_PreUncompleteChatID = "2_005";
  end->m_SenseEnd = "2_006";
  end->m_SensibilityEnd1 = "2_007";
  end->m_SensibilityEnd2 = "2_008";
  end->m_MapIndex = 7;
  end->m_SensibiltyMpanel = place;
  if (c.preDone) DataMgr::SaveDo("M2_Accused");
  Meters(c.sense, c.sensibility);
  // A case that ends the mission is tapped twice to show that its ending can be replayed, so the
  // counter reads 1 after the first round and 2 after the second.
  for (int round = 0; round < (c.ends ? 2 : 1); ++round) {
    TapOp(end);
    for (const std::string& paragraph : c.paragraphs) {
      Advance(1.6);
      EXPECT_EQ(Playing(), paragraph) << c.name;
      CloseChat();
    }
    Advance(1.2);
    EXPECT_EQ(mission->ends, round < 1 ? c.ends : 2 * c.ends) << c.name << ", round " << round;
  }
  // Only the number of moves is compared: {7} over two rounds must give 2.
  EXPECT_EQ(mission->moves.size(), c.moves.size() * (c.ends ? 2 : 1)) << c.name;
  if (!c.moves.empty()) {
    EXPECT_FALSE(place->isSaveExitScene);
  }
}

// The reminder and Sense cases share the meters 4 and 3, so only the saved precondition separates
// them. The tie at 3 and 3 shows that Sense must be strictly higher to win.
INSTANTIATE_TEST_SUITE_P(
    Endings, Chapter2EndingTest,
    testing::Values(Ending{"before the last step only the reminder", false, 4, 3, {"2_005"}, {}, 0},
                    Ending{"equal meters: the Sensibility ending", true, 3, 3, {"2_007", "2_008"}, {7}, 1},
                    Ending{"more Sense: the Sense ending", true, 4, 3, {"2_006"}, {}, 1}),
    testing_support::NamedCases{});

}  // namespace

namespace {

TEST_F(Chapter2OpeningTest, ACutGoneBetweenTwoLegsLeavesTheInterfaceFree) {
  cut->m_StartCutChats = {"2_001", "2_002", "2_003"};
  cut->m_MpanelIndex = {0, 3, 4};
  start->Open();
  CloseChat();
  // The blocker must be held at this point, or its absence after the destruction would prove
  // nothing.
  ASSERT_TRUE(UIBlocked());
  world().DestroyImmediate(cut->gameObject());  // the chapter closed during the move
  Advance(0.75);
  EXPECT_FALSE(UIBlocked());
  EXPECT_EQ(Playing(), "");
}

}  // namespace
