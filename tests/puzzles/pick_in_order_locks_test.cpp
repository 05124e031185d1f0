// Pick-in-order locks built in code: the picture lock's picks, red flash and restart, typed
// trigger numbers, selected sets, toggled cells, swapped tiles, the table's lit cells and the
// park's lamps with their prerequisite and their close.
#include "tests/puzzles/code_lock_fixture.h"

#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "phone/window_chat.h"
#include "puzzles/locks/lock_click_img.h"
#include "puzzles/locks/m2_park_light.h"
#include "scenes/chapter2/m2_5_park1.h"

namespace {

using puzzles_testing::CodeLockFixture;

// Base for the pick-order tests and, through ParkLightTest, for the lamp tests. Each test builds a
// lock, fills in its public fields and only then calls Load, then drives it with taps and stepped
// time.
class PickLocksTest : public CodeLockFixture {
 protected:
  // Makes one trigger per code entry, so a code that is a permutation of 0 to n-1 uses each
  // trigger once. The code is written into the array m_Key already points to. The lock is returned
  // unloaded, so a test can still change it before Load.
  LockClickImg* Pictures(std::vector<int> code) {
    auto* lock = MakeLock<LockClickImg>("M1_Pictures", static_cast<int>(code.size()));
    *lock->m_Key = std::move(code);
    // Markers are added in trigger order, so m_TriggerImgs[i] sits on m_Triggers[i].
    for (const auto& t : lock->m_Triggers) lock->m_TriggerImgs.push_back(MakeImage(t->gameObject(), "Marker", 0));
    return lock;
  }
};

TEST_F(PickLocksTest, ThePictureLockIgnoresARepeatedPickAndFlashesRedOnAWrongOrder) {
  auto* lock = Pictures({2, 0, 1});
  Load(lock);
  // The key wants 2 and then 0. If the second tap on 2 were judged it would be a wrong pick, so an
  // index still at 1 shows that it was skipped.
  Taps(lock, {2, 2});
  EXPECT_EQ(lock->m_CurrentIndex, 1) << "a picked trigger is ignored";
  // The entry becomes 2, 1, 0 against the key 2, 0, 1, so it goes wrong at the second place.
  Taps(lock, {1, 0});
  Advance(0.45);
  const engine::Color flash = lock->m_TriggerImgs[0]->color;
  EXPECT_TRUE(flash.r == 1 && flash.g < 0.15f && flash.b < 0.15f && flash.a == 1) << "red";
  EXPECT_FALSE(Interactable(lock, 0));
  // This brings the time since the last tap to 1.21 s, past the end of the flash and its reset.
  Advance(0.76);
  EXPECT_EQ(lock->m_TriggerImgs[0]->color, engine::Color(1, 1, 1, 0));
  EXPECT_TRUE(Interactable(lock, 0));
  // An empty slot holds -1 because 0 is a valid trigger number.
  EXPECT_EQ(lock->m_Mykey, (std::vector<int>{-1, -1, -1}));
  Taps(lock, {2, 0, 1});
  EXPECT_TRUE(DataMgr::IsDo("M1_Pictures"));
}

TEST_F(PickLocksTest, ARestartDuringTheFlashClearsThePicksButLeavesTheButtonsOffUntilTheFlashsReset) {
  auto* lock = Pictures({0, 1});
  Load(lock);
  Taps(lock, {1, 0});
  Advance(0.1);
  lock->Btn_ReStart();
  EXPECT_EQ(lock->m_CurrentIndex, 0);
  EXPECT_TRUE(UIBlocked());
  // Two separate locks on input are told apart here. At 0.35 s the restart's screen-wide block has
  // ended, while the triggers stay off until the flash's own reset, which is over by 0.85 s.
  Advance(0.25);
  EXPECT_FALSE(UIBlocked());
  EXPECT_FALSE(Interactable(lock, 0)) << "still off";
  Advance(0.5);
  EXPECT_TRUE(Interactable(lock, 0));
}

TEST_F(PickLocksTest, TypedTriggerNumbersSolveOnlyInTheirOrderAndAWrongOneBlinksTwice) {
  auto* lock = MakeLock<LockClickBase>("M1_Numbers", 4);
  lock->m_Key = "2013";
  lock->m_MyKey = "2";  // the object's own state is where entry starts
  Load(lock);
  EXPECT_EQ(lock->m_MyKey, "2");
  // Added to the starting "2", these taps make "2103", which has the right digits but not the
  // order of "2013".
  Taps(lock, {1, 0, 3});
  EXPECT_TRUE(lock->m_MyKey.empty());
  EXPECT_FALSE(lock->m_Triggers[0]->raycastTarget);
  Advance(0.1);
  EXPECT_LT(lock->m_Triggers[0]->color.r, 0.05f);
  Advance(0.35);
  EXPECT_EQ(lock->m_Triggers[0]->color, engine::Color(1, 1, 1, 1));
  EXPECT_TRUE(lock->m_Triggers[0]->raycastTarget);
  // The failure also cleared the preset "2", so all four digits have to be tapped this time.
  Taps(lock, {2, 0, 1, 3});
  EXPECT_TRUE(DataMgr::IsDo("M1_Numbers"));
}

TEST_F(PickLocksTest, ASelectedSetSolvesInAnyOrderOnceExtrasAreRemoved) {
  // In the last order trigger 5 is tapped twice, which selects and then removes it, so the final
  // tap on 4 leaves exactly 1, 3 and 4 selected.
  const std::vector<std::vector<int>> orders = {{1, 3, 4}, {4, 1, 3}, {3, 4, 1}, {5, 1, 3, 5, 4}};
  for (size_t i = 0; i < orders.size(); ++i) {
    SCOPED_TRACE(i);
    // Completion is looked up by the lock's name, so each case needs its own name or a solve from
    // an earlier case would count for it.
    auto* lock = MakeLock<LockSelectBase>("M1_Select" + std::to_string(i), 6);
    lock->m_Key = {1, 3, 4};
    Load(lock);
    Taps(lock, orders[i]);
    EXPECT_TRUE(DataMgr::IsDo(lock->m_OpreationName));
    EXPECT_EQ(lock->m_Triggers[5]->color, engine::Color(1, 1, 1, 1)) << "a removed one is white again";
  }
  auto* extra = MakeLock<LockSelectBase>("M1_SelectExtra", 6);
  extra->m_Key = {1, 3};
  Load(extra);
  // Both key triggers are selected, but the extra 2 keeps the set from matching and stays grey as
  // a selected one.
  Taps(extra, {1, 2, 3});
  EXPECT_FALSE(DataMgr::IsDo("M1_SelectExtra"));
  EXPECT_EQ(extra->m_Triggers[2]->color, engine::Color(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(PickLocksTest, ToggledCellsSolveOnlyWhenExactlyTheKeyCellsAreOn) {
  auto* lock = MakeLock<LockUnorderClick>("M1_Cells", 4);
  lock->m_Col = 2;
  lock->m_Row = 2;
  // The key cells lie on the diagonal of the 2 by 2 grid, so they are triggers 0 and 3 whether
  // cells are numbered by row or by column.
  lock->m_Key = {{0, 0}, {1, 1}};
  Load(lock);
  Taps(lock, {0, 1, 3});
  EXPECT_EQ(lock->m_ClickTimes, 3);
  EXPECT_FALSE(DataMgr::IsDo("M1_Cells")) << "a third cell is on";
  Taps(lock, {1});
  EXPECT_TRUE(DataMgr::IsDo("M1_Cells"));
}

TEST_F(PickLocksTest, SwappedTilesSolveOnAnyAcceptedArrangement) {
  struct Case {
    std::vector<int> swaps;
    bool solved;
  };
  // Tiles start as 2, 1, 3. Swapping places 0 and 1 gives "123" and swapping 0 and 2 gives "312",
  // both accepted. Swapping 1 and 2 gives "231", and tapping place 1 twice leaves "213", so
  // neither solves.
  const std::vector<Case> cases = {{{0, 1}, true}, {{0, 2}, true}, {{1, 2}, false}, {{1, 1}, false}};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    auto* lock = MakeLock<LockSwapBase>("M1_Swap" + std::to_string(i), 3);
    for (int t = 0; t < 3; ++t)
      lock->m_Texts.push_back(Element("N", lock->m_Triggers[static_cast<size_t>(t)]->gameObject()->transform())
                                  ->AddComponent<engine::Text>());
    lock->m_MyKey = {2, 1, 3};
    lock->m_Keys = {"123", "312"};
    Load(lock);
    Taps(lock, cases[i].swaps);
    EXPECT_EQ(DataMgr::IsDo(lock->m_OpreationName), cases[i].solved);
    // No tile stays held after two taps, even when both hit the same tile.
    EXPECT_EQ(lock->m_NowSelect, -1);
  }
}

TEST_F(PickLocksTest, TheTableMovesOnlyARowsLitCell) {
  auto* lock = MakeLock<LockTable>("M1_Table", 6);
  // Six triggers at three per row make two rows, where a trigger's number is row * 3 + column. The
  // key holds one column per row: column 2 in row 0, which is trigger 2, and column 1 in row 1,
  // which is trigger 4.
  lock->m_Key = {2, 1};
  lock->m_KeyNum = 3;
  Load(lock);
  EXPECT_EQ(lock->m_Triggers[3]->color.a, 1) << "each row starts lit in its first cell";
  Taps(lock, {1});
  EXPECT_EQ(lock->m_CurrentSelect, -1) << "an unlit cell with nothing picked does nothing";
  Taps(lock, {0, 3});
  EXPECT_EQ(lock->m_CurrentSelect, 1) << "another row's lit cell is picked instead";
  EXPECT_FLOAT_EQ(lock->m_Triggers[0]->gameObject()->transform()->localScale().x, 1);
  // Row 1 is still picked, so 4 moves its lit cell to column 1. Then 0 picks row 0 and 2 moves its
  // lit cell to column 2.
  Taps(lock, {4, 0, 2});
  EXPECT_EQ(lock->m_CurrentKey, (std::vector<int>{2, 1}));
  EXPECT_TRUE(UIBlocked());
  Advance(0.55);
  EXPECT_TRUE(DataMgr::IsDo("M1_Table"));
  EXPECT_FALSE(UIBlocked());
}

class ParkLightTest : public PickLocksTest {
 protected:
  M2ParkLight* Make() {
    auto* lock = MakeLock<M2ParkLight>("M2_ParkLight", 2);
    // Button 0 steps both lamps and button 1 steps only lamp 1. With two colours a second step
    // returns a lamp to its first, so from 0, 0 the taps 0 and 1 give 1, 1 and then the key 1, 0.
    lock->m_LightInfos = {{{0, 1}}, {{1}}};
    lock->m_LightColors = {engine::Color(1, 0, 0, 1), engine::Color(0, 1, 0, 1)};
    for (int k = 0; k < 2; ++k) {
      engine::Image* lamp = MakeImage(lock->gameObject(), "Lamp" + std::to_string(k), 1);
      lock->m_LightImgs.push_back(lamp);
      lock->m_BtnTrans.push_back(lamp->gameObject()->transform());
    }
    lock->m_MoveDis = 10;
    lock->m_PreOp = "M2_ParkPre";
    lock->Key = {1, 0};
    return lock;
  }
};

TEST_F(ParkLightTest, TheLampsNeverSolveBeforeThePrerequisiteAndTheWaitTakesNoInput) {
  auto* lock = Make();
  Load(lock);
  Taps(lock, {0, 1});
  Advance(0.3);
  EXPECT_EQ(lock->MyKey, (std::vector<int>{1, 0}));
  Advance(0.6);
  EXPECT_FALSE(DataMgr::IsDo("M2_ParkLight")) << "every lamp right, but the prerequisite is missing";
  DataMgr::SaveDo("M2_ParkPre");
  // Two steps bring lamp 1 back to where it was, so the right state is reached again and judged
  // with the prerequisite now saved.
  Taps(lock, {1, 1});
  Advance(0.25);
  EXPECT_EQ(lock->m_LightImgs[1]->color, engine::Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(engine::RectTransform::Of(lock->m_LightImgs[1]->gameObject())->anchoredPosition().y, 0);
  // Had this tap counted, lamp 1 would have stepped on and MyKey would read 1, 1.
  Taps(lock, {1});  // during the wait
  EXPECT_EQ(lock->MyKey, (std::vector<int>{1, 0})) << "the wait takes no input";
  Advance(0.3);
  EXPECT_TRUE(DataMgr::IsDo("M2_ParkLight"));
}

TEST_F(ParkLightTest, ClosingAsksTheParkForItsLampStandEventsOrSaysThereIsNoPark) {
  auto* lock = Make();
  Load(lock);
  {
    engine::LogCapture log;
    lock->Close();
    EXPECT_TRUE(log.HasFault(FaultKind::Template, "Lock", "m_Park1"));
  }
  auto* park = Element("M2_5_Park1", chapter->transform())->AddComponent<M2_5_Park1>();
  park->m_LampstandardPre = "M2_Lamp1";
  park->m_LampstandardChatID = "2_001";
  park->m_Lampstandard2Pre = "M2_Lamp2";
  park->m_Lampstandard2ChatID = "2_002";
  lock->m_Park1 = park;
  lock->Close();
  EXPECT_FALSE(Window_Chat::isOpen) << "no event is due";
  // Both lamp-stand events become due before one close. The first is then only recorded as seen,
  // and the chat opens for the second.
  DataMgr::SaveDo("M2_Lamp1");
  DataMgr::SaveDo("M2_Lamp2");
  lock->Close();
  EXPECT_TRUE(Window_Chat::isOpen) << "the second lamp-stand paragraph";
  EXPECT_TRUE(DataMgr::IsDo("WatchChat2_001")) << "the first counts as seen";
}

}  // namespace
