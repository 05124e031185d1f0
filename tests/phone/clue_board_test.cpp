// The clue board: the compound rule, reasoning into inferences and the result, read states
// with and without end dialogues, rebuilding from the archive; and a scripted play of
// chapter 1's board by pointer.
#include <gtest/gtest.h>

#include "gamedata/chapter_archives.h"
#include "phone/detail_window.h"
#include "scenes/operation_base.h"
#include "tests/phone/phone_fixture.h"
#include "tests/scenes/screen_boxes.h"

namespace {

using phone_testing::PhoneFixture;
using namespace scenes_testing::boxes;

// Tests how clues become inferences and inferences become the chapter's result. Delivered clues
// appear as cards, selected cards fill a bar, and the reason button compares the bar with the
// chapter's rows as sets: a match opens a reveal, anything else plays a failure paragraph. Each
// clue and inference also carries a read state in the archive, and the result needs its
// inferences' end dialogues watched first. Most tests drive the phone by pointer through the
// helpers of ClueBoardTest, while some write the archive directly and call InitMissisonInfo to
// rebuild the board from it.
TEST(CompoundRule, TheSelectionMustEqualTheRowAsASet) {
  const struct {
    std::vector<std::string> compound, selected;
    bool match;
  } cases[] = {
      {{"A", "B"}, {"B", "A"}, true},        // order does not matter
      {{"A", "B"}, {"A", "B", "C"}, false},  // count differs
      {{"A", "A"}, {"A", "B"}, false},       // a repeated id is not a second clue
      {{"A", "A", "B"}, {"A", "B"}, true},  {{"A", "B"}, {"A", "C"}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PhoneClueWindow::SameSet(c.compound, c.selected), c.match)
        << ::testing::PrintToString(c.compound) << " vs " << ::testing::PrintToString(c.selected);
}

class ClueBoardTest : public PhoneFixture {
 protected:
  void Deliver(const std::vector<std::string>& ids) {
    for (const auto& id : ids) bag()->GetPhoneClue(id, true, false);
  }
  void OpenCluePage() {
    OpenPhone();
    TapOn(PhonePart("Screen/Clues/ClueTab"));
  }
  void Reason() { TapOn(PhonePart("Screen/Clues/CluePage/Reason")); }
  void ReasonResult() { TapOn(PhonePart("Screen/Clues/InferencePage/Reason")); }
  // The reveal's frame, title, words and close button read on its own panel, drawn behind
  // them all, not over the page beneath.
  void ExpectOnItsPanel(const char* what) {
    // Called while a reveal is open. The null checks are fatal, but they leave only this helper,
    // so the caller goes on afterwards.
    DetailWindow* popup = DetailWindow::Instance();
    ASSERT_NE(popup, nullptr) << what;
    ASSERT_NE(popup->m_Panel.Get(), nullptr) << what;
    engine::GameObject* panel = popup->m_Panel->gameObject();
    ASSERT_TRUE(Drawn(panel)) << what << ": the panel shows";
    EXPECT_EQ(panel->GetSiblingIndex(), 0) << what << ": the panel is drawn first of the frame's parts";
    std::vector<engine::GameObject*> parts{popup->Bg->gameObject(), popup->CloseBtn2.Get()};
    for (engine::Text* text : {popup->m_Title.Get(), popup->m_ClueMainText.Get()})
      if (!text->text.empty()) parts.push_back(text->gameObject());
    const Box on = ScreenBox(panel);
    for (engine::GameObject* part : parts) {
      const Box b = ScreenBox(part);
      // A part lies on the panel when the area it shares with the panel equals its own area, give
      // or take 1. A part of 100 by 40 has 4000; hanging 10 over the side it shares only 3600 and
      // fails.
      EXPECT_NEAR(b.Cut(on).Area(), b.Area(), 1.0f) << what << ": " << part->name() << " off the panel" << Where(b, on);
    }
    // On the phone's screen, and clear of the page's reason button beneath: neither its close
    // button nor its frame stands on it.
    const Box screen = ScreenBox(PhonePart("Screen"));
    EXPECT_NEAR(on.Cut(screen).Area(), on.Area(), 1.0f)
        << what << ": the panel runs off the phone" << Where(on, screen);
    for (const char* page : {"Screen/Clues/CluePage", "Screen/Clues/InferencePage"}) {
      engine::GameObject* shown = PhonePart(page);
      // Only the page being shown has a reason button that could be covered, so the hidden one is
      // skipped.
      if (!shown || !shown->activeInHierarchy()) continue;
      const Box reason = ScreenBox(shown->FindChild("Reason"));
      const Box close = ScreenBox(popup->CloseBtn2.Get());
      // No overlap at all is allowed, though edges that merely touch share an area of 0 and pass.
      EXPECT_LE(close.Cut(reason).Area(), 0.0f)
          << what << ": its close button on " << page << "'s reason button" << Where(close, reason);
      EXPECT_LE(on.Cut(reason).Area(), 0.0f)
          << what << ": its panel on " << page << "'s reason button" << Where(on, reason);
    }
  }
  // Reads a card's detail and taps through its end dialogue.
  void ReadDetail(PhoneClue* card) {
    ASSERT_NE(card, nullptr);
    // A card without a detail trigger is opened by calling its handler. The comma joins that call
    // and the wait into the single statement of the else, so a tapped card does not get this extra
    // wait.
    if (card->m_DetailTrigger) TapOn(card->m_DetailTrigger->gameObject());
    else card->Btn_Detail(), Advance(0.5);
    TapOn(PhonePart("Screen/Clues/ClueDetail/Back"));
    // Not every card has an end dialogue, so one is tapped through only if closing the detail has
    // started it.
    if (Shown()) TapThrough();
    Advance(0.5);
  }
};

TEST_F(ClueBoardTest, FewerThanTwoCardsShowTheToastAndKeepTheBar) {
  Deliver({"1_1", "1_2"});
  OpenCluePage();
  Select(board()->m_ClueList, {"1_1"});
  Reason();
  EXPECT_EQ(phone()->m_FloatText->text, LanguageManager::GetText1("171"));
  // The one selected card stays in the bar, unlike after a real reasoning, which empties it.
  EXPECT_EQ(board()->m_ItemCount, 1);
  EXPECT_FALSE(PopupShown());
}

TEST_F(ClueBoardTest, SelectionsAgainstTheChaptersInferences) {
  const struct {
    std::vector<std::string> cards;
    bool reveals;
  } cases[] = {
      {{"1_2", "1_1"}, true},          // [1_1, 1_2] in any order
      {{"1_1", "1_2", "1_3"}, false},  // one too many
      {{"1_1", "1_4"}, false},
  };
  Deliver({"1_1", "1_2", "1_3", "1_4"});
  OpenCluePage();
  for (const auto& c : cases) {
    // Each case relies on the one before having cleared the bar. The matching pair comes first, so
    // the wrong sets are tried with inference 1_1 already owned, and the list must still hold a
    // single entry at the end.
    Select(board()->m_ClueList, c.cards);
    EXPECT_EQ(board()->m_ItemCount, static_cast<int>(c.cards.size()));
    Reason();
    EXPECT_EQ(PopupShown(), c.reveals) << ::testing::PrintToString(c.cards);
    EXPECT_EQ(board()->m_ItemCount, 0) << "every reasoning clears the bar";
    for (const auto& card : board()->m_ClueList) EXPECT_FALSE(card->IsSelect);
    // The reveal is closed before any dialogue is tapped through, so the next case starts with
    // neither of them on screen.
    if (PopupShown()) ClosePopup();
    if (Shown()) TapThrough();
  }
  EXPECT_TRUE(Done("Get_1_1"));
  EXPECT_FALSE(Watched("1_fail")) << "a failed reasoning saves nothing";
  EXPECT_EQ(board()->m_InferenceList.size(), 1u);
}

TEST_F(ClueBoardTest, AnOwnedFindPlaysTheRepeatParagraphSaved) {
  Deliver({"1_1", "1_2"});
  // Writes the inference straight into the archive as unread, then rebuilds the board from it. No
  // reasoning has run, so the Get_1_1 mark is not set, and the last check can show that a repeated
  // find does not set it either.
  GameDataManager::SaveInference("1_1", 0);
  phone()->InitMissisonInfo("detective", "");
  OpenCluePage();
  Select(board()->m_ClueList, {"1_1", "1_2"});
  Reason();
  EXPECT_FALSE(PopupShown());
  ASSERT_TRUE(Shown());
  TapThrough();
  EXPECT_TRUE(Watched("1_repet"));
  EXPECT_FALSE(Done("Get_1_1")) << "nothing new is committed";
}

TEST_F(ClueBoardTest, AFullBarIgnoresFurtherCardsAndTakingOneOutCompacts) {
  Deliver({"1_1", "1_2", "1_3", "1_4"});
  OpenCluePage();
  // The bar has three places: the first three cards fill it and the tap on 1_4 changes nothing,
  // neither the count nor the card's selection.
  Select(board()->m_ClueList, {"1_1", "1_2", "1_3", "1_4"});
  EXPECT_EQ(board()->m_ItemCount, 3);
  EXPECT_FALSE(Card(board()->m_ClueList, "1_4")->IsSelect);
  // Tapping a filled place returns its card to the list and moves the later ones up: 1_1, 1_2, 1_3
  // becomes 1_2, 1_3 and an empty third place.
  TapOn(board()->m_CompoundList[0]->gameObject());  // takes 1_1 out
  EXPECT_EQ(board()->m_ItemCount, 2);
  EXPECT_FALSE(Card(board()->m_ClueList, "1_1")->IsSelect);
  ASSERT_NE(board()->m_CompoundList[0]->m_Info, nullptr);
  EXPECT_EQ(board()->m_CompoundList[0]->m_Info->ID, "1_2");
  EXPECT_EQ(board()->m_CompoundList[1]->m_Info->ID, "1_3");
  EXPECT_TRUE(board()->m_CompoundList[2]->Empty());
  EXPECT_TRUE(board()->m_CompoundList[1]->m_Icon->gameObject()->activeSelf()) << "the flown icon shows";
}

TEST_F(ClueBoardTest, ReadStatesWithAndWithoutAnEndDialogue) {
  Deliver({"1_1", "1_3"});
  OpenCluePage();
  PhoneClue* plain = Card(board()->m_ClueList, "1_1");
  TapOn(plain->m_DetailTrigger->gameObject());
  // The first number stored for a clue is its read state, 0 for unread and 1 for read. Clue 1_1
  // has no end dialogue to wait for, so opening its detail is enough.
  EXPECT_EQ(GameDataManager::GetArcClues()->find("1_1")[0], 1) << "read when its detail opens";
  TapOn(PhonePart("Screen/Clues/ClueDetail/Back"));
  PhoneClue* told = Card(board()->m_ClueList, "1_3");
  TapOn(told->m_DetailTrigger->gameObject());
  EXPECT_EQ(GameDataManager::GetArcClues()->find("1_3")[0], 0) << "not before its end dialogue";
  TapOn(PhonePart("Screen/Clues/ClueDetail/Back"));
  ASSERT_TRUE(Shown()) << "the end dialogue plays after the panel closed";
  // Still unread while the dialogue is on screen. Only playing it to its end may change the state,
  // so a clue left halfway remains new.
  EXPECT_EQ(GameDataManager::GetArcClues()->find("1_3")[0], 0);
  TapThrough();
  Advance(0.5);
  EXPECT_EQ(GameDataManager::GetArcClues()->find("1_3")[0], 1);
  EXPECT_TRUE(Watched("1_005"));
  EXPECT_FALSE(told->RedLightOn());
}

TEST_F(ClueBoardTest, TheResultFailsWhileASelectedInferencesEndDialogueIsUnwatched) {
  // State 0 means unread, so neither inference has had its end dialogue watched. The pair itself
  // is the right one: the scripted play further down gets the result from it after reading both.
  GameDataManager::SaveInference("1_1", 0);
  GameDataManager::SaveInference("1_2", 0);
  phone()->InitMissisonInfo("detective", "");
  OpenPhone();
  TapOn(PhonePart("Screen/Clues/InferenceTab"));
  Select(board()->m_InferenceList, {"1_1", "1_2"});
  ReasonResult();
  EXPECT_FALSE(PopupShown());
  ASSERT_TRUE(Shown());
  TapThrough();
  EXPECT_TRUE(Watched("1_fail")) << "this failure is recorded";
  EXPECT_FALSE(Done("Get_R1001"));
  EXPECT_EQ(board()->m_InItemCount, 0);
}

TEST_F(ClueBoardTest, AFailedReasoningPlaysTheFailureParagraphAndNothingAfterIt) {
  // The failure's callback is empty: whatever made it fail (the result's gate of an unwatched
  // end dialogue, a wrong set of clues with an unread one, a wrong set all read), the failure
  // paragraph is all that follows; the chapter's paragraphs say what to try.
  GameDataManager::SaveInference("1_1", 0);
  GameDataManager::SaveInference("1_2", 0);
  Deliver({"1_1", "1_4"});
  phone()->InitMissisonInfo("detective", "");
  OpenPhone();
  // Shared by the three cases. The assertion inside ends only the lambda, and SCOPED_TRACE names
  // the case in each failure message.
  auto expectTheFailureAlone = [this](const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(Shown()) << "the failure paragraph plays";
    TapThrough();
    Advance(1);
    EXPECT_EQ(phone()->m_FloatText->text, "") << "no toast after it";
    // Adding the two counts lets the same check serve both pages, whichever bar the reasoning
    // used.
    EXPECT_EQ(board()->m_ItemCount + board()->m_InItemCount, 0) << "the bars are cleared";
  };
  // Empties the toast label once at the start. It then has to stay empty through all three cases,
  // so any toast along the way would be noticed.
  phone()->m_FloatText->text.clear();
  TapOn(PhonePart("Screen/Clues/InferenceTab"));
  Select(board()->m_InferenceList, {"1_1", "1_2"});
  ReasonResult();
  expectTheFailureAlone("the result over an inference whose end dialogue is unwatched");
  // The inference page has to be left before the tab that opens the clue page can be tapped.
  TapOn(PhonePart("Screen/Clues/InferencePage/Back"));
  Advance(0.5);
  TapOn(PhonePart("Screen/Clues/ClueTab"));
  Select(board()->m_ClueList, {"1_1", "1_4"});
  Reason();
  expectTheFailureAlone("a wrong set of clues, one of them unread");
  // Marks both clues as read directly in the archive, so this case differs from the previous one
  // only in their read state.
  for (const char* id : {"1_1", "1_4"}) GameDataManager::SaveClue(id, 1);
  Select(board()->m_ClueList, {"1_1", "1_4"});
  Reason();
  expectTheFailureAlone("a wrong set of clues, all read");
}

TEST_F(ClueBoardTest, CardsAndRevealsSayWhatTheyAre) {
  // Inferences share their ids with clues: each card and reveal takes the inference's own title.
  Deliver({"1_1", "1_2"});
  OpenCluePage();
  Select(board()->m_ClueList, {"1_1", "1_2"});
  Reason();
  ASSERT_TRUE(PopupShown());
  DetailWindow* popup = DetailWindow::Instance();
  const std::string title = LanguageManager::GetInferenceTitle("1_1");
  // Makes sure that the two titles really differ; if they were equal, the next check could not
  // tell which one the reveal took.
  EXPECT_NE(title, LanguageManager::GetText1("1_1")) << "not the window clue's title";
  EXPECT_EQ(popup->m_Title->text, title);
  EXPECT_FALSE(popup->m_ClueMainText->text.empty()) << "the finding under its picture";
  // Neither the title nor the close button lies on the picture.
  const float half = popup->Bg->sizeDelta().y / 2;
  // Positions are compared with half the picture's height above and below its middle. For a
  // picture 300 high, half is 150: the title has to be above 174 and the close button, on the next
  // line, below -179.
  EXPECT_GT(popup->m_Title->rectTransform()->anchoredPosition().y - 25, half - 1);
  EXPECT_LT(engine::RectTransform::Of(popup->CloseBtn2.Get())->anchoredPosition().y + 30, -half + 1);
  ExpectOnItsPanel("the inference");
  ClosePopup();
  if (Shown()) TapThrough();
  PhoneClue* card = Card(board()->m_InferenceList, "1_1");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->m_Title->text, title);
  EXPECT_EQ(card->m_Des->text, LanguageManager::GetLanguageText(GameDataManager::GetInferenceInfo("1_1")))
      << "a line that fits is whole";
}

TEST_F(ClueBoardTest, ClueOrInferenceWithoutARowGetsNoCard) {
  // An unknown id gives a null card. AddInference is judged by its list instead, and nothing may
  // reach the archive for an id that has no row.
  EXPECT_EQ(board()->AddClues("1_nope", true), nullptr);
  board()->AddInference("1_nope", true);
  EXPECT_TRUE(board()->m_ClueList.empty());
  EXPECT_TRUE(board()->m_InferenceList.empty());
  EXPECT_FALSE(GameDataManager::HaveClue("1_nope"));
}

TEST_F(ClueBoardTest, AChapterWithoutItsResultRowFailsTheResultReasoning) {
  GameDataManager::SaveInference("1_1", 0);
  GameDataManager::SaveInference("1_2", 0);
  phone()->InitMissisonInfo("detective", "");
  board()->m_ResultCheck = nullptr;
  OpenPhone();
  TapOn(PhonePart("Screen/Clues/InferenceTab"));
  Select(board()->m_InferenceList, {"1_1", "1_2"});
  ReasonResult();
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(board()->m_InItemCount, 0);
}

// Chapter 1 by pointer: clues delivered, cards into the bar, both inferences, then the result.
// A find reasoned out completes the end operation that waited for it through the operation's
// own pipeline (its key saved, its objects shown), not by a bare call of what follows.
TEST_F(ClueBoardTest, AReasonedFindCompletesTheEndOperationWaitingForItThroughItsPipeline) {
  auto* op = Element("BoardEnd", Now()->gameObject()->transform())->AddComponent<OperationBase>();
  op->m_OperationName = "M1_BoardEnd";
  engine::GameObject* shown = Element("Shown", Now()->gameObject()->transform());
  // Hidden at first, so that finding it active at the end proves the operation showed it.
  shown->SetActive(false);
  op->m_ObjActiveTrue = {shown};
  // Pairs the key Get_1_1 with the operation waiting for it. Reasoning out that inference sets the
  // key, and the entry is expected to leave the list once its operation has completed.
  phone()->m_NoCloseEndOp = {PhoneEndOp{"Get_1_1", op}};
  Deliver({"1_1", "1_2"});
  OpenCluePage();
  Select(board()->m_ClueList, {"1_1", "1_2"});
  Reason();
  ASSERT_TRUE(PopupShown());
  ClosePopup();
  Advance(2);
  ASSERT_TRUE(Done("Get_1_1"));
  EXPECT_TRUE(Done("M1_BoardEnd"));
  EXPECT_GT(op->m_Value(), 0);
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_TRUE(phone()->m_NoCloseEndOp.empty()) << "completed once";
}

TEST_F(ClueBoardTest, ScriptedPlayReasonsChapterOneIntoItsResult) {
  // These five are all the clues of the chapter, which is why the mark for having every clue is
  // expected at once and the counter reads 5/5.
  Deliver({"1_1", "1_2", "1_3", "1_4", "1_5"});
  EXPECT_TRUE(Done("GetMission1AllClue"));
  EXPECT_TRUE(bag()->RedLight->gameObject()->activeSelf());
  OpenCluePage();
  EXPECT_EQ(board()->m_ClueCountText->text, "5/5");
  // The chapter's two inferences take a pair and a group of three. The second set is given out of
  // order on purpose, since only membership counts.
  for (const auto& set : std::vector<std::vector<std::string>>{{"1_1", "1_2"}, {"1_5", "1_3", "1_4"}}) {
    Select(board()->m_ClueList, set);
    Reason();
    ASSERT_TRUE(PopupShown());
    ClosePopup();
  }
  EXPECT_TRUE(Done("Get_1_1"));
  EXPECT_TRUE(Done("Get_1_2"));
  EXPECT_TRUE(Done("GetMission1AllInference"));
  TapOn(PhonePart("Screen/Clues/CluePage/Back"));
  TapOn(PhonePart("Screen/Clues/InferenceTab"));
  // Reading both details plays their end dialogues, 1_006 and 1_007. Without this the result
  // reasoning below would fail, as the test of unwatched end dialogues shows.
  for (const char* id : {"1_1", "1_2"}) ReadDetail(Card(board()->m_InferenceList, id));
  EXPECT_TRUE(Watched("1_006"));
  EXPECT_TRUE(Watched("1_007"));
  Select(board()->m_InferenceList, {"1_2", "1_1"});
  ReasonResult();
  ASSERT_TRUE(PopupShown());
  ExpectOnItsPanel("the result");
  ClosePopup();
  EXPECT_TRUE(Done("Get_R1001"));
  ASSERT_NE(board()->m_Result, nullptr);
  EXPECT_FLOAT_EQ(board()->m_ResultImg->color.a, 1) << "the result button shows it";
  EXPECT_FALSE(board()->m_ResultTitle->gameObject()->activeSelf());

  // The archive on disk holds every find with its state.
  auto disk = Archive_ClueData::Create("Mission1Clues");
  // Opens the archive by its name instead of asking the running game, so the checks below concern
  // what was stored.
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->GetClueItems().size(), 5u);
  EXPECT_TRUE(disk->InferenceISDo("1_1"));
  EXPECT_TRUE(disk->InferenceISDo("1_2"));
  EXPECT_TRUE(disk->HaveResultData("R1001"));
  EXPECT_FALSE(disk->ResultIsDo("R1001")) << "the result is unread";

  // Reopening the chapter rebuilds the board.
  ClosePhone();
  // Closes the chapter completely before it is opened again, so the cards found afterwards must
  // come from the archive. The board is asked for anew through board(), because pointers taken
  // before the closing belong to the old one.
  MissionManager::Instance()->CloseMissionNow(true);
  Advance(1);
  OpenChapter(1);
  ASSERT_NE(board(), nullptr);
  EXPECT_EQ(board()->m_ClueList.size(), 5u);
  EXPECT_EQ(board()->m_InferenceList.size(), 2u);
  ASSERT_NE(board()->m_Result, nullptr);
  EXPECT_EQ(board()->m_ClueList[0]->Id(), "1_1");
  EXPECT_TRUE(phone()->CheckHasNew()) << "the unread result lights the phone";
}

}  // namespace
