// The chapter review: the unlock timings, the summary and button reveals, replay and continue
// offers, a quick reselect, and the chapters the build does not have.
#include "tests/menus/menus_fixture.h"

#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "menus/window_review.h"
#include "menus/window_start.h"
#include "scenes/mission_manager.h"
#include "ui/ui_root.h"

namespace {

using menus_testing::MenusFixture;

// Every test stores its settings first and then goes through OpenReview, because the locks,
// animations and buttons are worked out from the stored values when the window opens. The time
// checks advance the simulated clock in steps.
class ReviewTest : public MenusFixture {
 protected:
  static std::string Setting(const std::string& key) { return GameDataManager::GetSetttingData(key, "(none)"); }
  // The title with the review reached: chapter `now`, chapters before it as stored.
  Window_Review* OpenReview(int now) {
    // The chapter must be set before the title opens: that open unlocks the earlier chapters and
    // decides whether the review button is there to tap. A failed tap or a missing window gives
    // null.
    DataMgr::SetNowChapter(now);
    Window_Start::OpenWindow();
    Step();
    if (!Tap("Btn_Review")) return nullptr;
    Step();
    return dynamic_cast<Window_Review*>(WindowManager::Instance()->FindWindow(WindowName::Window_Review));
  }
  bool Blocked() { return root().m_UITouchGo->activeSelf(); }
  bool Usable(engine::Button* b) { return b && b->IsInteractable(); }
  // Chapters count from 1 and m_Reviews from 0, so chapter 2 is entry 1. The button sits on the
  // same object as the picture.
  engine::Button* ChapterBtn(Window_Review* r, int n) {
    return r->m_Reviews[static_cast<size_t>(n - 1)].m_Img->gameObject()->GetComponent<engine::Button>();
  }
};

TEST_F(ReviewTest, AShownChapterOpensAtOnceAndANewOnePlaysItsPadlockThenItsFog) {
  // "2" stands for an unlock whose animation was already shown, "1" for one still to be shown.
  // Chapter 1 therefore opens at once and chapter 2 animates.
  GameDataManager::SaveSetting("UnlockChapter1", "2");
  GameDataManager::SaveSetting("UnlockChapter2", "1");
  GameDataManager::SaveSetting("ChapterNum", "3");
  Window_Review* review = OpenReview(3);
  ASSERT_NE(review, nullptr);
  ASSERT_EQ(review->m_Reviews.size(), 6u);
  EXPECT_TRUE(Usable(ChapterBtn(review, 1))) << "shown before: unlocked at once";
  EXPECT_FALSE(review->m_Reviews[0].m_Lock->gameObject()->activeSelf());
  EXPECT_FALSE(Usable(ChapterBtn(review, 2)));
  EXPECT_TRUE(Blocked()) << "taps wait for the animation";
  engine::Image* lock = review->m_Reviews[1].m_Lock.Get();
  const float startY = engine::RectTransform::Of(lock->gameObject())->anchoredPosition().y;
  // One sample of the padlock's sequence. A negative dropped means only that the fall has begun,
  // since its exact depth so early depends on the easing.
  struct Row {
    double at;  // seconds since the open
    float rotZ;
    float dropped;
    float alpha;
  };
  // Turn from 0.5 s over 0.3 s, drop 70 from 0.8 s over 0.5 s, fade from 1.0 s over 0.3 s.
  double now = 0;
  for (const Row& row : {Row{0.45, 0, 0, 1}, Row{0.85, 20, -1, 1}, Row{1.02, 20, -1, 1}, Row{1.35, 20, 70, 0}}) {
    SCOPED_TRACE(row.at);
    // Row times count from the open but Advance takes a difference, so the steps are 0.45, 0.40,
    // 0.17 and 0.33 s.
    Advance(row.at - now);
    now = row.at;
    float z = lock->gameObject()->transform()->localEulerAngles().z;
    // Brings the angle into -180 to 180, so a tiny negative turn read as 359.5 becomes -0.5 and
    // still passes as near 0.
    if (z > 180) z -= 360;
    EXPECT_NEAR(z, row.rotZ, 1.0f);
    const float dropped = startY - engine::RectTransform::Of(lock->gameObject())->anchoredPosition().y;
    if (row.dropped >= 0) {
      EXPECT_NEAR(dropped, row.dropped, 2.0f);
    } else {
      EXPECT_GT(dropped, 0.0f);
    }
    // Alpha is compared only before the fade begins at 1.0 s. The end of the fade is covered by
    // the check that the lock is inactive.
    if (row.at < 1.0) {
      EXPECT_NEAR(lock->color.a, row.alpha, 0.02f);
    }
  }
  EXPECT_FALSE(lock->gameObject()->activeSelf()) << "hidden at the sequence's end";
  EXPECT_EQ(Setting("UnlockChapter2"), "1") << "stored only once the fog is gone";
  // The fog starts when the padlock's sequence ends and takes m_BtnAnimTime; the extra 0.1 s
  // carries the clock past its last frame.
  Advance(review->m_BtnAnimTime + 0.1);
  // The expected value comes from the window's own curve, so retiming or reshaping the curve needs
  // no new number here.
  EXPECT_NEAR(review->m_ChapterFogMat[1]->GetFloat("_Progress"), review->m_BtnFogCurve.Evaluate(review->m_BtnAnimTime),
              0.05f)
      << "the fog followed the curve to its end";
  EXPECT_NE(review->m_ChapterFogMat[1], review->m_ChapterFogMat[0]) << "each button dissolves its own fog";
  EXPECT_EQ(Setting("UnlockChapter2"), "2");
  EXPECT_TRUE(Usable(ChapterBtn(review, 2)));
  EXPECT_FALSE(review->m_Reviews[1].m_Fog->gameObject()->activeSelf());
  // Unlocking chapter 2 does not select it: the summary is still that of chapter 1.
  EXPECT_EQ(review->m_Des->text, T("sum_1"));
  // The button reveal follows the fog and takes another m_BtnAnimTime, with taps blocked until it
  // ends.
  Advance(review->m_BtnAnimTime + 0.1);
  EXPECT_FALSE(Blocked()) << "the button reveal ended";

  review->Close();
  // The second open reads the stored "2", so chapter 2 is usable without any time passing.
  review = OpenReview(3);
  EXPECT_TRUE(Usable(ChapterBtn(review, 2))) << "an animation plays once";
  EXPECT_TRUE(review->m_Reviews[1].m_Lock->gameObject()->activeSelf() == false);
}

TEST_F(ReviewTest, ReplayIsAlwaysOfferedAndContinueOnlyWhileTheChapterIsNotCompleted) {
  struct Row {
    const char* what;
    const char* completed;
    bool continueOffered;
  };
  for (const Row& row : {Row{"completed", "1", false}, Row{"replayed, so cleared", "0", true}}) {
    SCOPED_TRACE(row.what);
    // With chapter 1 already shown and chapter 2 current, no unlock animation runs and the button
    // reveal starts straight away.
    GameDataManager::SaveSetting("UnlockChapter1", "2");
    // A stored "0" survives the title's open, because the title marks a chapter completed only
    // when it newly unlocks it.
    GameDataManager::SaveSetting("CompletedChapter1", row.completed);
    Window_Review* review = OpenReview(2);
    ASSERT_NE(review, nullptr);
    // Button 0 is replay and button 1 is continue. Even the offered ones stay unusable until their
    // reveal has ended.
    EXPECT_FALSE(Usable(review->m_Btns[0].Get())) << "revealed first";
    Advance(review->m_BtnAnimTime + 0.2);
    EXPECT_TRUE(Usable(review->m_Btns[0].Get()));
    EXPECT_EQ(Usable(review->m_Btns[1].Get()), row.continueOffered);
    EXPECT_FALSE(review->m_ReviewFog->gameObject()->activeSelf());
    EXPECT_EQ(review->m_ReviewBtnText->text, T("138"));
    EXPECT_EQ(review->m_ContinueBtnText->text, T("137"));
    // Closing lets the next row's open work the offers out again from its own settings.
    review->Close();
  }
}

TEST_F(ReviewTest, TheSelectedChapterOnlySoundsAndAQuickReselectRestartsTheRevealsUntilTheLast) {
  for (const char* key : {"UnlockChapter1", "UnlockChapter2"}) GameDataManager::SaveSetting(key, "2");
  Window_Review* review = OpenReview(3);
  // Lets the reveal of the opening selection finish, so the later block can only come from the new
  // selections.
  Advance(review->m_BtnAnimTime + 0.2);
  ASSERT_FALSE(Blocked());
  audio().ClearLog();
  // Index 0 is chapter 1, already selected by the open, so the click plays its sound and starts no
  // reveal.
  review->Btn_Click(0);
  EXPECT_EQ(Plays("button"), 1u);
  EXPECT_FALSE(Blocked()) << "the same chapter changes nothing";
  ASSERT_TRUE(Tap("Chapter2"));
  Advance(review->m_BtnAnimTime / 2);
  EXPECT_TRUE(Blocked());
  // The handler is called directly because taps are blocked at this moment.
  review->Btn_Click(0);
  EXPECT_EQ(review->m_Des->text, T("sum_1"));
  // With T as m_BtnAnimTime, this is 1.25 T after chapter 2 was selected but only 0.75 T after
  // chapter 1 was. A block here proves the reveal restarted; the next half T brings it to 1.25 T
  // and ends it.
  Advance(review->m_BtnAnimTime * 0.75);
  EXPECT_TRUE(Blocked()) << "the reveal started again at the second selection";
  Advance(review->m_BtnAnimTime * 0.5);
  EXPECT_FALSE(Blocked());
  // White marks the selected chapter's picture; the others are tinted.
  EXPECT_EQ(review->m_Reviews[0].m_Img->color, engine::Color::white());
  EXPECT_NE(review->m_Reviews[1].m_Img->color, engine::Color::white());
}

TEST_F(ReviewTest, ChaptersTheBuildDoesNotHaveStayLockedWithTheirNumbers) {
  GameDataManager::SaveSetting("UnlockChapter1", "2");
  GameDataManager::SaveSetting("UnlockChapter2", "2");
  GameDataManager::SaveSetting("ChapterNum", "3");
  Window_Review* review = OpenReview(3);
  // Chapters 4 to 6 have entries in the window but no content, so they keep lock, fog and number
  // and get no picture.
  for (int n = 4; n <= 6; ++n) {
    SCOPED_TRACE(n);
    const ReviewBtnInfo& info = review->m_Reviews[static_cast<size_t>(n - 1)];
    EXPECT_EQ(info.m_Text->text, std::to_string(n));
    EXPECT_FALSE(Usable(ChapterBtn(review, n)));
    EXPECT_TRUE(info.m_Lock->gameObject()->activeSelf());
    EXPECT_TRUE(info.m_Fog->gameObject()->activeSelf());
    EXPECT_NE(info.m_Img->color, engine::Color::white());
    EXPECT_EQ(info.m_Img->sprite, nullptr);
  }
  EXPECT_NE(review->m_Reviews[1].m_Img->sprite, nullptr) << "Review_Pic2";
}

TEST_F(ReviewTest, ReplayClearsTheChapterAndStartsItInReviewModeThroughTheTitlesAnimation) {
  GameDataManager::SaveSetting("UnlockChapter1", "2");
  GameDataManager::SaveSetting("CompletedChapter1", "1");
  Window_Review* review = OpenReview(2);
  // The replay button cannot be tapped before its reveal has ended.
  Advance(review->m_BtnAnimTime + 0.2);
  ASSERT_TRUE(Tap("Btn_ReStart"));
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(Body(), T("129"));
  ASSERT_TRUE(Tap("Btn_Yes"));
  // The completed mark is cleared as soon as Yes is tapped, before the start animation has run.
  EXPECT_EQ(Setting("CompletedChapter1"), "0");
  // Longer than the title's start animation, which starts a chapter 1.2 s after the tap.
  Advance(3.0);
  EXPECT_TRUE(DataMgr::IsReView);
  EXPECT_EQ(WindowManager::Instance()->FindWindow(WindowName::Window_Review), nullptr) << "destroyed at the start";
  // Chapter 2 is the current one, so Mission1 shows that the replay opened the selected chapter.
  EXPECT_EQ(GameDataManager::MissionFileName(), "Mission1");
}

}  // namespace
