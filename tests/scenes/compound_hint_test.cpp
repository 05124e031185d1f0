// Item compounding (the recipe test, the 1.35 s sequence, the bag changing only at the take)
// and the item hint panel (buying through the gold rule, alignment, the hint lamp).
#include <memory>

#include "engine/ui/test_driver.h"
#include "engine/ui/event_system.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "gamedata/tip_manager.h"
#include "menus/window_cw.h"
#include "menus/window_tips.h"
#include "scenes/bag_compound.h"
#include "scenes/window_item_hint.h"
#include "tests/scenes/scene_fixture.h"

namespace {

using scenes_testing::SceneFixture;

// Drives the compound panel through the fixture's own bag. Taps go to bag slots, while the panel's
// buttons are called directly, so timing is counted from the call.
class CompoundTest : public SceneFixture {
 public:
  // The panel and its result window are fetched anew on each call, so the tests hold no pointer to
  // them across frames.
  BagCompound* Panel() { return bag->_bagCompound.Get(); }
  BagCompoundGetItem* Result() { return Panel()->_CompoundGetItem.Get(); }
  // Opens the panel for the Combi item and picks the ingredients in order.
  void Pick(const std::string& main, const std::vector<std::string>& picks) {
    // An item is given only if the bag lacks it, so repeated picks in one test reuse the same
    // slot. The main item is tapped first because that tap opens the panel; the taps that follow
    // fill its ingredient places.
    Tap(bag->GetItemByName(main) ? bag->GetItemByName(main) : Give(main));
    for (const auto& name : picks) Tap(bag->GetItemByName(name) ? bag->GetItemByName(name) : Give(name));
  }
  // Counts the one-shot plays of a clip in the audio service's log. The log keeps adding up, so a
  // test that wants exact counts clears it first.
  size_t Played(const std::string& clip) {
    return world().Service<engine::AudioSystem>().Count(engine::AudioAction::PlayOneShot, clip);
  }
};

// All rows run in one game with one bag. That works because no row ever completes a compound:
// recipes that match are only asked about, and failed ones must take nothing.
TEST_F(CompoundTest, TheRecipeMatchesInEitherOrderAndRefusesAWrongOrMissingItem) {
  struct Row {
    const char* main;
    std::vector<std::string> picks;
    bool compounds;
    // The panel's line beside the fixed top text of a failed compound ("" none).
    const char* missing;
  };
  // The lantern needs both the wick and the matches, the lamp needs the oil alone. A wrong item
  // suppresses the missing line even when a place is still empty, as with the lantern and only
  // M1_Oil.
  const Row rows[] = {
      {"M2_Lantern", {"M2_Wick", "M2_Matches"}, true, ""},
      {"M2_Lantern", {"M2_Matches", "M2_Wick"}, true, ""},
      {"M2_Lantern", {"M2_Wick"}, false, "Compound_Missing"},     // two of three: one missing
      {"M2_Lantern", {"M2_Matches"}, false, "Compound_Missing"},  // either one
      {"M2_Lantern", {"M2_Wick", "M1_Oil"}, false, ""},           // a wrong item: the fixed text alone
      {"M2_Lantern", {"M1_Oil"}, false, ""},
      {"M2_Lantern", {}, false, "Compound_Empty"},
      {"M1_Lamp", {"M1_Oil"}, true, ""},
      {"M1_Lamp", {"M1_Teacup", "M1_Oil"}, true, ""},  // the second pick replaces the first
      {"M1_Lamp", {"M1_Oil", "M1_Teacup"}, false, ""},
      {"M1_Lamp", {}, false, "Compound_Empty"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.main) + " with " + std::to_string(row.picks.size()) + " picks, first " +
                 (row.picks.empty() ? "none" : row.picks.front()));
    Pick(row.main, row.picks);
    ASSERT_TRUE(Panel()->isShow);
    // The third place exists only for a main item with two ingredients, which here is the lantern;
    // the lamp shows one ingredient place.
    EXPECT_EQ(Panel()->_3rdObj->activeSelf(), std::string(row.main) == "M2_Lantern");
    EXPECT_EQ(Panel()->isCompound(), row.compounds);
    engine::Text* line = Panel()->_MissingText.Get();
    ASSERT_NE(line, nullptr);
    // The button is pressed only for rows that must fail. A matching row would start the sequence,
    // which would still be running when the next row opens the panel.
    if (!row.compounds) {
      Panel()->Btn_Compound();
      EXPECT_EQ(root().m_TopText->text, "合成需要的物品错误或不足!");
      // The test looks at the first character: an empty string means that the line must be hidden
      // as well as blank.
      EXPECT_EQ(line->gameObject()->activeInHierarchy(), *row.missing != 0);
      EXPECT_EQ(line->text, *row.missing ? LanguageManager::GetText1(row.missing) : "");
      // Waiting 1.5 s outlasts the 1.35 s sequence, so one started by mistake would have opened
      // its result by now.
      Advance(1.5);
      EXPECT_TRUE(Panel()->isShow) << "the panel stays open unchanged";
      EXPECT_FALSE(Result()->gameObject()->activeSelf());
      // A change in the places takes the line back.
      Tap(bag->GetItemByName("M2_Crowbar") ? bag->GetItemByName("M2_Crowbar") : Give("M2_Crowbar"));
      EXPECT_FALSE(line->gameObject()->activeSelf());
    }
    // Closing after every row empties the stage for the next, whose first tap has to open the
    // panel again.
    Panel()->Btn_Close();
    EXPECT_FALSE(line->gameObject()->activeSelf());
  }
  // Two wicks and no matches: each ingredient wants its own place.
  Pick("M2_Lantern", {"M2_Wick"});
  // The second wick goes in by a direct call with no bag slot, since Pick would tap the one wick
  // already in the bag instead of adding another.
  Panel()->AddChildItem(GameDataManager::GetItemInfo("M2_Wick"), nullptr);
  // With both places known to be filled, the refusal below can only come from the repeated
  // ingredient, not from an empty place.
  ASSERT_TRUE(Panel()->_3rdItemInfo);
  EXPECT_FALSE(Panel()->isCompound()) << "two of one ingredient";
  Panel()->Btn_Close();
  // The lamp has one ingredient place, so the oil pushes the teacup out, and the teacup's slot
  // must lose its chosen mark with it.
  Pick("M1_Lamp", {"M1_Teacup", "M1_Oil"});
  EXPECT_EQ(Panel()->_2sdItemInfo->m_ItemName, "M1_Oil");
  EXPECT_FALSE(bag->GetItemByName("M1_Teacup")->m_chooseCompoundItem->raycastTarget) << "its mark went";
}

TEST_F(CompoundTest, TheSequenceOpensTheResultAt105ClosesAt135AndTheBagChangesOnlyAtTheTake) {
  Pick("M1_Lamp", {"M1_Oil"});
  // This is a copy of the saved bag list, so it can be compared after the sequence has run.
  const std::vector<std::string> before = GameDataManager::GetArcBagItems();
  // Opening the panel and picking may have played sounds; clearing the log makes the press below
  // count from zero.
  world().Service<engine::AudioSystem>().ClearLog();
  Panel()->Btn_Compound();
  EXPECT_EQ(Played("button"), 1u);
  Advance(0.5);
  Panel()->Btn_Compound();
  EXPECT_EQ(Played("button"), 1u) << "a tap while it runs is ignored";
  // This brings the clock to 1.0 s after the first press, just short of the opening at 1.05 s. The
  // next steps reach 1.1 s and then 1.4 s, one on the far side of each moment.
  Advance(0.5);
  EXPECT_FALSE(Result()->gameObject()->activeSelf());
  EXPECT_TRUE(engine::Tweens::IsTweening(engine::TweenTarget(Panel()->_LightImg.Get()))) << "the light turns";
  Advance(0.1);
  EXPECT_TRUE(Result()->gameObject()->activeSelf()) << "at 1.05 s";
  ASSERT_NE(Result()->_Icon.Get(), nullptr);
  EXPECT_EQ(Result()->_Icon->sprite, GameDataManager::GetItemInfo("M1_LitLamp")->m_Sprite)
      << "the panel shows the result's own picture";
  EXPECT_NE(Result()->_Icon->sprite, nullptr);
  EXPECT_TRUE(Panel()->isShow);
  Advance(0.3);
  EXPECT_FALSE(Panel()->isShow) << "closed at 1.35 s";
  EXPECT_FALSE(Panel()->gameObject()->activeSelf());
  EXPECT_FALSE(engine::Tweens::IsTweening(engine::TweenTarget(Panel()->_LightImg.Get())))
      << "its endless light stops with it";
  auto* mainIcon = engine::RectTransform::Of(Panel()->_MainIcon->gameObject());
  EXPECT_FLOAT_EQ(mainIcon->anchoredPosition().x, 0) << "icons back in place";
  // The ingredients leave the bag only when the player takes the result, so the saved list must
  // still be whole between the closing and the take.
  EXPECT_EQ(GameDataManager::GetArcBagItems(), before) << "nothing taken yet";
  EXPECT_TRUE(bag->HasItem("M1_Lamp"));

  Advance(2);
  Result()->Btn_GetItem();
  EXPECT_FALSE(Result()->gameObject()->activeSelf());
  EXPECT_FALSE(engine::Tweens::IsTweening(engine::TweenTarget(Result()->_LightImg.Get())));
  // Comparing the whole list catches a leftover ingredient or a doubled result, which asking for
  // single items would miss.
  EXPECT_EQ(GameDataManager::GetArcBagItems(), std::vector<std::string>{"M1_LitLamp"}) << "each change saved";
  EXPECT_FALSE(bag->HasItem("M1_Oil"));
  EXPECT_FALSE(bag->HasItem("M1_Lamp"));
}

TEST_F(CompoundTest, AnIngredientAlreadyGoneAtTheTakeDoesNotStopTheOthers) {
  Pick("M1_Lamp", {"M1_Oil"});
  Panel()->Btn_Compound();
  Advance(1.5);
  // The oil vanishes after the result has opened and before the take, so the take itself must cope
  // with the gap: it reports the oil as a content fault and still removes the lamp and adds the
  // result.
  bag->DeleteItem("M1_Oil");
  engine::LogCapture log;
  Result()->Btn_GetItem();
  EXPECT_TRUE(bag->HasItem("M1_LitLamp"));
  EXPECT_FALSE(bag->HasItem("M1_Lamp"));
  EXPECT_TRUE(log.HasFault(FaultKind::Content, "BagCompound", "M1_Oil"));
}

// Mend: a result the table lacks is found before anything runs, so nothing is taken.
TEST_F(CompoundTest, AResultWithoutATableRowRunsNothing) {
  // A hand-made item whose recipe can be met but whose result name has no table row.
  auto main = std::make_shared<ItemInfo>("Item9_Box", ItemType::Combi);
  main->m_SecondaryCompound = {"M1_Oil"};
  main->m_compoundName = "Item9_Nothing";
  BagItem* oil = Give("M1_Oil");
  // The item sits in no bag slot, so the panel is opened directly with a null slot instead of by a
  // tap.
  Panel()->ShowBagCompound(main, bag, nullptr);
  Panel()->AddChildItem(oil->m_Info(), oil);
  // The recipe test looks at the ingredients and passes, which leaves the unknown result as the
  // one reason to refuse.
  ASSERT_TRUE(Panel()->isCompound());
  engine::LogCapture log;
  Panel()->Btn_Compound();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Item9_Nothing"));
  Advance(1.5);
  EXPECT_FALSE(Result()->gameObject()->activeSelf());
  EXPECT_TRUE(Panel()->isShow);
  EXPECT_TRUE(bag->HasItem("M1_Oil"));
}

TEST_F(CompoundTest, ClearingTheFirstPlaceAndPickingAgainFillsTheFirstPlace) {
  Pick("M2_Lantern", {"M2_Wick", "M2_Matches"});
  EXPECT_EQ(Panel()->_3rdItemInfo->m_ItemName, "M2_Matches");
  EXPECT_TRUE(Panel()->_3rdDeleteBtn->activeSelf());
  // The places do not shift: the matches stay in the second while the first is empty. From here
  // they read empty and matches, then oil and matches, then oil and wick.
  Panel()->Clear2sdItem();
  EXPECT_EQ(Panel()->_2sdItemInfo, nullptr);
  EXPECT_FALSE(Panel()->_2sdDeleteBtn->activeSelf());
  EXPECT_FLOAT_EQ(Panel()->_2sdIcon->color.a, 0);
  EXPECT_FALSE(bag->GetItemByName("M2_Wick")->m_chooseCompoundItem->raycastTarget);
  Tap(Give("M1_Oil"));
  EXPECT_EQ(Panel()->_2sdItemInfo->m_ItemName, "M1_Oil") << "the first place again";
  EXPECT_EQ(Panel()->_3rdItemInfo->m_ItemName, "M2_Matches");
  Tap(bag->GetItemByName("M2_Wick"));
  EXPECT_EQ(Panel()->_3rdItemInfo->m_ItemName, "M2_Wick") << "later picks replace the second";
  Advance(0.6);
  EXPECT_FLOAT_EQ(Panel()->_3rdIcon->color.a, 1) << "faded in over 0.5 s";
}

// Mend: the take is of the item compounded, not of what the panel shows when the result opens.
TEST_F(CompoundTest, APanelReopenedForAnotherItemDuringTheSequenceStaysOpenAndTakesTheFirst) {
  // The lantern is put in the bag beforehand, so the tap during the sequence finds it there.
  Give("M2_Lantern");
  Pick("M1_Lamp", {"M1_Oil"});
  Panel()->Btn_Compound();
  Advance(0.5);
  // Tapping another Combi item halfway through shows the panel for that item while the lamp's
  // sequence is still running.
  Tap(bag->GetItemByName("M2_Lantern"));
  ASSERT_EQ(Panel()->mainItemInfo->m_ItemName, "M2_Lantern");
  // 1.5 s in total, past both the opening at 1.05 s and the closing at 1.35 s of the first
  // sequence.
  Advance(1.0);
  EXPECT_TRUE(Panel()->isShow) << "the earlier sequence does not close the new showing";
  ASSERT_TRUE(Result()->gameObject()->activeSelf());
  Result()->Btn_GetItem();
  EXPECT_TRUE(bag->HasItem("M1_LitLamp")) << "the take of the item compounded";
  EXPECT_FALSE(bag->HasItem("M1_Lamp"));
  EXPECT_TRUE(bag->HasItem("M2_Lantern"));
  EXPECT_FALSE(bag->HasItem("M2_Light"));
}

// ---- item hints ----

class ItemHintTest : public SceneFixture {
 public:
  Window_ItemHint* Hint() { return bag->m_WindowItemHint.Get(); }
  // The downcast relies on the window name alone; a null result from the lookup stays null and
  // DialogOpen checks for it.
  Window_CW* Dialog() { return static_cast<Window_CW*>(WindowManager::Instance()->FindWindow(WindowName::Window_CW)); }
  bool DialogOpen() { return Dialog() && Dialog()->gameObject()->activeSelf(); }
};

TEST_F(ItemHintTest, AHintBoughtBeforeShowsAtOnceWithoutTheBuyButton) {
  // The hint is recorded before the item arrives, because the panel decides on opening whether to
  // show the cover and the buy button.
  GameDataManager::SaveItemTipById("1_i01");
  bag->GetItem("M1_SpareKey", true);
  ASSERT_TRUE(Hint()->isOpen);
  EXPECT_FALSE(Hint()->m_Button->activeSelf());
  EXPECT_FLOAT_EQ(Hint()->m_Cover->color.a, 0);
  EXPECT_EQ(Hint()->m_ItemHint->text, TipManager::Instance()->GetItemTipWord("1_i01"));
  // The comparison above would also pass if both texts were empty, so the text is checked for
  // content too.
  EXPECT_NE(Hint()->m_ItemHint->text, "");
}

TEST_F(ItemHintTest, BuyingWithEnoughGoldRecordsAndUncoversAndTooLittleChangesNothing) {
  struct Row {
    int gold;
    bool bought;
  };
  // The poor row has to come first: a bought hint stays recorded, and a later row would then open
  // already uncovered. With 20 gold and a price of 2, 18 remain.
  for (const Row& row : {Row{1, false}, Row{20, true}}) {
    SCOPED_TRACE("gold " + std::to_string(row.gold));
    DataMgr::SetGold(row.gold);
    bag->GetItem("M1_SpareKey", true);
    ASSERT_TRUE(Hint()->isOpen);
    EXPECT_EQ(Hint()->m_GoldNumText->text, "x 2") << "one advert offered when gold runs short pays for it";
    engine::GameObject* coin = Hint()->m_GoldNumText->gameObject()->FindChild("Coin");
    EXPECT_TRUE(coin && coin->activeInHierarchy()) << "the price is in gold: its coin beside it";
    EXPECT_TRUE(Hint()->m_Button->activeSelf());
    bag->Btn_GetItemHint();
    ASSERT_TRUE(DialogOpen());
    Dialog()->Btn_CWYes();
    EXPECT_EQ(GameDataManager::HasItemTip("1_i01"), row.bought);
    EXPECT_EQ(DataMgr::Gold(), row.bought ? 18 : row.gold);
    EXPECT_EQ(Hint()->m_Button->activeSelf(), !row.bought);
    if (row.bought) {
      Advance(0.15);
      EXPECT_GT(Hint()->m_Cover->color.a, 0) << "fading over 0.3 s";
      EXPECT_LT(Hint()->m_Cover->color.a, 1);
      Advance(0.2);
      EXPECT_FLOAT_EQ(Hint()->m_Cover->color.a, 0);
      EXPECT_EQ(bag->m_GoldNum->text, "18");
    } else {
      EXPECT_TRUE(DialogOpen()) << "the advert offer instead";
      EXPECT_FLOAT_EQ(Hint()->m_Cover->color.a, 1);
      // The offer is closed so that the next row's open dialog is known to be a new one.
      Dialog()->Close();
    }
    bag->CloseWindowItemHint();
    EXPECT_FALSE(Hint()->isOpen);
    EXPECT_EQ(Hint()->m_ItemDescription->text, "");
    // The key is removed so that the next row can receive it afresh and open the panel again.
    bag->DeleteItem("M1_SpareKey");
  }
}

TEST_F(ItemHintTest, ATapBesideThePanelClosesOnlyThePanelAndItsCrossDoesToo) {
  engine::UiTestDriver finger(world());
  for (const char* how : {"beside", "cross"}) {
    SCOPED_TRACE(how);
    bag->GetItem("M1_SpareKey", true);
    ASSERT_TRUE(Hint()->isOpen);
    Advance(0.1);
    engine::Vector2 at;
    if (std::string(how) == "cross") {
      ASSERT_TRUE(engine::UiTestDriver::ScreenPointOf(Hint()->gameObject()->FindPath("Panel/Close"), at));
    } else {
      at = {40, 200};  // low on the left: no panel, no button, no bag
    }
    auto* events = engine::EventSystem::current();
    ASSERT_NE(events, nullptr);
    // The first hit is the frontmost object and the one that takes the tap. Checking its name
    // shows that the panel closes through the intended target.
    auto hits = events->RaycastAll(at);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject->name(), std::string(how) == "cross" ? "Close" : "Outside");
    finger.Tap(at);
    Step(2);
    EXPECT_FALSE(Hint()->isOpen);
    EXPECT_FALSE(bag->IsOpenItemHint());
    EXPECT_EQ(bag->m_SelectedItem(), nullptr);
  }
  // The bag's slots stay in front of the shade: another item is still picked from the column.
  bag->GetItem("M1_Oil", true);
  // The key is still in the bag from the loop, while the panel now open belongs to the oil.
  BagItem* key = bag->GetItemByName("M1_SpareKey");
  engine::Vector2 slot;
  ASSERT_TRUE(engine::UiTestDriver::ScreenPointOf(key->gameObject()->FindChild("Trigger"), slot));
  EXPECT_NE(engine::EventSystem::current()->RaycastAll(slot).front().gameObject->name(), "Outside");
}

TEST_F(ItemHintTest, AnItemWithoutAHintRowIsFreeAndEmpty) {
  // Every Normal item of the chapters has a hint row; this one is the test's own.
  static const Config_BagInfo row{"9_i99", "Item9_Pebble", 0, "", "", "Pebble", {}, "", {}};
  auto info = std::make_shared<ItemInfo>("Item9_Pebble", ItemType::Normal);
  // The item keeps a pointer to the row, which is static and so outlives every use of the item.
  info->m_bagItemInfo = &row;
  // With no gold at all, the purchase can succeed only if the missing row makes the price 0.
  DataMgr::SetGold(0);
  BagItem* slot = bag->GetItem(info, false, false);
  bag->OpenWindowItemHint(slot);
  // The panel was opened by a direct call rather than through a tap on the slot, so the selection
  // is set by hand too.
  bag->m_SecondSelect = slot;
  EXPECT_EQ(Hint()->m_GoldNumText->text, "x 0");
  bag->Btn_GetItemHint();
  ASSERT_TRUE(DialogOpen());
  Dialog()->Btn_CWYes();
  EXPECT_TRUE(GameDataManager::HasItemTip("9_i99"));
  EXPECT_EQ(Hint()->m_ItemHint->text, "");
  EXPECT_FALSE(Hint()->m_Button->activeSelf());
}

// Mend: the buy button with no item's panel open asks nothing.
TEST_F(ItemHintTest, TheBuyButtonWithoutAnOpenItemLogsAndDoesNothing) {
  engine::LogCapture log;
  bag->Btn_GetItemHint();
  EXPECT_TRUE(log.HasFault(FaultKind::Input, "Window_Main", "Btn_GetItemHint"));
  EXPECT_FALSE(DialogOpen());
}

TEST_F(ItemHintTest, AHintAtLeast370UnitsWideAlignsMiddleLeft) {
  engine::Text* text = Hint()->m_ItemHint.Get();
  // A text whose width is exactly 370 in the engine's metric.
  bool found = false;
  // The search needs a width of exactly 370 because the limit is inclusive; 371 would pass whether
  // the rule was at least or more than. Both loops stop on a match, which leaves the text at the
  // size and length found.
  for (int size = 10; size <= 60 && !found; ++size)
    for (int n = 1; n <= 80 && !found; ++n) {
      text->fontSize = size;
      text->SetText(std::string(static_cast<size_t>(n), 'a'));
      found = text->preferredWidth() == 370.0f;
    }
  ASSERT_TRUE(found) << "no text of exactly 370 units";
  Hint()->CheckLength();
  EXPECT_EQ(text->alignment, engine::TextAnchor::MiddleLeft);
  // One letter at the same font size falls well below the limit and shows the other alignment.
  text->SetText("a");
  Hint()->CheckLength();
  EXPECT_EQ(text->alignment, engine::TextAnchor::MiddleCenter);
}

TEST_F(ItemHintTest, TheLampLightsAfter30SecondsOfGameTimeAndTheHintButtonResetsIt) {
  EXPECT_FLOAT_EQ(bag->m_TipsInterval, 30) << "the template's interval";
  Advance(29.5);
  EXPECT_FLOAT_EQ(bag->m_TipsLightAnim->speed(), 0);
  Advance(0.6);
  EXPECT_FLOAT_EQ(bag->m_TipsLightAnim->speed(), 1);
  // The lamp has now been lit for about ten seconds, at 40.3 s, so the visit must both put it out
  // and restart the full interval.
  Advance(10.2);
  bag->Btn_OpenHintWindow();
  EXPECT_TRUE(Window_Tips::isOpen);
  EXPECT_FLOAT_EQ(bag->m_TipsLightAnim->speed(), 0);
  EXPECT_FLOAT_EQ(bag->m_CurrentTipsTime, 30);
  // 29.5 s after the visit the lamp is still dark, and the next second carries the count to 30.5
  // s, past the interval.
  Advance(29.5);
  EXPECT_FLOAT_EQ(bag->m_TipsLightAnim->speed(), 0) << "counted from the visit";
  Advance(1);
  EXPECT_FLOAT_EQ(bag->m_TipsLightAnim->speed(), 1);
  // The open flag belongs to the class and not to one window, so the test closes the window and
  // checks that the flag is cleared.
  WindowManager::Instance()->FindWindow(WindowName::Window_Tips)->Close();
  EXPECT_FALSE(Window_Tips::isOpen);
}

}  // namespace
