// The main window's bag: slots and the scroll, order, selection by kind, deliveries to the
// phone, the phone slide, and the bag archive across a restart.
#include <functional>

#include "engine/templates/template.h"
#include "gamedata/game_data_manager.h"
#include "phone/phone_chats_window.h"
#include "phone/phone_clue_window.h"
#include "phone/phone_mail_window.h"
#include "scenes/bag_compound.h"
#include "scenes/window_item_hint.h"
#include "tests/scenes/scene_fixture.h"
#include "ui/pop_base.h"

namespace {

using scenes_testing::SceneFixture;

// The names are one more than the six slots the window starts with, so giving them all forces a
// seventh. Tests also rely on the order: kSeven[1] is the letter and kSeven[2] the note, and
// reordering the list breaks the expected name lists below.
const std::vector<std::string> kSeven = {"M1_SpareKey", "M1_Letter",  "M1_Note",  "M1_Lamp",
                                         "M1_Oil",      "M1_LitLamp", "M1_Teacup"};

class BagTest : public SceneFixture {
 public:
  // The scroll is read as the y position of the moved column, so 0 means the column rests at its
  // top and one m_ItemSpacing means it has scrolled by a single slot.
  float ScrollY() { return bag->m_VerticalTrans->anchoredPosition().y; }
  // An item of the split kind, which no chapter hands out (the game does not support it): the
  // test's own row.
  BagItem* GiveSplit() {
    // The row is static because the item info keeps only its address; a local row would be gone
    // while the slot still pointed at it.
    static const Config_BagInfo row{"9_i98", "Item9_Split", static_cast<int>(ItemType::Split), "", "", "Split", {}, "",
                                    {}};
    // The info is built by hand and handed to GetItem as an object, so no lookup by name takes
    // place and the item table needs no such row.
    auto info = std::make_shared<ItemInfo>("Item9_Split", ItemType::Split);
    info->m_bagItemInfo = &row;
    return bag->GetItem(info, false, false);
  }
  // An item of the kind without a clue: the chapters hand out none (their badge would promise
  // a card that a second tap does not open), so the kind is tried on one of its own.
  BagItem* GiveNoClue() {
    // Static for the same reason as the row in GiveSplit: m_bagItemInfo holds a bare pointer to it
    // for as long as the item lives.
    static const Config_BagInfo row{
        "9_i97", "Item9_NoClue", static_cast<int>(ItemType::NormalNoClue), "", "", "NoClue", {}, "", {}};
    auto info = std::make_shared<ItemInfo>("Item9_NoClue", ItemType::NormalNoClue);
    info->m_bagItemInfo = &row;
    return bag->GetItem(info, false, false);
  }
};

TEST_F(BagTest, TheWindowLoadsWithSixEmptySlotsAndNoErrors) {
  EXPECT_EQ(bag->m_ItemList.size(), 6u);
  EXPECT_EQ(bag->m_ItemCount, 0);
  for (BagItem* slot : Column()) {
    EXPECT_EQ(slot->m_Info(), nullptr);
    EXPECT_FALSE(slot->m_Trigger->raycastTarget) << "an empty slot takes no taps";
  }
  // A fatal check, since the lines after it go through the phone's pointer.
  ASSERT_TRUE(bag->m_Phone);
  EXPECT_EQ(Window_Phone::Instance(), bag->m_Phone.Get());
  EXPECT_FALSE(bag->m_Phone.As<Window_Phone>()->IsOpen);
  EXPECT_EQ(bag->m_PhoneTrans->localPosition().y, -1136) << "the phone rests out of view";
  EXPECT_FALSE(bag->RedLight->gameObject()->activeSelf());
  EXPECT_FALSE(bag->m_MapBtn->activeSelf()) << "the map is not unlocked";
  EXPECT_EQ(bag->m_GoldNum->text, std::to_string(DataMgr::Gold()));
}

// Six items fit without scrolling, so the seventh is the first to move the column. The test covers
// both directions: one spacing down when it arrives, and back to 0 when six are left.
TEST_F(BagTest, TheSeventhItemAddsASlotAndScrollsOneSpacingAndRemovingOneScrollsBack) {
  for (const auto& name : kSeven) ASSERT_NE(Give(name), nullptr) << name;
  EXPECT_EQ(bag->m_ItemList.size(), 7u);
  EXPECT_EQ(bag->m_ItemCount, 7);
  // This must be read before time advances: the rect is Clamped only during the scroll and is
  // Elastic again once the 0.15 s have passed.
  EXPECT_EQ(bag->m_ScroolRect->movementType, engine::ScrollRect::MovementType::Clamped) << "clamped while moving";
  Advance(0.15);
  EXPECT_FLOAT_EQ(ScrollY(), static_cast<float>(bag->m_ItemSpacing));
  EXPECT_EQ(bag->m_ScroolRect->movementType, engine::ScrollRect::MovementType::Elastic);

  // The slot is fetched before the deletion, because afterwards its name no longer leads to it.
  BagItem* third = bag->GetItemByName("M1_Note");
  ASSERT_TRUE(bag->DeleteItem("M1_Note"));
  EXPECT_FALSE(third->gameObject()->activeSelf()) << "six or more left: the emptied slot hides";
  Advance(0.15);
  EXPECT_NEAR(ScrollY(), 0, 1e-3f);
  // Seven entries for six items: the hidden slot stays in the column as an empty name at the end,
  // so Names() does not tell a hidden slot from a visible empty one.
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"M1_SpareKey", "M1_Letter", "M1_Lamp", "M1_Oil", "M1_LitLamp", "M1_Teacup", ""}));
}

// Four items in six slots, one removed: three stay filled at indexes 0 to 2, so the emptied slot
// has to turn up at index 3, ahead of the two that were never used. The archive must list the same
// three names in the same order.
TEST_F(BagTest, RemovingOneOfFourLeavesAnEmptyCellAtTheEnd) {
  for (int i = 0; i < 4; ++i) Give(kSeven[i]);
  BagItem* second = bag->GetItemByName("M1_Letter");
  ASSERT_TRUE(bag->DeleteItem("M1_Letter"));
  EXPECT_TRUE(second->gameObject()->activeSelf()) << "five or fewer: stays as an empty cell";
  EXPECT_EQ(Column()[3], second) << "after the filled slots";
  EXPECT_EQ(Names(), (std::vector<std::string>{"M1_SpareKey", "M1_Note", "M1_Lamp", "", "", ""}));
  EXPECT_EQ(GameDataManager::GetArcBagItems(), (std::vector<std::string>{"M1_SpareKey", "M1_Note", "M1_Lamp"}));
}

// Order goes by arrival, not by name or by slot object. After the teacup leaves, the key moves up
// to index 1, and the note given next lands at index 2 rather than in the old gap.
TEST_F(BagTest, ItemsKeepTheOrderTheyCameInAndARemovedGapCloses) {
  Give("M1_Oil");
  Give("M1_Teacup");
  Give("M1_SpareKey");
  bag->DeleteItem("M1_Teacup");
  EXPECT_EQ(Names(), (std::vector<std::string>{"M1_Oil", "M1_SpareKey", "", "", "", ""}));
  Give("M1_Note");
  EXPECT_EQ(Names(), (std::vector<std::string>{"M1_Oil", "M1_SpareKey", "M1_Note", "", "", ""}))
      << "the emptied slot takes the new item and moves behind the others";
}

// Names are not unique in the bag, so lookups by name return the earliest slot. A deletion removes
// one slot and one archive entry; the second oil must survive in both places.
TEST_F(BagTest, OneNameMayFillSeveralSlotsAndDeleteTakesTheFirst) {
  BagItem* a = Give("M1_Oil");
  BagItem* b = Give("M1_Oil");
  EXPECT_NE(a, b);
  EXPECT_EQ(bag->GetItemByName("M1_Oil"), a);
  EXPECT_TRUE(bag->DeleteItem("M1_Oil"));
  EXPECT_TRUE(bag->HasItem("M1_Oil"));
  EXPECT_EQ(bag->GetItemByName("M1_Oil"), b);
  EXPECT_EQ(GameDataManager::GetArcBagItems(), std::vector<std::string>{"M1_Oil"});
}

// What three taps on one item do, kind by kind.
TEST_F(BagTest, ThreeTapsPerKind) {
  // The state expected right after one tap. `selected` also stands for the selection frame, and
  // `hintOpen` for both the bag's own answer and the hint object's active state.
  struct After {
    bool selected;
    bool hintOpen;
    bool checkShown;
  };
  // One item with its three expected states. `extra` receives the tap counted from 0, so `tap !=
  // 1` means every tap but the second, and a null `extra` means there is nothing more to check.
  struct Row {
    const char* item;
    std::vector<After> taps;
    std::function<void(int tap, BagTest&)> extra;
  };
  // Two patterns appear. The key and the teacup go through select, open the hint, and drop both,
  // so a third tap ends the round. The other kinds have no hint step: the second tap already
  // unselects, and the third starts again like the first.
  const std::vector<Row> rows = {
      {"M1_SpareKey", {{true, false, true}, {true, true, true}, {false, false, false}}, nullptr},
      {"Item9_NoClue", {{true, false, true}, {false, false, false}, {true, false, true}}, nullptr},
      {"M1_Teacup", {{true, false, true}, {true, true, true}, {false, false, false}}, nullptr},
      {"Item9_Split", {{true, false, false}, {false, false, false}, {true, false, false}}, nullptr},
      {"M1_Letter",
       {{true, false, false}, {false, false, false}, {true, false, false}},
       [](int tap, BagTest&) {
         const bool open = static_cast<bool>(PopMgr::Instance()->OpenedBagPop);
         EXPECT_EQ(open, tap != 1) << "the pop-up opens on the first tap and closes on the second";
       }},
      {"M1_Note",
       {{true, false, false}, {false, false, false}, {true, false, false}},
       [](int tap, BagTest& t) {
         EXPECT_EQ(t.bag->m_CSIcon->gameObject()->activeSelf(), tap != 1) << "the big picture";
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.item);
    // The names are compared as std::string because == on two const char* would compare addresses.
    // The two kinds without a table row take their helper; the rest are given by name.
    BagItem* slot = std::string(row.item) == "Item9_Split"    ? GiveSplit()
                    : std::string(row.item) == "Item9_NoClue" ? GiveNoClue()
                                                              : Give(row.item);
    // A new capture for each row, opened after the item is given, so the error checked below can
    // only come from this row's taps.
    engine::LogCapture log;
    for (size_t i = 0; i < row.taps.size(); ++i) {
      SCOPED_TRACE("tap " + std::to_string(i + 1));
      Tap(slot);
      EXPECT_EQ(bag->m_SelectedItem() == slot, row.taps[i].selected);
      EXPECT_EQ(bag->IsOpenItemHint(), row.taps[i].hintOpen);
      EXPECT_EQ(bag->m_WindowItemHint->gameObject()->activeSelf(), row.taps[i].hintOpen);
      EXPECT_EQ(slot->m_Check->gameObject()->activeSelf(), row.taps[i].checkShown);
      EXPECT_EQ(slot->m_Select->enabled(), row.taps[i].selected) << "the selection frame";
      if (row.extra) row.extra(static_cast<int>(i), *this);
    }
    // The message says that this kind is not supported for now. The check works both ways: the
    // split item must log it, and no other row may.
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "暂时不支持此种类型"), std::string(row.item) == "Item9_Split");
    // Leave nothing selected or open for the next row.
    if (bag->m_SelectedItem()) Tap(slot);
    // Unselecting need not be what closes a pop-up, so one that is still open is closed here
    // before its item is deleted.
    if (PopMgr::Instance()->OpenedBagPop) PopMgr::Instance()->CloseBagPop();
    bag->DeleteItem(row.item);
  }
}

// The item's name doubles as its text id: the shown text must equal what the language table gives
// for M1_SpareKey.
TEST_F(BagTest, AFirstTapShowsTheItemsNameAsTheTopText) {
  BagItem* slot = Give("M1_SpareKey");
  Tap(slot);
  EXPECT_TRUE(root().m_TopText->enabled());
  EXPECT_EQ(root().m_TopText->text, LanguageManager::Instance()->GetText("M1_SpareKey"));
}

// Walks the panel through its cases in one run, each step building on the state the last one left:
// open with the lamp, ignore the lamp, add the oil, switch to the lantern, close. Moving a step
// changes what the later ones start from.
TEST_F(BagTest, CombiTapsWithTheCompoundPanelOpen) {
  BagItem* lamp = Give("M1_Lamp");
  BagItem* lantern = Give("M2_Lantern");
  BagItem* oil = Give("M1_Oil");
  ASSERT_NE(lantern, nullptr);
  BagCompound* compound = bag->_bagCompound.Get();
  Tap(lamp);
  ASSERT_TRUE(compound->isShow);
  EXPECT_EQ(compound->mainItemInfo->m_ItemName, "M1_Lamp");
  EXPECT_TRUE(lamp->m_compoundIcon->enabled()) << "the Combi badge";

  Tap(lamp);
  EXPECT_TRUE(compound->isShow) << "the panel's own main item: ignored";
  EXPECT_EQ(bag->m_SelectedItem(), lamp);

  Tap(oil);
  EXPECT_EQ(compound->_2sdItemInfo->m_ItemName, "M1_Oil") << "another kind goes into the panel";
  EXPECT_TRUE(oil->m_chooseCompoundItem->raycastTarget) << "marked as chosen";

  // A Combi item does not become the second part, as the oil did. It replaces the lamp as main
  // item, and the half-made pair is dropped: the second place is emptied and the oil loses its
  // mark.
  Tap(lantern);
  EXPECT_TRUE(compound->isShow);
  EXPECT_EQ(compound->mainItemInfo->m_ItemName, "M2_Lantern") << "reopened for the other Combi item";
  EXPECT_EQ(compound->_2sdItemInfo, nullptr);
  EXPECT_FALSE(oil->m_chooseCompoundItem->raycastTarget);
  EXPECT_EQ(bag->m_SelectedItem(), lantern);

  compound->Btn_Close();
  EXPECT_FALSE(compound->gameObject()->activeSelf());
  EXPECT_EQ(bag->m_SelectedItem(), nullptr) << "closing drops the selection";
}

// The six rows give six items without deleting any, which just fills the six starting slots, so no
// scroll mixes with the flights. Whether an item is selected depends on its kind; being saved does
// not.
TEST_F(BagTest, GivingByNameWithTheHintSelectsOnlyANormalItem) {
  struct Row {
    const char* item;
    bool selected;
  };
  for (const Row& row : {Row{"M1_SpareKey", true}, Row{"M1_Letter", false}, Row{"M1_Note", false},
                         Row{"M1_Lamp", false}, Row{"M1_OldBook", true}, Row{"M1_Teacup", true}}) {
    SCOPED_TRACE(row.item);
    BagItem* slot = bag->GetItem(row.item, true);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(GameDataManager::HaveBagItem(row.item)) << "saved";
    EXPECT_EQ(bag->m_SelectedItem() == slot, row.selected);
    EXPECT_EQ(bag->IsOpenItemHint(), row.selected);
    EXPECT_EQ(bag->m_SecondSelect.Get() == slot, row.selected);
    EXPECT_FALSE(slot->m_Icon->enabled()) << "the icon waits for the flight";
    // Lets the flight begin and then run out before the next row, so that flights never overlap
    // and one pooled icon can be enough for all six.
    Step(2);
    Advance(0.45);
    EXPECT_TRUE(slot->m_Icon->enabled()) << "shown when the flight ends";
    // Closing the hint also drops the selection, which the next line checks and the next row needs
    // in order to start with nothing selected.
    if (row.selected) bag->CloseWindowItemHint();
    EXPECT_EQ(bag->m_SelectedItem(), nullptr);
  }
  // The two bounds together ask for exactly one: at least one icon came back to the pool, and six
  // flights in a row did not create a second.
  EXPECT_GE(bag->m_FloatingImageStack.size(), 1u);
  EXPECT_LE(bag->m_FloatingImageStack.size(), 1u) << "one pooled flying icon serves every flight";
}

// Covers the three ways in: by name, by id and with an empty info pointer. Each must return null,
// and afterwards the count and the archive must both be untouched, so that a failed gift leaves no
// half-added item.
TEST_F(BagTest, GivingAnItemTheTableLacksGivesNoneWithAnErrorLine) {
  engine::LogCapture log;
  EXPECT_EQ(bag->GetItem("NoSuchItem", true), nullptr);
  EXPECT_EQ(bag->GetItemId("NoSuchItem", true, true), nullptr);
  EXPECT_EQ(bag->GetItem(std::shared_ptr<ItemInfo>(), false, true), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NoSuchItem"));
  EXPECT_EQ(bag->m_ItemCount, 0);
  EXPECT_TRUE(GameDataManager::GetArcBagItems().empty());
}

// Deleting must also clear the selection, or the bag would keep a selected slot that holds no
// item. The slot object outlives its item, which is why `key` can still be asked for its frame
// afterwards.
TEST_F(BagTest, DeletingTheSelectedItemLeavesNoneSelectedAndAnAbsentNameChangesNothing) {
  BagItem* key = Give("M1_SpareKey");
  Give("M1_Oil");
  Tap(key);
  ASSERT_TRUE(bag->IsSelect("M1_SpareKey"));
  EXPECT_TRUE(bag->DeleteItem("M1_SpareKey"));
  EXPECT_EQ(bag->m_SelectedItem(), nullptr);
  EXPECT_FALSE(bag->IsSelectItem());
  EXPECT_FALSE(key->m_Select->enabled());

  EXPECT_FALSE(bag->DeleteItem("M1_SpareKey"));
  EXPECT_FALSE(bag->DeleteItem("NoSuchItem"));
  EXPECT_EQ(bag->m_ItemCount, 1);
  EXPECT_EQ(GameDataManager::GetArcBagItems(), std::vector<std::string>{"M1_Oil"});
}

TEST_F(BagTest, UsingAnItemDropsTheSelectionAndWithDestroyRemovesIt) {
  BagItem* oil = Give("M1_Oil");
  Tap(oil);
  bag->UseItem(false);
  EXPECT_EQ(bag->m_SelectedItem(), nullptr);
  EXPECT_TRUE(bag->HasItem("M1_Oil"));
  // The second tap is needed because UseItem works on the selected item and the call before it has
  // just dropped the selection.
  Tap(oil);
  bag->UseItem(true);
  EXPECT_FALSE(bag->HasItem("M1_Oil"));
  EXPECT_TRUE(GameDataManager::GetArcBagItems().empty());
}

// Three calls without a selection, three warnings: none stays silent and none logs twice.
// UseItem(true) in particular must not destroy an item, so the count stays at 2.
TEST_F(BagTest, WithNothingSelectedUseSecondTapAndCloseBagPopOnlyLog) {
  Give("M1_Oil");
  BagItem* letter = Give("M1_Letter");
  engine::LogCapture log;
  bag->UseItem(true);
  bag->B(letter);
  bag->CloseBagPop("M1_Letter");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
  EXPECT_EQ(bag->m_ItemCount, 2);
  EXPECT_EQ(bag->m_SelectedItem(), nullptr);
}

// CloseBagPop compares the name it is given with the selected item. The first half passes a name
// that does not match; the second closes through PopMgr, so it also proves that the manager passes
// on the right name.
TEST_F(BagTest, ClosingABagPopUnselectsOnlyItsOwnItem) {
  BagItem* letter = Give("M1_Letter");
  BagItem* oil = Give("M1_Oil");
  Tap(oil);
  bag->CloseBagPop("M1_Letter");
  EXPECT_EQ(bag->m_SelectedItem(), oil) << "another item's pop-up: the selection stays";
  Tap(letter);
  ASSERT_TRUE(PopMgr::Instance()->OpenedBagPop);
  PopMgr::Instance()->CloseBagPop();
  EXPECT_EQ(bag->m_SelectedItem(), nullptr) << "the pop-up hands its own item back";
  EXPECT_TRUE(bag->HasItem("M1_Letter"));
}

TEST_F(BagTest, MovingThePhoneOutAtOnceRunsTheActionBeforeReturning) {
  int ran = 0;
  bag->Btn_Phone();
  EXPECT_TRUE(bag->m_Phone.As<Window_Phone>()->IsOpen);
  EXPECT_TRUE(UIBlocked()) << "blocked while it slides in";
  Advance(0.35);
  EXPECT_FLOAT_EQ(bag->m_PhoneTrans->localPosition().y, 0);
  EXPECT_FALSE(UIBlocked());
  EXPECT_TRUE(bag->m_Phone.As<Window_Phone>()->m_Mask->gameObject()->activeSelf());

  // With `true` there is no slide: the action has run, the phone is at -1136 and nothing is
  // blocked, all without time advancing.
  bag->MoveOutPhone([&] { ++ran; }, true);
  EXPECT_EQ(ran, 1);
  EXPECT_FLOAT_EQ(bag->m_PhoneTrans->localPosition().y, -1136);
  EXPECT_FALSE(UIBlocked());
  EXPECT_FALSE(GameBlocked());

  // The phone is already out here, yet the timed form still blocks both the interface and the game
  // for the whole slide and runs the action only at its end, so `ran` stays 1 until the 0.35 s
  // have passed.
  bag->MoveOutPhone([&] { ++ran; }, false);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(UIBlocked());
  EXPECT_TRUE(GameBlocked());
  Advance(0.35);
  EXPECT_EQ(ran, 2);
  EXPECT_FALSE(UIBlocked());
  EXPECT_FALSE(GameBlocked());
}

TEST_F(BagTest, VisibleSwitchesTheWindowsCanvasGroup) {
  bag->SetVisible(false);
  EXPECT_FLOAT_EQ(bag->m_CanvasGroup->alpha, 0);
  EXPECT_FALSE(bag->m_CanvasGroup->interactable);
  EXPECT_FALSE(bag->m_CanvasGroup->blocksRaycasts);
  bag->SetVisible(true);
  EXPECT_FLOAT_EQ(bag->m_CanvasGroup->alpha, 1);
  EXPECT_TRUE(bag->m_CanvasGroup->blocksRaycasts);
}

TEST_F(BagTest, TheMapButtonFollowsTheChaptersMapKey) {
  // The key is stored before UnlockMap is called, and the button was inactive at the start, so its
  // appearance comes from these two calls.
  DataMgr::SaveDo("Mission1MapUnlock");
  bag->UnlockMap();
  EXPECT_TRUE(bag->m_MapBtn->activeSelf());
}

// ---- the phone ----

TEST_F(BagTest, DeliveriesReachThePagesAndLightThePhone) {
  // This creates the pages that deliveries go to; without it the mail would only log a fault, as
  // the next test shows.
  bag->m_Phone.As<Window_Phone>()->InitMissisonInfo("1001", "");
  bag->GetMail("1_005");
  EXPECT_TRUE(bag->RedLight->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(bag->m_PhoneAnimator->speed(), 1);
  EXPECT_EQ(GameDataManager::GetMailInfo("1_005"), 0);
  bag->GetMail("1_005");
  EXPECT_EQ(PhoneMailWindow::Instance()->m_Mails.size(), 1u) << "a mail arrives once";

  // A stored state of 0 counts as new and 1 does not. Once the only mail is at 1, CheckNew turns
  // the light off and sets the animator's speed from 1 to 0.
  GameDataManager::SaveMailData("1_005", 1);
  bag->CheckNew();
  EXPECT_FALSE(bag->RedLight->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(bag->m_PhoneAnimator->speed(), 0);
}

TEST_F(BagTest, ADeliveryWithoutItsPageLogsAndStillRefreshesTheLight) {
  // The pages are made when a chapter opens the phone; here they never were.
  quorvan::singleton_kit::ForgetInstances<PhoneMailWindow>();
  quorvan::singleton_kit::ForgetInstances<PhoneChatsWindow>();
  quorvan::singleton_kit::ForgetInstances<PhoneClueWindow>();
  // The light is switched on by hand so that finding it off at the end proves a refresh took
  // place; left off, it would prove nothing.
  bag->RedLight->gameObject()->SetActive(true);
  engine::LogCapture log;
  bag->GetMail("1_005");
  bag->GetPhoneChat("1_002", true, "", false);
  bag->GetPhoneClue("1_1", true, true);
  EXPECT_TRUE(log.HasFault(FaultKind::Program, "Window_Main", "no mail page; the mail 1_005 is not delivered"));
  EXPECT_TRUE(log.HasFault(FaultKind::Program, "Window_Main", "no chat page; the chat 1_002 is not delivered"));
  EXPECT_TRUE(log.HasFault(FaultKind::Program, "Window_Main", "no clue page; the clue 1_1 is not delivered"));
  EXPECT_FALSE(bag->RedLight->gameObject()->activeSelf()) << "the light was refreshed";
  // A delivery that fails must not be recorded, or the archive would claim a mail or clue that no
  // page ever received.
  EXPECT_FALSE(GameDataManager::HasMailByName("1_005"));
  EXPECT_FALSE(GameDataManager::HaveClue("1_1"));
}

TEST_F(BagTest, AClueIsSavedOnceAndAClueWithoutRecordShowsNoCard) {
  bag->m_Phone.As<Window_Phone>()->InitMissisonInfo("1001", "");
  bag->GetPhoneClue("1_1", true, false);
  EXPECT_TRUE(GameDataManager::HaveClue("1_1"));
  EXPECT_TRUE(bag->RedLight->gameObject()->activeSelf());
  bag->GetPhoneClue("1_1", true, false);
  EXPECT_EQ(PhoneClueWindow::Instance()->m_ClueList.size(), 1u);

  engine::LogCapture log;
  // The last argument asks for the card. The calls above pass false, so no card window exists yet
  // and the null check below speaks for this call alone.
  bag->GetPhoneClue("9_none", true, true);
  EXPECT_TRUE(log.HasFault(FaultKind::Template, "PhoneClueWindow", "9_none"));
  EXPECT_EQ(WindowManager::Instance()->FindWindow(WindowName::Window_CW), nullptr) << "no card for no record";
  EXPECT_FALSE(GameDataManager::HaveClue("9_none"));
}

TEST_F(BagTest, AChatWithAReminderBlocksTheInterfaceForASecondThenPlaysIt) {
  bag->m_Phone.As<Window_Phone>()->InitMissisonInfo("1001", "");
  bag->GetPhoneChat("1_002", true, "1_005", true);
  ASSERT_EQ(PhoneChatsWindow::Instance()->m_ChattingRecords.size(), 1u);
  EXPECT_EQ(PhoneChatsWindow::Instance()->m_ChattingRecords[0].first, "li");
  ASSERT_NE(GameDataManager::GetArcPhoneChatsData(), nullptr);
  EXPECT_NE(GameDataManager::GetArcPhoneChatsData()->find("li"), nullptr) << "saved under its contact";
  EXPECT_TRUE(bag->RedLight->gameObject()->activeSelf()) << "an unfinished thread is new";
  EXPECT_TRUE(UIBlocked());
  EXPECT_FALSE(Window_Chat::isOpen);
  // Just past the one-second wait, so the block is lifted and the dialogue is open by now.
  Advance(1.05);
  EXPECT_FALSE(UIBlocked());
  ASSERT_TRUE(Window_Chat::isOpen);
  // The key is "WatchChat" plus the chat's id. It is written on closing, not on opening, so a
  // dialogue still on screen does not count as read.
  EXPECT_FALSE(DataMgr::IsDo("WatchChat1_005"));
  WindowManager::Instance()->FindWindow(WindowName::Window_Chat)->Close();
  EXPECT_TRUE(DataMgr::IsDo("WatchChat1_005")) << "the reminder was the dialogue, recorded as read";

  bag->GetPhoneChat("1_002", true, "", false);
  EXPECT_EQ(PhoneChatsWindow::Instance()->m_ChattingRecords[0].second.size(), 1u) << "filed once";
}

TEST_F(BagTest, AClueWithItsCardFliesToThePhoneButtonAfterASecond) {
  // A card of the test's own where the menus bring no dialog template.
  WindowManager::Instance()->AddTemplate("Window_CW", engine::Template::Parse("Window_CW", R"({"name": "Window_CW",
        "rect": {"anchors": [0, 0, 1, 1], "size": [0, 0]},
        "components": [{"type": "Window_CW", "m_Depth": "Top", "m_Title": {"ref": "Title", "type": "Text"},
                        "m_ClueIcon": {"ref": "Icon", "type": "Image"}}],
        "children": [{"name": "Title", "components": [{"type": "Text"}]},
                     {"name": "Icon", "components": [{"type": "Image"}]}]})"));
  bag->m_Phone.As<Window_Phone>()->InitMissisonInfo("1001", "");
  bag->GetPhoneClue("1_1", true, true);
  WindowBase* cw = WindowManager::Instance()->FindWindow(WindowName::Window_CW);
  ASSERT_NE(cw, nullptr);
  EXPECT_TRUE(cw->gameObject()->activeSelf());
  // The pool's size is taken after the card opens and compared just before the second is up; a
  // flight starting too early would take an icon out or add one.
  const size_t pooled = bag->m_FloatingImageStack.size();
  Advance(0.95);
  EXPECT_EQ(bag->m_FloatingImageStack.size(), pooled) << "nothing flies before the second";
  // This brings the total to 1.05 s, past the card's 1.01 s; the 0.6 s after it leave time for the
  // flight to end and the icon to return.
  Advance(0.1);
  EXPECT_FALSE(cw->gameObject()->activeSelf()) << "the card closes itself after 1.01 s";
  Advance(0.6);
  EXPECT_EQ(bag->m_FloatingImageStack.size(), 1u) << "the clue's picture flew and went back to the pool";
  EXPECT_TRUE(GameDataManager::HaveClue("1_1"));
}

TEST_F(BagTest, TheHintLampLightsEveryIntervalUntilTheHintButtonIsPressed) {
  // Both fields are set: the interval alone would leave the running countdown at its old value,
  // and the first lighting would not come after 2 s.
  bag->m_TipsInterval = 2;
  bag->m_CurrentTipsTime = 2;
  EXPECT_FLOAT_EQ(bag->m_TipsLightAnim->speed(), 0);
  Advance(2.1);
  EXPECT_FLOAT_EQ(bag->m_TipsLightAnim->speed(), 1);
  // At 2.1 s the countdown stands at the full 2, not at 1.9, so the check also fixes that it
  // starts over from the whole interval.
  EXPECT_FLOAT_EQ(bag->m_CurrentTipsTime, 2) << "counted down and set again";
  bag->Btn_OpenHintWindow();
  EXPECT_FLOAT_EQ(bag->m_TipsLightAnim->speed(), 0);

  bag->Close();
  // The speed is set to 0 by hand so that a reminder still running would show itself; 4.5 s is
  // more than two intervals of 2 s.
  bag->m_TipsLightAnim->SetSpeed(0);
  Advance(4.5);
  EXPECT_FLOAT_EQ(bag->m_TipsLightAnim->speed(), 0) << "closing the window stops the reminder";
}

TEST_F(BagTest, ATouchPlacesTheClickRingThereAndPlaysIt) {
  engine::UiTestDriver(world()).Tap({300, 900});
  Step();
  engine::RectTransform* ring = bag->m_ClickEffectTrans.Get();
  engine::Vector2 local;
  // The expected place is worked out as the window has to do it: the screen point goes through the
  // effect camera into the window's own rectangle. The checks allow one unit of difference for
  // rounding.
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(engine::RectTransform::Of(bag->gameObject()),
                                                                   {300, 900}, bag->m_EffectCamera.Get(), local);
  EXPECT_NEAR(ring->anchoredPosition().x, local.x, 1);
  EXPECT_NEAR(ring->anchoredPosition().y, local.y, 1);
  EXPECT_TRUE(bag->m_ClickTweener.IsPlaying());
  Advance(0.6);
  EXPECT_NEAR(ring->localScale().x, 0, 1e-3f) << "shrinks away";
}

TEST_F(BagTest, ClearingThePhoneNowClosesItAndForgetsItsPages) {
  bag->m_Phone.As<Window_Phone>()->InitMissisonInfo("1001", "");
  bag->GetMail("1_005");
  bag->Btn_Phone();
  Advance(0.35);
  ASSERT_TRUE(bag->m_Phone.As<Window_Phone>()->IsOpen);
  EXPECT_TRUE(PhoneClueWindow::Instance()->gameObject()->activeSelf()) << "the survey page first";
  EXPECT_FALSE(PhoneMailWindow::Instance()->gameObject()->activeSelf());
  // No time advances after this call, so closing, hiding and moving back to -1136 must all be done
  // when it returns. The page's mail list is emptied, but the saved mail is not.
  bag->m_Phone.As<Window_Phone>()->CloseClearPhoneNow();
  EXPECT_FALSE(bag->m_Phone.As<Window_Phone>()->IsOpen);
  EXPECT_FALSE(bag->m_Phone.As<Window_Phone>()->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(bag->m_PhoneTrans->localPosition().y, -1136);
  EXPECT_TRUE(PhoneMailWindow::Instance()->m_Mails.empty());
  EXPECT_TRUE(GameDataManager::HasMailByName("1_005")) << "the archive keeps it";
  EXPECT_FALSE(bag->m_Phone.As<Window_Phone>()->CheckChatEnd());

  EXPECT_FALSE(Window_Phone::IsReSelect());
  Window_Phone::SetIsReSelect(true);
  EXPECT_TRUE(Window_Phone::IsReSelect());
}

// ---- the bag archive ----

TEST_F(BagTest, TheBagComesBackInItsOrderAfterARestart) {
  Give("M1_Oil");
  Give("M1_Note");
  Give("M1_SpareKey");
  bag->DeleteItem("M1_Note");
  // These managers are forgotten before the world goes, so that the new run does not pick up
  // instances tied to the old one. Slot pointers taken before this point are dead after the reset,
  // which is why the checks below ask Column() again.
  quorvan::singleton_kit::ForgetInstances<PopMgr>();
  quorvan::singleton_kit::ForgetInstances<PanelMgr>();
  world_.reset();
  testing_support::ResetGameStatics();
  // With the statics reset as well, the order checked below has to come from what was saved,
  // including the removal of the note.
  GameDataManager::ResetStatics();
  StartGame();
  EnterChapter();
  EXPECT_EQ(Names(), (std::vector<std::string>{"M1_Oil", "M1_SpareKey", "", "", "", ""}));
  EXPECT_EQ(bag->m_ItemCount, 2);
  for (BagItem* slot : Column())
    if (slot->m_Info()) {
      EXPECT_TRUE(slot->m_Icon->enabled()) << "restored without a flight";
      EXPECT_NE(slot->m_Icon->sprite, nullptr) << "its placeholder icon";
    }
}

TEST_F(BagTest, AnArchiveNamingAnItemTheTableLacksLoadsTheRestWithOneErrorLine) {
  // These calls write to the archive alone, so the bag knows nothing of the three names until
  // ResetBagInfo reads them back.
  GameDataManager::SaveGetBagData("M1_Oil");
  GameDataManager::SaveGetBagData("Item9_Gone");
  GameDataManager::SaveGetBagData("M1_Teacup");
  engine::LogCapture log;
  bag->ResetBagInfo();
  // The unknown name in the middle leaves no gap: the teacup moves up to index 1.
  EXPECT_EQ(Names(), (std::vector<std::string>{"M1_Oil", "M1_Teacup", "", "", "", ""}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "没有道具[Item9_Gone]的配置 请检查配置表"));
  EXPECT_EQ(GameDataManager::GetArcBagItems().size(), 3u) << "the archive keeps what it holds";
}
}  // namespace
