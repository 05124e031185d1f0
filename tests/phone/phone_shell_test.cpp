// The phone shell: sizes of the toast and the picture popup, end operations on closing, the
// reveal popup committed on closing, the dots, and clearing the phone between chapters.
#include <gtest/gtest.h>

#include "engine/media/sprite.h"
#include "tests/phone/phone_fixture.h"

namespace {

using phone_testing::PhoneFixture;

// A source size in w and h, with the picture and frame sizes expected for a 500 by 500 view.
struct FitCase {
  float w, h;
  engine::Vector2 picture, frame;
};

TEST(DetailWindowFit, PicturesScaleIntoTheViewWithATwelveUnitFrame) {
  // The longer side sets the scale: 1000x500 is halved to 500x250, and 12 more on each axis gives
  // the 512x262 frame. In the small case the two results part: the picture box stays 500x500 while
  // the frame follows the source, 200 + 12 by 100 + 12.
  const FitCase cases[] = {
      {1000, 500, {500, 250}, {512, 262}},
      {500, 1000, {250, 500}, {262, 512}},
      {500, 500, {500, 500}, {512, 512}},
      {200, 100, {500, 500}, {212, 112}},  // small: its own frame, the view's box
  };
  for (const auto& c : cases) {
    const auto fit = DetailWindow::FitPicture(c.w, c.h, 500, 500);
    EXPECT_FLOAT_EQ(fit.picture.x, c.picture.x) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(fit.picture.y, c.picture.y) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(fit.frame.x, c.frame.x) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(fit.frame.y, c.frame.y) << c.w << "x" << c.h;
  }
}

// Only the width is stretched: 100 * 2.5 + 50 = 300, while the height just gains its margin, 40 +
// 30 = 70.
TEST(PhoneToast, TheBackgroundIsTwoAndAHalfTimesTheTextPlusMargins) {
  const engine::Vector2 bg = Window_Phone::FloatTextBgSize(100, 40);
  EXPECT_FLOAT_EQ(bg.x, 300);
  EXPECT_FLOAT_EQ(bg.y, 70);
}

class PhoneShellTest : public PhoneFixture {
 protected:
  // Needs a running mission, because the new object is created with the mission's object.
  OperationBase* AddOperation(const std::string& name) {
    auto* go = engine::GameObject::Create(name, Now()->gameObject());
    auto* op = go->AddComponent<OperationBase>();
    op->m_OperationName = name;
    return op;
  }
};

// A plain picture leaves no pending action, so Close has nothing to commit; the reveal popup in a
// later test differs in just this.
TEST_F(PhoneShellTest, APictureFillsThePopupAndClosingItOnlyHidesIt) {
  DetailWindow* popup = phone()->m_DetailWindow.Get();
  ASSERT_NE(popup, nullptr);
  popup->Init(engine::Sprite::Blank("wide", 1000, 500));
  EXPECT_TRUE(PopupShown());
  EXPECT_FLOAT_EQ(popup->Bg->sizeDelta().x, 512);
  EXPECT_FLOAT_EQ(popup->Bg->sizeDelta().y, 262);
  EXPECT_FLOAT_EQ(popup->m_Img->rectTransform()->sizeDelta().y, 250);
  EXPECT_FALSE(popup->HasPendingAction());
  popup->Close();
  EXPECT_FALSE(PopupShown());
}

TEST_F(PhoneShellTest, TheToastShowsTheTextAndFadesAfterTwoSeconds) {
  phone()->ShowFloatText("需要两个线索");
  ASSERT_TRUE(phone()->m_FloatText);
  EXPECT_EQ(phone()->m_FloatText->text, "需要两个线索");
  const engine::Text* text = phone()->m_FloatText.Get();
  const engine::Vector2 bg = phone()->m_FloatTextBg->rectTransform()->sizeDelta();
  // Compared with the text's own preferred size, since the number depends on the font; the factors
  // are those of FloatTextBgSize.
  EXPECT_FLOAT_EQ(bg.x, text->preferredWidth() * 2.5f + 50);
  EXPECT_FLOAT_EQ(bg.y, text->preferredHeight() + 30);
  EXPECT_FLOAT_EQ(text->color.a, 1);
  Advance(2.2);
  EXPECT_FLOAT_EQ(phone()->m_FloatText->color.a, 0);
}

// Both keys are saved beforehand, so both operations are ready at the first close and only the
// one-per-close rule can hold the second back. A value above 0 marks an operation as completed.
TEST_F(PhoneShellTest, TwoReadyEndOperationsCompleteOnePerCloseTheEarlierFirst) {
  OperationBase* first = AddOperation("M1_PhoneEndA");
  OperationBase* second = AddOperation("M1_PhoneEndB");
  DataMgr::SaveDo("M1_PreA");
  DataMgr::SaveDo("M1_PreB");
  // Each entry pairs the key that must be done with the operation to run. The phone works from its
  // own list, which InitPhoneEndOp fills from the mission's, so the mission's list has to be set
  // first.
  Now()->m_PhoneEndOp = {PhoneEndOp{"M1_PreA", first}, PhoneEndOp{"M1_PreB", second}};
  phone()->InitPhoneEndOp();
  ASSERT_EQ(phone()->m_PhoneEndOp.size(), 2u);
  OpenPhone();
  ClosePhone();
  Advance(2);
  EXPECT_GT(first->m_Value(), 0);
  EXPECT_EQ(second->m_Value(), 0) << "one per close";
  OpenPhone();
  ClosePhone();
  Advance(2);
  EXPECT_GT(second->m_Value(), 0);
  EXPECT_TRUE(phone()->m_PhoneEndOp.empty());
}

TEST_F(PhoneShellTest, AnEndOperationAlreadyDoneIsDroppedWithoutRunningAgain) {
  OperationBase* done = AddOperation("M1_PhoneEndDone");
  OperationBase* next = AddOperation("M1_PhoneEndNext");
  DataMgr::SaveDo("M1_PreA");
  Now()->m_PhoneEndOp = {PhoneEndOp{"M1_PreA", done}, PhoneEndOp{"M1_PreA", next}};
  phone()->InitPhoneEndOp();
  // Set after InitPhoneEndOp, so the operation is already in the phone's list and has to be
  // dropped at closing time. Both entries share one key, so the next is ready in the same check.
  done->Setm_Value(1);  // completed meanwhile by the scene
  EXPECT_TRUE(phone()->CheckClosePhoneEvent());
  Advance(2);
  EXPECT_GT(next->m_Value(), 0) << "the done one is skipped and the next one runs";
  EXPECT_TRUE(phone()->m_PhoneEndOp.empty());
}

TEST_F(PhoneShellTest, OpeningShowsTheSurveyPageAndAnUnreadResultLightsItsTab) {
  // The study's mail read, so that only the result is new.
  ASSERT_TRUE(GameDataManager::HasMailByName("1_mail0"));
  // The last argument is the read state: 1 marks the mail read and keeps tab 2 dark, while 0
  // leaves the result unread and lights tab 0.
  GameDataManager::SaveMailData("1_mail0", 1);
  GameDataManager::SaveResult("R1001", 0);
  DataMgr::SaveDo("Get_R1001");
  phone()->InitMissisonInfo("detective", "");
  OpenPhone();
  EXPECT_EQ(phone()->CurrentPage, 0);
  EXPECT_TRUE(phone()->m_SurveyPanel->activeSelf());
  EXPECT_FALSE(phone()->m_MailsPanel->activeSelf());
  EXPECT_TRUE(phone()->m_Triggers[0]->RedLightOn());
  EXPECT_FALSE(phone()->m_Triggers[2]->RedLightOn());
  ASSERT_NE(board()->m_Result, nullptr);
  EXPECT_EQ(board()->m_Result->ID, "R1001");
  EXPECT_FLOAT_EQ(board()->m_ResultShiny->speed(), 1) << "the shine plays";
  // Once the result is read nothing new is left, so CheckHasNew returns false and the shine stands
  // still.
  GameDataManager::SaveResult("R1001", 1);
  EXPECT_FALSE(phone()->CheckHasNew());
  EXPECT_FLOAT_EQ(board()->m_ResultShiny->speed(), 0);
}

TEST_F(PhoneShellTest, ClosingWithTheRevealPopupOpenCommitsTheInferenceOnce) {
  bag()->GetPhoneClue("1_1", true, false);
  bag()->GetPhoneClue("1_2", true, false);
  OpenPhone();
  TapOn(PhonePart("Screen/Clues/ClueTab"));
  Select(board()->m_ClueList, {"1_1", "1_2"});
  TapOn(PhonePart("Screen/Clues/CluePage/Reason"));
  ASSERT_TRUE(PopupShown());
  // Tapping Reason only shows the popup; the inference stays pending until the popup or the phone
  // closes.
  EXPECT_FALSE(Done("Get_1_1")) << "not before the popup closes";
  // The popup covers the screen: the phone is closed from outside (the back key).
  phone()->Btn_ClosePhone();
  EXPECT_TRUE(Done("Get_1_1"));
  EXPECT_TRUE(GameDataManager::HaveInference("1_1"));
  EXPECT_EQ(board()->m_InferenceList.size(), 1u);
  // The commit already happened with the phone, so this second close must find nothing pending;
  // otherwise the list would grow to two.
  phone()->m_DetailWindow->Close();
  EXPECT_EQ(board()->m_InferenceList.size(), 1u) << "committed once";
  EXPECT_FALSE(phone()->IsOpen);
}

TEST_F(PhoneShellTest, ClearingThePhoneWithTheClueDetailOpenWritesNothingIntoTheNextChapter) {
  bag()->GetPhoneClue("1_3", true, false);  // its end dialogue 1_005 is unwatched
  OpenPhone();
  TapOn(PhonePart("Screen/Clues/ClueTab"));
  PhoneClue* card = Card(board()->m_ClueList, "1_3");
  ASSERT_NE(card, nullptr);
  TapOn(card->m_DetailTrigger->gameObject());
  ASSERT_TRUE(board()->m_clueDetail->IsShown());
  // Close only starts the slide, so clearing the phone has to cut it short. An end step left
  // running would fire later, with chapter 2 already current.
  board()->m_clueDetail->Close();  // sliding out when the chapter closes
  phone()->CloseClearPhoneNow();
  EXPECT_FALSE(phone()->IsOpen);
  EXPECT_FALSE(board()->m_clueDetail->IsShown());
  EXPECT_EQ(board()->m_clueDetail->m_ClueInfo, nullptr);
  EXPECT_TRUE(board()->m_ClueList.empty());
  GameDataManager::GetMissionDatas(2);
  DataMgr::SetNowChapter(2);
  // Time enough for a leftover tween or callback to show itself before the checks.
  Advance(2);
  EXPECT_FALSE(Shown()) << "no end dialogue of the closed chapter";
  EXPECT_FALSE(Watched("1_005"));
  EXPECT_FALSE(GameDataManager::HaveClue("1_3"));
}

TEST_F(PhoneShellTest, TheTabsSwitchPagesAndTitles) {
  OpenPhone();
  // The phone opens on page 0, so starting at 2 and ending at 0 makes each tap a real change of
  // page.
  const struct {
    int tab;
    const char* page;
  } tabs[] = {{2, "Screen/Mails"}, {3, "Screen/Setting"}, {1, "Screen/Chats"}, {0, "Screen/Clues"}};
  for (const auto& t : tabs) {
    TapOn(PhonePart("Screen/Tabs/Tab" + std::to_string(t.tab)));
    EXPECT_EQ(phone()->CurrentPage, t.tab);
    EXPECT_TRUE(PhonePart(t.page)->activeSelf()) << t.page;
    EXPECT_TRUE(phone()->m_Triggers[t.tab]->m_Select->activeSelf());
  }
}

}  // namespace
