// Messenger contact rows (names, previews, marks, expanding) and chat bubbles (wrapping,
// pictures, typing dots).
#include <gtest/gtest.h>

#include "engine/media/sprite.h"
#include "tests/phone/messenger_fixture.h"

namespace {

using phone_testing::MessengerFixture;

// Checks the contact rows of the messenger and the bubbles of its chat panel, mostly by their
// measured sizes and texts. Row tests deliver threads and read the row the page built for the
// contact, with taps to expand and fold it. Bubble tests use NewBubble, which copies the page's
// own left or right template into the panel's container, so that the layout is the one used in
// play. Sizes that the layout settles later need a Step or Advance before they are read.
class PhoneChatsTest : public MessengerFixture {
 protected:
  // A bubble in the open chat panel, where the page makes them.
  ChatBubble* NewBubble(bool left) {
    OpenChatsTab();
    page()->m_Panel->gameObject()->SetActive(true);
    engine::GameObject* go = engine::Instantiate(left ? page()->m_LeftBubble.Get() : page()->m_RightBubble.Get(),
                                                 page()->m_ChatBubbleContainer.Get(), false);
    go->SetActive(true);
    return go->GetComponent<ChatBubble>();
  }
  static engine::Vector2 BgSize(ChatBubble* b) {
    return engine::RectTransform::Of(b->m_BubbleBg->gameObject())->sizeDelta();
  }
};

TEST_F(PhoneChatsTest, ARowIsNamedAfterItsRoleOrQuestionMarks) {
  AddThread("T_nobody", {"T_li"}, "nobody");
  Deliver("1_msg");
  Deliver("T_nobody");
  EXPECT_EQ(Row("li")->m_NameText->text, LanguageManager::GetText1("mRole_li"));
  EXPECT_EQ(Row("nobody")->m_NameText->text, "???");
  ASSERT_TRUE(Row("li")->m_Icon->sprite);
  EXPECT_EQ(Row("li")->m_Icon->sprite->name(), "mliicon");
  // The container: 480 wide, 90 per contact.
  EXPECT_EQ(page()->m_ChatsContainer->sizeDelta(), engine::Vector2(480, 180));
}

// An expanded row is 80 high plus 60 for each thread: three threads give 80 + 3 × 60 = 260.
// Folding by a tap leaves the width at 500, whereas HideSubMenuNow sets it to 480, hence the two
// widths checked at the end.
TEST_F(PhoneChatsTest, ThreeThreadsFoldAtOneHundredAndExpandToMinusEightyInARowOf260) {
  AddThread("T_1", {"T_li"}, "li");
  AddThread("T_2", {"T_li"}, "li");
  AddThread("T_3", {"T_li"}, "li");
  for (const char* id : {"T_1", "T_2", "T_3"}) Deliver(id);
  PhoneChats* row = Row("li");
  ASSERT_EQ(row->m_Subs.size(), 3u);
  EXPECT_FLOAT_EQ(row->m_SubContainer->anchoredPosition().y, 100);
  EXPECT_EQ(row->m_Subs[2]->m_ChatID, "T_3");
  OpenChatsTab();
  TapRow("li");
  EXPECT_EQ(PhoneChats::OpenAtten(), row);
  EXPECT_FLOAT_EQ(row->m_SubContainer->anchoredPosition().y, -80);
  EXPECT_EQ(row->m_RectTrans->sizeDelta(), engine::Vector2(500, 260));
  TapRow("li");
  EXPECT_EQ(PhoneChats::OpenAtten(), nullptr) << "the same row twice collapses it";
  EXPECT_FLOAT_EQ(row->m_SubContainer->anchoredPosition().y, 100);
  EXPECT_EQ(row->m_RectTrans->sizeDelta(), engine::Vector2(500, 80));
  row->HideSubMenuNow();
  EXPECT_EQ(row->m_RectTrans->sizeDelta(), engine::Vector2(480, 80));
}

// One row at most is open, and OpenAtten is shared by the rows. Expanding "wang" must fold "li"
// and also move the page's CurrentAtten, which names the contact whose threads are meant. With its
// single thread "wang" is 80 + 60 = 140 high.
TEST_F(PhoneChatsTest, ExpandingASecondRowCollapsesTheFirst) {
  AddThread("T_w", {"T_wang"}, "wang");
  Deliver("1_msg");
  Deliver("T_w");
  OpenChatsTab();
  TapRow("li");
  EXPECT_EQ(PhoneChats::OpenAtten(), Row("li"));
  EXPECT_EQ(page()->CurrentAtten, "li");
  TapRow("wang");
  EXPECT_EQ(PhoneChats::OpenAtten(), Row("wang"));
  EXPECT_EQ(page()->CurrentAtten, "wang");
  EXPECT_EQ(Row("li")->m_RectTrans->sizeDelta(), engine::Vector2(500, 80));
  EXPECT_EQ(Row("wang")->m_RectTrans->sizeDelta(), engine::Vector2(500, 140));
}

// The mark goes to one thread on the whole page, not one for each contact. "T_l" is unfinished
// from the start but gets its mark only when "T_w", delivered earlier, has ended.
TEST_F(PhoneChatsTest, OnlyTheFirstUnfinishedThreadIsMarked) {
  AddThread("T_w", {"T_wang"}, "wang");
  AddThread("T_l", {"T_li"}, "li");
  Deliver("T_w");
  Deliver("T_l");
  page()->Refre();
  EXPECT_TRUE(Row("wang")->m_Subs[0]->m_MarkIcon->activeSelf());
  EXPECT_FALSE(Row("li")->m_Subs[0]->m_MarkIcon->activeSelf());
  DataMgr::SaveDo("WatchAllChatT_w");
  page()->Refre();
  EXPECT_FALSE(Row("wang")->m_Subs[0]->m_MarkIcon->activeSelf());
  EXPECT_TRUE(Row("li")->m_Subs[0]->m_MarkIcon->activeSelf());
}

TEST_F(PhoneChatsTest, ThePreviewFollowsTheChosenAnswerAsFarAsItWasRead) {
  Deliver("1_msg");
  // The preview is the last line read along the path. At position 3 with branch 2, "1_msg" is read
  // through, and so is "1_msg_b" at its last index 1, so the preview moves on to "1_msg_end". With
  // branch 1 and answer position 0 it stays on the first line of "1_msg_a".
  struct Case {
    int position;           // of "1_msg"
    int branch;             // "Branch_1_msg"
    int answerPosition;     // of the chosen answer
    std::string paragraph;  // previewed
    std::string preview;
  } cases[] = {
      {0, 0, 0, "1_msg", Text("1_msg_01")},
      {1, 0, 0, "1_msg", LanguageManager::GetText1("150")},  // the picture line
      {3, 1, 0, "1_msg_a", Text("1_msg_a_01")},
      {3, 2, 1, "1_msg_end", Text("1_msg_end_01")},
      {3, 3, 0, "1_msg", Text("1_msg_04")},  // no such answer
  };
  for (const auto& c : cases) {
    GameDataManager::SavePhoneParagraphData("1_msg", c.position, true);
    DataMgr::SaveInt("Branch_1_msg", c.branch);
    // Writes the position of the answer the case is about. Cases without a branch put "1_msg_a"
    // back to 0, so no progress is carried over from an earlier case.
    GameDataManager::SavePhoneParagraphData(c.branch == 2 ? "1_msg_b" : "1_msg_a", c.branch ? c.answerPosition : 0,
                                            true);
    EXPECT_EQ(PhoneChats::PreviewParagraph("1_msg"), c.paragraph) << c.position << "/" << c.branch;
    Row("li")->RefreLanguage();
    // The line itself, or its start with an ellipsis where it runs past the row.
    const std::string& shown = Row("li")->m_LastText->text;
    const std::string ellipsis = "\u2026";
    // A shortened preview is accepted if it ends with the ellipsis and what stands before it is
    // the start of the expected line. This keeps the test independent of how many characters fit
    // the row.
    const bool cut = shown.size() > ellipsis.size() &&
                     shown.compare(shown.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0 &&
                     c.preview.rfind(shown.substr(0, shown.size() - ellipsis.size()), 0) == 0;
    EXPECT_TRUE(shown == c.preview || cut) << c.position << "/" << c.branch << ": " << shown;
  }
}

TEST_F(PhoneChatsTest, APreviewTooLongForItsRowEndsWithAnEllipsisAndAShortOneStaysWhole) {
  AddLine("T_longer", "li", "", "这一行字很长很长，要打很多很多个字才能打完，长到一行放不下的地步。");
  AddThread("T_preview", {"T_longer"}, "li");
  Deliver("T_preview");
  engine::Text* preview = Row("li")->m_LastText.Get();
  ASSERT_NE(preview, nullptr);
  // A reference to the row's text, not a copy: it changes with ShowPreview below, so the checks on
  // the shortened text have to come before that call.
  const std::string& cut = preview->text;
  const std::string ellipsis = "\u2026";
  ASSERT_GT(cut.size(), ellipsis.size());
  EXPECT_EQ(cut.substr(cut.size() - ellipsis.size()), ellipsis) << cut;
  EXPECT_EQ(Text("T_longer").rfind(cut.substr(0, cut.size() - ellipsis.size()), 0), 0u) << "the line's start";
  // The width is measured with the ellipsis in place, so room for it must be taken from the line's
  // own characters.
  EXPECT_LE(preview->preferredWidth(), preview->rectTransform()->rect().width);
  PhoneChats::ShowPreview(*preview, "好");
  EXPECT_EQ(preview->text, "好");
}

TEST_F(PhoneChatsTest, ATextWiderThanTheMaximumWrapsInABubbleExactlyThatWide) {
  ChatBubble* wide = NewBubble(true);
  wide->Init("这一行字很长很长,要打二十个字才能打完。这一行字很长很长,要打二十个字才能打完。");
  // The background stops at exactly m_MaxWidth and the text breaks into further lines inside it. A
  // short text is not stretched to that width: its background takes its own preferred width.
  EXPECT_FLOAT_EQ(BgSize(wide).x, wide->m_MaxWidth);
  EXPECT_GT(wide->m_Text->Lines(wide->m_Text->rectTransform()->rect().width).size(), 1u);
  ChatBubble* narrow = NewBubble(false);
  narrow->Init("好");
  const float own =
      engine::LayoutUtility::GetPreferredWidth(engine::RectTransform::Of(narrow->m_BubbleBg->gameObject()));
  EXPECT_LT(own, narrow->m_MaxWidth);
  EXPECT_FLOAT_EQ(BgSize(narrow).x, own) << "its own width";
  // The line's height is set at the end of the frame.
  Step();
  // The line in the list is 60 higher than its text, so the height follows the wrapping and a
  // wrapped bubble pushes the next one further down.
  EXPECT_FLOAT_EQ(narrow->m_Content->preferredHeight, narrow->m_Text->preferredHeight() + 60);
  EXPECT_FLOAT_EQ(wide->m_Content->preferredHeight, wide->m_Text->preferredHeight() + 60);
  EXPECT_GT(wide->m_Content->preferredHeight, narrow->m_Content->preferredHeight);
}

TEST_F(PhoneChatsTest, PicturesAreScaledToTheMaximumWidth) {
  struct Case {
    float w, h, max;
    engine::Vector2 shown;
  } cases[] = {{800, 400, 400, {400, 200}}, {300, 600, 400, {300, 600}}, {400, 100, 400, {400, 100}}};
  for (const auto& c : cases) {
    const engine::Vector2 s = ChatBubble::PictureSize(c.w, c.h, c.max);
    EXPECT_FLOAT_EQ(s.x, c.shown.x) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(s.y, c.shown.y) << c.w << "x" << c.h;
  }
  ChatBubble* b = NewBubble(true);
  // The limit must be set before InitImg, which works out the picture's size from it.
  b->m_MaxWidth = 400;
  b->InitImg("chat_photo1");  // 800 x 400 in "textures"
  ASSERT_TRUE(b->m_Spr);
  EXPECT_EQ(BgSize(b), engine::Vector2(400, 200));
  EXPECT_TRUE(b->m_Text->text.empty());
  Step();
  // A picture's line is 70 higher than the picture, 200 + 70, where a text's line adds 60.
  EXPECT_FLOAT_EQ(b->m_Content->preferredHeight, 270);
}

TEST_F(PhoneChatsTest, APictureLineShowsItsSpriteAndATapOpensItInThePopup) {
  // Con 1 puts the position on the picture, so both lines show on opening. The row cannot show a
  // picture and uses a fixed caption in its place.
  AddThread("T_photo", {"T_li", "T_pic"}, "li", {}, {}, 1);
  Deliver("T_photo");
  EXPECT_EQ(Row("li")->m_LastText->text, LanguageManager::GetText1("150"));
  OpenThread("li", 0);
  ASSERT_EQ(Said(), (std::vector<std::string>{Text("T_li"), "[chat_photo1]"}));
  TapOn(Bubbles()[1]->m_Img->gameObject());
  EXPECT_TRUE(PopupShown());
  EXPECT_EQ(phone()->m_DetailWindow->m_Img->sprite, Bubbles()[1]->m_Spr);
}

TEST_F(PhoneChatsTest, TheTypingDotsStepEveryTwoThirdsOfASecondUntilFilled) {
  ChatBubble* b = NewBubble(true);
  const int lineSize = b->m_Text->fontSize;
  auto bubbleWidth = [&] { return engine::RectTransform::Of(b->m_BubbleBg->gameObject())->rect().width; };
  b->PlayWaitAnim();
  EXPECT_EQ(b->m_Text->text, ".");
  EXPECT_GT(b->m_Text->fontSize, lineSize) << "the dots drawn larger than a line's text";
  // The layout needs a moment before the bubble's width can be read. The 0.1 s counts towards the
  // first step: the waits add up to 0.7, 1.37 and 2.04 s, each just past a multiple of two thirds.
  Advance(0.1);
  const float oneDot = bubbleWidth();
  Advance(0.6);
  EXPECT_EQ(b->m_Text->text, "..");
  Advance(0.67);
  EXPECT_EQ(b->m_Text->text, "...");
  EXPECT_FLOAT_EQ(bubbleWidth(), oneDot) << "the bubble holds three dots from the first";
  Advance(0.67);
  EXPECT_EQ(b->m_Text->text, ".");
  // Init on a typing bubble has to end the animation as well as set the text. The second that
  // follows is longer than a step, so dots still running would overwrite the line.
  b->Init("好");
  Advance(1);
  EXPECT_EQ(b->m_Text->text, "好");
  EXPECT_EQ(b->m_Text->fontSize, lineSize) << "the line in the line's size";
  EXPECT_LT(bubbleWidth(), oneDot) << "a one-character line keeps its own width";
  EXPECT_FALSE(b->IsWaiting());
}

}  // namespace
