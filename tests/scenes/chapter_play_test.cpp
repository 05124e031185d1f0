// The scripted play (the one `quorvan --play-chapter` runs) from a fresh data folder: chapter 1,
// whose saves at its end are the checkpoint that chapter 2's plays start from
// (tests/checkpoints/), then chapter 2 from that checkpoint, and what a restart on that folder
// finds; a run stopped halfway resumes at the panel entered last, without the film, and one
// stopped in chapter 2's cut plays the cut again from its first paragraph. Chapter 2 played on
// from chapter 1's end in one run is the program's own test (play_chapter_test.py).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <iostream>
#include <sstream>

#include "engine/core/files.h"
#include "engine/templates/template.h"
#include "foundation/asset_bundle_manager.h"
#include "game/chapter_play.h"
#include "game/chapter_roads.h"
#include "gamedata/config_bag_data.h"
#include "gamedata/config_chat_data.h"
#include "gamedata/config_inference_data.h"
#include "gamedata/config_table.h"
#include "engine/ui/test_driver.h"
#include "phone/window_chat.h"
#include "scenes/chapter1/m1_guide.h"
#include "scenes/chapter2/m2_opening.h"
#include "scenes/mission_base.h"
#include "ui/skip_anim_mgr.h"
#include "ui/window_manager.h"
#include "gamedata/config_tip_data.h"
#include "gamedata/tip_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/scenes/answer_audit.h"
#include "tests/scenes/advert_audit.h"
#include "tests/scenes/way_audit.h"

namespace {

namespace fs = std::filesystem;
using ui_testing::GameFixture;

// Which road reaches each of chapter 2's objects (0: both), and the key its reaching leaves in
// the chapter's archive; an empty key marks an object whose answer is only shown (a top text,
// a hidden picture), which the road's own step checks.
struct RoadObject {
  const char* object;
  int road;
  const char* key;
};
const RoadObject kChapter2Steps[] = {
    {"the opening cut", 0, "2_ArriveHarbor"},
    {"the wick, picked up without its card", 0, "M2_TakeWick"},
    {"the matches", 0, "M2_TakeMatches"},
    {"a bare match in the dark lamp room (its special tip)", 2, ""},
    {"the pier's drawer", 0, "M2_OpenDrawer"},
    {"the lantern", 0, "M2_TakeLantern"},
    {"the lamp room lit", 0, "2_LanternLit"},
    {"the control box: the fuse and the car key", 0, "2_ClimbTower"},
    {"the logbook, read by lantern light", 2, "M2_TakeLogbook"},
    {"the cliff's wreck", 0, "M2_Wreck"},
    {"the first mate's boat: its rope", 2, "M2_BoatRope"},
    {"the first mate's boat: its locker and the chart", 2, "M2_Boat"},
    {"the chart's bag pop-up", 2, "M2_ChartCourse"},
    {"the cut's thread", 0, "WatchAllChat2_002"},
    {"the first street's mail", 0, ""},
    {"the map button, unlocked on the first way into the town", 0, "Mission2MapUnlock"},
    {"the traffic light's close-up", 2, "M2_TrafficSeen"},
    {"the car's fuel", 0, "M2_Fuel"},
    {"the car's trunk", 2, "M2_CarTrunk"},
    {"the insurer's poster", 2, "M2_Poster"},
    {"Officer Li's car: the fuse", 2, "M2_GiveFuse"},
    {"Officer Li's car: the logbook, and the whole evidence", 2, "M2_Evidence"},
    {"the park's lamp box", 0, "M2_ParkLight"},
    {"the first lamp paragraph", 1, "WatchChat2_013"},
    {"the second lamp paragraph, the first counted as seen", 2, "WatchChat2_014"},
    {"the cat leaving the park", 2, ""},
    {"the bell's refused item", 2, "WatchChat2_020"},
    {"the window before the cat event", 0, "WatchChat2_015"},
    {"the bell", 0, "M2_Bell"},
    {"the park's cat paragraph", 2, "WatchChat2_021"},
    {"the paw prints", 2, "M2_CatOp"},
    {"the window after the cat event", 0, "M2_Window"},
    {"the old man's witness", 0, "M2_TaskOp"},
    {"the old man's tap before his tasks are done", 2, "WatchChat2_023"},
    {"the old man's tap with every task done", 2, "WatchChat2_024"},
    {"the television's close-up and its news", 2, "M2_TVNews"},
    {"the doll", 2, "M2_DollOp"},
    {"the crowbar", 0, "M2_TakeCrowbar"},
    {"the storage box", 0, "2_OpenWarehouse"},
    {"the duct's screw", 2, "M2_DuctScrew"},
    {"the duct", 2, "M2_DuctEnd"},
    {"the tree hole", 2, "WatchChat2_025"},
    {"the glove in the tree hole", 2, "M2_Glove"},
    {"the generator without fuel", 2, ""},
    {"the generator", 0, "M2_Generator"},
    {"the light switch's failure", 2, "WatchChat2_027"},
    {"the breaker", 0, "M2_Breaker"},
    {"the circle of lights", 0, "M2_Circle"},
    {"the light", 0, "M2_LightOn"},
    {"the lit bookshelf", 0, "WatchChat2_028"},
    {"the note behind the books", 0, "2_Result"},
    {"the statue (closing by itself after the note)", 2, ""},
    {"the clue board: both inferences", 0, "GetMission2AllInference"},
    {"the clue board: the truth", 0, "Get_R2001"},
    {"the phone's end operation after the inferences", 0, "M2_Inferred"},
    {"the phone's end operation after the truth", 0, "M2_Truth"},
    {"the park's town map (a sliding lock)", 2, "M2_ParkMap"},
    {"the keeper's sea chest (a mechanical lock)", 2, "M2_SeaChest"},
    {"the empty frame taking the photo (an item-placing lock)", 2, "M2_Frame"},
    {"the stopped clock set to eight (a drag lock)", 2, "M2_Clock"},
    {"the torn page pieced together (an assembly lock)", 2, "M2_Pages"},
    {"the Sensibility ending (road 2's after the replay)", 0, "WatchChat2_032"},
    {"the Sense ending", 2, "WatchChat2_031"},
    {"the replay chosen at the chapter's end", 2, "IsReSelect"},
};

// The keys of the objects `road` reaches, read from the open chapter 2 archive.
void ExpectChapter2Steps(int road) {
  for (const RoadObject& step : kChapter2Steps)
    if ((step.road == 0 || step.road == road) && *step.key)
      EXPECT_TRUE(DataMgr::IsDo(step.key)) << "road " << road << " reaches " << step.object << " (" << step.key << ")";
}

// Which road reaches each object chapter 1's scenes name: the objects by their path in the
// chapter's root, and the tutorial's skip button and the clue board by name. An object both
// roads reach stands with the first; a lock stands by its open button; kNoRoad marks an object
// no tap reaches, and says why (0 is "both roads" here as in the road tables). The garden's heat haze, traffic light,
// lamp glow and dusk run by themselves and are left out.
struct Reach {
  const char* object;
  int road;
};
constexpr int kNoRoad = -1;
const Reach kChapter1Objects[] = {
    {"M1_1_Study/Drawer", 1},
    {"M1_1_Study/Pop/M1_DrawerPop/M1_OilBottle", 1},
    {"M1_1_Study/M1_Lamp", 1},
    {"M1_1_Study/Btn_Table", 1},
    {"M1_1_Study/Pop/M1_TablePop/M1_TableKey", 1},
    {"M1_1_Study/Pop/M1_TablePop/M1_TableCup", 1},
    {"M1_2_Hall/M1_Footprints", 1},
    {"M1_2_Hall/M1_Coat", 1},
    {"M1_3_Garden/Btn_Roses", 1},
    {"M1_3_Garden/Btn_Lock", 1},
    {"M1_3_Garden/Pop/M1_LockBox/LockChat", 1},
    {"M1_2_Hall/M1_PhoneStart", 1},
    {"M1_2_Hall/M1_Bell", 1},
    {"M1_1_Study/Btn_SchoolBag", 1},
    {"M1_1_Study/Btn_MusicBox", 1},
    {"M1_4_Corridor/Pop/M1_ElinePop", 1},
    {"M1_4_Corridor/Btn_Painting", 1},
    {"the painting's first scare", 1},
    {"M1_5_Gazebo/Btn_Lattice", 1},
    {"M1_5_Gazebo/Btn_Tiles", 1},
    {"M1_8_Lab/Btn_LabNote", 1},
    {"M1_8_Lab/Btn_Cabinet", 1},
    {"M1_8_Lab/M1_Fire", 1},
    {"M1_9_ArtRoom/Btn_Jars", 1},
    {"M1_10_HiddenRoom/M1_Box", 1},
    {"M1_10_HiddenRoom/M1_BoxLetter", 1},
    {"the clue board", 1},
    {"chapter 1's first ending", 1},
    {"the tutorial's skip button", 2},
    {"M1_1_Study/M1_ScratchCover", 2},
    {"M1_2_Hall/M1_CodeBox", 2},
    {"M1_2_Hall/M1_Doorplate", 2},
    {"M1_3_Garden/Telescope", 2},
    {"M1_2_Hall/M1_Glass", 2},
    {"M1_3_Garden/Rope", 2},
    {"M1_2_Hall/Btn_Scene", 2},
    {"M1_4_Corridor/Btn_Eline", 2},
    {"M1_4_Corridor/M1_Photo", 2},
    {"the painting's second scare", 2},
    {"M1_4_Corridor/Btn_ArtGate", 2},
    {"M1_9_ArtRoom/Btn_CatEye", 2},
    {"M1_9_ArtRoom/M1_Easel", 2},
    {"M1_9_ArtRoom/M1_Sketchbook", 2},
    {"M1_8_Lab/M1_Screw", 2},
    {"M1_8_Lab/M1_MedicineCabinet", 2},
    {"M1_8_Lab/M1_Socket", 2},
    {"M1_8_Lab/M1_ChargePhone", 2},
    {"M1_8_Lab/M1_ChargePhone/Message", 2},
    {"M1_8_Lab/M1_LabBench", 2},
    {"M1_14_ToiletGate/Btn_Water", 2},
    {"M1_14_ToiletGate/M1_Basin", 2},
    {"the dry basin's tip, nothing in hand", 2},
    {"M1_6_Toilet/Btn_Window", 2},
    {"M1_6_Toilet's second paragraph", 2},
    {"M1_5_Gazebo/Touch2/M1_Bird", 2},
    {"the gardener asked too early", 2},
    {"M1_5_Gazebo/M1_Gardener", 2},
    {"M1_5_Gazebo/M1_Boots", 2},
    {"M1_14_ToiletGate/M1_Faucet", 2},
    {"M1_10_HiddenRoom/M1_Doc", 2},
    {"M1_10_HiddenRoom/M1_Radio", 2},
    {"M1_10_HiddenRoom/Btn_Phonograph", 2},
    {"M1_10_HiddenRoom/Btn_Radio", 2},
    {"M1_10_HiddenRoom/M1_Computer", 2},
    {"M1_7_Compartment/M1_MagicCircle", 2},
    {"M1_7_Compartment/Btn_ZoomIn", 2},
    {"M1_7_Compartment/Btn_ZoomOut", 2},
    {"chapter 1's second ending", 2},
    {"Yes at chapter 1's replay dialog", 2},
};

void ExpectReached(const ChapterPlay& play, int road) {
  const auto& reached = play.Reached();
  for (const Reach& r : kChapter1Objects) {
    const bool found = std::find(reached.begin(), reached.end(), r.object) != reached.end();
    if (r.road == road) EXPECT_TRUE(found) << "road " << road << " does not reach " << r.object;
    if (r.road == kNoRoad) EXPECT_FALSE(found) << "road " << road << " reaches " << r.object << ": give it its road";
  }
}

// Every clue, inference and result row of the chapter is in its saved board (its archives open).
void ExpectWholeBoard(int chapter) {
  const auto* tables = GameDataManager::m_ConfigInferenceData.get();
  ASSERT_NE(tables, nullptr);
  auto mine = [&](const std::string& id) { return ConfigTables::ChapterOfId(id) == chapter; };
  for (const auto& r : tables->m_Clues)
    if (mine(r.ID)) EXPECT_TRUE(GameDataManager::HaveClue(r.ID)) << "clue " << r.ID;
  for (const auto& r : tables->inferenceData)
    if (mine(r.ID)) EXPECT_TRUE(GameDataManager::HaveInference(r.ID)) << "inference " << r.ID;
  const std::string result = "R" + std::to_string(chapter) + "001";
  EXPECT_TRUE(GameDataManager::HaveResult(result)) << result;
}

// The hint book follows the road: at each step of the chapter, which of its pages have their
// condition done; a page of the main line retired before the one in front of it would open the
// book on a step already done. The side puzzles' pages come after the chapter's result, once the
// case is solved, and are retired in whatever order the player solves them.
class HintOrder {
 public:
  explicit HintOrder(int chapter) : chapter_(chapter) {}
  auto Pages() const { return TipManager::Instance()->GetNowMissionAllTipsInfo(chapter_); }
  // Notes the pages' state at a step line of the run.
  void Note(const std::string& line) {
    const auto list = Pages();
    if (line.rfind("step ", 0) != 0 || DataMgr::NowChapter() != chapter_ || !list) return;
    std::vector<bool> row;
    mainLine_ = list->size();
    for (const TipsInfo* page : *list) {
      if (page->Condition.rfind("Get_R", 0) == 0) mainLine_ = row.size() + 1;
      bool all = true;
      for (size_t from = 0; from <= page->Condition.size();) {
        const size_t comma = std::min(page->Condition.find(',', from), page->Condition.size());
        all = all && DataMgr::IsDo(page->Condition.substr(from, comma - from));
        from = comma + 1;
      }
      row.push_back(all);
    }
    retired_.emplace_back(line, row);
  }
  // No page retired before the one in front of it, and every page retired before the step
  // named `end` (the last step noted when empty).
  void Expect(const std::string& end = "") const {
    for (const auto& [step, row] : retired_)
      for (size_t k = 1; k < std::min(row.size(), mainLine_); ++k)
        EXPECT_FALSE(row[k] && !row[k - 1]) << "before " << step << ": hint page " << k + 1 << " of chapter "
                                            << chapter_ << " is retired but page " << k << " is not";
    ASSERT_FALSE(retired_.empty());
    auto at = retired_.end() - 1;
    if (!end.empty())
      at = std::find_if(retired_.begin(), retired_.end(),
                        [&](const auto& r) { return r.first.find(end) != std::string::npos; });
    ASSERT_NE(at, retired_.end()) << end;
    for (bool r : at->second) EXPECT_TRUE(r) << "every hint page retired before " << at->first;
  }

 private:
  int chapter_;
  size_t mainLine_ = 0;  // the pages up to the chapter's result
  std::vector<std::pair<std::string, std::vector<bool>>> retired_;
};

class ChapterPlayTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    tutorialDone_ = false;
    validateEvery_ = 30;  // whole chapters: the world checks itself twice a second of play
  }
  void TearDown() override {
    onFrame_ = nullptr;
    quorvan::singleton_kit::ForgetInstances<M1Guide>();
    GameFixture::TearDown();
  }
  // The script, printing its lines, each noted in `hints` when given.
  ChapterPlay Script(HintOrder* hints = nullptr) {
    return ChapterPlay(
        world(),
        [this] {
          Step();
          if (onFrame_) onFrame_();
        },
        [hints](const std::string& line) {
          std::cout << line << "\n";
          if (hints) hints->Note(line);
        });
  }
  MissionBase* Now() { return MissionManager::Instance()->m_MissionNow.Get(); }
  // Run after every frame of a road, for the audits that watch frame by frame.
  std::function<void()> onFrame_;

  // The checkpoint chapter 1's road `road` leaves: its saves, as the road left them.
  static fs::path Checkpoint(int road) {
    return fs::path(QUORVAN_TEST_CHECKPOINT_DIR) / ("chapter2-road" + std::to_string(road));
  }
  // The game starts on the saves of the checkpoint, at chapter 2's start.
  void StartFromCheckpoint(int road) {
    const fs::path saves = engine::DataLayout::In(dir_.path(), engine::DataLayout::kSaves);
    fs::create_directories(saves);
    fs::copy(Checkpoint(road), saves, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    StartGame();
  }
  // The saves a road left are the checkpoint's: each save file of the checkpoint holds what the
  // same file of the data folder holds, byte for byte, and the data folder has no save the
  // checkpoint lacks. With QUORVAN_WRITE_CHECKPOINTS set the road's saves become the
  // checkpoint instead (scripts/make_checkpoints.sh), when a change of the content or of the
  // road changes what chapter 1 leaves.
  void ExpectTheCheckpoint(int road) {
    const fs::path kept = Checkpoint(road), saves = engine::DataLayout::In(dir_.path(), engine::DataLayout::kSaves);
    if (std::getenv("QUORVAN_WRITE_CHECKPOINTS")) {
      fs::remove_all(kept);
      fs::copy(saves, kept, fs::copy_options::recursive);
      std::cout << "checkpoint written: " << kept.string() << "\n";
      return;
    }
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(saves)) names.insert(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(kept)) names.insert(e.path().filename().string());
    for (const std::string& name : names) {
      const auto have = engine::files::ReadAll(saves / name), want = engine::files::ReadAll(kept / name);
      EXPECT_TRUE(have && want && *have == *want)
          << "the save " << name << " of road " << road << " is not the checkpoint's (" << Checkpoint(road).string()
          << "): run scripts/make_checkpoints.sh";
    }
  }

  // The table's adverts come only at calm moments, and the road wrote a key of each of
  // `chapters`.
  static void ExpectCalmAdverts(const scenes_testing::AdvertAudit& adverts, std::vector<int> chapters) {
    std::string faults;
    for (const std::string& f : adverts.faults()) faults += "\n  " + f;
    EXPECT_TRUE(adverts.faults().empty()) << "adverts at moments they would break:" << faults;
    for (int c : chapters) {
      const auto keys = adverts.written();
      EXPECT_TRUE(std::any_of(keys.begin(), keys.end(),
                              [c](const std::string& k) { return k.rfind(std::to_string(c) + ":", 0) == 0; }))
          << "no advert key of chapter " << c << " was written on the road";
    }
  }

  // The gates walk: at every step every way read as it is, and the map agreeing.
  static void ExpectTheWaysRead(const scenes_testing::WayAudit& ways) {
    std::string faults;
    for (const std::string& f : ways.faults()) faults += "\n  " + f;
    EXPECT_TRUE(ways.faults().empty()) << ways.faults().size() << " ways that do not read as they are (of "
                                       << ways.waysSeen().size() << " arrows and doors):" << faults;
    EXPECT_GE(ways.waysSeen().size(), 20u) << "the road's arrows and doors were looked at";
    const auto& places = ways.placesSeen();
    EXPECT_TRUE(std::any_of(places.begin(), places.end(), [](const std::string& p) {
      return p.rfind("open ", 0) == 0;
    })) << "a place not yet visited but open was looked at on the map";
    EXPECT_TRUE(std::any_of(places.begin(), places.end(), [](const std::string& p) {
      return p.rfind("shut ", 0) == 0;
    })) << "a place behind a shut way was looked at on the map";
  }

  static void ExpectEveryObjectAnswers(const scenes_testing::AnswerAudit& audit) {
    std::string silent;
    for (const std::string& s : audit.silent()) silent += "\n  " + s;
    EXPECT_TRUE(audit.silent().empty()) << audit.silent().size() << " objects answer no tap (of "
                                        << audit.screensLooked() << " screens looked at):" << silent;
  }

  // Chapter 2 played on `road` from the checkpoint chapter 1's road leaves, every step done and
  // every lock the chapters place whole; `afterTheRun` checks what the run shows before the
  // game restarts on its saves and opens both chapters' archives, whose boards are whole.
  void PlayChapterTwo(int road, HintOrder* hints, const std::function<void()>& afterTheRun = {}) {
    engine::LogCapture log;
    StartFromCheckpoint(road);
    ChapterPlay play = Script(hints);
    play.SetRoad(road);
    scenes_testing::AnswerAudit audit(world(), scenes_testing::ChapterBackground());
    scenes_testing::WayAudit ways(world());
    scenes_testing::AdvertAudit adverts;
    onFrame_ = [&] { adverts.Frame(world().time().unscaledTime); };
    play.SetStepDone([&](int, const std::string& step) {
      audit.Look(step);
      ways.Look(step);
    });
    ASSERT_TRUE(play.RunFromTheTitle()) << play.failedStep();
    ASSERT_TRUE(play.RunChapter2Opening()) << play.failedStep();
    const bool done = play.RunChapter2();
    if (afterTheRun) afterTheRun();
    if (HasFatalFailure()) return;
    ExpectEveryObjectAnswers(audit);
    ExpectTheWaysRead(ways);
    ExpectCalmAdverts(adverts, {2});
    onFrame_ = nullptr;
    std::cout << play.SavedState(2) << "\n";
    ASSERT_TRUE(done) << "the step that could not be done: " << play.failedStep();
    for (const std::string& line : log.Texts(engine::LogLevel::Error))
      EXPECT_NE(line.rfind("Lock ", 0), 0u) << "every lock the chapters place is whole: " << line;

    Restart();
    OpenChapterArchives(1);
    ExpectWholeBoard(1);
    OpenChapterArchives(2);
    EXPECT_EQ(GameDataManager::MissionFileName(), "Mission2");
    ExpectWholeBoard(2);
  }
};

TEST_F(ChapterPlayTest, TheRoadFromTheTitleToChapterTwosOpening) {
  StartGame();
  HintOrder hints(1);
  ChapterPlay play = Script(&hints);
  scenes_testing::AnswerAudit audit(world(), scenes_testing::ChapterBackground());
  scenes_testing::WayAudit ways(world());
  scenes_testing::AdvertAudit adverts;
  onFrame_ = [&] { adverts.Frame(world().time().unscaledTime); };
  play.SetStepDone([&](int, const std::string& step) {
    audit.Look(step);
    ways.Look(step);
  });
  const bool done = play.Run();
  ExpectEveryObjectAnswers(audit);
  ExpectTheWaysRead(ways);
  ExpectCalmAdverts(adverts, {1, 2});
  onFrame_ = nullptr;
  std::cout << play.SavedState() << "\n";
  ASSERT_TRUE(done) << "the step that could not be done: " << play.failedStep();
  ExpectReached(play, 1);
  hints.Expect("the first ending");
  ExpectTheCheckpoint(1);

  Restart();
  OpenChapterArchives();
  std::cout << play.SavedState() << "\n";
  ExpectWholeBoard(1);
  for (const char* key :
       {"1_EnterStudy", "1_FindKey",    "1_OpenDrawer", "1_CellarDoor",     "1_LampLit", "1_OpenCellar", "M1_EndAnim",
        "First_M1",     "M1_StartAnim", "1_TakeCup",    "1_Footprints",     "1_CoatKey", "1_Letter",     "1_Truth",
        "1_AllClues",   "Get_1_1",      "Get_1_2",      "Get_R1001",        "1_Scare0",  "M1_SchoolBag", "M1_MusicBox",
        "M1_Tiles",     "M1_Cabinet",   "M1_PaintJars", "Mission1MapUnlock"})
    EXPECT_TRUE(DataMgr::IsDo(key)) << key;
  EXPECT_EQ(GameDataManager::GetData("1_Result", ""), "0") << "the ending's key back to 0";
  const auto bagItems = GameDataManager::GetArcBagItems();
  for (const char* item : {"M1_LitLamp", "M1_SpareKey", "M1_OldBook", "M1_Teacup"})
    EXPECT_NE(std::find(bagItems.begin(), bagItems.end(), item), bagItems.end()) << item;
  EXPECT_TRUE(GameDataManager::HasMailByName("1_mail")) << "the lock's mail";
  EXPECT_TRUE(GameDataManager::HasMailByName("1_mail0")) << "the study's mail";
  EXPECT_TRUE(DataMgr::IsDo("WatchChat1_110")) << "the garden lock's paragraph";
  EXPECT_TRUE(DataMgr::IsDo("WatchAllChat1_msg")) << "the corridor's thread read to its end";
  EXPECT_EQ(DataMgr::GetInt("Branch_1_msg", 0), 2) << "the second answer";
  EXPECT_EQ(DataMgr::GetInt("Branch_1_002", 0), 2) << "the second answer in the hall";
  EXPECT_EQ(GameDataManager::GetSumSense(), 3);
  EXPECT_EQ(GameDataManager::GetSumSensibility(), 0);
  EXPECT_EQ(GameDataManager::GetSetttingData("CompletedChapter1", ""), "1");
  EXPECT_EQ(GameDataManager::GetSetttingData("UnlockChapter1", ""), "1");
  EXPECT_EQ(DataMgr::NowChapter(), 2);
  for (const char* key : {"M1_PhoneMailGuide", "M1_Guide1", "M1_ClueGuide"})
    EXPECT_TRUE(GameDataManager::GetSetttingData(key, false)) << key;
}

// The second road: the thread answered towards Sensibility gives the second ending; Yes at the
// replay dialog keeps the chapter, the thread read again from its start takes the other answer,
// and the first ending follows before chapter 2 opens.
TEST_F(ChapterPlayTest, TheSecondRoadTakesBothEndingsWithTheAnswersChosenAgain) {
  StartGame();
  ChapterPlay play = Script();
  play.SetRoad(2);
  scenes_testing::AnswerAudit audit(world(), scenes_testing::ChapterBackground());
  scenes_testing::WayAudit ways(world());
  scenes_testing::AdvertAudit adverts;
  onFrame_ = [&] { adverts.Frame(world().time().unscaledTime); };
  play.SetStepDone([&](int, const std::string& step) {
    audit.Look(step);
    ways.Look(step);
  });
  const bool done = play.Run();
  ExpectEveryObjectAnswers(audit);
  ExpectTheWaysRead(ways);
  ExpectCalmAdverts(adverts, {2});  // its chapter 1 solves none of the tiles
  onFrame_ = nullptr;
  std::cout << play.SavedState() << "\n";
  ASSERT_TRUE(done) << "the step that could not be done: " << play.failedStep();
  ExpectReached(play, 2);
  ExpectTheCheckpoint(2);

  Restart();
  OpenChapterArchives();
  ExpectWholeBoard(1);
  EXPECT_TRUE(DataMgr::GetBool("IsReSelect", false)) << "the replay was chosen";
  EXPECT_TRUE(DataMgr::IsDo("WatchAllChat1_msg"));
  EXPECT_EQ(DataMgr::GetInt("Branch_1_msg", 0), 2) << "the answer chosen again";
  EXPECT_EQ(DataMgr::GetInt("Branch_1_002", 0), 2) << "the hall's answer chosen again";
  for (const char* key :
       {"1_Bird",         "1_ToiletWindow",  "1_Faucet",       "1_Screw",        "1_CatEye",          "1_Radio",
        "1_Doc",          "1_Scare1",        "1_LetterRead",   "1_MagicCircle",  "1_MedicineCabinet", "1_Socket",
        "1_PhoneCharge",  "1_PhoneMessage",  "1_LabBench",     "1_Basin",        "1_Boots",           "WatchChat1_103",
        "WatchChat1_108", "WatchChat1_106",  "WatchChat1_107", "WatchChat1_111", "WatchM1_Tip_Easel", "WatchChat1_112",
        "WatchChat1_110", "M1_ScratchCover", "M1_CodeBox",     "M1_Doorplate",   "M1_Glass",          "M1_Rope"})
    EXPECT_TRUE(DataMgr::IsDo(key)) << key;
  EXPECT_EQ(GameDataManager::GetSumSense(), 3);
  EXPECT_EQ(GameDataManager::GetSumSensibility(), 0) << "the replay took back the first answer's meter";
  EXPECT_EQ(GameDataManager::GetSetttingData("CompletedChapter1", ""), "1");
  EXPECT_EQ(DataMgr::NowChapter(), 2);
}

// From where chapter 1's road leaves the game: chapter 2 from its opening cut to the notice page.
TEST_F(ChapterPlayTest, ChapterTwoFromItsCutToTheNoticePageFollowsChapterOne) {
  HintOrder hints(2);
  PlayChapterTwo(1, &hints, [&] {
    ASSERT_TRUE(hints.Pages() && hints.Pages()->size() >= 8u) << "chapter 2's hint pages";
    hints.Expect();
  });
  if (HasFatalFailure()) return;
  for (const char* key :
       {"2_ArriveHarbor",  "2_LanternLit", "2_ClimbTower", "M2_Fuel",   "M2_ParkLight", "M2_Bell",   "M2_Window",
        "M2_TaskOp",       "M2_Generator", "M2_Breaker",   "M2_Circle", "M2_LightOn",   "2_Result",  "M2_Wreck",
        "2_OpenWarehouse", "M2_Inferred",  "M2_Truth",     "First_M2",  "M2_StartAnim", "M2_EndAnim"})
    EXPECT_TRUE(DataMgr::IsDo(key)) << key;
  const auto bag = GameDataManager::GetArcBagItems();
  for (const char* item : {"M2_Light", "M2_Fuse", "M2_CarKey", "M2_Crowbar", "M2_Photo"})
    EXPECT_NE(std::find(bag.begin(), bag.end(), item), bag.end()) << item;
  for (const char* item : {"M2_Lantern", "M2_Wick", "M2_Matches"})
    EXPECT_EQ(std::find(bag.begin(), bag.end(), item), bag.end()) << item << " went into the lit lantern";
  // The whole board: every clue, inference and result row of the chapter's tables, each read.
  for (const char* clue : {"2_1", "2_2", "2_3", "2_4", "2_5"})
    EXPECT_TRUE(GameDataManager::HaveClue(clue) && GameDataManager::ClueIsDO(clue)) << clue;
  for (const char* inference : {"2_1", "2_2"}) {
    EXPECT_TRUE(GameDataManager::HaveInference(inference) && GameDataManager::InferenceIsDO(inference)) << inference;
    EXPECT_TRUE(DataMgr::IsDo(std::string("Get_") + inference)) << inference;
  }
  EXPECT_TRUE(GameDataManager::HaveResult("R2001") && GameDataManager::ResultIsDo("R2001"));
  EXPECT_TRUE(DataMgr::IsDo("Get_R2001") && DataMgr::IsDo("GetMission2AllClue") &&
              DataMgr::IsDo("GetMission2AllInference"));
  for (const char* paragraph : {"2_041", "2_042", "2_043", "2_044", "2_045", "2_046", "2_047"})
    EXPECT_TRUE(DataMgr::IsDo(std::string("WatchChat") + paragraph)) << "the board's end dialogue " << paragraph;
  for (const char* mail : {"2_mail", "2_mail2"}) EXPECT_TRUE(GameDataManager::HasMailByName(mail)) << mail;
  const auto* chats = GameDataManager::GetArcPhoneChatsData();
  ASSERT_NE(chats, nullptr);
  ASSERT_NE(chats->find("zhou"), nullptr);
  EXPECT_EQ(*chats->find("zhou"), (std::vector<std::string>{"2_002", "2_msg"}));
  for (const char* thread : {"2_002", "2_msg"}) {
    EXPECT_TRUE(DataMgr::IsDo(std::string("WatchAllChat") + thread)) << thread;
    EXPECT_EQ(DataMgr::GetInt(std::string("Branch_") + thread, 0), 1) << "the first answer of " << thread;
  }
  EXPECT_EQ(GameDataManager::GetSumSensibility(), 4);
  EXPECT_EQ(GameDataManager::GetSumSense(), 0);
  EXPECT_TRUE(DataMgr::IsDo("WatchChat2_008") && DataMgr::IsDo("WatchChat2_032")) << "the Sensibility ending";
  EXPECT_FALSE(DataMgr::IsDo("WatchChat2_031")) << "not the Sense ending";
  EXPECT_EQ(GameDataManager::GetSetttingData("CompletedChapter2", ""), "1");
  EXPECT_EQ(GameDataManager::GetSetttingData("UnlockChapter2", ""), "1");
  EXPECT_EQ(DataMgr::NowChapter(), 3);
  ExpectChapter2Steps(1);
}

// The second road through chapter 2, from where chapter 1's second road leaves: the threads answered the
// other way give the Sense ending, and every optional object of the chapter is tapped on the way;
// Yes at the replay dialog, both threads read again with the first answers give the Sensibility
// ending before the No.
TEST_F(ChapterPlayTest, ChapterTwosSecondRoadReachesBothEndingsAndEveryOptionalObject) {
  PlayChapterTwo(2, nullptr);
  if (HasFatalFailure()) return;
  ExpectChapter2Steps(2);
  for (const char* thread : {"2_002", "2_msg"}) {
    EXPECT_EQ(DataMgr::GetInt(std::string("Branch_") + thread, 0), 1)
        << "the first answer of " << thread << " chosen again";
    EXPECT_TRUE(DataMgr::IsDo(std::string("WatchAllChat") + thread)) << thread << " read again to its end";
  }
  EXPECT_EQ(GameDataManager::GetSumSensibility(), 4) << "the replay took back the second answers' meter";
  EXPECT_EQ(GameDataManager::GetSumSense(), 0);
  EXPECT_TRUE(DataMgr::IsDo("WatchChat2_031")) << "the Sense ending first";
  EXPECT_TRUE(DataMgr::IsDo("WatchChat2_008") && DataMgr::IsDo("WatchChat2_032")) << "then the Sensibility ending";
  const auto bag = GameDataManager::GetArcBagItems();
  for (const char* item : {"M2_Chart", "M2_Logbook", "M2_Fuse"})
    EXPECT_EQ(std::find(bag.begin(), bag.end(), item), bag.end()) << item << " went to Officer Li";
  EXPECT_EQ(GameDataManager::GetSetttingData("CompletedChapter2", ""), "1");
  EXPECT_EQ(DataMgr::NowChapter(), 3);
}

// Every row of the road tables, checked whole before any road runs: each reads as the grammar
// says (its gesture's object and argument, its lock parts, the answers it enters, its
// conditions; ChapterPlay::CheckRoads), and what it names is in the game: every object of its
// chapter (or of a bag pop-up the chapter makes), every item in the bag's table, every panel in
// its chapter, every paragraph and thread in the chat table. An edit of the content or the tables
// that leaves a step pointing nowhere fails here, long before a road runs into it.
TEST_F(ChapterPlayTest, EveryRowOfTheRoadTablesIsCheckedWholeBeforeARoadRuns) {
  {
    std::string all;
    for (const std::string& fault : ChapterPlay::CheckRoads()) all += "\n  " + fault;
    EXPECT_TRUE(all.empty()) << "rows of the road tables that do not read:" << all;
  }
  StartGame();
  struct Table {
    int chapter;
    const std::vector<::RoadStep>& steps;
  };
  std::vector<std::string> missing;
  // The items, paragraphs and threads a row names, each in its table.
  auto item = [&](const std::string& name, const ::RoadStep& step) {
    if (!GameDataManager::m_ConfigBagData || !GameDataManager::m_ConfigBagData->GetConfig_BagInfo(name))
      missing.push_back("the item " + name + " (" + step.says + ")");
  };
  auto paragraph = [&](const std::string& id, const ::RoadStep& step) {
    if (!GameDataManager::m_ConfigChatData || !GameDataManager::m_ConfigChatData->GetChatDataInfo(id))
      missing.push_back("the paragraph " + id + " (" + step.says + ")");
  };
  auto words = [](const std::string& text, char sep) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; std::getline(in, w, sep);) {
      const size_t a = w.find_first_not_of(' '), b = w.find_last_not_of(' ');
      if (a != std::string::npos) out.push_back(w.substr(a, b - a + 1));
    }
    return out;
  };
  for (const Table& t : {Table{1, chapter_roads::Chapter1()}, Table{2, chapter_roads::Chapter2Opening()},
                         Table{2, chapter_roads::Chapter2()}}) {
    const std::string bundle = "chapter" + std::to_string(t.chapter) + "_prefabs";
    LoadBundle(bundle);
    auto load = [&](const std::string& name) -> engine::GameObject* {
      auto tmpl = AssetBundleManager::Instance()->LoadAsset<engine::Template>(bundle, name);
      return tmpl ? engine::Instantiate(tmpl, Layer(Depth::Top)) : nullptr;
    };
    engine::GameObject* root = load("Mission" + std::to_string(t.chapter));
    ASSERT_NE(root, nullptr) << bundle;
    // A chapter path, or a path in one of the chapter's bag pop-up templates.
    auto find = [&](const std::string& path) -> engine::GameObject* {
      if (engine::GameObject* go = root->FindPath(path)) return go;
      const size_t slash = path.find('/');
      engine::GameObject* pop = slash == std::string::npos ? nullptr : load(path.substr(0, slash));
      engine::GameObject* go = pop ? pop->FindPath(path.substr(slash + 1)) : nullptr;
      if (pop) engine::DestroyImmediate(pop);
      return go ? root : nullptr;
    };
    // A panel of the chapter, by its object's name anywhere in the root.
    auto panel = [&](const std::string& name) {
      auto find = [&](auto&& self, engine::GameObject* go) -> bool {
        if (go->name() == name && go->GetComponent<PanelBase>()) return true;
        for (engine::GameObject* c : go->children())
          if (self(self, c)) return true;
        return false;
      };
      return find(find, root);
    };
    for (const ::RoadStep& step : t.steps) {
      const std::string object = step.object, with = step.with;
      for (const std::string& part : words(step.then, ';')) {
        const size_t colon = part.find(':');
        const std::string kind = part.substr(part[0] == '!' ? 1 : 0, colon - (part[0] == '!' ? 1 : 0));
        const std::string arg = colon == std::string::npos ? "" : part.substr(colon + 1);
        if (kind == "item") item(arg, step);
        if (kind == "seen") paragraph(arg, step);
        if (kind == "panel" && !panel(arg)) missing.push_back("the panel " + arg + " (" + step.says + ")");
      }
      if (step.gesture == Gesture::Use || (step.gesture == Gesture::Hand && !with.empty())) item(with, step);
      if (step.gesture == Gesture::Bag) item(object, step);
      if (step.gesture == Gesture::Compound)
        for (const std::string& name : words(with, ' ')) item(name, step);
      if (step.gesture == Gesture::Thread) paragraph(object.substr(object.find('/') + 1), step);
      // Names without a path are the windows' own buttons (the title's start, the dialogs').
      // A thread's object is "contact/thread", which the chats table holds (above).
      if (step.gesture == Gesture::Thread) continue;
      // Numbered marks are named by their common start: the first stands for them.
      const std::string named = step.gesture == Gesture::Marks ? object + "0" : object;
      if (named.find('/') != std::string::npos && !find(named)) missing.push_back(named + " (" + step.says + ")");
      if (step.gesture == Gesture::DragOnto && !find(with)) missing.push_back(with + " (" + step.says + ")");
      if (step.gesture == Gesture::Parts) {
        std::istringstream parts(with);
        for (std::string part; parts >> part;) {
          part = part.substr(0, std::min({part.find('*'), part.find('$'), part.find('=')}));
          // "Note$tune" names the keys Note0, Note1, ...: the first stands for them.
          const std::string name =
              step.with[std::string(step.with).find(part) + part.size()] == '$' ? part + "0" : part;
          if (!name.empty() && !find(object + "/" + name))
            missing.push_back(object + "/" + name + " (" + step.says + ")");
        }
      }
      if (step.gesture == Gesture::Drag && !ChapterPlay::Stroke(with)) missing.push_back("the stroke " + with);
    }
    engine::DestroyImmediate(root);
  }
  std::string all;
  for (const std::string& m : missing) all += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << missing.size() << " things the roads name are not in the game:" << all;
}

// Stopped while the cut's second paragraph plays at the lighthouse, the game resumes at the pier
// and plays the cut from its first paragraph again.
TEST_F(ChapterPlayTest, ARunStoppedInChapterTwosCutPlaysItAgainFromItsFirstParagraph) {
  StartFromCheckpoint(1);
  ChapterPlay play = Script();
  ASSERT_TRUE(play.RunFromTheTitle()) << play.failedStep();
  ASSERT_TRUE(play.RunChapter2Opening(1)) << play.failedStep();
  ASSERT_EQ(Now()->m_CurrentPanel->name(), "M2_2_Lighthouse");
  Restart();
  engine::UiTestDriver input(world());
  ASSERT_TRUE(input.TapOn("Btn_Start"));
  auto chat = [] { return dynamic_cast<Window_Chat*>(WindowManager::Instance()->FindWindow(WindowName::Window_Chat)); };
  for (int i = 0; i < 600 && !(Window_Chat::isOpen && chat()); ++i) Step();
  ASSERT_TRUE(Window_Chat::isOpen && chat());
  EXPECT_EQ(chat()->m_ParagraphId, "2_001");
  ASSERT_TRUE(Now() && Now()->m_CurrentPanel);
  EXPECT_EQ(Now()->m_CurrentPanel->name(), "M2_1_Pier");
  auto* cut = Now()->gameObject()->FindChild("M2_StartCut")->GetComponent<M2StartOp>();
  EXPECT_EQ(cut->m_NowIndex, 0);
  EXPECT_FALSE(DataMgr::IsDo("2_ArriveHarbor"));
  EXPECT_FALSE(GameDataManager::HasMailByName("2_mail")) << "the cut's mail comes at its end only";
}

TEST_F(ChapterPlayTest, ARunStoppedHalfwayResumesAtThePanelEnteredLast) {
  StartGame();
  ChapterPlay play = Script();
  ASSERT_TRUE(play.RunUntilPanel("M1_2_Hall")) << play.failedStep();
  // The cup taken in the study leaves neither the table's close-up nor the table itself.
  auto expectCupGone = [this](const char* when) {
    ASSERT_TRUE(Now());
    for (const char* path : {"M1_1_Study/Pop/M1_TablePop/M1_TableCup", "M1_1_Study/Btn_Table/M1_TableCupOnTable"}) {
      engine::GameObject* cup = Now()->gameObject()->FindPath(path);
      ASSERT_TRUE(cup) << path;
      EXPECT_FALSE(cup->activeSelf()) << path << " " << when;
    }
  };
  ASSERT_TRUE(DataMgr::IsDo("1_TakeCup"));
  expectCupGone("after the take");
  Restart();
  engine::UiTestDriver input(world());
  ASSERT_TRUE(input.TapOn("Btn_Start"));
  for (int i = 0; i < 600 && !(Now() && Now()->m_CurrentPanel && Now()->m_CurrentPanel->IsOpen); ++i) Step();
  ASSERT_TRUE(Now() && Now()->m_CurrentPanel);
  EXPECT_EQ(Now()->m_CurrentPanel->name(), "M1_2_Hall");
  EXPECT_FALSE(root().m_SkipAnimMgr->gameObject()->activeSelf()) << "no film on a resume";
  EXPECT_TRUE(DataMgr::IsDo("First_M1"));
  EXPECT_TRUE(DataMgr::IsDo("1_CellarDoor") == false && DataMgr::IsDo("1_EnterStudy")) << "the keys of the road so far";
  EXPECT_TRUE(GameDataManager::GetSetttingData("M1_Guide1", false)) << "the tutorial's progress is kept";
  expectCupGone("after a restart");
}

}  // namespace
