// The chapter root: resuming, the opening film and its skip, the end with the replay choice,
// and switching panels by number and by name.
#include "tests/scenes/chapter_fixture.h"
#include "engine/media/audio.h"
#include "game/game_manager.h"
#include "gamedata/language_manager.h"
#include "menus/window_notice.h"
#include "scenes/mission1.h"
#include "ui/anim_components.h"
#include "ui/transitions.h"
#include "tests/support/case_names.h"

namespace {

using engine::LogLevel;
using scenes_testing::ChapterFixture;

class ChapterRootTest : public ChapterFixture {
 protected:
  // The first entry of chapter 1 up to its film playing behind the skip layer.
  void EnterChapterOneToTheFilm() {
    StartGame();
    GameDataManager::GetMissionDatas(1);
    missions().OpenMission(MissionName::Mission1, [] { Window_Main::OpenWindow(); });
    ASSERT_TRUE(RunUntil([&] { return WindowOpen(WindowName::Window_Transitions); }, 3));
    Advance(3.2);
    engine::UiTestDriver input(world());
    for (int i = 0; i < 20 && WindowOpen(WindowName::Window_Transitions); ++i) {
      input.TapOn("ClickArea");
      Advance(0.3);
    }
    ASSERT_TRUE(RunUntil([&] { return Skip().gameObject()->activeSelf(); }, 2)) << "no film";
  }
  SkipAnimMgr& Skip() { return *root().m_SkipAnimMgr.Get(); }
  AnimBase* FilmEnd() { return Now()->m_StartAnim->GetComponent<AnimBase>(); }
};

// ---- resuming ----

struct ResumeCase {
  const char* exitScene;
  const char* opened;
};
std::ostream& operator<<(std::ostream& os, const ResumeCase& c) { return os << "left at " << c.exitScene; }

class ResumeTest : public ChapterRootTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeTest, AResumePlaysNoFilmAndWritesNoFirstEntry) {
  StartGame();
  ResumeChapter(1, GetParam().exitScene);
  ASSERT_NE(Now()->m_CurrentPanel.Get(), nullptr);
  EXPECT_EQ(Now()->m_CurrentPanel->name(), GetParam().opened);
  EXPECT_TRUE(Now()->m_CurrentPanel->IsOpen);
  EXPECT_FALSE(DataMgr::IsDo("First_M1"));
  EXPECT_FALSE(Skip().gameObject()->activeSelf());
  EXPECT_FALSE(WindowOpen(WindowName::Window_Transitions));
  EXPECT_FALSE(Covered()) << "uncovered in 0.7 s";
}

INSTANTIATE_TEST_SUITE_P(Places, ResumeTest,
                         ::testing::Values(ResumeCase{"M1_2_Hall", "M1_2_Hall"},
                                           ResumeCase{"M1_3_Garden", "M1_3_Garden"},
                                           ResumeCase{"Nowhere", "M1_1_Study"}),
                         testing_support::NamedCases{});

// ---- the opening film ----

enum class FilmEnd { Natural, Skipped, SkippedAfterItsEnd };
std::ostream& operator<<(std::ostream& os, FilmEnd e) {
  static const char* const names[] = {"Natural", "Skipped", "SkippedAfterItsEnd"};
  return os << names[static_cast<int>(e)];
}

class FilmEndTest : public ChapterRootTest, public ::testing::WithParamInterface<FilmEnd> {};

TEST_P(FilmEndTest, TheFilmsEndRunsOnceEndedOrSkippedAndWritesTheKey) {
  EnterChapterOneToTheFilm();
  std::function<void()> yes;
  UiLinks::AskSkipAnim = [&](std::function<void()> y, std::function<void()>) { yes = std::move(y); };
  EXPECT_TRUE(DataMgr::IsDo("First_M1"));
  EXPECT_FALSE(DataMgr::IsDo("M1_StartAnim"));
  switch (GetParam()) {
    case FilmEnd::Natural: Advance(4.5); break;
    case FilmEnd::Skipped:
      Skip().Btn_ClickAnim();
      ASSERT_TRUE(yes);
      yes();
      break;
    case FilmEnd::SkippedAfterItsEnd:
      // The player asked to skip, and the film's end event still arrives before the answer.
      Skip().Btn_ClickAnim();
      FilmEnd()->AnimEnd();
      ASSERT_TRUE(yes);
      yes();
      break;
  }
  EXPECT_TRUE(DataMgr::IsDo("M1_StartAnim"));
  EXPECT_FALSE(Skip().gameObject()->activeSelf());
  EXPECT_FALSE(Now()->m_StartAnim->gameObject()->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return Now()->m_CurrentPanel->IsOpen; }, 3)) << "the panel transition ended";
  Advance(2.2);
  EXPECT_FALSE(Covered());
  // A late end event or answer changes nothing now.
  FilmEnd()->AnimEnd();
  if (yes) yes();
  Advance(0.5);
  EXPECT_FALSE(Now()->m_AnimTransition->gameObject()->activeSelf()) << "the panel transition plays once";
  EXPECT_FALSE(Covered());
  EXPECT_TRUE(SoundManager::Instance()->m_ASBGM->isPlaying()) << "the chapter's music was not stopped again";
  EXPECT_EQ(Now()->m_CurrentPanel->name(), "M1_1_Study");
}

INSTANTIATE_TEST_SUITE_P(Ends, FilmEndTest,
                         ::testing::Values(FilmEnd::Natural, FilmEnd::Skipped, FilmEnd::SkippedAfterItsEnd),
                         testing_support::NamedCases{});

constexpr const char* kNoFilm = R"({"name": "Mission1", "components": [{"type": "Mission1", "m_BgmName": "BGM_001"}],
  "children": [
    {"name": "M1_10_Attic", "components": [{"type": "MPanelBase", "m_OperationName": "M1_10_Attic"}]},
    {"name": "M1_1_Study", "components": [{"type": "MPanelBase", "m_OperationName": "M1_1_Study"}]},
    {"name": "M1_2_Hall", "components": [{"type": "MPanelBase", "m_OperationName": "M1_2_Hall"}]}]})";

TEST_F(ChapterRootTest, WithoutAStartAnimatorTheFirstEntryStillShowsItsFirstPanel) {
  PackTemplates("chapter1_prefabs", {{"Mission1", kNoFilm}});
  StartGame();
  missions().StartMission(1, false, 0.3f);
  ASSERT_TRUE(RunUntil([&] { return Now() != nullptr; }, 3));
  Advance(2.5);
  EXPECT_TRUE(DataMgr::IsDo("First_M1"));
  ASSERT_NE(Now()->m_CurrentPanel.Get(), nullptr);
  EXPECT_TRUE(Now()->m_CurrentPanel->IsOpen);
  EXPECT_FALSE(Covered()) << "not left black";
  EXPECT_FALSE(root().m_UITouchGo->activeSelf());
}

TEST_F(ChapterRootTest, PanelOneIsTheFirstRegisteredPanelContainingItsNumberSoPanel10CanWin) {
  PackTemplates("chapter1_prefabs", {{"Mission1", kNoFilm}});
  StartGame();
  ResumeChapter(1, "M1_2_Hall");
  Now()->Btn_NextMPanel(1);
  Advance(2);
  EXPECT_EQ(Now()->m_CurrentPanel->name(), "M1_10_Attic");
  EXPECT_TRUE(Panel("M1_10_Attic")->IsOpen);
  EXPECT_FALSE(Panel("M1_2_Hall")->IsOpen);
  EXPECT_FALSE(Covered());
}

// ---- panels by name ----

TEST_F(ChapterRootTest, PanelsByNameTakeTheExactNameAndTheNoAnimFormKeepsTheCurrentPanel) {
  StartGame();
  ResumeChapter(1, "M1_1_Study");
  PanelBase* study = Now()->m_CurrentPanel.Get();
  engine::LogCapture log;
  Now()->OpenPanelByNameNoAnim("M1_2");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "----当前关卡没有Panel面板:M1_2"));
  EXPECT_TRUE(study->IsOpen) << "an unknown name changes nothing";
  Now()->OpenPanelByNameNoAnim("M1_2_Hall");
  EXPECT_TRUE(Panel("M1_2_Hall")->IsOpen);
  EXPECT_FALSE(study->IsOpen);
  EXPECT_TRUE(Now()->m_CurrentPanel == engine::Ref<PanelBase>(study));
  Now()->OpenPanelByName("M1_3_Garden");
  Advance(0.5);
  EXPECT_TRUE(Panel("M1_2_Hall")->IsOpen) << "behind the cover until black";
  Advance(1.2);
  EXPECT_TRUE(Panel("M1_3_Garden")->IsOpen);
  EXPECT_FALSE(Panel("M1_2_Hall")->IsOpen);
  EXPECT_EQ(Now()->m_CurrentPanel->name(), "M1_3_Garden");
  EXPECT_FALSE(Covered());
  // The numbered form by exact name: "M1_1" names no panel of "M{N}_{number}_{place}".
  log.Clear();
  Now()->OpenNextMPanel(1);
  Advance(1.7);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "----当前关卡没有Panel面板:M1_1"));
  EXPECT_EQ(Now()->GetPanelByName("M1_1"), nullptr);
}

TEST_F(ChapterRootTest, TheTemplatesButtonsSwitchPanelsAndScenes) {
  StartGame();
  ResumeChapter(1, "M1_1_Study");
  // The hall's thread read already: no reminder holds the taps there.
  DataMgr::SaveDo("WatchAllChat1_002");
  engine::UiTestDriver input(world());
  auto& audio = world().Service<engine::AudioSystem>();
  audio.ClearLog();
  ASSERT_TRUE(input.TapOn(Now()->gameObject()->FindPath("M1_1_Study/Btn_Next")));
  Advance(1.8);
  EXPECT_EQ(Now()->m_CurrentPanel->name(), "M1_2_Hall");
  EXPECT_EQ(audio.Count(engine::AudioAction::PlayOneShot, "sound_156"), 1u);
  ASSERT_TRUE(input.TapOn(Now()->gameObject()->FindPath("M1_2_Hall/Btn_Scene")));
  Advance(1.5);
  EXPECT_TRUE(MissionManagerEx::Instance()->GetMissionSceneBase("M1_Cellar")->IsOpen);
}

// ---- the end ----

enum class Choice { Yes, NoInReview, NoBelowChapterNum, NoOnTheLastChapter };
std::ostream& operator<<(std::ostream& os, Choice c) {
  static const char* const names[] = {"Yes", "NoInReview", "NoBelowChapterNum", "NoOnTheLastChapter"};
  return os << names[static_cast<int>(c)];
}

class ReplayTest : public ChapterRootTest, public ::testing::WithParamInterface<Choice> {
 protected:
  void EndChapterOne() {
    StartGame();
    if (GetParam() == Choice::NoInReview) DataMgr::IsReView = true;
    if (GetParam() == Choice::NoOnTheLastChapter) GameDataManager::SaveSetting("ChapterNum", "1");
    ResumeChapter(1, "M1_2_Hall");
    missions().CompleteChapter();
    EXPECT_FALSE(Panel("M1_2_Hall")->gameObject()->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return WindowOpen(WindowName::Window_Transitions); }, 6)) << "no closing transition";
    ASSERT_TRUE(RunUntil([&] { return WindowOpen(WindowName::Window_CW); }, 6)) << "no replay question";
    EXPECT_TRUE(Covered()) << "the question is asked on black";
  }
};

TEST_P(ReplayTest, TheReplayChoiceKeepsTheChapterOrGoesOn) {
  EndChapterOne();
  engine::UiTestDriver input(world());
  const std::string button = GetParam() == Choice::Yes ? "Btn_Yes" : "Btn_No";
  ASSERT_TRUE(input.TapOn(button));
  Advance(2.5);
  EXPECT_FALSE(WindowOpen(WindowName::Window_CW));
  switch (GetParam()) {
    case Choice::Yes:
      EXPECT_TRUE(Window_Phone::IsReSelect());
      EXPECT_EQ(Now()->m_MissionName, MissionName::Mission1);
      EXPECT_TRUE(Panel("M1_2_Hall")->gameObject()->activeSelf());
      EXPECT_FALSE(DataMgr::IsDo("M1_EndAnim"));
      EXPECT_FALSE(Covered());
      break;
    case Choice::NoInReview:
      EXPECT_TRUE(DataMgr::IsDo("M1_EndAnim"));
      EXPECT_FALSE(DataMgr::IsReView);
      EXPECT_EQ(Now(), nullptr);
      EXPECT_TRUE(WindowOpen(WindowName::Window_Start));
      EXPECT_EQ(WindowManager::Instance()->FindWindow(WindowName::Window_Main), nullptr);
      EXPECT_FALSE(Covered());
      EXPECT_EQ(GameDataManager::GetSetttingData("CompletedChapter1", "0"), "0") << "a review completes nothing";
      break;
    case Choice::NoBelowChapterNum:
      ASSERT_TRUE(RunUntil([&] { return Now() && Now()->m_MissionName == MissionName::Mission2; }, 5));
      EXPECT_EQ(GameDataManager::GetSetttingData("CompletedChapter1", "0"), "1");
      EXPECT_EQ(GameDataManager::GetSetttingData("UnlockChapter1", "0"), "1");
      EXPECT_EQ(DataMgr::NowChapter(), 2);
      break;
    case Choice::NoOnTheLastChapter: {
      EXPECT_TRUE(DataMgr::IsDo("M1_EndAnim"));
      auto* notice = dynamic_cast<Window_Notice*>(WindowManager::Instance()->FindWindow(WindowName::Window_Notice));
      ASSERT_NE(notice, nullptr);
      EXPECT_TRUE(notice->gameObject()->activeInHierarchy());
      engine::Tweens::Complete(engine::TweenTarget(notice->m_NoticeText.Get()), true);  // the typing
      EXPECT_EQ(notice->m_NoticeText->text, LanguageManager::Instance()->GetText("130"));
      EXPECT_EQ(DataMgr::NowChapter(), 2);
      EXPECT_EQ(Now()->m_MissionName, MissionName::Mission1) << "no chapter opens";
      EXPECT_EQ(GameDataManager::GetSetttingData("CompletedChapter1", "0"), "1");
      EXPECT_FALSE(Covered());
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Choices, ReplayTest,
                         ::testing::Values(Choice::Yes, Choice::NoInReview, Choice::NoBelowChapterNum,
                                           Choice::NoOnTheLastChapter),
                         testing_support::NamedCases{});

// ---- the close: the ending's scene and the card that says how the chapter ended ----

struct EndingCase {
  const char* what;
  int sense, sensibility;
  bool senseEnding;  // the Head's ending, as the end operations choose it
};
std::ostream& operator<<(std::ostream& os, const EndingCase& c) { return os << c.what; }

class ClosingCardTest : public ChapterRootTest, public ::testing::WithParamInterface<EndingCase> {
 protected:
  static engine::GameObject* Under(engine::GameObject* go, const std::string& name) {
    if (!go) return nullptr;
    if (go->name() == name) return go;
    for (engine::GameObject* c : go->children())
      if (engine::GameObject* found = Under(c, name)) return found;
    return nullptr;
  }
  static std::string TextOf(engine::GameObject* go) {
    auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : std::string("(no text)");
  }
};

TEST_P(ClosingCardTest, TheFilmShowsTheChosenEndingAndTheCardSaysTheChapterIsCompleteBeforeTheQuestion) {
  const EndingCase& c = GetParam();
  StartGame();
  ResumeChapter(1, "M1_2_Hall");
  GameDataManager::SaveSense("1_test", c.sense);
  GameDataManager::SaveSensibility("1_test", c.sensibility);
  missions().CompleteChapter();
  // The closing film: the chosen ending's scene and its name, not the other's.
  ASSERT_TRUE(RunUntil([&] { return Skip().gameObject()->activeSelf(); }, 3)) << "no closing film";
  engine::GameObject* film = Now()->gameObject()->FindChild("EndAnim");
  ASSERT_NE(film, nullptr);
  for (const auto& [name, shown] : {std::pair{"PictureSense", c.senseEnding},
                                    {"CaptionSense", c.senseEnding},
                                    {"PictureSensibility", !c.senseEnding},
                                    {"CaptionSensibility", !c.senseEnding}}) {
    engine::GameObject* part = film->FindChild(name);
    ASSERT_NE(part, nullptr) << name;
    EXPECT_EQ(part->activeSelf(), shown) << name;
  }
  // The closing card: the chapter's name, that it is complete, the ending and the two sums.
  ASSERT_TRUE(RunUntil([&] { return WindowOpen(WindowName::Window_Transitions); }, 6)) << "no closing card";
  engine::GameObject* card = WindowManager::Instance()->FindWindow(WindowName::Window_Transitions)->gameObject();
  LanguageManager& texts = *LanguageManager::Instance();
  EXPECT_EQ(TextOf(Under(card, "Line")), texts.GetText("Title1"));
  EXPECT_EQ(TextOf(Under(card, "Complete")), texts.GetText("ChapterComplete"));
  const char* ending = c.senseEnding ? "EndingSense" : "EndingSensibility";
  const char* other = c.senseEnding ? "EndingSensibility" : "EndingSense";
  ASSERT_NE(Under(card, ending), nullptr);
  EXPECT_TRUE(Under(card, ending)->activeInHierarchy()) << ending;
  EXPECT_FALSE(Under(card, other)->activeInHierarchy()) << other;
  EXPECT_TRUE(Under(card, c.senseEnding ? "MedalSense" : "MedalSensibility")->activeInHierarchy());
  std::string meters = texts.GetText("EndingMeters");
  meters.replace(meters.find("[sense]"), 7, std::to_string(c.sense));
  meters.replace(meters.find("[sensibility]"), 13, std::to_string(c.sensibility));
  EXPECT_EQ(TextOf(Under(card, "Meters")), meters);
  // Then the question the chapter's end asks, on black, as before.
  ASSERT_TRUE(RunUntil([&] { return WindowOpen(WindowName::Window_CW); }, 6)) << "no replay question";
  EXPECT_TRUE(Covered()) << "the question is asked on black";
}

INSTANTIATE_TEST_SUITE_P(Meters, ClosingCardTest,
                         ::testing::Values(EndingCase{"the Head above the Heart", 5, 2, true},
                                           EndingCase{"equal sums, the Heart's", 3, 3, false},
                                           EndingCase{"the Heart above the Head", 0, 4, false}),
                         testing_support::NamedCases{});

TEST_F(ChapterRootTest, BackToTheTitleClosesTheChapterAndEveryRoot) {
  StartGame();
  Window_Main::OpenWindow();
  ResumeChapter(1, "M1_2_Hall");
  DataMgr::IsReView = true;
  engine::Ref<MissionBase> chapter(Now());
  GameManager::Instance()->BackToStart();
  Step();
  EXPECT_FALSE(DataMgr::IsReView);
  EXPECT_FALSE(chapter);
  EXPECT_TRUE(missions().m_MissionDic.empty());
  EXPECT_EQ(WindowManager::Instance()->FindWindow(WindowName::Window_Main), nullptr);
  EXPECT_TRUE(WindowOpen(WindowName::Window_Start));
}

TEST_F(ChapterRootTest, TheSchoolBagCodeIsOneArraySharedWithItsReaders) {
  StartGame();
  auto* m = Element("Mission1", root().m_MissionPanel.Get())->AddComponent<Mission1>();
  std::shared_ptr<std::vector<int>> reader = m->m_SchoolBagKey;
  m->m_SchoolBagKey->assign({1, 0, 2, 0, 0, 0});
  EXPECT_EQ(*reader, (std::vector<int>{1, 0, 2, 0, 0, 0}));
}

TEST_F(ChapterRootTest, ThePhoneKeepsOnlyTheChaptersEndOperationsStillUndone) {
  StartGame();
  Window_Main::OpenWindow();
  ResumeChapter(1, "M1_1_Study");
  auto* done = Element("Done", Now()->gameObject()->transform())->AddComponent<OperationBase>();
  done->m_OperationName = "M1_DoneOp";
  auto* open = Element("Open", Now()->gameObject()->transform())->AddComponent<OperationBase>();
  open->m_OperationName = "M1_OpenOp";
  DataMgr::SaveDo("M1_DoneOp");
  Now()->m_PhoneEndOp = {PhoneEndOp{"M1_A", done}, PhoneEndOp{"M1_B", open}};
  Now()->m_NoClosePhoneEndOp = {PhoneEndOp{"M1_C", open}};
  Window_Phone* phone = Window_Phone::Instance();
  ASSERT_NE(phone, nullptr);
  // The study's mail, delivered on entering the study, read: nothing else is new on the phone.
  ASSERT_TRUE(GameDataManager::HasMailByName("1_mail0"));
  GameDataManager::SaveMailData("1_mail0", 1);
  phone->InitMissisonInfo("detective", "M1_Remind");
  ASSERT_EQ(phone->m_PhoneEndOp.size(), 1u);
  EXPECT_EQ(phone->m_PhoneEndOp[0].PreOpName, "M1_B");
  EXPECT_EQ(phone->m_NoCloseEndOp.size(), 1u);
  EXPECT_EQ(phone->m_LimitChatID, "M1_Remind");
  EXPECT_FALSE(phone->CheckHasNew());
}

}  // namespace
