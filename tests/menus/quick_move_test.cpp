// The quick-move map: each outcome of the move button, the limits, the covers, the player's
// marker, and a panel name without a number.
#include "tests/scenes/chapter_fixture.h"

#include "engine/core/log.h"
#include "gamedata/language_manager.h"
#include "menus/window_quick_move.h"
#include "scenes/mission_manager.h"
#include "scenes/mission_scene_base.h"
#include "ui/ui_root.h"

namespace {

using scenes_testing::ChapterFixture;

// Resumes chapter 1 in its study and opens the quick-move map over it. The tests unlock places by
// saving flags, choose with Btn_Click and travel with Btn_Move, then read the top text or the
// current panel.
class QuickMoveTest : public ChapterFixture {
 protected:
  void SetUp() override {
    ChapterFixture::SetUp();
    StartGame();
    ResumeChapter(1, "M1_1_Study");
    ASSERT_NE(Now()->m_CurrentPanel.Get(), nullptr);
    // The number comes from the panel's name: "M1_1_Study" gives 1.
    ASSERT_EQ(QuickMoveMap::CurrentPanelNumber(), 1);
  }
  // Runs one frame after opening, so callers see the map once it has had an update.
  Window_QuickMove* OpenMap() {
    auto* window = WindowManager::Instance()->OpenWindow<Window_QuickMove>(WindowName::Window_QuickMove);
    Step();
    return window;
  }
  std::string TopText() { return root().m_TopText ? root().m_TopText->text : std::string(); }
  static std::string T(const char* id) { return LanguageManager::GetText1(id); }
  std::string CurrentPanel() { return Now()->m_CurrentPanel->gameObject()->name(); }
};

// Goes through the move button's outcomes in a fixed order. Flags saved by one row stay set for
// the next, so the rows cannot be reordered freely.
TEST_F(QuickMoveTest, EveryMoveOutcome) {
  Window_QuickMove* window = OpenMap();
  ASSERT_NE(window, nullptr);
  QuickMoveMap* map = window->m_QuickMove.Get();
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->m_UnlockInfo.size(), 10u) << "every place of chapter 1 a player reaches";
  DataMgr::SaveDo("M1_1_Study");
  struct Case {
    const char* what;
    std::vector<const char*> done;  // flags set before the choice
    // Counted from 0 along the map, while the panel numbers start at 1: place 2 is "M1_3_Garden".
    int place;                      // -1: none chosen
    const char* top;                // nullptr: moved
    bool mark;
  };
  // The third row makes the garden reachable but held by a limit. The fourth adds only
  // "M1_2_Hall", which ends that limit, so the same place can now be entered.
  const std::vector<Case> cases = {
      {"nothing chosen", {}, -1, "176", false},
      {"not reachable yet", {}, 1, "177", true},
      {"held by a limit", {"M1_3_Garden", "M1_TakeNote"}, 2, "178", true},
      {"the limit ended", {"M1_2_Hall"}, 2, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* key : c.done) DataMgr::SaveDo(key);
    window = OpenMap();
    map = window->m_QuickMove.Get();
    if (c.place >= 0) map->Btn_Click(c.place);
    // The forbidden mark already shows on choosing, before the move button is pressed.
    EXPECT_EQ(window->m_ForbidImg->gameObject()->activeSelf(), c.mark);
    map->Btn_Move();
    if (c.top) {
      EXPECT_EQ(TopText(), T(c.top));
      EXPECT_TRUE(WindowOpen(WindowName::Window_QuickMove)) << "a refused move keeps the map";
    } else {
      EXPECT_FALSE(WindowOpen(WindowName::Window_QuickMove));
      // The map closes at once, but the change of panel takes time and is checked only after it.
      Advance(2.0);
      EXPECT_EQ(CurrentPanel(), "M1_3_Garden");
    }
  }
}

// A scene opened over the panels has to close on a move, otherwise the right panel would be
// current but stay covered.
TEST_F(QuickMoveTest, AMoveFromASceneOverThePanelsLeavesTheSceneForThePlaceChosen) {
  DataMgr::SaveDo("M1_1_Study");
  DataMgr::SaveDo("M1_2_Hall");
  MissionSceneBase* cellar = MissionManager::Instance()->OpenMissionSceneByName("M1_Cellar", false);
  ASSERT_NE(cellar, nullptr);
  ASSERT_TRUE(cellar->IsOpen);
  Window_QuickMove* window = OpenMap();
  window->m_QuickMove->Btn_Click(1);
  window->m_QuickMove->Btn_Move();
  Advance(2.0);
  EXPECT_FALSE(cellar->IsOpen);
  EXPECT_FALSE(cellar->gameObject()->activeInHierarchy()) << "the cellar would hide the hall";
  EXPECT_EQ(CurrentPanel(), "M1_2_Hall");
}

TEST_F(QuickMoveTest, TheCurrentPlaceDoesNothingAndTheChoiceIsGoneAfterReopening) {
  DataMgr::SaveDo("M1_1_Study");
  DataMgr::SaveDo("M1_2_Hall");
  Window_QuickMove* window = OpenMap();
  QuickMoveMap* map = window->m_QuickMove.Get();
  map->Btn_Click(1);
  // Place 1 is stored as panel number 2.
  EXPECT_EQ(window->m_PanelIndex, 2);
  map->Btn_Click(0);  // where the player is
  EXPECT_EQ(window->m_PanelIndex, 2) << "the previous choice stays";
  EXPECT_TRUE(window->m_Cursor->gameObject()->activeSelf());
  EXPECT_EQ(window->m_PlayerCursor->localPosition().x, map->m_UnlockInfo[0].trans->localPosition().x);
  // Only the study and the hall have their flags saved, so place 1 shows as open and place 2 does
  // not.
  EXPECT_TRUE(map->m_Locks[1].activeObj->activeSelf());
  EXPECT_FALSE(map->m_Locks[1].unactiveObj->activeSelf());
  EXPECT_FALSE(map->m_Locks[2].activeObj->activeSelf());
  window->Close();
  window = OpenMap();
  EXPECT_EQ(window->m_PanelIndex, -1);
  EXPECT_FALSE(window->m_Cursor->gameObject()->activeSelf());
  window->m_QuickMove->Btn_Move();
  EXPECT_EQ(TopText(), T("176"));
  // Set by hand because Btn_Click ignores the place where the player already is. This is how the
  // test reaches the "already there" answer of Btn_Move.
  window->m_QuickMove->m_PanelIndex = 1;
  window->m_QuickMove->Btn_Move();
  EXPECT_EQ(TopText(), T("175")) << "already there";
}

TEST_F(QuickMoveTest, APanelNameWithoutANumberOrAPlaceOutOfRangeMatchesNothing) {
  Window_QuickMove* window = OpenMap();
  engine::LogCapture log;
  // Chapter 1 has ten places, 0 to 9, so 10 is the first index past the end. It is logged as a
  // fault and the choice stays at -1.
  window->m_QuickMove->Btn_Click(10);
  EXPECT_TRUE(log.HasFault(FaultKind::Template, "QuickMoveMap", "no place 10"));
  EXPECT_EQ(window->m_PanelIndex, -1);
  struct Case {
    const char* name;
    int number;
  };
  // The number that starts the text after the first "_", as C's strtol reads it.
  for (const Case& c : {Case{"M1_Study", -1}, Case{"Study", -1}, Case{"M1_3_Garden", 3}, Case{"M1_", -1},
                        Case{"M1_12Garden", 12}, Case{"M1_ 4_Hall", 4}, Case{"M1_+5", 5}, Case{"M1_-2_Hall", -1},
                        Case{"M1_1000001", -1}, Case{"M1_99999999999", -1}}) {
    SCOPED_TRACE(c.name);
    // Renaming the live panel is enough, since the number is read from the name on each call.
    // "M1_12Garden" gives 12 because reading stops at the first letter, while a negative or too
    // large number gives -1 just as a missing one does.
    Now()->m_CurrentPanel->gameObject()->SetName(c.name);
    EXPECT_EQ(QuickMoveMap::CurrentPanelNumber(), c.number);
  }
  // With no number there is no place to match, so the player's marker position falls back to the
  // origin.
  Now()->m_CurrentPanel->gameObject()->SetName("M1_Study");
  EXPECT_EQ(window->m_QuickMove->GetPlayerPos(), engine::Vector3(0, 0, 0));
}

}  // namespace
