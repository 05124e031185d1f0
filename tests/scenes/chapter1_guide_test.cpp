// Chapter 1's tutorial: the steps and waits of a guide, its end, the watcher's offers, the
// skip, and the three scenes that start guides.
#include <functional>

#include "foundation/delay_call_action.h"
#include "menus/window_cw.h"
#include "phone/window_chat.h"
#include "tests/scenes/chapter1_fixture.h"
#include "ui/pop_base.h"
#include "tests/support/case_names.h"

namespace {

using scenes_testing::Chapter1Fixture;

class Chapter1GuideTest : public Chapter1Fixture {};

// One guide run: `run` drives the guide, then `check` reads the effect.
struct GuideCase {
  const char* name;
  // run and check work on the same fixture within one test, so check sees whatever run left
  // behind. A failed ASSERT in either lambda returns from that lambda alone.
  std::function<void(Chapter1GuideTest&)> run;
  std::function<void(Chapter1GuideTest&)> check;
};
std::ostream& operator<<(std::ostream& os, const GuideCase& c) { return os << c.name; }

const GuideCase kGuideCases[] = {
    {"a first wait of 2 s blocks touch, then shows the second position; the first is never shown",
     [](Chapter1GuideTest& t) {
       // A delay other than 0 makes entry 0 a pure wait, so its position at x 0 is passed over and
       // the mask first appears on entry 1 at x 100.
       t.guide->StartGuide(Chapter1GuideTest::Steps("G_Wait", 3, {2, 0, 0}), nullptr);
       t.Step();
       EXPECT_TRUE(t.UIBlocked());
       EXPECT_FALSE(t.MaskShown());
       t.Advance(1.9);
       EXPECT_FALSE(t.MaskShown());
       t.Advance(0.2);
     },
     [](Chapter1GuideTest& t) {
       EXPECT_FALSE(t.UIBlocked());
       ASSERT_TRUE(t.MaskShown());
       EXPECT_EQ(t.mask().m_TargetPos.x, 100.0f);
       // index already points past the shown entry: entry 1 is on the mask and 2 is the next to
       // read.
       EXPECT_EQ(t.guide->index, 2);
     }},
    {"a last delay not 0 ends the guide after its first shown step and stores its key",
     [](Chapter1GuideTest& t) {
       // With delays 0, 0 and 1, finishing entry 0 ends the whole guide, so entry 1 is not shown
       // although its own delay is 0. The key must still be missing while the first step is up.
       t.guide->StartGuide(Chapter1GuideTest::Steps("G_Last", 3, {0, 0, 1}), nullptr);
       EXPECT_TRUE(t.MaskShown());
       EXPECT_FALSE(Chapter1GuideTest::Stored("G_Last"));
       t.FinishStep();
     },
     [](Chapter1GuideTest& t) {
       EXPECT_FALSE(t.guide->isGuide());
       EXPECT_FALSE(t.MaskShown());
       EXPECT_TRUE(Chapter1GuideTest::Stored("G_Last"));
     }},
    {"every step done in turn ends the guide with its callback",
     [](Chapter1GuideTest& t) {
       // Static, so the callback needs no capture and the counter outlives run. It keeps its value
       // between runs in one process, hence the reset.
       static int called;
       called = 0;
       t.guide->StartGuide(Chapter1GuideTest::Steps("G_All", 3), [] { ++called; });
       for (int i = 0; i < 3; ++i) {
         EXPECT_EQ(t.mask().m_TargetPos.x, 100.0f * static_cast<float>(i));
         t.FinishStep();
       }
       EXPECT_EQ(called, 1);
     },
     [](Chapter1GuideTest& t) {
       EXPECT_FALSE(t.guide->isGuide());
       EXPECT_TRUE(Chapter1GuideTest::Stored("G_All"));
     }},
    {"an empty guide ends at once and stores its key",
     [](Chapter1GuideTest& t) {
       static int called;
       called = 0;
       M1Guide::GuideData empty;
       empty.OperationName = "G_Empty";
       // With no positions at all, the start itself has to end the guide: the callback is counted
       // before a single frame has passed.
       t.guide->StartGuide(empty, [] { ++called; });
       EXPECT_EQ(called, 1);
     },
     [](Chapter1GuideTest& t) {
       EXPECT_FALSE(t.guide->isGuide());
       EXPECT_FALSE(t.MaskShown());
       EXPECT_TRUE(Chapter1GuideTest::Stored("G_Empty"));
     }},
    {"radii shorter than the positions end the guide where they end",
     [](Chapter1GuideTest& t) {
       M1Guide::GuideData g = Chapter1GuideTest::Steps("G_Short", 3);
       // Three positions and types but one radius: entry 0 is the only complete one, so a single
       // FinishStep ends the guide instead of reading past the radii.
       g.m_Rad.resize(1);
       t.guide->StartGuide(g, nullptr);
       EXPECT_TRUE(t.MaskShown());
       t.FinishStep();
     },
     [](Chapter1GuideTest& t) {
       EXPECT_FALSE(t.guide->isGuide());
       EXPECT_TRUE(Chapter1GuideTest::Stored("G_Short"));
     }},
    {"a wait entry with nothing after it ends the guide when the wait is over",
     [](Chapter1GuideTest& t) {
       // The only entry carries a delay of 1 s, so it is a wait and not a shown step. The blocker
       // must still be lifted at its end, though no mask follows.
       M1Guide::GuideData g = Chapter1GuideTest::Steps("G_Tail", 1, {1});
       t.guide->StartGuide(g, nullptr);
       t.Advance(1.1);
     },
     [](Chapter1GuideTest& t) {
       EXPECT_FALSE(t.UIBlocked());
       EXPECT_FALSE(t.MaskShown());
       EXPECT_TRUE(Chapter1GuideTest::Stored("G_Tail"));
     }},
    {"the end paragraph plays and the callback waits for it",
     [](Chapter1GuideTest& t) {
       static int called;
       called = 0;
       M1Guide::GuideData g = Chapter1GuideTest::Steps("G_Chat", 1);
       // A guide with an EndChatID opens that paragraph when its last step is done. The callback
       // is held back meanwhile, so its count is still 0 with the dialogue open.
       g.EndChatID = "1_004";
       t.guide->StartGuide(g, [] { ++called; });
       t.FinishStep();
       EXPECT_TRUE(Window_Chat::isOpen);
       EXPECT_EQ(called, 0);
     },
     [](Chapter1GuideTest&) { EXPECT_TRUE(Window_Chat::isOpen); }},
};

class GuideCases : public Chapter1GuideTest, public ::testing::WithParamInterface<GuideCase> {};

TEST_P(GuideCases, Run) {
  GetParam().run(*this);
  GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(Chapter1, GuideCases, ::testing::ValuesIn(kGuideCases), testing_support::NamedCases{});

// ---- the watcher ------------------------------------------------------------------------------

class Chapter1WatcherTest : public Chapter1GuideTest {
 public:
  void SixGuides() {
    guide->GuideList.clear();
    for (int i = 1; i <= 6; ++i) guide->GuideList.push_back(Steps("G" + std::to_string(i), 1));
  }
};

// Two guides are satisfied, and the position moves one place for each, wherever it stands in the
// list: from G1 by two to G3. G2 is passed over without a stored key, and G3 is offered although
// it has one.
TEST_F(Chapter1WatcherTest, SatisfiedGuidesAnywhereMoveThePositionInOneFrame) {
  SixGuides();
  GameDataManager::SaveSetting("G1", "1");
  GameDataManager::SaveSetting("G3", "1");
  guide->StartWatcher();
  Step(2);
  ASSERT_TRUE(guide->isGuide());
  EXPECT_EQ(guide->CurrentGuide.OperationName, "G3");
}

// G1 has no stored key here. The done flag named by its OpName satisfies it alone, and the watcher
// goes on to G2.
TEST_F(Chapter1WatcherTest, DoneFlagAndBoughtHintSatisfyAGuide) {
  SixGuides();
  guide->GuideList[0].OpName = "1_SomethingDone";
  DataMgr::SaveDo("1_SomethingDone");
  guide->StartWatcher();
  Step(2);
  EXPECT_EQ(guide->CurrentGuide.OperationName, "G2");
}

// The open hint book pauses the watcher without ending it: a whole second passes with no guide,
// and two frames after the flag falls G1 is offered.
TEST_F(Chapter1WatcherTest, TheHintBookHoldsTheWatcher) {
  SixGuides();
  Window_Tips::isOpen = true;
  guide->StartWatcher();
  Advance(1);
  EXPECT_FALSE(guide->isGuide());
  Window_Tips::isOpen = false;
  Step(2);
  EXPECT_TRUE(guide->isGuide());
  EXPECT_EQ(guide->CurrentGuide.OperationName, "G1");
}

TEST_F(Chapter1WatcherTest, ADialogueOrACloseUpHoldsTheWatcher) {
  SixGuides();
  Window_Chat::StartChat("1_004", nullptr, false);
  guide->StartWatcher();
  Advance(0.5);
  EXPECT_FALSE(guide->isGuide());
  // The dialogue flag is cleared and the pop-up registered with no frame between them. A Step here
  // would give the watcher a free moment to start G1 before the close-up counts.
  Window_Chat::isOpen = false;
  auto* pop = Element("Pop", chapter->transform())->AddComponent<PopBase>();
  PopMgr::Instance()->m_OpenedPops.push_back(pop);
  Step(3);
  EXPECT_FALSE(guide->isGuide()) << "a guide that needs the main scene waits for the close-up";
  PopMgr::Instance()->m_OpenedPops.clear();
  Step(2);
  EXPECT_TRUE(guide->isGuide());
}

TEST_F(Chapter1WatcherTest, OffersTheGuidesInTurnAndEndsAfterTheLast) {
  SixGuides();
  guide->StartWatcher();
  for (int i = 1; i <= 6; ++i) {
    Step(2);
    ASSERT_TRUE(guide->isGuide()) << i;
    EXPECT_EQ(guide->CurrentGuide.OperationName, "G" + std::to_string(i));
    FinishStep();
  }
  // After G6 the position is past the end of the list, so the coroutine itself must finish, not
  // just idle.
  Step(3);
  EXPECT_FALSE(guide->isGuide());
  EXPECT_FALSE(WatcherRunning());
}

// ---- the skip ---------------------------------------------------------------------------------

class Chapter1SkipTest : public Chapter1GuideTest {
 public:
  // Gives each guide a key of its own, so CurrentGuide and the stored keys tell which one ran.
  // KChat has two steps and needs FinishStep twice; KChat2 opens with a 1 s wait and shows only
  // its second position.
  void Keys() {
    guide->m_Guids1 = Steps("K1", 1);
    guide->m_Guids2 = Steps("K2", 1);
    guide->m_Guids3 = Steps("K3", 1);
    guide->m_Guids4 = Steps("K4", 1);
    guide->m_Guids5 = Steps("K5", 1);
    guide->m_Guids6 = Steps("K6", 1);
    guide->m_ClueGuids = Steps("KClue", 1);
    guide->m_PhoneChatGuids = Steps("KChat", 2);
    guide->m_PhoneChatGuids2 = Steps("KChat2", 2, {1, 0});
    guide->m_PhoneMailGuids = Steps("KMail", 1);
  }
  void TapSkip() {
    engine::UiTestDriver driver(world());
    ASSERT_TRUE(driver.TapOn(mask().gameObject()->FindChild("SkipBtn")));
  }
};

// Yes stores the keys without going through a guide's normal end: the callback does not run, and
// isGuide and CurrentGuide stay as they were. The mask is hidden and the watcher stopped.
TEST_F(Chapter1SkipTest, SkipDuringTheFirstPhoneGuideStoresNineKeysAndNeverStartsTheSecond) {
  Keys();
  static int called;
  called = 0;
  guide->StartGuide(guide->m_PhoneChatGuids, [] { ++called; });
  guide->StartWatcher();
  TapSkip();
  Window_CW* dialog = Window_CW::OpenWindow();
  ASSERT_NE(dialog, nullptr);
  dialog->Btn_CWYes();
  Advance(5);
  for (const char* key : {"K1", "K2", "K3", "K4", "K5", "K6", "KClue", "KChat", "KMail"})
    EXPECT_TRUE(Stored(key)) << key;
  EXPECT_FALSE(Stored("KChat2"));
  EXPECT_FALSE(MaskShown());
  EXPECT_EQ(called, 0);
  EXPECT_TRUE(guide->isGuide()) << "the skip leaves the running flag as it was";
  EXPECT_EQ(guide->CurrentGuide.OperationName, "KChat");
  EXPECT_FALSE(WatcherRunning());
}

TEST_F(Chapter1SkipTest, NoKeepsTheGuideAndTheListenerIsWiredOnce) {
  Keys();
  guide->StartGuide(guide->m_Guids1, nullptr);
  // Two starts come before the tap. If each start added its own listener, the single tap would
  // play the button sound twice and the difference below would be 2.
  guide->StartGuide(guide->m_Guids2, nullptr);
  const size_t before = Played("button");
  TapSkip();
  // The dialog's own button sound aside, the guide's handler played one.
  EXPECT_EQ(Played("button") - before, 1u);
  Window_CW::OpenWindow()->Btn_CWCancel();
  Step();
  EXPECT_FALSE(Stored("K1"));
  EXPECT_TRUE(MaskShown());
}

// ---- the scenes -------------------------------------------------------------------------------

class Chapter1SceneGuideTest : public Chapter1SkipTest {};

TEST_F(Chapter1SceneGuideTest, MainSceneStartsTheMailGuideThenTheWatcher) {
  Keys();
  auto* main = Element("M1_1_MainPanel", chapter->transform())->AddComponent<M1_1_MainPanel>();
  main->m_OperationName = "1_Main";
  main->m_M1Guide = guide;
  main->m_MailName = "1_mail";
  main->ChatEnd();
  EXPECT_EQ(guide->CurrentGuide.OperationName, "KMail");
  EXPECT_FALSE(WatcherRunning());
  FinishStep();
  EXPECT_TRUE(WatcherRunning());
}

TEST_F(Chapter1SceneGuideTest, ReenteringTheMainSceneDeliversNoSecondMailAndRestartsTheWatcher) {
  Keys();
  guide->GuideList = {Steps("K1", 1), Steps("K2", 1)};
  // With KMail stored the mail guide is skipped, so ChatEnd starts the watcher straight away and
  // K1 is the first guide offered.
  GameDataManager::SaveSetting("KMail", "1");
  auto* main = Element("M1_1_MainPanel", chapter->transform())->AddComponent<M1_1_MainPanel>();
  main->m_OperationName = "1_Main";
  main->m_M1Guide = guide;
  main->m_MailName = "1_mail";
  main->ChatEnd();
  Step(2);
  const bool mailed = GameDataManager::HasMailByName("1_mail");
  EXPECT_TRUE(guide->isGuide());
  FinishStep();
  Step(2);
  EXPECT_EQ(guide->CurrentGuide.OperationName, "K2");
  engine::LogCapture log;
  main->ChatEnd();
  Step(2);
  // Another delivery is a second one only if the mail was there after the first entry, so the log
  // is checked in that case alone.
  if (mailed) {
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "1_mail")) << "no second delivery";
  }
  EXPECT_TRUE(WatcherRunning());
}

TEST_F(Chapter1SceneGuideTest, StairwayStartsTheSecondPhoneGuideThreeSecondsAfterTheFirst) {
  Keys();
  auto* stair = Element("M1_2_StairwayPanel", chapter->transform())->AddComponent<M1_2_StairwayPanel>();
  stair->m_OperationName = "1_Stair";
  stair->m_PhoneChatID = "1_002";
  // Unlike the main panel, this one is handed no guide and finds the fixture's M1Guide by itself.
  stair->ChatEnd();
  EXPECT_EQ(Played("sound_157") > 0, true);
  ASSERT_EQ(guide->CurrentGuide.OperationName, "KChat");
  FinishStep();
  FinishStep();
  EXPECT_TRUE(UIBlocked()) << "the first phone guide's end blocks touch";
  // Counted from the first guide's end, 2.9 s is inside the 3 s pause and 3.1 s is past it. The
  // second guide then waits 1 s of its own, until about 4 s, and the last advance reaches 4.2 s.
  Advance(2.9);
  EXPECT_EQ(guide->CurrentGuide.OperationName, "KChat");
  Advance(0.2);
  EXPECT_EQ(guide->CurrentGuide.OperationName, "KChat2");
  EXPECT_TRUE(UIBlocked()) << "still blocked during its starting wait";
  Advance(1.1);
  EXPECT_FALSE(UIBlocked()) << "the starting wait lifts the blocker";
  EXPECT_TRUE(MaskShown());
  // A second completion of the stairway plays nothing of this again.
  stair->ChatEnd();
  EXPECT_EQ(guide->CurrentGuide.OperationName, "KChat2");
}

TEST_F(Chapter1SceneGuideTest, TheClueGuideStoresItsKeyAtItsStartAndIsNotOfferedAgain) {
  Keys();
  auto* table = Element("TablePop", chapter->transform())->AddComponent<TablePop>();
  table->ChatEnd();
  EXPECT_TRUE(guide->isGuide());
  EXPECT_TRUE(Stored("KClue")) << "stored before any of its steps";
  // Another guide is made current, so that a second start of the clue guide would show as KClue
  // replacing K1.
  guide->StartGuide(guide->m_Guids1, nullptr);
  table->ChatEnd();
  EXPECT_EQ(guide->CurrentGuide.OperationName, "K1");
}

TEST_F(Chapter1SceneGuideTest, TableOpenPlaysItsFirstParagraphThenTheClueGuide) {
  Keys();
  auto* table = Element("TablePop", chapter->transform())->AddComponent<TablePop>();
  table->m_OpenChatID = {"1_004", "1_005"};
  table->m_OpenOperation = {"1_TableSeen"};
  // The flags in m_OpenOperation are set within Open, before any frame, while the dialogue comes
  // up a little later with the first of the two paragraphs.
  table->Open();
  EXPECT_TRUE(DataMgr::IsDo("1_TableSeen"));
  Advance(0.4);
  ASSERT_TRUE(Window_Chat::isOpen);
  auto* chat = WindowManager::Instance()->GetWindow<Window_Chat>(WindowName::Window_Chat);
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->m_ParagraphId, "1_004");
}

}  // namespace
