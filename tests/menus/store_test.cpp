// The gold store: the free-gold offers by adverts watched, the promotion's life, purchases
// crediting their gold (and the remove-adverts one), and failures only logged.
#include "tests/menus/menus_fixture.h"

#include <ctime>

#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "host/sim_mediation.h"
#include "menus/window_store.h"
#include "platform/purchase/iap_manager.h"

namespace {

using menus_testing::MenusFixture;

// The store is opened through the window manager without passing the title. Purchase results are
// handed to a row's BuyResult directly, which stands in for the answer of the purchase layer.
class StoreTest : public MenusFixture {
 protected:
  Window_Store* OpenStore() {
    auto* store = WindowManager::Instance()->OpenWindow<Window_Store>(WindowName::Window_Store);
    Step();
    return store;
  }
  // Looks a row up by product id, not by position: the three rows have the ids 1, 5 and 6.
  StoreItem* Row(Window_Store* store, int id) { return store->GetItemObjByID(id); }
  static std::string Setting(const std::string& key) { return GameDataManager::GetSetttingData(key, "(none)"); }
};

TEST_F(StoreTest, TheRowsShowTheirGoldAndPriceAndTheStoreItsLabels) {
  Window_Store* store = OpenStore();
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->m_StoreItems.size(), 3u);
  EXPECT_EQ(store->m_TitleText->text, T("114"));
  EXPECT_EQ(store->m_BtnFreeGoldText->text, T("203"));
  EXPECT_TRUE(store->m_GoldGo->activeSelf());
  EXPECT_FALSE(store->m_FreeGo->activeSelf());
  EXPECT_FALSE(store->m_AppraiseGo->activeSelf()) << "nothing writes Mission1Finish";
  StoreItem* gold = Row(store, 1);
  // The title is a text with a placeholder, filled with the 60 gold the product gives.
  EXPECT_EQ(gold->mTitle->text, Replace(T("202"), "[num]", "60"));
  EXPECT_EQ(gold->mPrice->text, IAPManager::Instance()->GetProdectPrice(1) + "元");
  // Only a promotion's row has a time label, so code that reads mTimeText has to allow for null on
  // the others.
  EXPECT_EQ(gold->mTimeText.Get(), nullptr);
  EXPECT_NE(Row(store, 5)->mTimeText.Get(), nullptr) << "the gift is a promotion";
  EXPECT_EQ(Row(store, 6)->mTitle->text, T("201")) << "the product without gold removes the adverts";
}

TEST_F(StoreTest, FreeGoldShowsUnderSixAdvertsAndAsksForAnAdvertUpToTwenty) {
  // One advert count with the button's visibility and the dialog expected. The counts sit on both
  // sides of each limit: 5 and 6 for the button, 20 and 21 for the question.
  struct Case {
    int adCount;
    bool buttonShown;
    std::string body;
  };
  const std::vector<Case> rows = {{5, true, Replace(T("104"), "{0}", "1")},
                                  {6, false, Replace(T("104"), "{0}", "1")},
                                  {20, false, Replace(T("104"), "{0}", "1")},
                                  {21, false, T("105")}};
  for (const Case& row : rows) {
    SCOPED_TRACE(row.adCount);
    // Set before the open, which decides whether the button shows.
    DataMgr::SetAdCount(row.adCount);
    Window_Store* store = OpenStore();
    EXPECT_EQ(store->m_FreeGoldBtn->activeSelf(), row.buttonShown);
    // Called directly because the button is hidden in three of the four rows, yet the handler has
    // its own, higher limit.
    store->Btn_FreeGold();
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(Body(), row.body);
    // Closes the dialog so that the next row's check cannot pass on this one.
    Dialog()->Btn_CWCancel();
  }
}

TEST_F(StoreTest, APromotionCountsDownAndIsGoneWhenBoughtOrOver) {
  Window_Store* store = OpenStore();
  StoreItem* gift = Row(store, 5);
  ASSERT_TRUE(gift->gameObject()->activeSelf());
  // Four hours are 4 x 3600 = 14400 s. The tolerance covers the short time the clock has already
  // run.
  EXPECT_NEAR(gift->m_TimeLeft, 14400.0f, 2.0f) << "without InstallTime: four hours from this start";
  Step();
  // Once a moment has passed, slightly under four hours remain, so the hours read 03.
  EXPECT_EQ(gift->mTimeText->text.substr(0, 3), "03:") << gift->mTimeText->text;
  // m_TimeLeft is the end point on the realtimeSinceStartup clock and not a remaining duration, so
  // the current time plus 0.5 leaves half a second.
  gift->m_TimeLeft = engine::Time::realtimeSinceStartup() + 0.5f;
  Step();
  EXPECT_FALSE(gift->gameObject()->activeSelf()) << "less than a second left";
}

TEST_F(StoreTest, ABoughtOrExpiredPromotionIsHiddenAtItsSetUp) {
  struct Case {
    const char* what;
    const char* key;
    std::string value;
  };
  // 20000 s ago is past the 14400 s life of the promotion by 5600 s.
  const int64_t old = std::time(nullptr) - 20000;
  for (const Case& row : {Case{"bought", "BuyPromotion", "1"}, Case{"over", "InstallTime", std::to_string(old)}}) {
    SCOPED_TRACE(row.what);
    // A fresh store, as at the next start of the game.
    WindowManager::Instance()->CloseWindow(WindowName::Window_Store, true);
    Step();
    // Both keys are removed so that each row has a single reason to hide the gift; otherwise the
    // first row's purchase would also hide it in the second.
    for (const char* key : {"BuyPromotion", "InstallTime"}) GameDataManager::m_ArcSettingData->DelateData(key);
    GameDataManager::SaveSetting(row.key, row.value);
    Window_Store* store = OpenStore();
    EXPECT_FALSE(Row(store, 5)->gameObject()->activeSelf());
    // The ordinary gold row does not depend on either key.
    EXPECT_TRUE(Row(store, 1)->gameObject()->activeSelf());
  }
}

TEST_F(StoreTest, APurchaseCreditsItsGoldEverywhereAndRecordsTheBuy) {
  // The main window stays open under the store so that its own gold label can be checked after the
  // purchase.
  Window_Main* main = OpenMainWindow();
  ASSERT_NE(main, nullptr);
  DataMgr::SetGold(7);
  Window_Store* store = OpenStore();
  EXPECT_EQ(store->m_GoldCount->text, "7");
  EXPECT_TRUE(store->m_RemovAdText->gameObject()->activeSelf());
  // A successful result for product 5, worth 200 gold: 7 + 200 = 207 in the data and in both open
  // windows.
  Row(store, 5)->BuyResult(5, true, IAPResult(5));
  EXPECT_EQ(DataMgr::Gold(), 207);
  EXPECT_EQ(store->m_GoldCount->text, "207");
  EXPECT_EQ(main->m_GoldNum->text, "207");
  // Buying gold removes the adverts as well, so the text offering that disappears from the store.
  EXPECT_EQ(Setting("BuyAd"), "True");
  EXPECT_EQ(Setting("BuyPromotion"), "1");
  // Each promotion has its own key, and buying this one must leave the other unset.
  EXPECT_EQ(Setting("BuyPromotion2"), "(none)");
  EXPECT_FALSE(Row(store, 5)->gameObject()->activeSelf());
  EXPECT_FALSE(store->m_RemovAdText->gameObject()->activeSelf());
  ASSERT_TRUE(DialogShown());
  // The dialog names the 200 gold gained, not the new total.
  EXPECT_EQ(Body(), Replace(T("108"), "[num]", "200")) << "the reward dialog";
}

TEST_F(StoreTest, GoldFromTheFreeGoldAdvertShowsInTheOpenStoreToo) {
  DataMgr::SetGold(0);
  DataMgr::SetAdCount(0);
  Window_Store* store = OpenStore();
  EXPECT_EQ(store->m_GoldCount->text, "0");
  SetRewardReady();
  // The outcome has to be scripted before the advert starts, which happens when Yes is tapped.
  host::Host::Of(world()).mediation().ScriptRewarded(host::RewardOutcome::Rewarded);
  store->Btn_FreeGold();
  ASSERT_TRUE(Tap("Btn_Yes"));
  Step();
  // A rewarded advert is worth one gold.
  EXPECT_EQ(DataMgr::Gold(), 1);
  EXPECT_EQ(store->m_GoldCount->text, "1") << "the store's count, not only the gold bar";
}

TEST_F(StoreTest, TheRemoveAdvertsPurchaseGivesNoGoldAndAFailureChangesNothing) {
  DataMgr::SetGold(3);
  Window_Store* store = OpenStore();
  // The failure goes first: a success leaves BuyAd at "True", and then an unchanged setting could
  // no longer be shown.
  Row(store, 1)->BuyResult(1, false, IAPResult(1));
  EXPECT_EQ(DataMgr::Gold(), 3);
  EXPECT_EQ(Setting("BuyAd"), "(none)");
  EXPECT_FALSE(DialogShown());
  // A product without gold still records the advert removal, but with nothing credited there is no
  // reward dialog.
  Row(store, 6)->BuyResult(6, true, IAPResult(6));
  EXPECT_EQ(DataMgr::Gold(), 3);
  EXPECT_EQ(Setting("BuyAd"), "True");
  EXPECT_FALSE(DialogShown());
}

TEST_F(StoreTest, TappingARowAsksThePurchaseLayerWhichWithoutABackEndNeverAnswers) {
  DataMgr::SetGold(3);
  Window_Store* store = OpenStore();
  audio().ClearLog();
  ASSERT_TRUE(Tap("Gold60"));
  // Gives an answer time to arrive, so the unchanged gold means that none came.
  Advance(1.0);
  EXPECT_EQ(Plays("button"), 1u);
  EXPECT_EQ(DataMgr::Gold(), 3);
  // The recorded id shows that the tap reached the purchase layer with the row's product, 1.
  EXPECT_EQ(IAPManager::Instance()->BuyID, 1);
  (void)store;
}

}  // namespace
