// The hint book: retired pages stepped over, the arrows, a free page, buying through the gold
// rule with the reveal and the lock, a page bought earlier, and the empty book.
#include "tests/menus/menus_fixture.h"

#include "gamedata/data_mgr.h"
#include "gamedata/tip_manager.h"
#include "menus/window_tips.h"

namespace {

using menus_testing::MenusFixture;

// Pages retire when their condition is recorded with SaveDo, and the book picks its first page
// when it opens. Each test therefore records its conditions before calling Book.
class TipsTest : public MenusFixture {
 protected:
  void SetUp() override {
    MenusFixture::SetUp();
    // The chapter is chosen before its archives are opened, as the conditions saved by the tests
    // belong to it.
    DataMgr::SetNowChapter(1);
    OpenChapterArchives();
    LoadBundle("chapter1_textures");
  }
  Window_Tips* Book() {
    Window_Tips* book = Window_Tips::OpenWindow();
    Step();
    return book;
  }
  // An arrow is hidden by disabling its image, so the enabled flag is read and not whether the
  // object is active. A null arrow counts as not shown.
  bool Shown(engine::Image* arrow) { return arrow && arrow->enabled(); }
  // Needs a book with at least one page, since the index is used unchecked; the test of the empty
  // book does not call it.
  std::string Page(Window_Tips* b) { return b->m_MissionTips[static_cast<size_t>(b->m_CurrentPageIndex)]->ID; }
  bool Usable(engine::Component* c) { return c->gameObject()->GetComponent<engine::Button>()->IsInteractable(); }
};

TEST_F(TipsTest, TheBookOpensAtTheFirstPageNotRetiredWithoutThePreviousArrow) {
  DataMgr::SaveDo("1_TakeLamp");
  DataMgr::SaveDo("1_FindKey");
  DataMgr::SaveDo("1_TakeCup");
  DataMgr::SaveDo("1_CoatKey");  // a later page's condition: the footprints' page comes first
  Window_Tips* book = Book();
  ASSERT_NE(book, nullptr);
  EXPECT_TRUE(Window_Tips::isOpen);
  // Ids do not give the page order: the later tests show 1_11 standing before 1_3.
  EXPECT_EQ(Page(book), "1_2");
  EXPECT_FALSE(Shown(book->m_PreBtn.Get()));
  EXPECT_FALSE(Shown(book->m_NextBtn.Get())) << "not bought: no next arrow";
  EXPECT_TRUE(book->m_GetHintBtn->activeSelf());
  // Alpha 1 means the page is fully covered, as it has not been bought.
  EXPECT_EQ(book->m_Mask->color.a, 1.0f);
  EXPECT_FALSE(book->m_BtnFreeText->gameObject()->activeSelf());
  EXPECT_EQ(book->m_BtnGoldText1->text, T("167"));
  EXPECT_EQ(book->m_BtnGoldText2->text, "X 2") << "one advert offered when gold runs short pays for it";
  // The coin is a child of the price text, so it is checked in the hierarchy: hiding the text
  // hides the coin too.
  engine::GameObject* coin = book->m_BtnGoldText2->gameObject()->FindChild("Coin");
  ASSERT_NE(coin, nullptr) << "the price is in gold: its coin beside it";
  EXPECT_TRUE(coin->activeInHierarchy());
  book->Close();
  // isOpen is static and outlives the window, so Close has to reset it.
  EXPECT_FALSE(Window_Tips::isOpen);
}

TEST_F(TipsTest, AFreePageStillAsksAndBuyingRevealsAndLocksTheButtonsForAWhile) {
  DataMgr::SetGold(5);
  Window_Tips* book = Book();
  ASSERT_EQ(Page(book), "1_11") << "the tutorial's lamp, the step it asks for next";
  EXPECT_TRUE(book->m_BtnFreeText->gameObject()->activeSelf());
  EXPECT_EQ(book->m_BtnFreeText->text, T("167"));
  engine::GameObject* free = book->m_BtnFreeText->gameObject()->FindChild("Free");
  ASSERT_NE(free, nullptr) << "a free page says it is free";
  EXPECT_TRUE(free->activeInHierarchy());
  EXPECT_EQ(free->GetComponent<engine::Text>()->text, T("PriceFree"));
  // The free label and the price are alternatives; exactly one of them shows on a page that is not
  // bought.
  EXPECT_FALSE(book->m_BtnGoldText2->gameObject()->activeInHierarchy()) << "and shows no price";
  ASSERT_TRUE(Tap("Btn_GetHint"));
  ASSERT_TRUE(DialogShown()) << "a free page asks too";
  EXPECT_EQ(Body(), Replace(T("103"), "[consume]", "0")) << "the hint question, for 0 gold";
  ASSERT_TRUE(Tap("Btn_Yes"));
  // The price is 0, so the 5 gold stay.
  EXPECT_EQ(DataMgr::Gold(), 5);
  // The page counts as bought and the next arrow shows at once, while the arrow and the close
  // button stay unusable until the reveal is over.
  EXPECT_TRUE(TipManager::Instance()->IsUnLock("1_11"));
  EXPECT_FALSE(book->m_GetHintBtn->activeSelf());
  EXPECT_TRUE(Shown(book->m_NextBtn.Get()));
  EXPECT_FALSE(Usable(book->m_NextBtn.Get()));
  EXPECT_FALSE(Usable(book->m_CloseBtn.Get()));
  const std::string word = TipManager::Instance()->GetTipWord("1_11");
  Advance(1.0);
  EXPECT_GT(book->m_Mask->color.a, 0.1f) << "the cover fades over 1.75 s";
  // Now 1.85 s after the purchase, past both the 1.75 s fade and the 1.8 s button lock.
  Advance(0.85);
  EXPECT_EQ(book->m_Mask->color.a, 0.0f);
  EXPECT_TRUE(Usable(book->m_NextBtn.Get())) << "usable again after 1.8 s";
  EXPECT_TRUE(Usable(book->m_CloseBtn2.Get()));
  // The clue is typed out at m_PreWordTime per character. size() counts bytes, which are never
  // fewer than the characters, so the wait is long enough for any text.
  Advance(book->m_PreWordTime * static_cast<double>(word.size()));
  EXPECT_EQ(book->m_ClueText->text, word);
}

TEST_F(TipsTest, PagingSkipsRetiredPagesStopsAtOneNotBoughtAndGoesBack) {
  // Records the purchase directly, without the dialog or any gold, as if it had been made in an
  // earlier session.
  TipManager::AddUnLockTip("1_11", -1);
  // the key's, the cup's, the footprints' and the coat's pages retired
  for (const char* key : {"1_FindKey", "1_TakeCup", "1_Footprints", "1_CoatKey"}) DataMgr::SaveDo(key);
  Window_Tips* book = Book();
  ASSERT_EQ(Page(book), "1_11");
  EXPECT_EQ(book->m_Mask->color.a, 0.0f) << "bought earlier: revealed at once";
  EXPECT_EQ(book->m_ClueText->text, TipManager::Instance()->GetTipWord("1_11"));
  EXPECT_TRUE(Shown(book->m_NextBtn.Get()));
  // From 1_11 this steps over the four retired pages in one go and lands on 1_3. That page is not
  // bought, so there is no arrow to go further.
  book->Btn_NextPage();
  EXPECT_EQ(Page(book), "1_3");
  EXPECT_EQ(book->m_Mask->color.a, 1.0f);
  EXPECT_EQ(book->m_ClueText->text, "");
  EXPECT_TRUE(book->m_GetHintBtn->activeSelf());
  EXPECT_FALSE(Shown(book->m_NextBtn.Get()));
  EXPECT_TRUE(Shown(book->m_PreBtn.Get()));
  // Going back crosses the same retired pages and is allowed from a page that is not bought.
  book->Btn_PrePage();
  EXPECT_EQ(Page(book), "1_11");
  EXPECT_FALSE(Shown(book->m_PreBtn.Get()));
  EXPECT_TRUE(Shown(book->m_NextBtn.Get()));
  EXPECT_FALSE(book->m_GetHintBtn->activeSelf());
}

TEST_F(TipsTest, ABoughtLastPageShowsNoNextArrowAndNotEnoughGoldKeepsThePageCovered) {
  // Records every condition in the empty-book test's list except M1_Cabinet, which leaves the
  // cabinet's page as the only one.
  for (const char* key :
       {"1_TakeLamp", "1_FindKey", "1_TakeCup", "1_Footprints", "1_CoatKey", "1_CellarDoor", "M1_SchoolBag",
        "M1_MusicBox", "M1_Tiles", "M1_PaintJars", "1_LampLit", "1_OpenCellar", "1_Letter", "Get_R1001"})
    DataMgr::SaveDo(key);
  // One gold is less than the price of 2, so Yes must neither unlock nor uncover the page.
  DataMgr::SetGold(1);
  Window_Tips* book = Book();
  // The side puzzles' pages follow the case's (the paint jars open the way to the hidden room,
  // so theirs comes before the box's): the cabinet's is the last row.
  ASSERT_EQ(Page(book), "1_9");
  book->Btn_GetHint();
  Tap("Btn_Yes");
  EXPECT_FALSE(TipManager::Instance()->IsUnLock("1_9"));
  EXPECT_EQ(book->m_Mask->color.a, 1.0f);
  // Closes the dialog left open by the failed purchase before trying again.
  Dialog()->Btn_CWCancel();
  DataMgr::SetGold(30);
  book->Btn_GetHint();
  Tap("Btn_Yes");
  // 30 - 2 = 28: the page is paid for once, and the failed attempt cost nothing.
  EXPECT_EQ(DataMgr::Gold(), 28);
  EXPECT_FALSE(Shown(book->m_NextBtn.Get())) << "the last row";
}

TEST_F(TipsTest, WithEveryPageRetiredOrNoRowsTheBookOpensEmpty) {
  struct Case {
    const char* what;
    int chapter;
  };
  // Two ways to an empty book: rows that are all retired, and a chapter that has no rows at all.
  for (const Case& c : {Case{"every page retired", 1}, Case{"a chapter without hint rows", 5}}) {
    SCOPED_TRACE(c.what);
    for (const char* key : {"1_TakeLamp", "1_FindKey", "1_TakeCup", "1_Footprints", "1_CoatKey", "1_CellarDoor",
                            "M1_SchoolBag", "M1_MusicBox", "M1_Tiles", "M1_Cabinet", "1_LampLit", "M1_PaintJars",
                            "1_OpenCellar", "1_Letter", "Get_R1001"})
      DataMgr::SaveDo(key);
    DataMgr::SetNowChapter(c.chapter);
    Window_Tips* book = Book();
    ASSERT_NE(book, nullptr);
    EXPECT_FALSE(book->m_GetHintBtn->activeSelf());
    EXPECT_FALSE(Shown(book->m_NextBtn.Get()));
    EXPECT_FALSE(Shown(book->m_PreBtn.Get()));
    EXPECT_FALSE(book->m_ClueImg->gameObject()->activeSelf());
    EXPECT_EQ(book->m_ClueText->text, T("TipsEmpty"));
    // With no page to point at, the handlers must return without touching the list, and asking for
    // a hint must not open the question.
    book->Btn_NextPage();
    book->Btn_PrePage();
    book->Btn_GetHint();
    EXPECT_FALSE(DialogShown());
    book->Close();
  }
}

}  // namespace
