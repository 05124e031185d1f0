// The title window: what each open resets and stores, the review unlocks, the blinking start
// label, the start button's three outcomes and its animation, the hidden delete, and the
// buttons whose windows do not exist yet.
#include "tests/menus/menus_fixture.h"

#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "menus/window_notice.h"
#include "menus/window_start.h"
#include "platform/time/get_server_time.h"
#include "ui/sound_manager.h"

namespace {

using menus_testing::MenusFixture;

// The base fixture already opens the title, and SetUp stops the test if it is not there.
// Window_Start::OpenWindow works on that same window again, so tests change settings or fields,
// open once more and read the result through the title pointer.
class TitleTest : public MenusFixture {
 protected:
  void SetUp() override {
    MenusFixture::SetUp();
    title = Title();
    ASSERT_NE(title, nullptr);
  }
  // Looks the window up each time, so comparing the result with the title field shows whether the
  // same window is still there. Null means no manager or no title.
  Window_Start* Title() {
    auto* wm = WindowManager::Instance();
    return wm ? dynamic_cast<Window_Start*>(wm->FindWindow(WindowName::Window_Start)) : nullptr;
  }
  static std::string Setting(const std::string& key) { return GameDataManager::GetSetttingData(key, "(none)"); }
  // No network: the clock starts again untrusted, on the device's time, and the service
  // layer sees no network.
  void LoseTheNetwork() {
    // Goes before the clock's restart, so that the restart already finds no network.
    world().facts().reachability = engine::NetworkReachability::NotReachable;
    Q_SDK::GetServerTime::ResetStatics();
    Q_SDK::GetServerTime::DataStandardTime();
  }
  Window_Start* title = nullptr;
};

TEST_F(TitleTest, TheTemplateWiresEveryField) {
  EXPECT_TRUE(title->m_Door && title->m_MainBg && title->m_Fog && title->m_CloseObj && title->m_StartText);
  EXPECT_TRUE(title->m_Title && title->m_ReviewBtn && title->m_ReviewText && title->m_DeleteText);
  EXPECT_TRUE(title->m_DeleteDataBtn);
  // The number of chapters in this build comes from the template; the notice test relies on it
  // being 2.
  EXPECT_EQ(title->ChapterNum, 2);
  EXPECT_EQ(title->m_GuideStr.size(), 10u);
  EXPECT_FALSE(title->m_DeleteDataBtn->activeSelf());
  EXPECT_EQ(title->m_StartText->text, T("136"));
  EXPECT_EQ(title->m_ReviewText->text, T("138"));
  EXPECT_EQ(title->m_DeleteText->text, T("139"));
}

TEST_F(TitleTest, OpeningStoresTheChapterCountResetsTheAnimationAndPlaysTheTitleMusic) {
  // SetUp's open has already stored the count from the template.
  EXPECT_EQ(Setting("ChapterNum"), "2");
  EXPECT_TRUE(SoundManager::Instance()->m_ASBGM->isPlaying());
  EXPECT_EQ(SoundManager::Instance()->m_ASBGM->clip->name(), "BGM_001");
  // From here the fields are put into the state that a played start animation leaves behind:
  // zoomed, moved, with the fog taking taps and the button off. The next open must undo all of it.
  title->m_MainBg->SetLocalScale({1.8f, 1.8f, 1});
  title->m_MainBg->SetLocalPosition({0, 220, 0});
  title->m_Fog->raycastTarget = true;
  title->m_Door->color = engine::Color{1, 1, 1, 1};
  title->m_CloseObj->GetComponent<engine::Button>()->SetInteractable(false);
  // A changed count shows that each open stores the field again and does not keep the old setting.
  title->ChapterNum = 5;
  Window_Start::OpenWindow();
  EXPECT_EQ(Setting("ChapterNum"), "5");
  EXPECT_EQ(title->m_MainBg->localScale(), engine::Vector3(1, 1, 1));
  EXPECT_EQ(title->m_MainBg->localPosition(), engine::Vector3(0, 0, 0));
  // A fog that still caught taps would cover the start button after a return to the title.
  EXPECT_FALSE(title->m_Fog->raycastTarget);
  EXPECT_EQ(title->m_Fog->color.a, 0.0f);
  EXPECT_EQ(title->m_Door->color, engine::Color(1, 1, 1, 0));
  EXPECT_TRUE(title->m_CloseObj->GetComponent<engine::Button>()->IsInteractable());
}

TEST_F(TitleTest, UnlockReviewUnlocksEveryChapterBeforeTheCurrentOneAndNeverGoesBack) {
  // Settings to store before an open and the settings expected after it; "(none)" means that the
  // key must not have been written.
  struct Row {
    const char* what;
    int now;
    std::vector<std::pair<std::string, std::string>> stored;  // before the open
    bool reviewShown;
    std::vector<std::pair<std::string, std::string>> expected;
  };
  const std::vector<Row> rows = {
      {"chapter 1", 1, {}, false, {{"UnlockChapter1", "(none)"}, {"CompletedChapter1", "(none)"}}},
      {"chapter 3, nothing stored",
       3,
       {},
       true,
       {{"UnlockChapter1", "1"},
        {"CompletedChapter1", "1"},
        {"UnlockChapter2", "1"},
        {"CompletedChapter2", "1"},
        {"UnlockChapter3", "(none)"}}},
      {"an unlock already shown stays",
       3,
       {{"UnlockChapter1", "2"}, {"CompletedChapter1", "0"}},
       true,
       {{"UnlockChapter1", "2"}, {"CompletedChapter1", "0"}, {"UnlockChapter2", "1"}}},
      {"an unreadable or cleared unlock counts as locked",
       3,
       {{"UnlockChapter1", "x"}, {"UnlockChapter2", "0"}},
       true,
       {{"UnlockChapter1", "1"}, {"UnlockChapter2", "1"}, {"CompletedChapter2", "1"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // All keys are removed first, so that unlocks written by one row cannot satisfy the next.
    for (const char* key :
         {"UnlockChapter1", "UnlockChapter2", "UnlockChapter3", "CompletedChapter1", "CompletedChapter2"})
      GameDataManager::m_ArcSettingData->DelateData(key);
    // An unlock moves only upwards: with chapter 3 current, a missing, "0" or "x" value becomes
    // "1" and marks the chapter completed, while "2" stays and leaves its completed mark alone.
    // The current chapter gets no key.
    for (const auto& [key, value] : row.stored) GameDataManager::SaveSetting(key, value);
    DataMgr::SetNowChapter(row.now);
    Window_Start::OpenWindow();
    EXPECT_EQ(title->m_ReviewBtn->activeSelf(), row.reviewShown);
    for (const auto& [key, value] : row.expected) EXPECT_EQ(Setting(key), value) << key;
  }
}

TEST_F(TitleTest, TheStartLabelBlinksInATwoSecondCycleFromTheOpen) {
  // Opening again restarts the cycle, so the times below count from a known zero.
  Window_Start::OpenWindow();
  // Reads the colour at each call, because the label changes between the steps.
  auto alpha = [&] { return title->m_StartText->color.a; };
  Advance(0.4);
  const engine::Color mid = title->m_StartText->color;
  EXPECT_NEAR(mid.r, 1.0f, 0.01f) << "it fades as white, never through a disabled grey";
  EXPECT_NEAR(mid.g, 1.0f, 0.01f);
  // At 0.75 s the label has faded out. It stays out at 0.95 s, is fully back at 1.75 s, and at
  // 2.75 s is again where it was at 0.75 s, which gives the two second cycle.
  Advance(0.35);
  EXPECT_NEAR(alpha(), 0.0f, 0.02f);
  Advance(0.2);
  EXPECT_NEAR(alpha(), 0.0f, 0.02f) << "held until the second";
  Advance(0.8);
  EXPECT_NEAR(alpha(), 1.0f, 0.02f);
  Advance(1.0);
  EXPECT_NEAR(alpha(), 0.0f, 0.02f) << "the next cycle";
}

TEST_F(TitleTest, WithoutTheNetworkOrTheTrustedTimeStartOnlyShowsTheConnectionNotice) {
  // The second row has a network but a clock that is still untrusted, so either condition alone is
  // enough to refuse the start.
  struct Row {
    const char* what;
    bool network;
  };
  for (const Row& row : {Row{"no network", false}, Row{"network but no agreed time", true}}) {
    SCOPED_TRACE(row.what);
    LoseTheNetwork();
    // Set after LoseTheNetwork, which restarts the service and would otherwise decide the flag
    // itself.
    Q_SDK::GetServerTime::HaveNetWork = row.network;
    audio().ClearLog();
    ASSERT_TRUE(Tap("Btn_Start"));
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(Body(), T("110"));
    EXPECT_TRUE(Dialog()->m_CWOkGo->activeSelf());
    EXPECT_EQ(Plays("sound_149"), 0u);
    EXPECT_EQ(Plays("sound_102"), 0u);
    // A start takes effect 1.2 s after the tap, so 1.5 s would show one that had wrongly been set
    // going.
    Advance(1.5);
    EXPECT_EQ(Title(), title) << "the title stays";
    EXPECT_TRUE(GameDataManager::MissionFileName().empty()) << "no chapter started";
    // The dialog has to go before the next row can tap the start button.
    ASSERT_TRUE(Tap("Btn_OK"));
  }
}

TEST_F(TitleTest, WithEveryChapterDoneStartShowsTheNoticePageBehindABlackFade) {
  // The test registers a minimal template of its own with a single text, and the ref wires that
  // text to m_NoticeText.
  WindowManager::Instance()->AddTemplate("Window_Notice",
                                         engine::Template::Parse("Window_Notice", R"({"name": "Window_Notice",
        "components": [{"type": "Window_Notice", "m_Depth": "Mid", "m_NoticeText": {"ref": "Text", "type": "Text"}}],
        "children": [{"name": "Text", "components": [{"type": "Text"}]}]})"));
  // The build has 2 chapters, so a current chapter of 3 means that all of them are done.
  DataMgr::SetNowChapter(3);
  Window_Start::OpenWindow();
  audio().ClearLog();
  ASSERT_TRUE(Tap("Btn_Start"));
  EXPECT_EQ(Plays("sound_149"), 0u);
  EXPECT_TRUE(root().m_Transition->gameObject()->activeSelf());
  EXPECT_EQ(WindowManager::Instance()->FindWindow(WindowName::Window_Notice), nullptr) << "not before it is black";
  // The screen is black by now, which is when the notice opens; the second 0.6 s lets the fade
  // lift.
  Advance(0.6);
  auto* notice = dynamic_cast<Window_Notice*>(WindowManager::Instance()->FindWindow(WindowName::Window_Notice));
  ASSERT_NE(notice, nullptr);
  Advance(0.6);
  // Finishes the typing at once, so the full text can be compared without depending on the typing
  // speed.
  engine::Tweens::Complete(engine::TweenTarget(notice->m_NoticeText.Get()), true);  // the typing
  EXPECT_EQ(notice->m_NoticeText->text, T("130"));
  EXPECT_FALSE(root().m_UITouchGo->activeSelf()) << "the fade has lifted";
  EXPECT_TRUE(GameDataManager::MissionFileName().empty()) << "no chapter started";
  EXPECT_EQ(Title(), title);
}

TEST_F(TitleTest, StartRunsTheAnimationAndStartsTheCurrentChapterOnePointTwoSecondsAfterTheTap) {
  DataMgr::SetNowChapter(2);
  Window_Start::OpenWindow();
  // The start destroys the window and leaves the title pointer dangling. The Ref turns false
  // instead, so it is the one to ask afterwards.
  engine::Ref<Window_Start> ref(title);
  audio().ClearLog();
  ASSERT_TRUE(Tap("Btn_Start"));
  EXPECT_EQ(Plays("sound_149"), 1u);
  EXPECT_EQ(Plays("button"), 0u) << "no button sound for the start button";
  // Both buttons go dead at the tap, so neither a second start nor the review can interrupt the
  // animation.
  EXPECT_FALSE(title->m_CloseObj->GetComponent<engine::Button>()->IsInteractable());
  EXPECT_FALSE(title->m_ReviewBtn->GetComponent<engine::Button>()->IsInteractable());
  Advance(0.4);
  EXPECT_NEAR(title->m_Door->color.a, 1.0f, 0.02f);
  // At 0.4 s the fog does not take taps yet; the next sample at 0.55 s lies just past the 0.5 s
  // mark.
  EXPECT_FALSE(title->m_Fog->raycastTarget);
  Advance(0.15);
  EXPECT_TRUE(title->m_Fog->raycastTarget) << "the fog takes the taps from 0.5 s";
  Advance(0.6);  // 1.15 s after the tap
  // Stops the test here if the window is already gone, since the lines below still read through
  // title.
  ASSERT_TRUE(ref);
  EXPECT_TRUE(GameDataManager::MissionFileName().empty());
  EXPECT_LT(title->m_MainBg->localScale().x, 1.8f);
  // The samples at 1.15 s and 1.25 s enclose the start at 1.2 s: no mission is open at the first,
  // and Mission2 is at the second.
  Advance(0.1);  // 1.25 s
  EXPECT_FALSE(ref) << "the start action destroyed the title";
  EXPECT_EQ(WindowManager::Instance()->FindWindow(WindowName::Window_Start), nullptr);
  EXPECT_EQ(GameDataManager::MissionFileName(), "Mission2") << "the current chapter's archives are open";
  // A start from the title is normal play; only a replay from the review window sets this flag.
  EXPECT_FALSE(DataMgr::IsReView);
  EXPECT_FALSE(SoundManager::Instance()->m_ASBGM->isPlaying()) << "the title music paused";
}

TEST_F(TitleTest, TheFourthHiddenTapShowsTheDeleteButtonForTheLifeOfTheWindow) {
  for (int tap = 1; tap <= 3; ++tap) {
    ASSERT_TRUE(Tap("UnlockArea"));
    EXPECT_FALSE(title->m_DeleteDataBtn->activeSelf()) << "tap " << tap;
  }
  // The counter stops at 3: the fourth tap finds it there and shows the button without counting
  // on.
  EXPECT_EQ(title->UnlockClickNum, 3);
  ASSERT_TRUE(Tap("UnlockArea"));
  EXPECT_TRUE(title->m_DeleteDataBtn->activeSelf());
  Window_Start::OpenWindow();
  EXPECT_TRUE(title->m_DeleteDataBtn->activeSelf()) << "an open does not hide it";
  // Neither the counter nor the button is reset by an open, unlike the animation state.
  EXPECT_EQ(title->UnlockClickNum, 3);
}

TEST_F(TitleTest, DeletingResetsTheCurrentChapterAndMarksTheTutorialDone) {
  // IsDo and SaveDo work on the chapter's archives, which the title alone does not open.
  OpenChapterArchives();
  DataMgr::SaveDo("M1_OpenDoor");
  GameDataManager::SaveSetting("CompletedChapter1", "1");
  for (int tap = 0; tap < 4; ++tap) ASSERT_TRUE(Tap("UnlockArea"));
  audio().ClearLog();
  ASSERT_TRUE(Tap("Btn_DeleteData"));
  EXPECT_EQ(Plays("button"), 1u);
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(Body(), T("115"));
  // No is tried first, while there is still something to lose; the same record must then be gone
  // after Yes.
  ASSERT_TRUE(Tap("Btn_No"));
  EXPECT_TRUE(DataMgr::IsDo("M1_OpenDoor")) << "No deletes nothing";
  ASSERT_TRUE(Tap("Btn_DeleteData"));
  ASSERT_TRUE(Tap("Btn_Yes"));
  EXPECT_FALSE(DataMgr::IsDo("M1_OpenDoor"));
  // The mark is stored as "0" and not removed, which the review reads as a chapter that can be
  // continued.
  EXPECT_EQ(Setting("CompletedChapter1"), "0");
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(title->m_GuideStr.empty());
  for (const std::string& key : title->m_GuideStr) EXPECT_EQ(Setting(key), "1") << key;
}

TEST_F(TitleTest, TheReviewAndStoreButtonsOpenTheirWindows) {
  audio().ClearLog();
  title->Btn_ReviewWindow();
  EXPECT_EQ(Plays("button"), 1u);
  // Looked up as a WindowBase, as only its presence and visibility matter here.
  WindowBase* review = WindowManager::Instance()->FindWindow(WindowName::Window_Review);
  ASSERT_NE(review, nullptr);
  EXPECT_TRUE(review->gameObject()->activeInHierarchy());
  // Closed so that the store opens over the title and not over the review.
  review->Close();
  title->Btn_OpenStore();
  WindowBase* store = WindowManager::Instance()->FindWindow(WindowName::Window_Store);
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->gameObject()->activeInHierarchy());
  title->Btn_AgeRemind();
  // The log was not cleared after the review button, so the store and age buttons add one sound
  // between them.
  EXPECT_EQ(Plays("button"), 2u);
  EXPECT_EQ(Title(), title);
}

}  // namespace
