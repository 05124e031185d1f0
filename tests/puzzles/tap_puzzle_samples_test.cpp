// The samples of the tap puzzles, opened in the sandbox and played as a finger would: taps on
// triggers and buttons, on the bridge grid, and for the placing locks on the item's bag slot
// and then on the lock. A wrong input saves nothing, the solving input saves the done key on
// disk, a fresh game on that data folder opens the solved look, and the skip pays 5 gold and
// runs the kind's own solve.
#include <functional>

#include "engine/core/log.h"
#include "engine/ui/test_driver.h"
#include "game/lock_sandbox.h"
#include "gamedata/data_mgr.h"
#include "menus/component_skip.h"
#include "phone/window_chat.h"
#include "puzzles/lock_base.h"
#include "puzzles/locks/bridge_game.h"
#include "puzzles/locks/lock_computer_connection.h"
#include "puzzles/locks/lock_round_box.h"
#include "puzzles/locks/lock_set_item_base.h"
#include "puzzles/locks/shadow_game1.h"
#include "scenes/window_main.h"
#include "tests/support/game_fixture.h"
#include "tests/puzzles/sandbox_fixture.h"

namespace {

using ui_testing::GameFixture;

// One input of a row.
struct Input {
  // Only Tap, Item, Area and Grid go through a tap on the screen. Done writes a saved key, Give
  // puts an item in the bag and CloseChat closes the chat window, all by direct calls.
  enum Kind { Tap, Item, Area, Grid, Wait, CloseChat, Done, Give } kind;
  // A path under the lock for Tap, an item name for Item and Give, and the saved key for Done.
  std::string what;
  // Wait keeps its seconds in a; Grid keeps row and column in a and b and the offset from the
  // point in c and d.
  float a = 0, b = 0, c = 0, d = 0;
};
Input T(const char* path) { return {Input::Tap, path}; }
Input I(const char* item) { return {Input::Item, item}; }  // a tap on the item's bag slot
Input A() { return {Input::Area, ""}; }                    // a tap on the lock's own area
// A tap on the bridge grid: the square of point (r, c), (fx, fy) right of and below it.
Input G(int r, int c, float fx, float fy) { return {Input::Grid, "", float(r), float(c), fx, fy}; }
Input W(float s) { return {Input::Wait, "", s}; }
Input Chat() { return {Input::CloseChat, ""}; }
Input Done(const char* key) { return {Input::Done, key}; }
Input Give(const char* item) { return {Input::Give, item}; }

class TapSamplesTest;
// One kind's whole game. The solve list is played straight after the wrong list on the same lock,
// so it starts from what that list leaves behind; changing one may mean changing the other.
struct TapRow {
  const char* kind;
  std::vector<Input> setup;
  std::vector<Input> wrong;  // saves nothing
  std::vector<Input> solve;
  // 0 means the key must be there right after the last input; above 0 the test also checks that it
  // is not there yet.
  double wait;  // from the last solving input to the save
  std::function<void(TapSamplesTest&)> afterWrong;
};

class TapSamplesTest : public puzzles_testing::SandboxFixture {
 public:
  // WaitOpen can fail fatally, which does not stop the calling test, so callers check
  // HasFatalFailure before they touch lock().
  void Open(const std::string& name) {
    GameDataManager::ResetStatics();
    StartGame();
    WaitOpen(name);
  }
  // The sample open, with what its row puts in the bag.
  void OpenWith(const std::string& name, const std::vector<Input>& setup) {
    Open(name);
    if (!HasFatalFailure()) Play(setup);
  }
  LockBase* lock() { return sandbox->lock(); }
  engine::GameObject* At(const std::string& path) { return lock()->gameObject()->FindPath(path); }
  engine::UiTestDriver Driver() { return engine::UiTestDriver(world()); }
  // Bag slots without info are passed over; null means no slot holds the item.
  BagItem* Slot(const std::string& item) {
    Window_Main* main = Window_Main::GetWindow();
    for (const auto& slot : main->m_ItemList)
      if (slot && slot->m_Info() && slot->m_Info()->m_ItemName == item) return slot.Get();
    return nullptr;
  }
  engine::Vector2 PointOnScreen(int r, int c) {
    auto* bridge = dynamic_cast<BridgeGame*>(lock());
    engine::Vector2 p;
    // Points are stored row by row: on a board 3 wide, (2, 1) is entry 2 * 3 + 1 = 7. The open
    // lock has to be a BridgeGame.
    engine::UiTestDriver::ScreenPointOf(bridge->m_Trans[static_cast<size_t>(r * bridge->m_col + c)]->gameObject(), p);
    return p;
  }
  void Play(const Input& in) {
    switch (in.kind) {
      case Input::Tap: {
        engine::GameObject* go = At(in.what);
        ASSERT_NE(go, nullptr) << in.what;
        ASSERT_TRUE(Driver().TapOn(go)) << in.what;
        break;
      }
      case Input::Item: {
        BagItem* slot = Slot(in.what);
        ASSERT_NE(slot, nullptr) << in.what << " is not in the bag";
        // A second tap on the selected item would put it back down.
        if (!Window_Main::GetWindow()->IsSelect(in.what)) {
          ASSERT_TRUE(Driver().TapOn(slot->m_Trigger->gameObject())) << in.what;
        }
        ASSERT_TRUE(Window_Main::GetWindow()->IsSelect(in.what)) << in.what << " selected by its slot";
        break;
      }
      case Input::Area: ASSERT_TRUE(Driver().TapOn(lock()->gameObject())); break;
      case Input::Grid: {
        const engine::Vector2 origin = PointOnScreen(0, 0);
        // Offsets are in the lock's units and taps in screen units, so the gap between two
        // neighbours on screen is divided by their spacing. If a spacing of 100 shows as 50, the
        // scale is 0.5 and an offset of 60 moves the tap by 30.
        const float scale = (PointOnScreen(0, 1).x - origin.x) / dynamic_cast<BridgeGame*>(lock())->m_Spacing;
        const engine::Vector2 p = PointOnScreen(int(in.a), int(in.b));
        // Screen y grows upwards, so an offset below the point is subtracted.
        Driver().Tap({p.x + in.c * scale, p.y - in.d * scale});
        break;
      }
      case Input::Wait: Advance(in.a); break;
      case Input::CloseChat: {
        ASSERT_TRUE(Window_Chat::isOpen) << "a chat plays";
        WindowManager::Instance()->FindWindow(WindowName::Window_Chat)->Close();
        Step();
        break;
      }
      case Input::Done: DataMgr::SaveDo(in.what); break;
      case Input::Give: ASSERT_NE(Window_Main::GetWindow()->GetItemId(in.what, false, true), nullptr) << in.what; break;
    }
    // A frame after each input lets the game react before the next input or check.
    Step();
  }
  void Play(const std::vector<Input>& inputs) {
    for (const Input& in : inputs) {
      Play(in);
      // An assert in the single-input Play returns only from that call; without this check the
      // remaining inputs would go on from a broken state.
      if (HasFatalFailure()) return;
    }
  }
  template <class T>
  T* As() {
    return dynamic_cast<T*>(lock());
  }
};

// The step a turntable or swap needs before the next tap counts.
const Input kTurn = W(0.3f);

// The kind also names the sample, opened as Sample_ plus the kind. Both the solving test and the
// skip test run over these rows, so a new row must hold for both.
const std::vector<TapRow>& Rows() {
  static const std::vector<TapRow> rows = {
      {"LockRoundBox",
       {},
       {T("BarButton"), W(0.2f)},
       {T("Ring2"), T("Ring1"), T("Ring1"), W(0.2f), T("BarButton")},
       0.4,
       [](TapSamplesTest& t) { EXPECT_EQ(t.As<LockRoundBox>()->DeepIndex[0], 0) << "ring 3 shows no gap"; }},
      {"LockRotateBox",
       {},
       {T("Exchange"), kTurn},
       {T("Plate0"), kTurn, T("Plate0")},
       0,
       [](TapSamplesTest& t) {
         // The entry equals the key here and still nothing is saved: the exchange alone does not
         // open the lock. The solve then turns Plate0 twice, and the last turn opens it.
         EXPECT_EQ(t.As<LockRotateBox>()->m_MyKey, t.As<LockRotateBox>()->m_Key) << "the exchange completed it";
       }},
      {"LockCenser",
       {},
       {T("HorButton"), T("VerButton"), T("VerButton"), T("RingButton")},
       {T("HorButton"), T("HorButton"), T("HorButton")},
       0.5,
       [](TapSamplesTest& t) { EXPECT_EQ(t.As<LockCenser>()->m_MyKey, t.As<LockCenser>()->m_Key); }},
      {"LockColorBox",
       {},
       {T("Color0"), Chat(), Done("Sample_LockColorBoxPre"), T("Color0"), T("Color2")},
       {T("Color2")},
       0.5,
       nullptr},
      {"LockSetItemBase",
       {Give("Sample_Item0"), Give("Sample_Item1"), Give("Sample_Item2")},
       {I("Sample_Item2"), T("Slot0")},
       {T("Slot2"), I("Sample_Item0"), T("Slot0"), I("Sample_Item1"), T("Slot1")},
       0,
       [](TapSamplesTest& t) {
         // -1 marks an empty slot. The refused item stays selected in the bag, which is why the
         // solve starts with a bare tap on Slot2.
         EXPECT_EQ(t.As<LockSetItemBase>()->m_MyKey[0], -1);
         EXPECT_FALSE(DataMgr::IsDo("Sample_LockSetItemBaseSET0")) << "nothing saved for slot 0";
       }},
      {"ChemicalOperation",
       {Give("Sample_Reagent0"), Give("Sample_Reagent1"), Give("Sample_Reagent2"), Give("Sample_Item0")},
       {I("Sample_Item0"), T("Beaker"), I("Sample_Reagent0"), T("Beaker"), I("Sample_Reagent1"), T("Beaker"),
        I("Sample_Reagent2"), T("Beaker"), Chat()},
       {I("Sample_Reagent2"), T("Beaker"), I("Sample_Reagent0"), T("Beaker"), I("Sample_Reagent1"), T("Beaker")},
       0,
       [](TapSamplesTest& t) { EXPECT_EQ(t.As<ChemicalOperation>()->CurrentIndex, 0) << "a new attempt"; }},
      {"SetWoodBrickOp",
       {Give("Sample_Brick0"), Give("Sample_Brick1"), Give("Sample_Brick2"), Give("Sample_Item0")},
       {I("Sample_Item0"), A()},
       {I("Sample_Brick1"), A(), I("Sample_Brick0"), A(), I("Sample_Brick2"), A()},
       0,
       [](TapSamplesTest& t) { EXPECT_EQ(t.As<SetWoodBrickOp>()->CurrentIndex, 0); }},
      {"BridgeGame",
       {},
       // A vertical bridge, the horizontal one across it refused, then a double and none.
       {G(0, 1, 5, 60), G(1, 0, 60, 5), G(0, 1, 5, 60), G(0, 1, 5, 60)},
       {G(0, 0, 60, 5), G(0, 0, 5, 60), G(2, 1, 60, 5), G(1, 2, 5, 60)},
       0.5,
       [](TapSamplesTest& t) {
         auto* bridge = t.As<BridgeGame>();
         // The tap at (1, 0) asks for a bridge to (1, 2), whose way crosses (1, 1), taken by the
         // vertical bridge from (0, 1) to (2, 1).
         EXPECT_EQ(bridge->Point(1, 0)->GetCurrentAllLinkNum(), 0) << "the crossing bridge was refused";
         // The three accepted taps on the same stretch run through one bridge, two and none, even
         // though this island needs only one.
         EXPECT_EQ(bridge->Point(0, 1)->GetCurrentAllLinkNum(), 0) << "double, then none";
         EXPECT_EQ(bridge->Point(1, 1)->State, 0) << "the water is free again";
       }},
      {"ShadowGame1",
       {},
       {T("Place1"), T("Place2"), W(0.6f), T("Place1"), T("Place2"), W(0.6f)},
       {T("Place0"), T("Place1"), W(0.6f), W(1.1f), Chat()},
       0,
       [](TapSamplesTest& t) {
         // The two swaps of places 1 and 2 undo each other: {1, 0, 2}, {1, 2, 0}, {1, 0, 2}. The
         // solve then swaps places 0 and 1.
         EXPECT_EQ(t.As<ShadowGame1>()->m_Indexs, (std::vector<int>{1, 0, 2}));
       }},
      {"SwitchBookGame",
       {},
       {T("Book0"), T("Book2"), W(0.6f), Chat(), T("Book0"), T("Book2"), W(0.6f)},
       {T("Book0"), T("Book1")},
       0.6,
       [](TapSamplesTest&) { EXPECT_FALSE(Window_Chat::isOpen) << "the first-move chat plays once"; }},
      {"LockComputerConnection",
       {},
       {T("Plug0"), T("Socket0"), T("Socket1")},
       {T("Plug1"), T("Socket0")},
       0,
       [](TapSamplesTest& t) {
         auto* conn = t.As<LockComputerConnection>();
         EXPECT_EQ(conn->CurrentIndex, -1) << "plug 0 went into socket 1 after the wrong socket kept it";
         // Read by socket: socket 0 is still empty, -1, and socket 1 holds plug 0.
         EXPECT_EQ(conn->m_MyKey, (std::vector<int>{-1, 0}));
       }},
  };
  return rows;
}

TEST_F(TapSamplesTest, EachSampleRefusesAWrongInputSolvesAndStaysSolvedInAFreshGame) {
  for (const TapRow& row : Rows()) {
    const std::string name = std::string("Sample_") + row.kind;
    SCOPED_TRACE(name);
    OpenWith(name, row.setup);
    if (HasFatalFailure()) return;
    Play(row.wrong);
    if (HasFatalFailure()) return;
    // Longer than the longest wait in the rows, 0.6 s, so a save that was merely delayed would
    // show up here.
    Advance(1.0);
    EXPECT_FALSE(DataMgr::IsDo(name)) << "the wrong input saves nothing";
    EXPECT_FALSE(lock()->m_LockOpend);
    if (row.afterWrong) row.afterWrong(*this);
    Play(row.solve);
    if (HasFatalFailure()) return;
    if (row.wait > 0) {
      EXPECT_FALSE(DataMgr::IsDo(name)) << "not before the kind's wait";
      Advance(row.wait + 0.1);
    }
    EXPECT_TRUE(DataMgr::IsDo(name));

    Restart();
    // Opened without the row's setup: the solved look has to come from the saved data alone.
    Open(name);
    EXPECT_TRUE(DataMgr::IsDo(name)) << "read back from the chapter's file";
    EXPECT_TRUE(lock()->m_LockOpend) << "the solved look";
    Restart();
  }
}

TEST_F(TapSamplesTest, TheSkipPaysFiveGoldAndRunsTheKindsOwnSolve) {
  for (const TapRow& row : Rows()) {
    const std::string name = std::string("Sample_") + row.kind;
    SCOPED_TRACE(name);
    OpenWith(name, row.setup);
    if (HasFatalFailure()) return;
    // Exactly the price, so the gold must read 0 once the skip is confirmed.
    DataMgr::SetGold(5);
    ASSERT_TRUE(Driver().TapOn(At("SkipButton")));
    ASSERT_TRUE(Driver().TapOn("Btn_Yes"));
    EXPECT_EQ(DataMgr::Gold(), 0);
    const std::string kind = row.kind;
    // This kind saves only after its animation and end chat, on the skip too, so the test has to
    // play them through.
    if (kind == "ShadowGame1") {
      EXPECT_FALSE(DataMgr::IsDo(name)) << "the animation comes first";
      EXPECT_FALSE(At("Light")->activeSelf());
      Advance(1.2);
      EXPECT_FALSE(DataMgr::IsDo(name)) << "then the chat";
      Play(Chat());
    }
    Advance(0.5);
    EXPECT_TRUE(DataMgr::IsDo(name));
    // The skip uses up the three reagents although none was put in the beaker, and leaves the item
    // that is not part of the answer.
    if (kind == "ChemicalOperation") {
      for (const char* reagent : {"Sample_Reagent0", "Sample_Reagent1", "Sample_Reagent2"})
        EXPECT_FALSE(Window_Main::GetWindow()->HasItem(reagent)) << reagent;
      EXPECT_TRUE(Window_Main::GetWindow()->HasItem("Sample_Item0"));
    }
    // The sample's answer is book b in slot b, so matching x values show that the skip moved the
    // books and did not only save the key.
    if (kind == "SwitchBookGame")
      for (int b = 0; b < 3; ++b) {
        const std::string book = "Book" + std::to_string(b), slot = "Slot" + std::to_string(b);
        EXPECT_EQ(engine::RectTransform::Of(At(book))->anchoredPosition().x,
                  engine::RectTransform::Of(At(slot))->anchoredPosition().x)
            << book << " stands in its slot";
      }
    if (kind == "LockComputerConnection") {
      EXPECT_FALSE(At("Plug0")->activeSelf());
      EXPECT_TRUE(At("Inserted0")->activeSelf() && At("Inserted1")->activeSelf()) << "the plugs are in";
      EXPECT_TRUE(lock()->gameObject()->activeInHierarchy()) << "the pop-up waits a second";
      // 0.5 s have passed since the solve; 0.6 more goes past the 1 s mark at which the pop-up
      // closes.
      Advance(0.6);
      EXPECT_FALSE(lock()->gameObject()->activeInHierarchy()) << "closed 1 s after the solve";
      Advance(0.5);
      EXPECT_TRUE(DataMgr::IsDo("Sample_LockComputerConnectionOp")) << "the listed operation completed";
    }
    Restart();
  }
}

// The sample grid: islands (0,0) 2, (0,1) 1, (1,0) 1, (1,2) 1, (2,1) 1, (2,2) 2.
TEST_F(TapSamplesTest, BridgesAreReadOnTheGridOnlyAndASolvedBoardTakesNoTaps) {
  Open("Sample_BridgeGame");
  ASSERT_FALSE(HasFatalFailure());
  auto* bridge = As<BridgeGame>();
  EXPECT_EQ(bridge->m_Key.size(), 6u);
  // A plain cast to int would turn a small negative row such as -0.1 into 0, so the tap above the
  // board would count as the top row.
  Play(G(0, 0, 60, -10));  // just above the top row: off the grid, not read as row 0
  EXPECT_EQ(bridge->Point(0, 0)->GetCurrentAllLinkNum(), 0);
  // Two groups with the right counts solve it; the first group alone does not.
  Play({G(0, 0, 60, 5), G(0, 0, 5, 60), W(0.6f)});
  // The first two bridges give (0, 0) its 2 and (0, 1) and (1, 0) their 1 each, but the other
  // three islands still have none. The 0.6 s wait outlasts the 0.5 s before a save.
  EXPECT_FALSE(DataMgr::IsDo("Sample_BridgeGame"));
  Play({G(2, 1, 60, 5), G(1, 2, 5, 60)});
  EXPECT_TRUE(bridge->InputLocked());
  // Without the lock on input this tap would ask for a bridge from (0, 1) down to (2, 1) and
  // change a count while the solve is pending.
  Play(G(0, 1, 5, 60));
  EXPECT_EQ(bridge->Point(0, 1)->GetCurrentAllLinkNum(), 1) << "no taps while the solve waits";
  Advance(0.6);
  EXPECT_TRUE(DataMgr::IsDo("Sample_BridgeGame"));
  Play(G(0, 1, 5, 60));
  EXPECT_EQ(bridge->Point(0, 1)->GetCurrentAllLinkNum(), 1) << "none once solved";

  // Solved at load: the board is never built, and taps on it read nothing.
  Restart();
  Open("Sample_BridgeGame");
  ASSERT_FALSE(HasFatalFailure());
  bridge = As<BridgeGame>();
  ASSERT_TRUE(bridge->m_LockOpend);
  engine::LogCapture log;
  engine::Vector2 centre;
  ASSERT_TRUE(engine::UiTestDriver::ScreenPointOf(lock()->gameObject(), centre));
  for (engine::Vector2 d : {engine::Vector2{0, 0}, {-60, 60}, {60, -60}, {-120, -5}}) {
    Driver().Tap({centre.x + d.x, centre.y + d.y});
    Step();
  }
  Advance(0.6);
  EXPECT_TRUE(bridge->m_Key.empty());
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
  EXPECT_TRUE(DataMgr::IsDo("Sample_BridgeGame"));
}

TEST_F(TapSamplesTest, ARestartMidAttemptTakesTheBridgesAwayAndTheBoardStillSolves) {
  Open("Sample_BridgeGame");
  ASSERT_FALSE(HasFatalFailure());
  auto* bridge = As<BridgeGame>();
  Play({G(0, 0, 60, 5), G(0, 0, 5, 60), W(0.6f), G(2, 1, 60, 5)});
  ASSERT_GT(bridge->Point(0, 0)->GetCurrentAllLinkNum(), 0);
  Play({T("ReStartButton"), W(0.6f)});
  for (const auto* island : bridge->m_Key) EXPECT_EQ(island->GetCurrentAllLinkNum(), 0);
  EXPECT_FALSE(DataMgr::IsDo("Sample_BridgeGame"));
  // The same taps again, which also shows that the board is empty: a leftover bridge would turn
  // double on its next tap and the counts would not match.
  Play({G(0, 0, 60, 5), G(0, 0, 5, 60), W(0.6f), G(2, 1, 60, 5), G(1, 2, 5, 60), W(0.7f)});
  EXPECT_TRUE(DataMgr::IsDo("Sample_BridgeGame")) << "solved after the restart";
}

// A restart mid-attempt drops the partial entry for the start, and the lock then solves from it.
TEST_F(TapSamplesTest, ARestartMidAttemptBringsBackTheStartAndTheLockStillSolves) {
  // The mid inputs stop short of the answer, started checks the state after the restart button,
  // and solve has to work from that start alone.
  struct Again {
    const char* kind;
    std::vector<Input> mid;
    std::function<void(TapSamplesTest&)> started;  // the start is back
    std::vector<Input> solve;                      // from the start
    double wait;
  };
  const std::vector<Again> rows = {
      {"LockRotateBox",
       {T("Exchange"), kTurn, T("Plate1"), kTurn},
       [](TapSamplesTest& t) {
         EXPECT_EQ(t.As<LockRotateBox>()->m_MyKey, (std::vector<int>{0, 1, 2, 3}));
       },
       {T("Exchange"), kTurn, T("Plate0"), kTurn, T("Plate0")},
       0},
      {"SwitchBookGame",
       {T("Book0"), T("Book2"), W(0.6f), Chat(), T("Book1")},
       [](TapSamplesTest& t) {
         auto* books = t.As<SwitchBookGame>();
         EXPECT_EQ(books->m_MyKeys, books->m_InitIndex);
         // Positions are checked besides the list, since the list could be reset while the books
         // stay where the swap left them.
         for (size_t b = 0; b < books->m_InitIndex.size(); ++b)
           EXPECT_EQ(engine::RectTransform::Of(t.At("Book" + std::to_string(b)))->anchoredPosition().x,
                     books->InitPoss[static_cast<size_t>(books->m_InitIndex[b])]->anchoredPosition().x)
               << "book " << b << " back in its start slot";
       },
       // Book1 was picked before the restart: a pick left over would swap it with Book0.
       {T("Book0"), T("Book1")},
       0.6},
  };
  for (const Again& row : rows) {
    const std::string name = std::string("Sample_") + row.kind;
    SCOPED_TRACE(name);
    Open(name);
    ASSERT_FALSE(HasFatalFailure());
    Play(row.mid);
    ASSERT_FALSE(HasFatalFailure());
    Play({T("ReStartButton"), W(0.6f)});
    EXPECT_FALSE(DataMgr::IsDo(name));
    row.started(*this);
    Play(row.solve);
    ASSERT_FALSE(HasFatalFailure());
    Advance(row.wait + 0.1);
    EXPECT_TRUE(DataMgr::IsDo(name)) << "solved after the restart";
    Restart();
  }
}

TEST_F(TapSamplesTest, IslandsNeedingNoBridgeAreNotTakenAndANeedPastThePicturesIsLogged) {
  Open("Sample_BridgeGame");
  ASSERT_FALSE(HasFatalFailure());
  auto* bridge = As<BridgeGame>();
  bridge->m_Islands = {{0, 0}, {0, 2}, {2, 2}};
  bridge->m_Islands[0].MaxBridge = 1;
  // An island that needs 0 is left out of m_Key; the one that needs 3 is kept although it has no
  // picture, so two of the three are taken.
  bridge->m_Islands[1].MaxBridge = 0;
  bridge->m_Islands[2].MaxBridge = 3;
  engine::LogCapture log;
  bridge->CloseInit();
  EXPECT_EQ(bridge->m_Key.size(), 2u) << "only the islands taken";
  for (const auto* island : bridge->m_Key) EXPECT_GE(island->MaxBridge, 1);
  EXPECT_TRUE(log.HasFault(FaultKind::Template, "Lock", "MaxBridge 3 past m_IslandSpr"));
  // The board has 3 rows of 3 points. Building it twice would make 18.
  EXPECT_EQ(bridge->m_Imgs.size(), 9u) << "the board was built once more, not twice";
  EXPECT_EQ(At("Points")->children().size(), 9u);
}

}  // namespace
