// The common dialog: every Show operation's sound, title, body, buttons and callbacks, tapped
// as a player would; callbacks after the close; the body's alignment; the clue card's timing.
#include "tests/menus/menus_fixture.h"

#include "gamedata/config_inference_data.h"
#include "gamedata/data_mgr.h"
#include "ui/ui_links.h"

namespace {

using menus_testing::MenusFixture;

// Puts the game's one common dialog through its Show operations and, after simulated taps, reads
// back its texts, buttons, sounds and callbacks. SetUp opens the dialog, a test calls a Show, taps
// a button by name, and then checks the counts and whether the dialog is still up. The callbacks
// count through references to the test's own variables, and the dialog keeps them after it closes,
// so those variables must live until the last tap that can run them.
struct Ran {
  int yes = 0;
  int no = 0;
};

class DialogTest : public MenusFixture {
 protected:
  void SetUp() override {
    MenusFixture::SetUp();
    cw = Window_CW::OpenWindow();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use cw without
    // checking it again.
    ASSERT_NE(cw, nullptr);
    DataMgr::SetGold(100);
  }
  // Stays good for the whole test, because a later OpenWindow returns this same dialog.
  Window_CW* cw = nullptr;
};

TEST_F(DialogTest, TheDialogLiesOnTheTopLayerWithItsButtonGroupsWired) {
  EXPECT_EQ(cw->gameObject()->parent(), Layer(Depth::Top)->gameObject());
  ASSERT_EQ(cw->Bg.size(), 2u);
  // Bg[0] is the background of the ordinary dialogs and Bg[1] that of the clue card, which swaps
  // the two while it shows.
  EXPECT_TRUE(cw->Bg[0] && cw->Bg[1]);
  EXPECT_TRUE(cw->m_CWTitleText && cw->m_CWContent && cw->m_CWOKText && cw->m_CWYesText && cw->m_CWNoText);
  EXPECT_TRUE(cw->m_Icon && cw->m_CWYNGo && cw->m_CWOkGo);
  EXPECT_EQ(Window_CW::OpenWindow(), cw) << "one dialog for the whole game";
}

TEST_F(DialogTest, EveryShowOperationSetsItsSoundTitleBodyButtonsAndCallbacks) {
  enum Group { Ok, YesNo };
  struct Row {
    const char* what;
    std::function<void(Window_CW*, Ran&)> show;
    bool sound;
    std::string title;  // "(kept)": the title is left as it was
    std::string body;
    Group group;
    // False for a Show that is given no yes callback; the count must then stay 0 after the tap.
    bool yesRuns;
    bool noRuns;
    std::string bodyAfterYes;  // empty: the dialog stays closed after Yes
  };
  // Each makes a callback that holds a reference to the caller's Ran, so a row's Ran has to be
  // alive when the button is tapped.
  auto yes = [](Ran& r) { return [&r] { ++r.yes; }; };
  auto no = [](Ran& r) { return [&r] { ++r.no; }; };
  // No reward is made ready in this test, so Yes on either rewarded offer leads to the same body
  // that ShowAdNotReady shows.
  const std::string notReady = T("106");
  const std::vector<Row> rows = {
      {"ShowDeleteData", [&](Window_CW* d, Ran& r) { d->ShowDeleteData(yes(r)); }, true, "", T("115"), YesNo, true,
       false, ""},
      {"ShowGoldNotEnough", [](Window_CW* d, Ran&) { d->ShowGoldNotEnough(); }, true, "", Replace(T("168"), "{0}", "2"),
       YesNo, false, false, notReady},
      {"ShowADConfirm", [](Window_CW* d, Ran&) { d->ShowADConfirm(2); }, true, T("102"), Replace(T("104"), "{0}", "2"),
       YesNo, false, false, notReady},
      {"ShowAdNotReady", [](Window_CW* d, Ran&) { d->ShowAdNotReady(); }, true, "", T("106"), Ok, false, false, ""},
      {"ShowAdEnough", [](Window_CW* d, Ran&) { d->ShowAdEnough(); }, true, "", T("105"), Ok, false, false, ""},
      {"ShowSkipConfirm", [&](Window_CW* d, Ran& r) { d->ShowSkipConfirm(10, yes(r)); }, true, "",
       Replace(T("107"), "[consume]", "10"), YesNo, true, false, ""},
      {"ShowBuyTipConfirm", [&](Window_CW* d, Ran& r) { d->ShowBuyTipConfirm(7, yes(r)); }, true, "",
       Replace(T("103"), "[consume]", "7"), YesNo, true, false, ""},
      {"ShowBuyTipConfirm of a free hint", [&](Window_CW* d, Ran& r) { d->ShowBuyTipConfirm(0, yes(r)); }, true, "",
       Replace(T("103"), "[consume]", "0"), YesNo, true, false, ""},
      {"ShowGameRule", [](Window_CW* d, Ran&) { d->ShowGameRule("130"); }, true, T("116"), T("130"), Ok, false, false,
       ""},
      {"ShowSkipGuide", [&](Window_CW* d, Ran& r) { d->ShowSkipGuide(yes(r)); }, true, "", T("157"), YesNo, true, false,
       ""},
      {"ShowSkipAnim", [&](Window_CW* d, Ran& r) { d->ShowSkipAnim(yes(r), no(r)); }, true, "", T("166"), YesNo, true,
       true, ""},
      {"ShowBack", [&](Window_CW* d, Ran& r) { d->ShowBack(yes(r)); }, true, "", T("123"), YesNo, true, false, ""},
      {"ShowReStart", [&](Window_CW* d, Ran& r) { d->ShowReStart(yes(r)); }, true, T("138"), T("129"), YesNo, true,
       false, ""},
      {"ShowReSelect", [&](Window_CW* d, Ran& r) { d->ShowReSelect(yes(r), no(r)); }, true, "", T("173"), YesNo, true,
       true, ""},
      {"ShowConFall", [](Window_CW* d, Ran&) { d->ShowConFall(); }, false, "", T("110"), Ok, false, false, ""},
      {"ShowQuickMove", [&](Window_CW* d, Ran& r) { d->ShowQuickMove(yes(r)); }, false, "(kept)", T("11"), YesNo, true,
       false, ""},
      {"ShowRewardGold", [](Window_CW* d, Ran&) { d->ShowRewardGold(5); }, true, "", Replace(T("108"), "[num]", "5"),
       Ok, false, false, ""},
      {"ShowAppraiseConfirm", [](Window_CW* d, Ran&) { d->ShowAppraiseConfirm(1); }, true, "", T("216"), Ok, false,
       false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const char* button : {"yes", "no"}) {
      const bool tapNo = std::string(button) == "no";
      // An Ok dialog has no second button, so its row runs once and taps Btn_OK; a YesNo row runs
      // twice, once for each answer.
      if (tapNo && row.group == Ok) continue;
      Ran ran;
      Window_CW* d = Window_CW::OpenWindow();
      // A marker that tells an untouched title from one set to empty: only ShowQuickMove may leave
      // it, and the others must overwrite it, even with "".
      d->m_CWTitleText->text = "(kept)";
      // Cleared on each pass, so the exact counts below cover just this Show and its one tap.
      audio().ClearLog();
      row.show(d, ran);
      EXPECT_EQ(Plays("sound_102"), row.sound ? 1u : 0u);
      EXPECT_EQ(d->m_CWTitleText->text, row.title);
      EXPECT_EQ(d->m_CWContent->text, row.body);
      // These two look at the expected text: a placeholder left in it would let an unfilled body
      // pass the comparison above.
      EXPECT_EQ(row.body.find("[consume]"), std::string::npos);
      EXPECT_EQ(row.body.find("[num]"), std::string::npos);
      EXPECT_EQ(d->m_CWOkGo->activeSelf(), row.group == Ok);
      EXPECT_EQ(d->m_CWYNGo->activeSelf(), row.group == YesNo);
      if (row.group == Ok) {
        EXPECT_EQ(d->m_CWOKText->text, T("151"));
      } else {
        EXPECT_EQ(d->m_CWYesText->text, T("151"));
        EXPECT_EQ(d->m_CWNoText->text, T("152"));
      }
      ASSERT_TRUE(Tap(tapNo ? "Btn_No" : row.group == Ok ? "Btn_OK" : "Btn_Yes"));
      EXPECT_EQ(Plays("button"), 1u) << "the button sound";
      if (tapNo) {
        EXPECT_FALSE(DialogShown());
        EXPECT_EQ(ran.yes, 0);
        EXPECT_EQ(ran.no, row.noRuns ? 1 : 0);
      } else {
        EXPECT_EQ(ran.yes, row.yesRuns ? 1 : 0);
        EXPECT_EQ(ran.no, 0);
        // An empty bodyAfterYes means Yes must leave the dialog closed. The two rewarded offers
        // instead end in a second dialog, whose body is checked.
        if (row.bodyAfterYes.empty()) {
          EXPECT_FALSE(DialogShown());
        } else {
          EXPECT_TRUE(DialogShown()) << "a dialog shown from a callback is visible";
          EXPECT_EQ(Body(), row.bodyAfterYes);
        }
      }
      // Closes the follow-up dialog that Yes may have left open, so the next pass starts from a
      // closed one.
      if (DialogShown()) d->Close();
    }
  }
}

TEST_F(DialogTest, OkAfterAYesNoDialogOnlyClosesIt) {
  Ran ran;
  cw->ShowSkipAnim([&] { ++ran.yes; }, [&] { ++ran.no; });
  // ShowConFall takes no callbacks, yet it must also clear the two that ShowSkipAnim left in the
  // shared dialog.
  Window_CW::OpenWindow()->ShowConFall();
  EXPECT_FALSE(cw->m_YesCallback);
  EXPECT_FALSE(cw->m_CancelCallback);
  ASSERT_TRUE(Tap("Btn_OK"));
  EXPECT_FALSE(DialogShown());
  EXPECT_EQ(ran.yes + ran.no, 0);
}

TEST_F(DialogTest, CallbacksStaySetAfterTheCloseAndADialogShownFromOneIsVisible) {
  int second = 0;
  // The dialog has to close before it runs the callback. In the other order the close would hide
  // the second dialog that the callback has just shown.
  cw->ShowBack([&] { Window_CW::OpenWindow()->ShowSkipGuide([&] { ++second; }); });
  ASSERT_TRUE(Tap("Btn_Yes"));
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(Body(), T("157"));
  ASSERT_TRUE(Tap("Btn_Yes"));
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(cw->m_YesCallback) << "kept until the next Show replaces it";
}

TEST_F(DialogTest, ALongBodyIsAlignedLeftAShortOneCentred) {
  cw->m_CWContent->fontSize = 2;  // one unit per Latin letter
  struct Row {
    size_t width;
    engine::TextAnchor alignment;
  };
  // The limit lies at 360: a width of 359 is still centred and 360 goes left. The last row, 12,
  // shows that a short body is centred again after a long one.
  for (const Row& row : {Row{359, engine::TextAnchor::MiddleCenter}, Row{360, engine::TextAnchor::MiddleLeft},
                         Row{12, engine::TextAnchor::MiddleCenter}}) {
    SCOPED_TRACE(row.width);
    cw->ShowGameRule(std::string(row.width, 'a'));
    // Confirms that one letter is one unit wide, on which the widths in the table rest.
    EXPECT_FLOAT_EQ(cw->m_CWContent->preferredWidth(), static_cast<float>(row.width));
    EXPECT_EQ(cw->m_CWContent->alignment, row.alignment);
  }
}

TEST_F(DialogTest, TheClueCardRunsItsActionAtOneSecondAndClosesAtOnePointZeroOne) {
  ClueInfo clue;
  // The card's title is the text with the clue's ID, so an ID that exists in the text table is
  // used.
  clue.ID = "130";
  clue.m_Sprite = std::make_shared<engine::Sprite>();
  int ran = 0;
  cw->ShowCWClueTip(&clue, [&] { ++ran; });
  EXPECT_EQ(Plays("sound_102"), 1u);
  EXPECT_FALSE(cw->Bg[0]->activeSelf());
  EXPECT_TRUE(cw->Bg[1]->activeSelf());
  EXPECT_EQ(cw->m_CWTitleText->text, T("130"));
  EXPECT_EQ(cw->m_CWContent->text, "");
  EXPECT_TRUE(cw->m_Icon->isActiveAndEnabled());
  EXPECT_EQ(cw->m_Icon->sprite, clue.m_Sprite);
  // Steps of 5 ms are short enough to put a frame between the action at 1.00 s and the close at
  // 1.01 s, so the two can be checked apart.
  const double dt = 0.005;
  world().Step(199, dt);  // 0.995 s
  EXPECT_EQ(ran, 0);
  world().Step(2, dt);  // 1.005 s
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(DialogShown());
  // Whatever shows by then is closed.
  Window_CW::OpenWindow()->ShowAdEnough();
  world().Step(2, dt);  // 1.015 s
  EXPECT_FALSE(DialogShown());
  // The timed close also swaps the backgrounds back, so the next ordinary dialog doesn't appear on
  // the clue card's.
  EXPECT_TRUE(cw->Bg[0]->activeSelf());
  EXPECT_FALSE(cw->Bg[1]->activeSelf());
  EXPECT_EQ(ran, 1);
}

TEST_F(DialogTest, TheSkippableFilmAsksThroughTheDialog) {
  ASSERT_TRUE(UiLinks::AskSkipAnim);
  // Closed first, so that a dialog seen after the call can only come from the link.
  cw->Close();
  int yes = 0, no = 0;
  UiLinks::AskSkipAnim([&] { ++yes; }, [&] { ++no; });
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(Body(), T("166"));
  ASSERT_TRUE(Tap("Btn_No"));
  EXPECT_EQ(no, 1);
  EXPECT_EQ(yes, 0);
}

}  // namespace
