// The gold rule: paying for hints and skips, the not-enough-gold offer and its rewarded
// advert, the advert façade's reward contract, and the skip button on a lock.
#include "tests/menus/menus_fixture.h"

#include "foundation/event_center.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/tip_manager.h"
#include "menus/component_skip.h"
#include "puzzles/lock_base.h"

namespace {

using menus_testing::MenusFixture;

// A lock that notes the gold at the moment it is solved.
class NotingLock : public LockBase {
 public:
  // Reads the gold before handing over to the base class, so goldAtOpen holds the balance as it
  // stood when solving began. Reading it after the base call would also take in whatever that call
  // does.
  void LockOpen() override {
    goldAtOpen = DataMgr::Gold();
    ++opens;
    LockBase::LockOpen();
  }
  // Starts at a value that no test here uses as a balance, so a lock that was never opened cannot
  // pass for one opened at 0 gold.
  int goldAtOpen = -100;
  int opens = 0;
};
QUORVAN_COMPONENT(NotingLock, LockBase);

// Shared ground for the gold tests: a started game, a main window whose counter can be read, and a
// way to send the reward report by hand. Tests set the gold directly and answer the common dialog
// by tapping its buttons.
class GoldRuleTest : public MenusFixture {
 protected:
  // The base set-up starts the game and has to come first, because opening the main window goes
  // through the running WindowManager.
  void SetUp() override {
    MenusFixture::SetUp();
    main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
  }
  // Plays the advert network's part, since the fixture's host profile gives no answer of its own.
  // Effects show only after a following Step().
  void SendReward() { Q_SDK::EventCenter::SendEvent(Q_SDK::EventCenterName::RewardComplete); }
  Window_Main* main = nullptr;
};

// Checks one price rule through both confirm dialogs. A price up to the balance is paid, a higher
// one leads to the advert offer, and a negative one is refused with an error in the log.
TEST_F(GoldRuleTest, PricesArePaidOnlyWithEnoughGoldAndNeverWhenUnknown) {
  enum Outcome { Paid, NotEnough, Refused };
  struct Row {
    int price;
    int gold;
    Outcome outcome;
  };
  // The rows sit on the boundaries: 9 gold misses a price of 10, while 10 gold pays it and leaves
  // 0. The row of -1 with 10 gold matters because a bare "gold >= price" test would let it
  // through, and subtracting -1 would hand out one gold.
  const std::vector<Row> rows = {
      {0, 0, Paid},   {0, 5, Paid},     {10, 9, NotEnough}, {10, 10, Paid},
      {10, 11, Paid}, {-1, 0, Refused}, {-1, 10, Refused},
  };
  using Show = void (Window_CW::*)(int, std::function<void()>);
  // Both dialogs share one signature, so a member pointer runs the same table through each of
  // them.
  for (Show show : {&Window_CW::ShowSkipConfirm, &Window_CW::ShowBuyTipConfirm}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(::testing::Message() << "price " << row.price << " gold " << row.gold);
      DataMgr::SetGold(row.gold);
      // A marker no balance can produce: if it is still there after the tap, the counter was not
      // rewritten.
      main->m_GoldNum->text = "-";
      int bought = 0;
      // Made anew for each row, so the error counted below belongs to this row's purchase.
      engine::LogCapture log;
      (Window_CW::OpenWindow()->*show)(row.price, [&] { ++bought; });
      ASSERT_TRUE(Tap("Btn_Yes"));
      switch (row.outcome) {
        case Paid:
          EXPECT_EQ(bought, 1);
          EXPECT_EQ(DataMgr::Gold(), row.gold - row.price);
          EXPECT_EQ(main->m_GoldNum->text, std::to_string(row.gold - row.price));
          EXPECT_FALSE(DialogShown());
          break;
        case NotEnough:
          EXPECT_EQ(bought, 0);
          EXPECT_EQ(DataMgr::Gold(), row.gold);
          EXPECT_EQ(main->m_GoldNum->text, "-");
          ASSERT_TRUE(DialogShown());
          EXPECT_EQ(Body(), Replace(T("168"), "{0}", "2"));
          // This outcome leaves a dialog open, so it is closed before the next row checks whether
          // one is shown.
          Dialog()->Close();
          break;
        case Refused:
          EXPECT_EQ(bought, 0);
          EXPECT_EQ(DataMgr::Gold(), row.gold) << "nothing granted, nothing taken";
          EXPECT_EQ(main->m_GoldNum->text, "-");
          EXPECT_FALSE(DialogShown());
          EXPECT_GE(log.Count(engine::LogLevel::Error), 1u);
          break;
      }
    }
  }
}

// Fixes the order inside a purchase: callback, then payment, then counter. It also starts a second
// purchase from within the first, at the point where the old balance is still visible.
TEST_F(GoldRuleTest, ThePurchaseRunsFirstThenThePriceIsTakenAndShown) {
  DataMgr::SetGold(30);
  main->m_GoldNum->text = "30";
  int goldSeen = -1;
  std::string shown;
  // While this callback runs the balance is still 30, enough for the inner price of 25. Only a
  // check made at the second confirmation, after 10 has been taken, can turn that purchase down.
  Window_CW::OpenWindow()->ShowBuyTipConfirm(10, [&] {
    goldSeen = DataMgr::Gold();
    shown = main->m_GoldNum->text;
    // A second purchase started from the first cannot spend the same gold.
    Window_CW::OpenWindow()->ShowBuyTipConfirm(25, [] { ADD_FAILURE() << "bought with gold already spent"; });
  });
  ASSERT_TRUE(Tap("Btn_Yes"));
  EXPECT_EQ(goldSeen, 30) << "the purchase runs before the gold is taken";
  EXPECT_EQ(shown, "30");
  EXPECT_EQ(DataMgr::Gold(), 20) << "then the price is taken once";
  EXPECT_EQ(main->m_GoldNum->text, "20") << "and shown";
  // This tap answers the dialog opened from inside the callback. The balance is 20 by now and the
  // price 25, so the advert offer appears and nothing is taken.
  ASSERT_TRUE(Tap("Btn_Yes"));
  EXPECT_EQ(Body(), Replace(T("168"), "{0}", "2"));
  EXPECT_EQ(DataMgr::Gold(), 20);
}

TEST_F(GoldRuleTest, ARewardedAdvertAddsItsGoldOneFrameAfterEachRewardAndOnlyThen) {
  // Has to come before the tap on yes, because the fixture starts with no adverts to fill and the
  // offer would end in the not-ready notice.
  SetRewardReady();
  DataMgr::SetGold(1);
  DataMgr::SetAdCount(4);
  Window_CW::OpenWindow()->ShowADConfirm(2);
  ASSERT_TRUE(Tap("Btn_Yes"));
  EXPECT_FALSE(DialogShown()) << "asking for the advert shows nothing of its own";
  EXPECT_EQ(DataMgr::Gold(), 1) << "no gold before the network reports the reward";
  // The report only schedules the payment. Gold, advert count, counter and floating text are all
  // checked after the next frame.
  SendReward();
  EXPECT_EQ(DataMgr::Gold(), 1) << "never inside the report";
  Step();
  EXPECT_EQ(DataMgr::Gold(), 3);
  EXPECT_EQ(DataMgr::AdCount(), 5);
  EXPECT_EQ(main->m_GoldNum->text, "3");
  EXPECT_EQ(root().m_FloatingText->text, Replace(T("108"), "[num]", "2"));
  // The callback is never cleared: a later reward pays again.
  SendReward();
  // The second report pays the same 2 gold without a new request: 3 becomes 5 and the advert count
  // goes from 5 to 6.
  Step();
  EXPECT_EQ(DataMgr::Gold(), 5);
  EXPECT_EQ(DataMgr::AdCount(), 6);
}

TEST_F(GoldRuleTest, TheLatestRewardCallbackWinsAndAReportWithoutOneDoesNothing) {
  // No advert has been asked for yet, so there is no callback to run and the gold stays at 0.
  SendReward();
  Step();
  EXPECT_EQ(DataMgr::Gold(), 0);
  AdManager* ads = AdManager::Instance();
  ASSERT_NE(ads, nullptr);
  std::vector<std::string> calls;
  // Two requests in a row with no report between them. The second callback replaces the first, so
  // "first" must not turn up in the list.
  ads->ShowRewardAd([&](bool ok) { calls.push_back(std::string("first ") + (ok ? "true" : "false")); },
                    Q_SDK::ADTYPE::A_Auto);
  ads->ShowRewardAd([&](bool ok) { calls.push_back(std::string("second ") + (ok ? "true" : "false")); },
                    Q_SDK::ADTYPE::A_Auto);
  // Two reports before a single frame: neither is lost or merged, and both reach the callback in
  // the next Step().
  SendReward();
  SendReward();
  EXPECT_TRUE(calls.empty());
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"second true", "second true"}));
}

TEST_F(GoldRuleTest, WithoutAnAdvertTheOfferEndsInTheNotReadyNotice) {
  DataMgr::SetGold(0);
  Window_CW::OpenWindow()->ShowADConfirm(2);
  ASSERT_TRUE(Tap("Btn_Yes"));
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(Body(), T("106"));
  EXPECT_TRUE(Dialog()->m_CWOkGo->activeSelf());
  // A report arriving after the failed request must pay nothing, which shows that the offer left
  // no reward callback behind.
  SendReward();
  Step();
  EXPECT_EQ(DataMgr::Gold(), 0);
}

// Adds a lock and its skip button to the gold set-up. A tap on SkipButton opens the confirm
// dialog, and its yes button runs the purchase that solves the lock.
class SkipTest : public GoldRuleTest {
 protected:
  void SetUp() override {
    GoldRuleTest::SetUp();
    OpenChapterArchives();
    engine::GameObject* pop = Element("DrawerLockPop", Layer(Depth::Mid), {400, 400});
    lock = pop->AddComponent<NotingLock>();
    // The key under which solving is recorded; the tests read it back with DataMgr::IsDo.
    lock->m_OpreationName = "M1_DrawerLock";
    engine::GameObject* button = Element("SkipButton", pop->transform(), {160, 80});
    button->AddComponent<engine::Image>();
    skip = button->AddComponent<ComponentSkip>();
    skip->m_Lock = lock;
    skip->SkipID = "1_DrawerLock";
    skip->RuleID = "116";
    // The listener keeps a Ref and checks it before the call, so it does not depend on the
    // component still being there when a click arrives.
    button->AddComponent<engine::Button>()->onClick.AddListener([s = engine::Ref<ComponentSkip>(skip)] {
      if (s) s->Btn_Skip();
    });
    // The price comes from the catalogue by the same id the button carries. It must be above 0, or
    // the tests that start with no gold would get the skip for free and never reach the advert
    // offer.
    price = SkipManager::Instance()->GetSkipGold("1_DrawerLock");
    ASSERT_GT(price, 0);
  }
  NotingLock* lock = nullptr;
  ComponentSkip* skip = nullptr;
  int price = 0;
};

TEST_F(SkipTest, APaidSkipSolvesTheLockThenLowersTheGoldThenHides) {
  // Three more than the price, so the remainder is known whatever the catalogue says: at a price
  // of 10, 13 gold leaves 3.
  DataMgr::SetGold(price + 3);
  ASSERT_TRUE(Tap("SkipButton"));
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(Body(), Replace(T("107"), "[consume]", std::to_string(price)));
  ASSERT_TRUE(Tap("Btn_Yes"));
  EXPECT_EQ(lock->opens, 1);
  EXPECT_EQ(lock->goldAtOpen, price + 3) << "the lock is solved (its done flag saved) before the gold is lowered";
  EXPECT_TRUE(DataMgr::IsDo("M1_DrawerLock"));
  EXPECT_EQ(DataMgr::Gold(), 3);
  EXPECT_EQ(main->m_GoldNum->text, "3");
  EXPECT_FALSE(skip->gameObject()->activeSelf());
}

TEST_F(SkipTest, NotEnoughGoldOffersAnAdvertWhoseRewardDoesNotBuyTheSkip) {
  DataMgr::SetGold(0);
  DataMgr::SetAdCount(0);
  ASSERT_TRUE(Tap("SkipButton"));
  ASSERT_TRUE(Tap("Btn_Yes"));
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(Body(), Replace(T("168"), "{0}", "2"));
  // Adverts are made ready only once the offer is on screen, which shows that readiness counts
  // when the offer is accepted.
  SetRewardReady();
  // The same button name now answers the advert offer instead of the skip question.
  ASSERT_TRUE(Tap("Btn_Yes"));
  SendReward();
  Step();
  EXPECT_EQ(DataMgr::Gold(), 2);
  EXPECT_EQ(DataMgr::AdCount(), 1);
  EXPECT_EQ(lock->opens, 0) << "the skip asked for is not bought afterwards";
  EXPECT_FALSE(DataMgr::IsDo("M1_DrawerLock"));
  EXPECT_TRUE(skip->gameObject()->activeSelf());
}

TEST_F(SkipTest, NotEnoughGoldAndNoAdvertEndsInTheNotReadyNotice) {
  DataMgr::SetGold(0);
  ASSERT_TRUE(Tap("SkipButton"));
  ASSERT_TRUE(Tap("Btn_Yes"));
  // Three taps in all: ask for the skip, accept its price, accept the advert. Without
  // SetRewardReady() the last one ends in the notice.
  ASSERT_TRUE(Tap("Btn_Yes"));
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(Body(), T("106"));
  EXPECT_EQ(lock->opens, 0);
}

TEST_F(SkipTest, AnUnknownSkipIsRefusedWithNothingSolvedOrTaken) {
  // The id is swapped after set-up, so the button still opens its dialog and the refusal comes
  // only at yes.
  skip->SkipID = "no_such_skip";
  DataMgr::SetGold(5);
  ASSERT_TRUE(Tap("SkipButton"));
  engine::LogCapture log;
  ASSERT_TRUE(Tap("Btn_Yes"));
  EXPECT_EQ(lock->opens, 0);
  EXPECT_EQ(DataMgr::Gold(), 5);
  EXPECT_TRUE(skip->gameObject()->activeSelf());
  EXPECT_TRUE(log.HasFault(FaultKind::Program, "Window_CW", "nothing bought"));
}

TEST_F(SkipTest, TheButtonLabelsItselfWaitsForItsPreconditionAndSwitchesOffOnASolvedLock) {
  engine::GameObject* go = skip->gameObject();
  skip->m_Text = Element("Label", go->transform())->AddComponent<engine::Text>();
  // The button is switched off while its fields change, because it reads them when it becomes
  // active again. The caption is checked right after that, with no frame in between.
  go->SetActive(false);
  skip->m_NeedPreOperation = "M1_OpenDrawer";
  go->SetActive(true);
  EXPECT_EQ(skip->m_Text->text, T("120") + " · " + Replace(T("PriceGold"), "{0}", std::to_string(price)));
  EXPECT_TRUE(skip->enabled());
  // Solved meanwhile, but the precondition is not done: the button stays usable.
  DataMgr::SaveDo("M1_DrawerLock");
  Step(3);
  EXPECT_TRUE(skip->enabled());
  DataMgr::SaveDo("M1_OpenDrawer");
  Step();
  // Switching off and on makes the button look at its lock again. Both archive flags are set by
  // now, yet it stays enabled until the lock's own m_LockOpend is true.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_TRUE(skip->enabled()) << "the button asks the lock, not the archive";
  lock->m_LockOpend = true;  // the lock has opened
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_FALSE(skip->enabled()) << "a lock solved earlier switches the button off";
}

// The caption says the price the dialog will ask: the catalogue's gold, "free" for a skip
// that costs nothing, and the bare label for a skip the catalogue does not price.
TEST_F(SkipTest, TheButtonSaysThePriceOfItsSkip) {
  struct Case {
    const char* skipId;
    std::string caption;
  };
  const Case cases[] = {
      {"1_DrawerLock", T("120") + " · " + Replace(T("PriceGold"), "{0}", "10")},
      {"1_CellarDoor", T("120") + " · " + Replace(T("PriceGold"), "{0}", "20")},
      {"1_LetterPuzzle", T("120") + " · " + T("PriceFree")},
      {"no_such_skip", T("120")},
  };
  engine::GameObject* go = skip->gameObject();
  skip->m_Text = Element("Label", go->transform())->AddComponent<engine::Text>();
  for (const Case& c : cases) {
    // The caption is built on activation, so each new SkipID needs this round trip to show.
    go->SetActive(false);
    skip->SkipID = c.skipId;
    go->SetActive(true);
    EXPECT_EQ(skip->m_Text->text, c.caption) << c.skipId;
  }
  // Replace() returns its text unchanged when the placeholder is missing. Expected and shown
  // captions could then agree without any price in them, so the table entries are checked on their
  // own.
  EXPECT_NE(T("PriceGold").find("{0}"), std::string::npos) << "the price has its place in the text";
  EXPECT_NE(T("PriceGold"), "PriceGold");
  EXPECT_NE(T("PriceFree"), "PriceFree");
}

TEST_F(SkipTest, TheRulesButtonShowsTheRulesText) {
  // RuleID "116" supplies both the title and the body, and the dialog comes up in its OK form.
  skip->Btn_GameRule();
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(Dialog()->m_CWTitleText->text, T("116"));
  EXPECT_EQ(Body(), T("116"));
  EXPECT_TRUE(Dialog()->m_CWOkGo->activeSelf());
}

}  // namespace
