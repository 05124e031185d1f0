// The analytics mission and level tables and the hook that reads them.
#include <gtest/gtest.h>

#include "gamedata/task_manager.h"
#include "platform/analytics/game_analysis.h"
#include "tests/gamedata/save_fixture.h"

namespace gamedata_testing {
namespace {

using engine::LogLevel;

// Saving "B" touches all three rows: it can start rows 0 and 2, which list it at opposite ends of
// "begin", and it finishes row 1.
const char* kMissions = R"({"statisticsMission":[
  {"ID":1,"name":"two keys","begin":"A,B","finish":"F"},
  {"ID":2,"name":"one key","begin":"S","finish":"B"},
  {"ID":3,"name":"key first","begin":"B,A","finish":""}]})";
// "F" is also the finish key of mission row 0, so a single save of it has both a mission and a
// level to report. The empty KeyPoint sits between two usable rows, so the load has to get past
// it.
const char* kLevels =
    R"({"analysisLevel":[{"Level":2,"KeyPoint":"L2"},{"Level":9,"KeyPoint":""},{"Level":3,"KeyPoint":"F"}]})";

// Most tests go through Start, then either ask the managers directly or save keys with
// DataMgr::SaveDo and read the outcome from the log, the settings and the analytics archive.
class TaskLevelTest : public TablesFixture {
 protected:
  void SetUp() override {
    TablesFixture::SetUp();
    SetEditor(true);
  }
  // The tables must be in place before the two managers' Init calls, which read them and throw on
  // a missing one. GetMissionDatas is called for its effect and its result is dropped.
  void Start(const std::map<std::string, std::string>& tables) {
    LoadTables(tables);
    GameDataManager::Init();
    GameDataManager::GetMissionDatas(1);
    TaskManager::Instance()->Init();
    LevelManager::Instance()->Init();
  }
  const StatisticsMissionInfo& Row(int i) { return TaskManager::Instance()->GetStatisticsMission().at(i); }
};

TEST_F(TaskLevelTest, TablesLoadInOrderAndLevelsIndexByKeyPoint) {
  Start({{"StatisticsMission", kMissions}, {"AnalysisLevel", kLevels}});
  const auto& rows = TaskManager::Instance()->GetStatisticsMission();
  // A fatal check, so a short list ends the test here instead of being indexed past its end below.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "two keys");
  EXPECT_EQ(rows[1].begin, "S");
  EXPECT_EQ(rows[2].ID, 3);
  ASSERT_TRUE(LevelManager::Instance()->GetLevelInfoByID("L2"));
  EXPECT_EQ(LevelManager::Instance()->GetLevelInfoByID("L2")->Level, 2);
  EXPECT_EQ(LevelManager::Instance()->GetLevelInfoByID(""), nullptr) << "a row with an empty KeyPoint reaches no level";
  EXPECT_EQ(LevelManager::Instance()->GetLevelInfoByID("none"), nullptr);
}

TEST_F(TaskLevelTest, BeginRules) {
  Start({{"StatisticsMission", kMissions}, {"AnalysisLevel", kLevels}});
  auto* tasks = TaskManager::Instance();
  // "row" counts from zero in kMissions and "key" is the one being saved. Take row 0, "A,B", with
  // key B: if A is done the mission starts, if A is not done it waits, and if B was already
  // reported it does not start again.
  struct Case {
    const char* what;
    std::vector<std::string> done;      // chapter done flags
    std::vector<std::string> reported;  // analytics flags
    int row;
    std::string key;
    bool starts;
  } cases[] = {
      {"last key saved while the other is done", {"A"}, {}, 0, "B", true},
      {"last key saved while the other is not done", {}, {}, 0, "B", false},
      {"key already reported", {"A"}, {"B"}, 0, "B", false},
      {"the other key saved", {"B"}, {}, 0, "A", true},
      {"a key the mission does not list", {"A", "B"}, {}, 0, "C", false},
      {"single key, first time", {}, {}, 1, "S", true},
      {"single key, reported", {}, {"S"}, 1, "S", false},
      {"single key, another key", {}, {}, 1, "T", false},
      {"key listed first, later one not done", {}, {}, 2, "B", false},
      {"key listed first, later one done", {"A"}, {}, 2, "B", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one set of managers, so both stores are emptied first. A left done by the
    // first case would make the second one start.
    GameDataManager::ClearMissionDatas(1);
    GameDataManager::AnalysisData()->Clear(true);
    // Flags go straight into the stores, because DataMgr::SaveDo would also run the reporting
    // hook.
    for (const auto& k : c.done) GameDataManager::m_ArcMissionData->SaveData(k, "1");
    for (const auto& k : c.reported) GameDataManager::AnalysisData()->SaveData(k, "1");
    EXPECT_EQ(tasks->isCompletedTask(Row(c.row), c.key), c.starts);
  }
}

TEST_F(TaskLevelTest, HookReportsOnceAndMarksTheKey) {
  Start({{"StatisticsMission", kMissions}, {"AnalysisLevel", kLevels}});
  DataMgr::SaveDo("A");
  // Opened after A is saved, so only messages caused by B are seen.
  engine::LogCapture log;
  // B finishes "one key" and, with A done, starts "two keys".
  DataMgr::SaveDo("B");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "开始任务:two keys"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "结束任务:one key"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "保存分析存档"));
  EXPECT_TRUE(DataMgr::IsDoAnalysis("B"));
  // The whole archive is compared, which also shows that A, starting nothing while B was not done,
  // left no mark.
  EXPECT_EQ(Raw("TQ_Analysis"), R"({"data":{"B":{"Value":"1"}}})") << "marked once";

  log.Clear();
  DataMgr::SaveDo("B");
  // Both the start and the finish message contain this word, so one check rules out either.
  EXPECT_FALSE(log.Contains(LogLevel::Info, "任务"));
  EXPECT_FALSE(log.Contains(LogLevel::Info, "保存分析存档"));

  // A level key reports; a key in no table reports nothing and is not marked.
  DataMgr::SaveDo("L2");
  EXPECT_EQ(engine::Settings::GetInt("talkingdatalevel", 0), 2);
  EXPECT_TRUE(DataMgr::IsDoAnalysis("L2"));
  DataMgr::SaveDo("nothing");
  EXPECT_FALSE(DataMgr::IsDoAnalysis("nothing"));
  // "F" finishes a mission and reaches a level: both reported, one mark.
  log.Clear();
  DataMgr::SaveDo("F");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "结束任务:two keys"));
  EXPECT_EQ(engine::Settings::GetInt("talkingdatalevel", 0), 3);
  EXPECT_EQ(log.Texts(LogLevel::Info).size() > 0, true);
  size_t marks = 0;
  // Each comparison adds 0 or 1, counting the lines that are exactly the archive message.
  for (const auto& t : log.Texts(LogLevel::Info)) marks += t == "保存分析存档";
  EXPECT_EQ(marks, 1u);
}

TEST_F(TaskLevelTest, MissingMalformedOrRepeatingTablesStopStartUp) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> tables;
    bool taskThrows, levelThrows;
  } cases[] = {
      {"no missions", {{"AnalysisLevel", kLevels}}, true, false},
      {"no levels", {{"StatisticsMission", kMissions}}, false, true},
      {"missions not JSON", {{"StatisticsMission", "not json"}, {"AnalysisLevel", kLevels}}, true, false},
      {"repeated KeyPoint",
       {{"StatisticsMission", kMissions},
        {"AnalysisLevel", R"({"analysisLevel":[{"Level":1,"KeyPoint":"K"},{"Level":2,"KeyPoint":"K"}]})"}},
       false,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its set to replace the one before: an AnalysisLevel kept from "no missions"
    // would let the levels load in "no levels".
    LoadTables(c.tables);
    engine::LogCapture log;
    // Start is not used here, since a throw from the first manager would keep the second from
    // being tried. Each must fail on its own table alone.
    if (c.taskThrows) EXPECT_ANY_THROW(TaskManager::Instance()->Init());
    else EXPECT_NO_THROW(TaskManager::Instance()->Init());
    if (c.levelThrows) EXPECT_ANY_THROW(LevelManager::Instance()->Init());
    else EXPECT_NO_THROW(LevelManager::Instance()->Init());
    EXPECT_EQ(log.Count(LogLevel::Error) > 0, c.taskThrows || c.levelThrows);
  }
}

TEST_F(TaskLevelTest, ManagersLiveOnTheirOwnPersistentObjects) {
  // Neither Start nor Init has run, so Instance() by itself has to provide the manager and its
  // object.
  auto* tasks = TaskManager::Instance();
  ASSERT_NE(tasks, nullptr);
  EXPECT_EQ(tasks->gameObject()->name(), "TaskManager");
  EXPECT_EQ(TaskManager::Instance(), tasks);
  EXPECT_EQ(LevelManager::Instance()->gameObject()->name(), "LevelManager");
}

}  // namespace
}  // namespace gamedata_testing
