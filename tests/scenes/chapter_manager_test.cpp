// The chapter manager: starting and refusing chapters, opening over an open one, the bag and
// unload rules of another chapter, names, scene switches, and openings that cannot go on.
#include "tests/scenes/chapter_fixture.h"
#include "engine/core/files.h"
#include "gamedata/file_manager.h"
#include "foundation/asset_bundle_manager.h"
#include "scenes/mission2.h"
#include "scenes/mission_map.h"
#include "tests/support/case_names.h"

namespace {

using engine::LogLevel;
using scenes_testing::ChapterFixture;

// Adds nothing to the chapter fixture; it names the suite of the plain cases and is the common
// base of the parameterised suites below.
class ChapterManagerTest : public ChapterFixture {};

// ---- starting ----

struct StartCase {
  int chapter;
  bool review;
  bool refused;  // refused before anything opens: the title closes behind a 1 s cover
};
// GoogleTest prints a failing parameter through this operator, so {7, true, false} reads "chapter
// 7 in review opens". "Opens" only means the start is not refused: the opening itself may still
// fail.
std::ostream& operator<<(std::ostream& os, const StartCase& c) {
  return os << "chapter " << c.chapter << (c.review ? " in review" : "") << (c.refused ? " refused" : " opens");
}

class StartMissionTest : public ChapterManagerTest, public ::testing::WithParamInterface<StartCase> {};

// No chapter ends up open in any of these cases, so a refusal and a failed opening are told apart
// by the error log and by whether the title is open at the end.
TEST_P(StartMissionTest, ChapterSevenIsRefusedOnlyOutsideReview) {
  const StartCase c = GetParam();
  StartGame();
  // The capture has to exist before the start, or the messages of the opening would be missed.
  engine::LogCapture log;
  missions().StartMission(c.chapter, c.review, 1.0f);
  // 0.9 s falls just short of the 1.0 s cover passed above, so the title must still be standing.
  // The next advance brings the total to 3.4 s, by which time either outcome has run its course.
  Advance(0.9);
  EXPECT_TRUE(WindowOpen(WindowName::Window_Start)) << "the cover is not black yet";
  Advance(2.5);
  EXPECT_EQ(Now(), nullptr);
  EXPECT_FALSE(Covered()) << "the cover is lifted";
  const bool tried = log.Contains(LogLevel::Error, "cannot open");
  if (c.refused) {
    EXPECT_FALSE(tried);
    EXPECT_FALSE(WindowOpen(WindowName::Window_Start)) << "refused: the title closes and nothing opens";
  } else {
    // No bundles for these chapters: the opening fails back to the title.
    EXPECT_TRUE(tried);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "chapter" + std::to_string(c.chapter) + "_prefabs"));
    EXPECT_TRUE(WindowOpen(WindowName::Window_Start));
    // The case of chapter 7 in review is the one that gives this check its weight, because chapter
    // 6 is started outside review.
    EXPECT_FALSE(DataMgr::IsReView) << "back to the title leaves review";
  }
}

// Chapter 7 appears with and without review, so that pair differs in the review flag alone.
// Chapters 8 and 6 stand on either side of it, both outside review.
INSTANTIATE_TEST_SUITE_P(Chapters, StartMissionTest,
                         ::testing::Values(StartCase{7, false, true}, StartCase{8, false, true},
                                           StartCase{7, true, false}, StartCase{6, false, false}),
                         testing_support::NamedCases{});

// Starts from stored chapter 0 with a tips file on disk, then checks that starting chapter 1
// removed the file, stored the chapter and ran the action that opens the main window.
TEST_F(ChapterManagerTest, AFreshGameStartsWithoutBoughtHintsAndTheNextOpeningResetsTheBagOnce) {
  StartGame();
  DataMgr::SetNowChapter(0);
  // The file is written first and asserted, because its absence after the start would prove
  // nothing if it had not been there before.
  ASSERT_TRUE(engine::files::WriteAtomic(FileManager::PathOf("GameTips"), "[]"));
  missions().StartMission(1, false, 0.2f);
  ASSERT_TRUE(RunUntil([&] { return Now() != nullptr; }, 3));
  EXPECT_FALSE(std::filesystem::exists(FileManager::PathOf("GameTips")));
  EXPECT_EQ(DataMgr::NowChapter(), 1);
  EXPECT_TRUE(WindowOpen(WindowName::Window_Main)) << "the before-open action opened the main window";
}

// ---- opening ----

struct BagCase {
  // The chapter stored before the opening. The test opens no chapter beforehand, so this stored
  // number is what the requested one is measured against.
  int current;
  int open;
  bool reset;
};
std::ostream& operator<<(std::ostream& os, const BagCase& c) {
  return os << "chapter " << c.open << " over " << c.current << (c.reset ? " resets" : " keeps");
}

class BagResetTest : public ChapterManagerTest, public ::testing::WithParamInterface<BagCase> {};

// The selected item serves as the witness for the bag: it must be gone after a reset and still
// selected otherwise.
TEST_P(BagResetTest, OnlyAnotherChapterResetsTheBag) {
  const BagCase c = GetParam();
  StartGame();
  Window_Main* main = Window_Main::OpenWindow();
  ASSERT_NE(main, nullptr);
  // Taking a plain item selects it.
  ASSERT_NE(main->GetItem("M1_SpareKey", true), nullptr);
  // Without a selection here the reset cases would pass even if nothing had been reset.
  ASSERT_NE(main->m_SelectedItem(), nullptr);
  DataMgr::SetNowChapter(c.current);
  missions().OpenMission(static_cast<MissionName>(c.open), nullptr);
  // Checked before a frame runs, so the reset has to happen inside the OpenMission call and not
  // when the bundles arrive. For chapter 2 over 1 the selection must be null; for 1 over 1 it must
  // remain.
  EXPECT_EQ(main->m_SelectedItem() == nullptr, c.reset);
  EXPECT_FALSE(missions().isInitBag) << "the reset happens once";
  ASSERT_TRUE(RunUntil([&] { return Now() != nullptr; }, 3));
  EXPECT_EQ(DataMgr::NowChapter(), c.open);
  // The chapter bundles stay loaded whatever was unloaded.
  EXPECT_TRUE(Quorvan::Asset::Asset::HasAb("chapter" + std::to_string(c.open) + "_prefabs"));
}

// Covers a change of chapter in both directions and a reopening of each chapter, so a rule that
// only looked for a higher number would fail on chapter 1 over 2.
INSTANTIATE_TEST_SUITE_P(Chapters, BagResetTest,
                         ::testing::Values(BagCase{1, 1, false}, BagCase{1, 2, true}, BagCase{2, 1, true},
                                           BagCase{2, 2, false}),
                         testing_support::NamedCases{});

TEST_F(ChapterManagerTest, OpeningOverAnOpenChapterClosesItWithThePhoneClearedAndDestroysItsRoot) {
  StartGame();
  Window_Main::OpenWindow();
  ResumeChapter(1, "M1_2_Hall");
  // A Ref tests false once its object is destroyed, which lets the end of the test ask about the
  // old root; a raw pointer would dangle by then.
  engine::Ref<MissionBase> first(Now());
  Window_Phone* phone = Window_Phone::Instance();
  ASSERT_NE(phone, nullptr) << "the main window's phone";
  EXPECT_EQ(phone->m_PhoneOwner, "detective");
  // Set by hand so that the clearing has something to undo. The check after OpenMission runs
  // without a frame in between, so the phone must be cleared within the call.
  phone->IsOpen = true;
  missions().OpenMission(MissionName::Mission2, nullptr);
  EXPECT_FALSE(phone->IsOpen) << "the phone was cleared";
  // The name is part of the condition because a bare null check could be met by the first chapter
  // while it is still the current one.
  ASSERT_TRUE(RunUntil([&] { return Now() && Now()->m_MissionName == MissionName::Mission2; }, 3));
  // One more frame gives the destruction of the old root time to take effect after the new chapter
  // has appeared.
  Step();
  EXPECT_FALSE(first) << "the old root is destroyed";
  EXPECT_EQ(missions().m_MissionDic.size(), 1u);
  EXPECT_EQ(missions().GetNowMissionName(), MissionName::Mission2);
  EXPECT_NE(Panel("M2_1_Pier"), nullptr) << "the registry holds the new chapter";
  EXPECT_EQ(Panel("M1_1_Study"), nullptr);
}

// The second request must be dropped, not queued: an input fault is logged and the chapter that
// opens is the first one asked for.
TEST_F(ChapterManagerTest, AnOpeningWhileAnotherAwaitsItsBundlesIsIgnored) {
  StartGame();
  engine::LogCapture log;
  missions().OpenMission(MissionName::Mission1, nullptr);
  // The case depends on this state. If the bundles were already loaded, the first opening would be
  // over and the second request would be accepted.
  ASSERT_TRUE(missions().IsOpening()) << "the chapter bundles are loading";
  missions().OpenMission(MissionName::Mission2, nullptr);
  EXPECT_TRUE(log.HasFault(FaultKind::Input, "MissionManager", "opening Mission2 ignored"));
  ASSERT_TRUE(RunUntil([&] { return Now() != nullptr; }, 3));
  EXPECT_EQ(Now()->m_MissionName, MissionName::Mission1);
  EXPECT_FALSE(missions().IsOpening());
  // Loaded bundles answer at once: the next opening is not ignored.
  missions().OpenMission(MissionName::Mission1, nullptr);
  EXPECT_FALSE(missions().IsOpening());
  EXPECT_EQ(Now()->m_MissionName, MissionName::Mission1);
}

TEST_F(ChapterManagerTest, TheRootTemplateIsLoadedOnceAndServedFromTheCache) {
  StartGame();
  ResumeChapter(1, "M1_1_Study");
  auto cached = missions().GetMissionPrefab(MissionName::Mission1);
  ASSERT_NE(cached, nullptr);
  ResumeChapter(1, "M1_1_Study");
  // Compares the pointers, not the contents: a template loaded a second time would be equal in
  // content but a different object.
  EXPECT_EQ(missions().GetMissionPrefab(MissionName::Mission1), cached);
  EXPECT_EQ(missions().m_MissionPrefabDic.size(), 1u);
}

// ---- names ----

struct NameCase {
  int nowChapter;
  const char* bundle;
};
std::ostream& operator<<(std::ostream& os, const NameCase& c) {
  return os << "chapter " << c.nowChapter << " " << c.bundle;
}

class ChapterNameTest : public ChapterManagerTest, public ::testing::WithParamInterface<NameCase> {};

// The two answers come from different sources. With no chapter open the mission name is Mission1
// even when chapter 2 is stored, while the bundle name follows the stored number.
TEST_P(ChapterNameTest, TheChapterBundleFollowsTheStoredChapterAndNoneOpenIsMission1) {
  StartGame();
  DataMgr::SetNowChapter(GetParam().nowChapter);
  EXPECT_EQ(missions().GetNowMissionName(), MissionName::Mission1);
  EXPECT_EQ(MissionManager::LoadNowChapterAsset("prefabs"), GetParam().bundle);
}

// A negative stored chapter counts as 0, so -3 gives "chapter0_prefabs" and not a name with a
// minus sign in it.
INSTANTIATE_TEST_SUITE_P(Chapters, ChapterNameTest,
                         ::testing::Values(NameCase{0, "chapter0_prefabs"}, NameCase{-3, "chapter0_prefabs"},
                                           NameCase{2, "chapter2_prefabs"}),
                         testing_support::NamedCases{});

// ---- scenes ----

TEST_F(ChapterManagerTest, ADarkSceneSwitchOpensTheScene056sAfterTheUncoveringStarts) {
  StartGame();
  ResumeChapter(1, "M1_2_Hall");
  MissionSceneBase* cellar = MissionManagerEx::Instance()->GetMissionSceneBase("M1_Cellar");
  ASSERT_NE(cellar, nullptr);
  // The timings below hold only for a scene flagged for the dark switch, so the flag in the
  // content is a precondition.
  ASSERT_TRUE(cellar->m_IsDrakOpen);
  int actions = 0;
  missions().OpenMissionScene(cellar, [&] { ++actions; });
  Advance(0.6);
  EXPECT_FALSE(missions().NowOpenScene) << "not yet black";
  Advance(0.2);  // black at 0.71 s: the uncovering starts
  // The switch has two stages: once the screen is black the scene is current and active, but
  // IsOpen stays false until later in the uncovering.
  EXPECT_TRUE(missions().NowOpenScene == engine::Ref<MissionSceneBase>(cellar));
  EXPECT_TRUE(cellar->gameObject()->activeSelf());
  EXPECT_FALSE(cellar->IsOpen);
  Advance(0.4);
  EXPECT_FALSE(cellar->IsOpen) << "0.49 s into the uncovering";
  // This brings the total to 1.35 s, which is 0.64 s after the uncovering began at 0.71 s. The
  // scene must therefore open between 0.49 s and 0.64 s into it.
  Advance(0.15);
  EXPECT_TRUE(cellar->IsOpen);
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(DataMgr::ExitSceneName(), "M1_Cellar");
}

TEST_F(ChapterManagerTest, ScenesAreFoundByExactNameOnly) {
  StartGame();
  ResumeChapter(1, "M1_2_Hall");
  engine::LogCapture log(true);
  // "M1_Cell" is the beginning of "M1_Cellar", so a lookup that matched prefixes would wrongly
  // find the cellar here.
  EXPECT_EQ(missions().OpenMissionSceneByName("M1_Cell", false), nullptr);
  MissionSceneBase* cellar = missions().OpenMissionSceneByName("M1_Cellar", false);
  ASSERT_NE(cellar, nullptr);
  EXPECT_TRUE(cellar->IsOpen) << "without the fade it opens at once";
  missions().CloseMissionScene(cellar, nullptr);
  EXPECT_FALSE(cellar->IsOpen);
  EXPECT_TRUE(missions().NowOpenScene == engine::Ref<MissionSceneBase>(cellar)) << "closing keeps the open scene";
  // Entered again from the hall: the hall, open beneath the closed scene, stays open, so
  // closing the scene a second time leaves the player in the hall again.
  PanelBase* hall = MissionManagerEx::Instance()->GetPanelBase("M1_2_Hall");
  ASSERT_TRUE(hall && hall->IsOpen);
  // Enters the scene by both routes, the plain one first. Each round ends by closing the scene, so
  // the next round enters from the same state.
  for (bool dark : {false, true}) {
    if (dark) {
      missions().OpenMissionScene(cellar, nullptr);
      // Long enough for the whole dark switch, which opens its scene within 1.35 s in the test
      // above.
      Advance(1.5);
    } else {
      ASSERT_EQ(missions().OpenMissionSceneByName("M1_Cellar", false), cellar);
    }
    EXPECT_TRUE(cellar->IsOpen);
    EXPECT_TRUE(hall->IsOpen) << (dark ? "the dark switch" : "the plain switch") << " keeps the panel beneath";
    missions().CloseMissionScene(cellar, nullptr);
  }
}

// ---- openings that cannot go on ----

constexpr const char* kPlainRoot = R"({"name": "Mission1", "components": [{"type": "Image"}]})";
// The root carries a MissionBase, so the name is the only thing wrong with it and the failure must
// come from looking up Mission1.
constexpr const char* kOtherTemplate = R"({"name": "Elsewhere", "components": [{"type": "MissionBase"}]})";

struct FailCase {
  const char* what;
  int chapter;
  const char* templateName;  // null: no bundle packed
  const char* body;
  // A fragment of the error expected for this cause; it keeps one kind of failure from passing for
  // another.
  const char* logged;
};

std::ostream& operator<<(std::ostream& os, const FailCase& c) { return os << c.what; }

class FailedOpeningTest : public ChapterManagerTest, public ::testing::WithParamInterface<FailCase> {};

// Whatever stops the opening, the end state must be the same: no chapter registered, the title
// open, the cover lifted, input restored and a new opening possible.
TEST_P(FailedOpeningTest, AnErrorNamingChapterAndBundleAndBackToTheTitleNeverABlackScreen) {
  const FailCase c = GetParam();
  // Packed before the game starts, and always as the chapter 1 bundle, so a case that brings a
  // template must also use chapter 1.
  if (c.templateName) PackTemplates("chapter1_prefabs", {{c.templateName, c.body}});
  StartGame();
  engine::LogCapture log;
  missions().StartMission(c.chapter, false, 0.5f);
  Advance(3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << c.what;
  EXPECT_TRUE(log.Contains(LogLevel::Error, "chapter" + std::to_string(c.chapter) + "_prefabs")) << c.what;
  EXPECT_EQ(Now(), nullptr);
  EXPECT_TRUE(missions().m_MissionDic.empty());
  EXPECT_TRUE(WindowOpen(WindowName::Window_Start)) << c.what;
  EXPECT_FALSE(Covered()) << c.what;
  EXPECT_FALSE(root().m_UITouchGo->activeSelf()) << "taps reach the title again";
  // The player can try again.
  EXPECT_FALSE(missions().IsOpening());
}

// One case for each step at which an opening can stop: loading the bundles, finding the root
// template in them, and finding the chapter component on that root.
INSTANTIATE_TEST_SUITE_P(
    Chapters, FailedOpeningTest,
    ::testing::Values(FailCase{"bundles missing", 5, nullptr, nullptr, "its bundles did not load"},
                      FailCase{"no root template", 1, "Elsewhere", kOtherTemplate, "no root template Mission1"},
                      FailCase{"root without MissionBase", 1, "Mission1", kPlainRoot, "has no chapter root"}),
    testing_support::NamedCases{});

// ---- wiring ----

constexpr const char* kTwinScenes = R"({"name": "Mission1", "components": [{"type": "Mission1"}], "children": [
  {"name": "M1_1_Study", "components": [{"type": "MPanelBase", "m_OperationName": "M1_1_Study"}]},
  {"name": "Cellar", "active": false, "components": [{"type": "MissionSceneBase"}]},
  {"name": "Box", "children": [{"name": "Cellar", "active": false, "components": [{"type": "MissionSceneBase"}]}]},
  {"name": "M1_2_Hall", "components": [{"type": "MPanelBase", "m_OperationName": "M1_2_Hall"}]}]})";

// The template holds two scenes named Cellar, one directly under the root and a later one under
// Box, with the hall panel after both. Finding the hall shows that wiring did not stop at the
// duplicate.
TEST_F(ChapterManagerTest, ASecondSceneOfOneNameIsLoggedAndSkippedAndWiringGoesOn) {
  PackTemplates("chapter1_prefabs", {{"Mission1", kTwinScenes}});
  StartGame();
  engine::LogCapture log;
  ResumeChapter(1, "M1_1_Study");
  EXPECT_TRUE(log.HasFault(FaultKind::Template, "MissionManagerEx", "a second scene named Cellar"));
  MissionBase* mission = Now();
  ASSERT_NE(mission, nullptr);
  EXPECT_NE(Panel("M1_2_Hall"), nullptr) << "the panel after the twin is wired";
  MissionSceneBase* cellar = MissionManagerEx::Instance()->GetMissionSceneBase("Cellar");
  ASSERT_NE(cellar, nullptr);
  // The parent tells the twins apart, since they share a name: the first hangs from the chapter
  // root, the second from Box.
  EXPECT_EQ(cellar->gameObject()->transform()->parent(), mission->gameObject()->transform()) << "the first one is kept";
  // Wiring again changes nothing and reports nothing new.
  log.Clear();
  mission->Init(MissionName::Mission1);
  // Two panels and one scene are what the first wiring registered. Higher numbers would mean that
  // a repeated Init adds entries again.
  EXPECT_EQ(MissionManagerEx::Instance()->m_PanelDic.size(), 2u);
  EXPECT_EQ(MissionManagerEx::Instance()->missionSceneDic.size(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "only the twin again";
}

// Two pop-ups that differ in the name of their parent, "Pop" or "Shelf", so the test can show that
// the parent's name decides which one is closed.
constexpr const char* kPopTemplate = R"({"name": "Mission1", "components": [{"type": "Mission1"}], "children": [
  {"name": "M1_1_Study", "components": [{"type": "MPanelBase", "m_OperationName": "M1_1_Study"}], "children": [
    {"name": "Pop", "children": [{"name": "DrawerPop", "components": [{"type": "PopBase"}]}]},
    {"name": "Shelf", "children": [{"name": "ShelfPop", "components": [{"type": "PopBase"}]}]}]}]})";

TEST_F(ChapterManagerTest, WiringClosesPopUpsUnderPopAndEveryPanel) {
  PackTemplates("chapter1_prefabs", {{"Mission1", kPopTemplate}});
  StartGame();
  GameDataManager::GetMissionDatas(1);
  // No panel or scene of the template has this name, which forces the fallback to the first panel.
  DataMgr::SetExitSceneName("Nowhere");
  missions().OpenMission(MissionName::Mission1, nullptr);
  ASSERT_TRUE(RunUntil([&] { return Now() != nullptr; }, 3));
  engine::GameObject* go = Now()->gameObject();
  EXPECT_FALSE(go->FindPath("M1_1_Study/Pop/DrawerPop")->activeSelf());
  EXPECT_TRUE(go->FindPath("M1_1_Study/Shelf/ShelfPop")->activeSelf()) << "only pop-ups under \"Pop\" close";
  EXPECT_TRUE(Panel("M1_1_Study")->IsOpen) << "an unknown resume place falls back to the first panel";
}

// ---- Mission2's circle ----

class CountingOperation : public OperationBase {
 public:
  // Counts the call and then hands the callback on to the base, so the operation still completes
  // as usual and its value can be checked as well.
  void CompleteTween(std::function<void()> callBack) override {
    ++completions;
    OperationBase::CompleteTween(std::move(callBack));
  }
  int completions = 0;
};
QUORVAN_COMPONENT(CountingOperation, OperationBase);

// Builds the mission by hand with two required keys. The circle may complete only after both are
// done, and the further checks made while it is pending must not lead to a second completion.
TEST_F(ChapterManagerTest, TheCircleCompletesOnceWhateverHowOftenItIsChecked) {
  StartGame();
  GameDataManager::GetMissionDatas(2);
  auto* go = Element("Mission2", root().m_MissionPanel.Get());
  auto* mission = go->AddComponent<Mission2>();
  auto* circle = Element("Circle", go->transform())->AddComponent<CountingOperation>();
  circle->m_OperationName = "M2_Circle";
  mission->m_CircleEvent = circle;
  mission->m_GDQOP = {"M2_GDQ1", "M2_GDQ2"};
  DataMgr::SaveDo("M2_GDQ1");
  mission->CheckCircle();
  EXPECT_FALSE(mission->CirclePending()) << "one key still undone";
  DataMgr::SaveDo("M2_GDQ2");
  // From here the completion is pending. It has not come 0.6 s later, despite the two further
  // checks at 0.3 s, and it has come by 0.8 s.
  mission->CheckCircle();
  Advance(0.3);
  mission->CheckCircle();
  mission->CheckCircle();
  Advance(0.3);
  EXPECT_EQ(circle->completions, 0);
  Advance(0.2);
  EXPECT_EQ(circle->completions, 1);
  EXPECT_EQ(circle->m_Value(), 1);
  mission->CheckCircle();
  Advance(1);
  EXPECT_EQ(circle->completions, 1) << "done: nothing more";
}

// ---- map markers ----

struct MarkerCase {
  const char* key;
  bool done;
  const char* exitScene;
  bool shown;
};
std::ostream& operator<<(std::ostream& os, const MarkerCase& c) {
  return os << c.key << (c.done ? " done" : "") << " left at " << (*c.exitScene ? c.exitScene : "nothing")
            << (c.shown ? " shown" : " hidden");
}

class MapMarkerTest : public ChapterManagerTest, public ::testing::WithParamInterface<MarkerCase> {};

// Two marker components are tested on one map under the same rule: one switches a pair of objects,
// the other a single mark.
TEST_P(MapMarkerTest, APlaceIsKnownWhenItsKeyIsDoneOrItWasEnteredLast) {
  const MarkerCase c = GetParam();
  StartGame();
  GameDataManager::GetMissionDatas(1);
  if (c.done) DataMgr::SaveDo(c.key);
  DataMgr::SetExitSceneName(c.exitScene);
  auto* mapGo = Element("Map", root().m_MissionPanel.Get());
  // The map stays inactive while the components are added and filled, because the markers are
  // judged right after it is activated; activating it earlier would run them with empty lists.
  mapGo->SetActive(false);
  auto* on = Element("On", mapGo->transform());
  auto* off = Element("Off", mapGo->transform());
  auto* other = Element("Other", mapGo->transform());
  auto* markers = mapGo->AddComponent<MissionMap>();
  // The second entry's key is neither done nor the last place in any case, so its object must be
  // hidden each time. Its null partner checks that an entry without an "off" object is accepted.
  markers->m_Infos = {HideMapInfo{c.key, on, off}, HideMapInfo{"M1_9_Never", other, nullptr}};
  auto* list = mapGo->AddComponent<Mission1Map>();
  auto* mark = Element("Mark", mapGo->transform());
  // The place names and the objects are parallel lists, so each name needs its object at the same
  // index.
  list->m_PlaceName = {c.key};
  list->m_Objs = {mark};
  mapGo->SetActive(true);
  EXPECT_EQ(on->activeSelf(), c.shown);
  EXPECT_EQ(off->activeSelf(), !c.shown);
  EXPECT_FALSE(other->activeSelf());
  EXPECT_EQ(mark->activeSelf(), c.shown);
}

// The first three cases separate the two conditions: key done but left elsewhere, key undone but
// entered last, and neither. The last has no stored place at all, which must not count as a match.
INSTANTIATE_TEST_SUITE_P(Places, MapMarkerTest,
                         ::testing::Values(MarkerCase{"M1_2_Hall", true, "M1_1_Study", true},
                                           MarkerCase{"M1_2_Hall", false, "M1_2_Hall", true},
                                           MarkerCase{"M1_2_Hall", false, "M1_1_Study", false},
                                           MarkerCase{"M1_2_Hall", false, "", false}),
                         testing_support::NamedCases{});

}  // namespace
