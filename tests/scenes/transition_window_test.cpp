// The chapter transition window: pages revealed tap by tap, a closing card that ends by its
// animation, and the fade to black before the chapter's action.
#include "tests/scenes/chapter_fixture.h"
#include "menus/window_transitions.h"
#include "ui/anim_components.h"
#include "ui/transitions.h"
#include "tests/support/case_names.h"

namespace {

using scenes_testing::ChapterFixture;

// The two lists pair by index: Title1 goes to (0, 300), Intro_1 to (0, 0) and Title2 to (0, -300).
// No m_Anim is set, so it is the taps that bring this one to its end.
constexpr const char* kThreePages = R"({"name": "Pages", "components": [
  {"type": "TransitionBase", "m_ClickTextIDs": ["Title1", "Intro_1", "Title2"], "m_TextPos": [[0, 300], [0, 0], [0, -300]],
   "m_AudioSource": {"ref": "", "type": "AudioSource"}},
  {"type": "AudioSource", "volume": 1}]})";
// Has no page list at all, only an animation, whose end is what ends the card.
constexpr const char* kCard = R"({"name": "Card", "components": [
  {"type": "TransitionBase", "m_Anim": {"ref": "Anim", "type": "AnimBase"}}],
  "children": [{"name": "Anim", "components": [{"type": "AnimBase"}]}]})";
// Unlike Card, the page list is present but empty, and the test opens it as a start transition,
// where a tap would have no page to type.
constexpr const char* kEmptyPages = R"({"name": "Empty", "components": [
  {"type": "TransitionBase", "m_ClickTextIDs": [], "m_Anim": {"ref": "Anim", "type": "AnimBase"}}],
  "children": [{"name": "Anim", "components": [{"type": "AnimBase"}]}]})";

class TransitionWindowTest : public ChapterFixture {
 protected:
  // The templates are packed before the bundle is loaded, so that the load finds them. A fatal
  // failure here keeps the test body from running, so the tests use window without checking it.
  void SetUp() override {
    ChapterFixture::SetUp();
    PackTemplates("chapter1_prefabs", {{"Pages", kThreePages}, {"Card", kCard}, {"Empty", kEmptyPages}});
    StartGame();
    DataMgr::SetNowChapter(1);
    LoadBundle("chapter1_prefabs");
    window = Window_Transitions::OpenWindow();
    ASSERT_NE(window, nullptr);
  }
  // Collects the visible pages in child order, so Shown()[0] is the first page typed. m_Text lives
  // in the same container and is left out, as are inactive children.
  std::vector<engine::Text*> Shown() {
    std::vector<engine::Text*> out;
    engine::RectTransform* texts = window->m_TextContainer.Get();
    for (int i = 0; i < texts->childCount(); ++i) {
      engine::GameObject* go = texts->GetChild(i)->gameObject();
      if (go != window->m_Text.Get() && go->activeSelf()) out.push_back(go->GetComponent<engine::Text>());
    }
    return out;
  }
  std::string TextOf(const char* id) { return LanguageManager::Instance()->GetText(id); }
  // False both for a missing hint and for a hidden one, which is why the first test asserts
  // m_TapHint on its own before reading its text.
  bool HintShown() { return window->m_TapHint && window->m_TapHint->gameObject()->activeSelf(); }
  Window_Transitions* window = nullptr;
  // A count and not a flag, so an action that runs twice fails the tests.
  int actions = 0;
};

TEST_F(TransitionWindowTest, EachTapTypesOnePageAtItsPlaceATapWhileTypingCompletesItAndTheLastTapEnds) {
  // Starts from full black, so that opening the card has something to uncover.
  root().ShowBlack(0);
  window->ShowStartTransitions("Pages", [&] { ++actions; });
  EXPECT_TRUE(root().m_UITouchGo->activeSelf()) << "taps wait for the uncovering";
  ASSERT_NE(window->m_TapHint.Get(), nullptr);
  EXPECT_TRUE(HintShown()) << "the card asks for the tap";
  EXPECT_EQ(window->m_TapHint->text, TextOf("TapToContinue"));
  // Just longer than the 3 s the card takes to clear. Btn_Click is called directly below and does
  // not pass through m_UITouchGo, so the test itself has to wait as a player would.
  Advance(3.2);
  EXPECT_FALSE(root().m_UITouchGo->activeSelf());
  window->Btn_Click();
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_TRUE(window->m_IsTypeWord);
  EXPECT_FALSE(HintShown()) << "no asking while a page types";
  EXPECT_EQ(engine::RectTransform::Of(Shown()[0]->gameObject())->anchoredPosition(), engine::Vector2(0, 300));
  window->Btn_Click();  // completes the typing
  EXPECT_FALSE(window->m_IsTypeWord);
  EXPECT_EQ(Shown()[0]->text, TextOf("Title1"));
  EXPECT_EQ(Shown().size(), 1u) << "completing adds nothing";
  EXPECT_TRUE(HintShown()) << "a typed page asks for the next tap";
  // One tap a page is enough because the page before is fully typed. At 0.15 s a character, 10 s
  // covers about 66 characters; with a longer text the next tap would complete the typing instead
  // of adding a page, and the count would fall short.
  for (int page = 2; page <= 3; ++page) {
    window->Btn_Click();
    Advance(10);  // typed to its end: 0.15 s a character
    EXPECT_EQ(Shown().size(), static_cast<size_t>(page)) << "pages stay as they accumulate";
  }
  EXPECT_EQ(Shown()[1]->text, TextOf("Intro_1"));
  EXPECT_EQ(actions, 0);
  window->Btn_Click();  // after the last page
  // The two waits bracket the fade: the action has not run at 0.6 s and has run by 0.9 s.
  Advance(0.6);
  EXPECT_EQ(actions, 0) << "the action waits for the black";
  Advance(0.3);
  EXPECT_EQ(actions, 1);
  EXPECT_TRUE(Covered());
  EXPECT_FALSE(HintShown());
  EXPECT_FALSE(window->gameObject()->activeSelf());
  // The children are counted a frame later, so that a destruction held until the end of the frame
  // has taken effect.
  Step();
  EXPECT_EQ(window->m_Container->childCount(), 0) << "the transition is destroyed";
  EXPECT_TRUE(Shown().empty());
  window->Btn_Click();
  Advance(1);
  EXPECT_EQ(actions, 1) << "taps after the end do nothing";
}

TEST_F(TransitionWindowTest, AClosingCardEndsByItsAnimationAndTapsDoNothing) {
  window->ShowEndTransitions("Card", [&] { ++actions; });
  EXPECT_FALSE(HintShown()) << "a card without pages asks for nothing";
  window->Btn_Click();
  // Longer than the 0.9 s within which a last tap leads to the action, so a tap that wrongly ended
  // the card would show.
  Advance(1);
  EXPECT_EQ(actions, 0);
  EXPECT_TRUE(Shown().empty());
  // Called by hand in place of an animation playing to its end.
  window->m_CurrentTransitions->m_Anim->AnimEnd();
  Advance(1);
  EXPECT_EQ(actions, 1);
  EXPECT_FALSE(root().m_UITouchGo->activeSelf());
}

struct LeftOpen {
  const char* what;
  const char* name;
};
// GoogleTest prints a failing parameter through this operator, which it finds because it shares
// the namespace of LeftOpen.
std::ostream& operator<<(std::ostream& os, const LeftOpen& c) { return os << c.what; }

class TransitionWithoutPagesTest : public TransitionWindowTest, public ::testing::WithParamInterface<LeftOpen> {};

TEST_P(TransitionWithoutPagesTest, AnOpeningWithoutPagesOrTemplateStillEnds) {
  window->ShowStartTransitions(GetParam().name, [&] { ++actions; });
  // Empty leaves a transition whose animation can be ended. Nowhere leaves none, so nothing is
  // called and the window has to end without help.
  if (TransitionBase* data = window->m_CurrentTransitions.Get()) data->m_Anim->AnimEnd();
  // Room for the 3 s clearing and the fade of up to 0.9 s one after the other, 3.9 s in all.
  Advance(4);
  EXPECT_EQ(actions, 1) << GetParam().what;
  EXPECT_FALSE(root().m_UITouchGo->activeSelf()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Templates, TransitionWithoutPagesTest,
                         ::testing::Values(LeftOpen{"an empty page list ends with the animation", "Empty"},
                                           LeftOpen{"a missing template ends at once", "Nowhere"}),
                         testing_support::NamedCases{});

TEST_F(TransitionWindowTest, TheTitleStoresTheNumberOfChaptersEachTimeItOpens) {
  // The 9 differs from both the expected 2 and the default 0, so reading 2 afterwards proves that
  // opening the title wrote it.
  GameDataManager::SaveSetting("ChapterNum", "9");
  Window_Start::OpenWindow();
  EXPECT_EQ(GameDataManager::GetSetttingData("ChapterNum", "0"), "2");
}

}  // namespace
