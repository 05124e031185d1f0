// The item-placing locks built in code: slots kept across loads under their own keys, items
// given back, saved numbers that name no item, and the brick lock's progress in its operations.
#include "tests/puzzles/lock_fixture.h"

#include "engine/core/log.h"
#include "gamedata/data_mgr.h"
#include "puzzles/locks/lock_set_item_base.h"
#include "ui/ui_root.h"

namespace {

using puzzles_testing::LockFixture;

// Checks locks that take items from the bag, following an item from the bag selection into the
// lock's state and on into the saved strings. An item's number is its index in this list, and the
// slot locks store that number in m_MyKey, with -1 for an empty slot. Reload tests destroy the
// lock object and build another on the same name, so only what DataMgr holds can carry over. The
// brick lock instead pairs each item with the operation at the same index.
const std::vector<std::string> kItems = {"Sample_Item0", "Sample_Item1", "Sample_Item2"};

class ItemLocksTest : public LockFixture {
 protected:
  static void Load(LockBase* lock) { lock->Init(std::vector<std::string>{}); }
  // The lock of a fresh chapter load: a new object on the same keys.
  LockSetItemBase* Slots(bool canGet) {
    // Removes the earlier object at once, so that two locks of one name never stand side by side;
    // the saved strings stay.
    if (auto* old = popHolder->transform()->Find("M1_Slots")) engine::DestroyImmediate(old->gameObject());
    auto* lock = MakeLock<LockSetItemBase>("M1_Slots", 3);
    lock->m_ItemNames = kItems;
    // Three separate sprite objects, so comparing the pointers tells which item a slot shows.
    lock->m_ItemSprites = {std::make_shared<engine::Sprite>(), std::make_shared<engine::Sprite>(),
                           std::make_shared<engine::Sprite>()};
    lock->m_CanGet = canGet;
    // The slots are made transparent before Load, so an opaque slot afterwards was restored by the
    // load and not by the setup.
    for (const auto& slot : lock->m_Triggers) GameBase::SetAlpha(slot.Get(), 0);
    Load(lock);
    return lock;
  }
  // Reuses the item if the bag already has it, and taps its bag slot only when it is not yet
  // selected. A failed ASSERT leaves this helper but not the calling test.
  void Place(LockBase* lock, const std::string& item, int slot) {
    BagItem* bagSlot = bag->GetItemByName(item);
    if (!bagSlot) bagSlot = Give(item);
    ASSERT_NE(bagSlot, nullptr);
    if (!bag->IsSelect(item)) Tap(bagSlot);
    ASSERT_TRUE(bag->IsSelect(item));
    Press(lock, slot);
  }
  float Alpha(LockBase* lock, int slot) { return lock->m_Triggers[static_cast<size_t>(slot)]->color.a; }
};

TEST_F(ItemLocksTest, AnItemGoesOnlyIntoItsOwnSlotAndStaysWithoutGiveBack) {
  auto* lock = Slots(false);
  Place(lock, "Sample_Item2", 0);
  EXPECT_EQ(lock->m_MyKey[0], -1);
  EXPECT_TRUE(bag->HasItem("Sample_Item2")) << "item 2 on slot 0 does nothing";
  EXPECT_FALSE(DataMgr::IsDo("M1_SlotsSET0"));
  // The refused item is still selected, so pressing the right slot is enough.
  Press(lock, 2);
  EXPECT_EQ(lock->m_MyKey[2], 2);
  EXPECT_FALSE(bag->HasItem("Sample_Item2"));
  // Two keys that differ only in case: "Set" plus the slot holds the item's number, "SET" plus the
  // slot holds a plain "1".
  EXPECT_EQ(DataMgr::GetString("M1_SlotsSet2", ""), "2");
  EXPECT_EQ(DataMgr::GetString("M1_SlotsSET2", ""), "1");
  EXPECT_FALSE(lock->m_Triggers[2]->raycastTarget) << "placed for good";
}

TEST_F(ItemLocksTest, TwoOfThreeSlotsFilledSurviveAReloadAndATakenBackItemReloadsEmpty) {
  auto* lock = Slots(true);
  Place(lock, "Sample_Item0", 0);
  Place(lock, "Sample_Item1", 1);
  Advance(1.1);
  lock = Slots(true);
  EXPECT_EQ(lock->m_MyKey, (std::vector<int>{0, 1, -1}));
  EXPECT_FLOAT_EQ(Alpha(lock, 0), 1);
  EXPECT_EQ(lock->m_Triggers[1]->sprite, lock->m_ItemSprites[1]) << "each shows its item's picture";
  EXPECT_FLOAT_EQ(Alpha(lock, 2), 0) << "the third stays open";

  Press(lock, 1);  // given back
  EXPECT_TRUE(bag->HasItem("Sample_Item1"));
  // The default "?" would show if the key were missing, so this proves that giving the item back
  // wrote it.
  EXPECT_EQ(DataMgr::GetString("M1_SlotsSet1", "?"), "");
  // This flag is not cleared on giving back, so it cannot tell whether a slot is filled; the
  // reload below finds slot 1 empty although the flag is "1".
  EXPECT_EQ(DataMgr::GetString("M1_SlotsSET1", ""), "1");
  Advance(1.1);
  lock = Slots(true);
  EXPECT_EQ(lock->m_MyKey, (std::vector<int>{0, -1, -1}));

  // Slot 0 came back from the reload, so these two placements complete 0, 1, 2; the done key is
  // there without any wait.
  Place(lock, "Sample_Item2", 2);
  Place(lock, "Sample_Item1", 1);
  EXPECT_TRUE(DataMgr::IsDo("M1_Slots")) << "item j in slot j for every j";
}

TEST_F(ItemLocksTest, ASavedNumberNamingNoItemLoadsEmptyAndAnItemWithoutARowIsKept) {
  // Written before the lock exists, since Init reads them. With three items the valid numbers are
  // 0 to 2, so 7 names none.
  DataMgr::SaveString("M1_SlotsSet0", "7");
  DataMgr::SaveString("M1_SlotsSet1", "2");
  engine::LogCapture log;
  auto* lock = Slots(true);
  EXPECT_EQ(lock->m_MyKey[0], -1);
  EXPECT_TRUE(log.HasFault(FaultKind::Input, "Lock", "M1_SlotsSet0"));
  EXPECT_EQ(lock->m_MyKey[1], 2) << "a wrong item may stand in a slot while it can be taken back";

  // Renamed only after the load, so slot 1 already holds number 2 when that number's name stops
  // having a row.
  lock->m_ItemNames[2] = "M1_NoSuchItem";
  Press(lock, 1);
  EXPECT_EQ(lock->m_MyKey[1], 2) << "nothing to give back: the slot stays filled";
  EXPECT_TRUE(log.HasFault(FaultKind::Content, "Lock", "item M1_NoSuchItem has no \"BagItem\" row"));
  // The saved number stays along with the slot, so a failed return does not lose the item on the
  // next load.
  EXPECT_EQ(DataMgr::GetString("M1_SlotsSet1", ""), "2");
}

TEST_F(ItemLocksTest, TheBrickLockAsksOnlyForTheItemsOfOpenOperations) {
  std::vector<OperationBase*> ops;
  for (int i = 0; i < 3; ++i) ops.push_back(MakeOp("M1_Brick" + std::to_string(i)));
  // Done before the load, so Init has to count it: CurrentIndex becomes 1 and its item is left out
  // of m_ItemList.
  DataMgr::SaveDo("M1_Brick1");
  // Made with no triggers; the clicks go straight to OnPointerClick.
  auto* lock = MakeLock<SetWoodBrickOp>("M1_Bricks", 0);
  lock->m_NeedItem = {"Sample_Item0", "Sample_Item1", "Sample_Item2"};
  for (auto* op : ops) lock->m_Op.emplace_back(op);
  lock->m_nullTip = "M1_BrickNull";
  lock->m_FailTip = "M1_BrickFail";
  Load(lock);
  EXPECT_EQ(lock->CurrentIndex, 1);
  EXPECT_EQ(lock->m_ItemList, (std::list<std::string>{"Sample_Item0", "Sample_Item2"}));

  engine::PointerEventData e;
  lock->OnPointerClick(e);
  EXPECT_TRUE(root().m_TopText->text.find("M1_BrickNull") != std::string::npos) << "no item selected";
  Tap(Give("Sample_Item1"));
  // Cleared before each click, so a tip found afterwards comes from that click and not from an
  // earlier one.
  root().m_TopText->SetText("");
  lock->OnPointerClick(e);
  EXPECT_TRUE(bag->HasItem("Sample_Item1")) << "its operation is done: not asked for";
  EXPECT_TRUE(root().m_TopText->text.find("M1_BrickFail") != std::string::npos);

  // Item 2 goes in before item 0: the open items are accepted in either order.
  Tap(Give("Sample_Item2"));
  root().m_TopText->SetText("");
  lock->OnPointerClick(e);
  EXPECT_FALSE(bag->HasItem("Sample_Item2"));
  EXPECT_TRUE(root().m_TopText->text.find("M1_BrickFail") != std::string::npos) << "after each but the last";
  Advance(1.0);
  EXPECT_TRUE(DataMgr::IsDo("M1_Brick2")) << "its operation completed";

  // One operation was done at load and one through item 2, so this is the third of three and
  // completes the lock.
  Tap(Give("Sample_Item0"));
  root().m_TopText->SetText("");
  lock->OnPointerClick(e);
  EXPECT_TRUE(DataMgr::IsDo("M1_Bricks"));
  EXPECT_EQ(root().m_TopText->text, "") << "the last placement shows no tip";
}

}  // namespace
