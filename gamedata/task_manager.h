#pragma once
// The analytics mission and level tables, each on its own persistent object.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "foundation/json_util.h"
#include "foundation/singleton.h"

struct StatisticsMissionInfo {
  int ID = 0;
  std::string name;
  std::string begin;  // comma-separated keys
  std::string finish;
};

class TaskData {
 public:
  std::vector<StatisticsMissionInfo> statisticsMission;
  void Init() {}
};

struct LevelInfo {
  int Level = 0;
  std::string KeyPoint;
};

class LevelData {
 public:
  std::vector<LevelInfo> analysisLevel;
  // Indexes the rows by KeyPoint (empty ones left out); raises on a repeated KeyPoint.
  void Init();
  const LevelInfo* GetLevelInfoByID(const std::string& condition) const;

 private:
  std::unordered_map<std::string, size_t> m_Dic;
};

QUORVAN_JSON_FIELDS(StatisticsMissionInfo, ID, name, begin, finish);
QUORVAN_JSON_FIELDS(TaskData, statisticsMission);
QUORVAN_JSON_FIELDS(LevelInfo, Level, KeyPoint);
QUORVAN_JSON_FIELDS(LevelData, analysisLevel);

class TaskManager : public engine::Behaviour {
 public:
  static TaskManager* Instance();
  // Loads "StatisticsMission" from gamedatas; raises when it is missing or malformed, which
  // stops start-up.
  void Init();
  const std::vector<StatisticsMissionInfo>& GetStatisticsMission() const;
  // Whether saving `begin` starts the mission: its last missing start key is being saved.
  bool isCompletedTask(const StatisticsMissionInfo& info, const std::string& begin) const;

 private:
  static inline StaticRef<TaskManager> m_Instance;
  std::shared_ptr<TaskData> m_TaskData;
};

class LevelManager : public engine::Behaviour {
 public:
  static LevelManager* Instance();
  // Loads and indexes "AnalysisLevel"; raises when it is missing, malformed or repeats a key.
  void Init();
  const LevelInfo* GetLevelInfoByID(const std::string& condition) const;

 private:
  static inline StaticRef<LevelManager> m_Instance;
  std::shared_ptr<LevelData> statisticsLevelData;
};
