// The messenger: delivery, the reveal by pointer, Next, the choices and the meters, reopening,
// replay, the unfinished-thread rule, and content faults (cycles, bad choices and values).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/phone/messenger_fixture.h"

namespace {

using phone_testing::MessengerFixture;

// Plays the messenger page by pointer and by direct calls, and checks the bubbles shown against
// the progress saved. A thread is typically delivered with Deliver, opened with OpenThread and
// moved on by RevealOne, TapNext or TapBranch, because lines come out over time and the tests have
// to advance the clock. Progress lives in saved data shared by page, rows and tests: a position
// per paragraph, "Branch_" plus the id for the answer taken, and "WatchAllChat" plus the id once
// the thread has ended. Reopening, replay and the unfinished-thread rule are tested by setting or
// reading those values.
class MessengerTest : public MessengerFixture {};

TEST_F(MessengerTest, AThreadDeliveredWithConTwoShowsLinesZeroToTwoAtOnceThenRevealsTheRest) {
  AddThread("T_con", {"T_li", "T_li2", "T_li3", "T_wang", "T_li"}, "li", {}, {}, 2);
  Deliver("T_con");
  EXPECT_EQ(Position("T_con"), 2);
  // The short wait matters: the next line's typing bubble comes 0.3 s after the last line, so at
  // 0.05 s Said() holds just the lines already read. The default 0.6 s would let a "…" in.
  OpenThread("li", 0, 0.05);
  EXPECT_EQ(Said(), Texts({"T_li", "T_li2", "T_li3"})) << "up to the position, at once";
  EXPECT_TRUE(UiBlocked()) << "the reveal holds the interface";
  RevealOne();
  EXPECT_EQ(Said(), Texts({"T_li", "T_li2", "T_li3", "T_wang"}));
  EXPECT_EQ(Position("T_con"), 3);
  RevealOne();
  EXPECT_EQ(Said().size(), 5u);
  Advance(0.5);
  EXPECT_FALSE(UiBlocked());
  EXPECT_TRUE(Done("WatchChatT_con"));
  EXPECT_TRUE(Done("WatchAllChatT_con")) << "a thread without NextID ends";
  EXPECT_FLOAT_EQ(ListHeight(), PhoneChatsWindow::kListHeight);
}

// The notice is checked both ways: Deliver hides it and ClearData brings it back, with no Refre
// call by the test after the first one.
TEST_F(MessengerTest, AnEmptyContactListSaysSoUntilAThreadComes) {
  engine::Text* empty = page()->m_EmptyText.Get();
  ASSERT_NE(empty, nullptr);
  page()->Refre();
  EXPECT_TRUE(empty->gameObject()->activeSelf()) << "no thread yet: the list says so";
  EXPECT_EQ(empty->text, LanguageManager::GetText1("ChatsEmpty"));
  EXPECT_FALSE(empty->text.empty());
  Deliver("1_msg");
  EXPECT_FALSE(empty->gameObject()->activeSelf()) << "a thread came";
  page()->ClearData();
  EXPECT_TRUE(empty->gameObject()->activeSelf());
}

TEST_F(MessengerTest, TheOtherPartysLineTypesForTheIntervalBeforeItShows) {
  AddThread("T_type", {"T_li", "T_wang"}, "li");
  Deliver("T_type");
  OpenThread("li", 0, 0.05);
  // About 0.45 s after the tap the 0.3 s pause is over and the typing has begun. A further
  // m_IntervalTime then carries the clock past the end of the typing, whatever interval the page
  // is set to.
  Advance(0.4);
  EXPECT_EQ(Said(), (std::vector<std::string>{Text("T_li"), "…"}));
  EXPECT_TRUE(Bubbles()[1]->IsLeft);
  Advance(page()->m_IntervalTime);
  EXPECT_EQ(Said(), Texts({"T_li", "T_wang"}));
}

// "1_msg" opens with a line and a picture from the other party, and its third line, index 2, is
// the owner's. The reveal stops there and frees the interface, since the player has to be able to
// tap Next.
TEST_F(MessengerTest, AnOwnerLineWaitsWithItsCaptionUntilNextIsTapped) {
  Deliver("1_msg");
  OpenThread("li", 0);
  RevealOne();  // the picture line
  ASSERT_TRUE(NextShown());
  EXPECT_TRUE(page()->isTimeNextChat);
  EXPECT_FALSE(UiBlocked());
  EXPECT_EQ(page()->NextText->text, LanguageManager::GetText1("Intro_1_msg_03"));
  EXPECT_FLOAT_EQ(ListHeight(), PhoneChatsWindow::kListHeightNext);
  ASSERT_EQ(Said().size(), 3u);
  EXPECT_EQ(Said()[2], "…") << "the owner's typing bubble";
  EXPECT_FALSE(Bubbles()[2]->IsLeft);
  Advance(5);
  // The typing bubble is the third bubble, yet the position is still 1: a line counts as read when
  // its text is shown, not when its bubble appears. Leaving now would bring the thread back to the
  // same wait.
  EXPECT_EQ(Position("1_msg"), 1) << "nothing moves until Next";
  TapNext();
  EXPECT_EQ(Said()[2], Text("1_msg_03"));
  EXPECT_EQ(Position("1_msg"), 2);
}

TEST_F(MessengerTest, TwoOwnerLinesInARowKeepNextActiveWithANewTypingBubble) {
  // Whose line it is depends on the speaker: "T_det2" is spoken by "detective", the phone's owner,
  // so it needs a Next of its own. The last line is the other party's and types by itself.
  AddThread("T_owner2", {"T_li", "T_det", "T_det2", "T_wang"}, "li");
  Deliver("T_owner2");
  OpenThread("li", 0);
  ASSERT_TRUE(NextShown());
  TapOn(Part("Panel/Next"), 0.1);
  EXPECT_EQ(Said(), Texts({"T_li", "T_det"})) << "no typing bubble before 0.3 s";
  Advance(0.3);
  EXPECT_EQ(Said(), (std::vector<std::string>{Text("T_li"), Text("T_det"), "…"}));
  EXPECT_TRUE(page()->isTimeNextChat);
  EXPECT_TRUE(NextShown());
  TapNext();
  EXPECT_FALSE(page()->isTimeNextChat) << "the other party speaks next";
  RevealOne();
  EXPECT_EQ(Said(), Texts({"T_li", "T_det", "T_det2", "T_wang"}));
}

TEST_F(MessengerTest, NextNeverReadsPastTheLastLine) {
  AddThread("T_last", {"T_li", "T_det"}, "li");
  Deliver("T_last");
  OpenThread("li", 0);
  TapNext();
  Advance(0.5);
  EXPECT_TRUE(Done("WatchAllChatT_last"));
  // The flag is set by hand because the ended thread no longer waits for Next. With it forced on,
  // Btn_NextChat gets as far as looking for a line after index 1, and must leave position and
  // bubbles as they are.
  page()->isTimeNextChat = true;  // a stray tap after the end
  page()->Btn_NextChat();
  EXPECT_EQ(Position("T_last"), 1);
  EXPECT_EQ(Said().size(), 2u);
}

// Factor 0 goes to Sensibility and factor 1 to Sense, so answer 0 earns 3 and 0 here. The reading
// order before it is fixed: RevealOne for the picture, Next for the owner's line, RevealOne for
// the fourth line, after which the choice is offered.
TEST_F(MessengerTest, AnswerZeroEarnsTheFirstFactorAsSensibilityAndTheBarShowsItOverEleven) {
  Deliver("1_msg");
  OpenThread("li", 0);
  RevealOne();
  TapNext();
  RevealOne();
  ASSERT_TRUE(BranchesShown());
  EXPECT_FLOAT_EQ(ListHeight(), PhoneChatsWindow::kListHeightBranch);
  EXPECT_EQ(Part("Panel/Branch0/Label")->GetComponent<engine::Text>()->text, Text("1_msg_a_01"));
  EXPECT_EQ(Part("Panel/Branch1/Label")->GetComponent<engine::Text>()->text, Text("1_msg_b_01"));
  TapBranch(0);
  EXPECT_EQ(GameDataManager::GetSensibilityValue("1_msg"), 3);
  EXPECT_EQ(GameDataManager::GetSenseValue("1_msg"), 0);
  // The answer is saved as its index plus one: answer 0 as 1, answer 1 as 2. That keeps 0, the
  // default of GetInt, free to mean that no answer was taken.
  EXPECT_EQ(DataMgr::GetInt("Branch_1_msg", 0), 1);
  EXPECT_FALSE(Part("Panel/Branch0")->GetComponent<engine::Button>()->interactable);
  // The bar is filled by the value over 11, so 3 gives about 0.273, while the text beside it shows
  // the plain number.
  EXPECT_NEAR(page()->m_SensibilityBar->fillAmount, 3.0f / 11, 1e-4);
  EXPECT_EQ(page()->m_SensibilityText->text, "3");
  EXPECT_EQ(page()->m_SenseText->text, "0");
  // Four lines of "1_msg" take indexes 0 to 3, so the answer's first line is bubble 4. It stands
  // on the right, as the owner's lines do.
  ASSERT_GE(Said().size(), 5u);
  EXPECT_EQ(Said()[4], Text("1_msg_a_01")) << "the answer is the player's";
  EXPECT_FALSE(Bubbles()[4]->IsLeft);
}

// A thread read to its end and opened again: its back button, tapped on the first frame a person
// sees it as the panel slides in (before it takes taps), closes the thread, once.
TEST_F(MessengerTest, TheBackButtonTappedTheMomentItShowsAsTheThreadSlidesInClosesIt) {
  AddThread("T_done", {"T_li", "T_wang"}, "li", {}, {}, 1);
  Deliver("T_done");
  // No time passes after the tap on the thread, so that the loop below sees the panel from the
  // start of its slide.
  OpenThread("li", 0, 0);
  engine::GameObject* back = Part("Panel/Back");
  engine::UiTestDriver finger(world());
  bool tapped = false;
  // Steps up to 60 frames and asks on each what a person would see at the button's present place,
  // since the point moves with the panel. A child of the button counts as the button, because its
  // picture or label may lie on top.
  for (int i = 0; i < 60 && !tapped; ++i) {
    engine::Vector2 p;
    engine::GameObject* seen = engine::UiTestDriver::ScreenPointOf(back, p) ? finger.SeenAt(p) : nullptr;
    if (seen && (seen == back || seen->IsChildOf(back))) tapped = finger.Tap(p);
    else Step();
  }
  ASSERT_TRUE(tapped) << "the back button never showed";
  Advance(1);
  EXPECT_FALSE(Part("Panel")->activeSelf()) << "the tap closed the thread";
  EXPECT_TRUE(page()->CurrentParagraph.empty());
  EXPECT_FALSE(UiBlocked());
}

// The phone's header names the contact while a thread is shown and the page again once the
// thread is left, whichever way it is left or the page is come back to.
TEST_F(MessengerTest, TheHeaderNamesTheContactOnlyWhileItsThreadIsShown) {
  // One way of leaving or coming back to the page; threadShown is whether the thread should still
  // be open a second later. It decides both the panel check and which name the header must carry.
  struct Way {
    const char* name;
    std::function<void()> go;
    bool threadShown;
  };
  const std::vector<Way> ways = {
      {"the back button", [this] { TapBack(); }, false},
      {"a thread delivered meanwhile, then back",
       [this] {
         Deliver("T_new");
         TapBack();
       },
       false},
      {"the phone closed and opened again on the chats",
       [this] {
         ClosePhone();
         OpenChatsTab();
       },
       false},
      {"another tab and back",
       [this] {
         TapOn(PhonePart("Screen/Tabs/Tab2"));
         TapOn(PhonePart("Screen/Tabs/Tab1"));
       },
       true},
      {"the chats tab itself", [this] { TapOn(PhonePart("Screen/Tabs/Tab1")); }, true},
  };
  // Con 1 is the last index of a two-line thread, so "T_done" opens with nothing left to reveal
  // and the rounds need no waiting for lines.
  AddThread("T_done", {"T_li", "T_wang"}, "li", {}, {}, 1);
  AddThread("T_new", {"T_wang"}, "wang", {}, {}, 0);
  // "T_new" is marked as ended before it is delivered in the second round. Left unfinished, it
  // could make the page refuse the contact's other thread in the rounds that follow.
  DataMgr::SaveDo("WatchAllChatT_new");
  Deliver("T_done");
  const std::string list = LanguageManager::GetText1("143"), contact = LanguageManager::GetText1("mli");
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    OpenThread("li", 0, 1);
    ASSERT_EQ(phone()->m_PhoneTop->text, contact);
    way.go();
    Advance(1);
    EXPECT_EQ(page()->m_Panel->gameObject()->activeSelf(), way.threadShown);
    EXPECT_EQ(phone()->m_PhoneTop->text, way.threadShown ? contact : list);
    // Ways that keep the thread open are closed here, so that the next round starts from the list
    // again and OpenThread can reach the row.
    if (way.threadShown) TapBack();
    Advance(1);
  }
}

TEST_F(MessengerTest, AThreadReopenedAfterAChoiceShowsThePathReadAndGoesOn) {
  Deliver("1_msg");
  OpenThread("li", 0);
  RevealOne();
  TapNext();
  RevealOne();
  TapBranch(1);
  EXPECT_EQ(GameDataManager::GetSenseValue("1_msg"), 2);
  EXPECT_FALSE(Done("WatchAllChat1_msg"));
  // Back out before the reply comes.
  page()->StopCoroutine(page()->AutoChats);
  // The reveal holds the interface while it runs. Stopping its coroutine halfway skips the release
  // at its end, so the test gives the interface back itself; otherwise the tap on the back button
  // would be blocked.
  page()->SetCanUITouch(true);
  TapBack();
  Advance(0.5);
  EXPECT_TRUE(Said().empty());
  OpenThread("li", 0, 0.05);
  // The resume walk joins the paragraphs into one path: "1_msg" up to position 3, then, as the
  // saved branch is 2, "1_msg_b" up to its position 0. The reveal goes on from there, which is why
  // "1_msg_b" is the current paragraph.
  EXPECT_EQ(Said(), (std::vector<std::string>{Text("1_msg_01"), "[chat_photo1]", Text("1_msg_03"), Text("1_msg_04"),
                                              Text("1_msg_b_01")}));
  EXPECT_EQ(page()->CurrentParagraph, "1_msg_b");
  Advance(5);
  EXPECT_EQ(Said().back(), Text("1_msg_end_01")) << "a continued paragraph of one line is revealed live";
  EXPECT_TRUE(Done("WatchAllChat1_msg"));
}

// Delivery has to be repeatable. A second one must not add to any of the three places that hold
// the thread: the row's buttons, the archive and the page's list of contacts.
TEST_F(MessengerTest, AThreadDeliveredTwiceHasOneButtonAndOneArchiveEntry) {
  Deliver("1_msg");
  Deliver("1_msg");
  ASSERT_NE(Row("li"), nullptr);
  EXPECT_EQ(Row("li")->m_Subs.size(), 1u);
  const auto* chats = GameDataManager::GetArcPhoneChatsData();
  ASSERT_NE(chats->find("li"), nullptr);
  EXPECT_EQ(chats->find("li")->size(), 1u);
  EXPECT_EQ(page()->m_BigChats.size(), 1u);
}

// The order is by contact first and then by thread: "wang" came first, so "T_w1" is returned ahead
// of both threads of "li". Once it has ended, those two follow in the order they were delivered.
TEST_F(MessengerTest, WithTwoContactsUnfinishedTheFirstDeliveredContactsThreadIsReturned) {
  AddThread("T_w1", {"T_wang"}, "wang");
  AddThread("T_l1", {"T_li"}, "li");
  AddThread("T_l2", {"T_li2"}, "li");
  Deliver("T_w1");
  Deliver("T_l1");
  Deliver("T_l2");
  EXPECT_EQ(page()->GetUncompleteChat(), "T_w1");
  DataMgr::SaveDo("WatchAllChatT_w1");
  EXPECT_EQ(page()->GetUncompleteChat(), "T_l1");
  DataMgr::SaveDo("WatchAllChatT_l1");
  DataMgr::SaveDo("WatchAllChatT_l2", "0");
  EXPECT_EQ(page()->GetUncompleteChat(), "T_l2") << "\"0\" clears the flag";
  EXPECT_TRUE(page()->isExistUncompleteChat());
  EXPECT_TRUE(page()->CheckNew());
  // The red light belongs to the contact. "wang" has nothing left to read, while "li" keeps its
  // light for "T_l2" although "T_l1" has ended.
  EXPECT_FALSE(Row("wang")->m_RedLight->activeSelf());
  EXPECT_TRUE(Row("li")->m_RedLight->activeSelf());
  DataMgr::SaveDo("WatchAllChatT_l2");
  EXPECT_EQ(page()->GetUncompleteChat(), "");
  EXPECT_FALSE(page()->CheckNew());
}

TEST_F(MessengerTest, ReplayOfAChoiceNeverMadeStopsTheWalkAtTheChoice) {
  Deliver("1_msg");
  GameDataManager::SavePhoneParagraphData("1_msg", 3, true);
  GameDataManager::SaveSensibility("1_msg", 3);
  GameDataManager::SavePhoneParagraphData("1_msg_a", 1, true);  // read, but never chosen
  Window_Phone::SetIsReSelect(true);
  engine::LogCapture log;
  OpenThread("li", 0, 0.05);
  EXPECT_EQ(Said(), Texts({"1_msg_01"})) << "from its first line";
  EXPECT_EQ(Position("1_msg"), 0);
  EXPECT_EQ(GameDataManager::GetSensibilityValue("1_msg"), 0) << "zeroed before the choice is made again";
  EXPECT_EQ(Position("1_msg_a"), 1) << "the walk stopped at the choice";
  EXPECT_EQ(page()->m_SensibilityText->text, "0");
  // A choice not yet made is a normal state and must not be logged, unlike a saved branch that
  // fits no answer.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

// "T_A" leads to "T_B" and back to "T_A". The reveal, the resume walk and the preview each follow
// NextID, so each has to notice a paragraph it has already passed; without that the walk would not
// end.
TEST_F(MessengerTest, ACycleOfParagraphsStopsWithAWarningInsteadOfHanging) {
  AddThread("T_A", {"T_li"}, "li", {"T_B"});
  AddThread("T_B", {"T_wang"}, "li", {"T_A"});
  Deliver("T_A");
  engine::LogCapture log;
  OpenThread("li", 0);
  Advance(3);
  EXPECT_EQ(Said(), Texts({"T_li", "T_wang"}));
  EXPECT_TRUE(log.HasFault(FaultKind::Content, "PhoneChatsWindow", "the chat runs in a circle"));
  EXPECT_FALSE(UiBlocked());
  EXPECT_TRUE(Done("WatchAllChatT_A")) << "the thread ends where the cycle closes";
  // Reopened with both read: the resume walk stops too.
  log.Clear();
  TapBack();
  Advance(0.5);
  OpenThread("li", 0, 0.05);
  EXPECT_EQ(Said(), Texts({"T_li", "T_wang"}));
  EXPECT_TRUE(log.HasFault(FaultKind::Content, "PhoneChatsWindow", "the chat runs in a circle"));
  // And the row's preview.
  DataMgr::SaveInt("Branch_T_A", 1);
  // Branch 1 picks the first NextID, so the preview walk goes from "T_A" to "T_B" and meets "T_A"
  // again. It has to return, and it settles on the paragraph it started from.
  EXPECT_EQ(PhoneChats::PreviewParagraph("T_A"), "T_A");
}

TEST_F(MessengerTest, ABranchValueNamingNoAnswerCountsAsNotChosen) {
  Deliver("1_msg");
  GameDataManager::SavePhoneParagraphData("1_msg", 3, true);
  // With two answers the valid values are 1 and 2, so 3 points past the last one. The fault is
  // logged as Input, being a saved value, where faults in the chat data itself are logged as
  // Content.
  DataMgr::SaveInt("Branch_1_msg", 3);
  engine::LogCapture log;
  OpenThread("li", 0);
  EXPECT_TRUE(log.HasFault(FaultKind::Input, "PhoneChatsWindow", "Branch_1_msg = 3"));
  EXPECT_EQ(Said().size(), 4u) << "the walk stops at the choice";
  EXPECT_TRUE(BranchesShown()) << "the choice is offered again";
}

TEST_F(MessengerTest, AMissingOrNonIntegerFactorEarnsNothingWithAWarning) {
  // Among the cases are an index past the end of the list, a word, a fraction, a trailing space,
  // two signs and a number too large for an int. The whole text must be one integer: "2.5" earns
  // 0, not 2.
  struct Case {
    std::vector<std::string> factors;
    int index;
  } cases[] = {{{}, 0},     {{"3"}, 1},   {{"x", "2"}, 0},      {{"3", "2.5"}, 1},
               {{"2 "}, 0}, {{"+-2"}, 0}, {{"99999999999"}, 0}, {{""}, 0}};
  for (const auto& c : cases) {
    Config_ChatDataInfo p;
    p.ID = "T_f";
    p.InfluenceFactor = c.factors;
    // A new capture for each case makes each one log its own warning; a shared one would let the
    // first warning satisfy the rest.
    engine::LogCapture log;
    EXPECT_EQ(PhoneChatsWindow::InfluenceOf(p, c.index), 0);
    EXPECT_TRUE(log.HasFault(FaultKind::Content, "PhoneChatsWindow", "InfluenceFactor")) << c.index;
  }
  Config_ChatDataInfo ok;
  ok.InfluenceFactor = {"3", "2", " 4", "+5", "-1"};
  EXPECT_EQ(PhoneChatsWindow::InfluenceOf(ok, 0), 3);
  EXPECT_EQ(PhoneChatsWindow::InfluenceOf(ok, 1), 2);
  // Read as C's stoi reads: white space before the number and a sign are taken.
  EXPECT_EQ(PhoneChatsWindow::InfluenceOf(ok, 2), 4);
  EXPECT_EQ(PhoneChatsWindow::InfluenceOf(ok, 3), 5);
  EXPECT_EQ(PhoneChatsWindow::InfluenceOf(ok, 4), -1);
}

TEST_F(MessengerTest, AnArchivedThreadWithoutARowIsSkippedWhenThePageIsBuilt) {
  // Archives an id that has no chat data, ahead of a good one. The skip must drop just that entry,
  // from the records as well as the row's buttons, and go on to "1_msg".
  GameDataManager::SavePhoneChatData("li", "T_gone");
  GameDataManager::SavePhoneChatData("li", "1_msg");
  engine::LogCapture log;
  page()->Init(phone());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "T_gone"));
  ASSERT_EQ(page()->m_ChattingRecords.size(), 1u);
  EXPECT_EQ(page()->m_ChattingRecords[0].second, std::vector<std::string>{"1_msg"});
  EXPECT_EQ(Row("li")->m_Subs.size(), 1u);
}

// The first unfinished thread, "T_first", is the one that may be opened. Tapping "T_second" plays
// the talk named by m_LimitChatID instead, and the panel stays shut.
TEST_F(MessengerTest, AnotherThreadIsRefusedWithTheReminderWhileOneIsUnfinished) {
  AddThread("T_first", {"T_li"}, "li");
  AddThread("T_second", {"T_wang"}, "wang");
  Deliver("T_first");
  Deliver("T_second");
  Now()->m_LimitChatID = "T_two";
  OpenThread("wang", 0);
  EXPECT_TRUE(Shown()) << "the reminder plays";
  EXPECT_FALSE(page()->m_Panel->gameObject()->activeSelf());
  TapThrough();
  EXPECT_TRUE(Watched("T_two"));
}

TEST_F(MessengerTest, ClosingThePhoneWithAnUnfinishedThreadStartsTheLimiterAndNoEndOperation) {
  auto* go = engine::GameObject::Create("M1_PhoneEnd", Now()->gameObject());
  auto* end = go->AddComponent<OperationBase>();
  end->m_OperationName = "M1_PhoneEnd";
  // The end operation's precondition is already met, which leaves the unfinished thread as the
  // reason it does not run. The list must be filled before InitPhoneEndOp is called.
  DataMgr::SaveDo("M1_PhonePre");
  Now()->m_PhoneEndOp = {PhoneEndOp{"M1_PhonePre", end}};
  phone()->InitPhoneEndOp();
  Deliver("1_msg");
  OpenPhone();
  ClosePhone();
  Advance(1);
  auto* limit = root().m_Limit.Get();
  ASSERT_NE(limit, nullptr);
  EXPECT_TRUE(limit->gameObject()->activeInHierarchy());
  EXPECT_FALSE(Done("M1_PhoneEnd"));
  // Only the phone button takes the tap: one where the hint button shows reaches the limiter.
  engine::GameObject* hint = bag()->gameObject()->transform()->Find("HintBtn")->gameObject();
  EXPECT_FALSE(engine::UiTestDriver(world()).AimAt(hint)) << "the limiter lies over the hint button";
  engine::Vector2 at;
  ASSERT_TRUE(engine::UiTestDriver::ScreenPointOf(hint, at));
  // Taps by position instead of TapOn, because the hint button is covered and cannot be aimed at.
  // The tap lands on whatever lies on top there, which is the limiter.
  ASSERT_TRUE(engine::UiTestDriver(world()).Tap(at));
  Advance(0.5);
  EXPECT_FALSE(phone()->IsOpen);
  // Any other tap plays the chapter's reminder first.
  EXPECT_TRUE(Shown());
  TapThrough();
  TapOn(bag()->gameObject()->transform()->Find("PhoneBtn")->gameObject());
  EXPECT_TRUE(phone()->IsOpen);
  EXPECT_FALSE(Done("M1_PhoneEnd"));
}

// The whole messenger played by pointer, then read back from disk.
TEST_F(MessengerTest, ScriptedPlayAnswerZeroThenReplayWithAnswerOne) {
  bag()->GetPhoneChat("1_msg", true, "", false);
  EXPECT_TRUE(bag()->RedLight->gameObject()->activeSelf());
  OpenThread("li", 0);
  EXPECT_EQ(phone()->m_PhoneTop->text, LanguageManager::GetText1("mli"));
  RevealOne();
  TapNext();
  RevealOne();
  TapBranch(0);
  Advance(4);
  EXPECT_TRUE(Done("WatchAllChat1_msg"));
  EXPECT_EQ(Said().back(), Text("1_msg_end_01"));
  EXPECT_EQ(page()->m_SensibilityText->text, "3");
  EXPECT_NEAR(page()->m_SensibilityBar->fillAmount, 3.0f / 11, 1e-4);
  TapBack();
  Advance(0.5);
  EXPECT_FALSE(page()->m_Panel->gameObject()->activeSelf());

  GameDataManager::GetMissionDatas(1);  // read back from disk
  // Positions are last indexes, so they tell the length of the path read: four lines of "1_msg",
  // two of "1_msg_a" and one of "1_msg_end".
  EXPECT_EQ(Position("1_msg"), 3);
  EXPECT_EQ(Position("1_msg_a"), 1);
  EXPECT_EQ(Position("1_msg_end"), 0);
  EXPECT_EQ(GameDataManager::GetSensibilityValue("1_msg"), 3);
  EXPECT_EQ(DataMgr::GetInt("Branch_1_msg", 0), 1);
  EXPECT_TRUE(Done("WatchAllChat1_msg"));
  EXPECT_EQ(GameDataManager::GetArcPhoneChatsData()->find("li")->size(), 1u);

  Window_Phone::SetIsReSelect(true);
  OpenThread("li", 0);
  EXPECT_EQ(GameDataManager::GetSensibilityValue("1_msg"), 0);
  EXPECT_EQ(page()->m_SensibilityText->text, "0");
  EXPECT_EQ(DataMgr::GetInt("Branch_1_msg", 0), 1) << "kept until a new choice";
  RevealOne();
  TapNext();
  RevealOne();
  TapBranch(1);
  Advance(4);
  GameDataManager::GetMissionDatas(1);
  // The new answer replaces the old one's effect and does not add to it. Answer 0 had earned 3
  // Sensibility; after answer 1 the sums are 0 and 2, not 3 and 2.
  EXPECT_EQ(GameDataManager::GetSensibilityValue("1_msg"), 0);
  EXPECT_EQ(GameDataManager::GetSenseValue("1_msg"), 2);
  EXPECT_EQ(GameDataManager::GetSumSensibility(), 0);
  EXPECT_EQ(GameDataManager::GetSumSense(), 2);
  EXPECT_EQ(DataMgr::GetInt("Branch_1_msg", 0), 2);
  EXPECT_TRUE(Done("WatchAllChat1_msg"));
  EXPECT_EQ(page()->m_SenseText->text, "2");
}

}  // namespace

namespace {

// Calls ChatsInit directly on a panel switched on by hand, without opening a thread by a tap.
class MessengerFullViewTest : public phone_testing::MessengerFixture {};

TEST_F(MessengerFullViewTest, ChatsInitShowsEveryLineAlongTheChosenAnswerThenADivisionLine) {
  Deliver("1_msg");
  DataMgr::SaveInt("Branch_1_msg", 2);
  DataMgr::SaveDo("WatchAllChat1_msg");
  OpenChatsTab();
  page()->m_Panel->gameObject()->SetActive(true);
  // ChatsInit is given just an index, so the contact has to be set first: index 0 is then the
  // first thread of "li", "1_msg".
  page()->CurrentAtten = "li";
  page()->ChatsInit(0);
  const auto said = Said();
  // Branch 2 takes the second answer: four lines of "1_msg", two of "1_msg_b" and one of
  // "1_msg_end" make seven. No line was revealed beforehand, so the view does not depend on how
  // far the thread was read.
  ASSERT_GE(said.size(), 7u);
  EXPECT_EQ(said[3], Text("1_msg_04"));
  EXPECT_EQ(said[4], Text("1_msg_b_01"));
  EXPECT_EQ(said[6], Text("1_msg_end_01"));
  engine::RectTransform* c = page()->m_ChatBubbleContainer.Get();
  bool division = false;
  // Said() lists bubbles, and the division line is not one, so the container's children are
  // searched by name.
  for (int i = 0; i < c->childCount(); ++i)
    division = division || c->GetChild(i)->gameObject()->name() == "DivisionLine(Clone)";
  EXPECT_TRUE(division);
}

}  // namespace
