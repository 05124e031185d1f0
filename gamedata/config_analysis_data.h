#pragma once
// The analytics tables: statistics missions ("StatisticsMission") and levels ("AnalysisLevel").
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_util.h"
#include "gamedata/config_table.h"

struct StatisticsMissionInfo {
  int ID = 0;
  std::string name;    // the mission name reported
  std::string begin;   // comma-separated keys
  std::string finish;  // one key
};
QUORVAN_JSON_FIELDS(StatisticsMissionInfo, ID, name, begin, finish);

struct TaskData {
  static constexpr const char* AssetName = "StatisticsMission";
  std::vector<StatisticsMissionInfo> statisticsMission;
  void Init() {}
};
QUORVAN_JSON_FIELDS(TaskData, statisticsMission);

struct LevelInfo {
  int Level = 0;
  std::string KeyPoint;
};
QUORVAN_JSON_FIELDS(LevelInfo, Level, KeyPoint);

// Keyed by KeyPoint; empty ones are left out.
struct LevelData {
  static constexpr const char* AssetName = "AnalysisLevel";
  std::vector<LevelInfo> analysisLevel;
  TableIndex m_Dic;

  // A new index from the rows; throws ConfigTableError (logged) on a repeated KeyPoint.
  void Init();
  const LevelInfo* GetLevelInfoByID(std::string_view condition) const;
};
QUORVAN_JSON_FIELDS(LevelData, analysisLevel);
