/*
 * Answers two questions from the analytics tables: whether saving a key starts a mission, and
 * which level row belongs to a key point. Each manager is reached through Instance, which makes
 * its object when there is none, and needs Init before lookups find anything; until then the
 * mission list is empty and level lookups give null. The mission check only reads progress through
 * DataMgr and records nothing.
 */
#include "gamedata/task_manager.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/asset_bundle_manager.h"
#include "gamedata/config_table.h"
#include "foundation/log.h"
#include "foundation/singleton.h"
#include "gamedata/data_mgr.h"

namespace {
// Keeps empty pieces and spaces: "a,,b" gives "a", "" and "b", and an empty text gives one empty
// piece, so the result has at least one element.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}
}  // namespace

// ---- tables -------------------------------------------------------------------------------
void LevelData::Init() {
  m_Dic.clear();
  for (size_t i = 0; i < analysisLevel.size(); ++i) {
    const std::string& key = analysisLevel[i].KeyPoint;
    if (key.empty()) continue;
    // The index holds row positions, so analysisLevel must not be reordered or shortened after
    // Init.
    if (!m_Dic.emplace(key, i).second) {
      Log::e(Log::FaultLine("AnalysisLevel", "", "", "the KeyPoint " + key + " is listed twice"));
      throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
    }
  }
}

const LevelInfo* LevelData::GetLevelInfoByID(const std::string& condition) const {
  auto it = m_Dic.find(condition);
  return it == m_Dic.end() ? nullptr : &analysisLevel[it->second];
}

// ---- TaskManager --------------------------------------------------------------------------
TaskManager* TaskManager::Instance() {
  if (!m_Instance) m_Instance = quorvan::singleton_kit::MakeOnOwnObject<TaskManager>("TaskManager");
  if (!m_Instance) Log::w(" TaskManager is NUll");
  return m_Instance.Get();
}

void TaskManager::Init() { m_TaskData = ConfigTables::LoadRequired<TaskData>("StatisticsMission"); }

const std::vector<StatisticsMissionInfo>& TaskManager::GetStatisticsMission() const {
  // Static, so that the reference returned without a table stays valid.
  static const std::vector<StatisticsMissionInfo> none;
  return m_TaskData ? m_TaskData->statisticsMission : none;
}

// With begin "A,B", saving B starts the mission if A is done and B is not yet in the analysis
// record; saving A while B is still open does not. Ask before the key is recorded there, or the
// answer is false.
bool TaskManager::isCompletedTask(const StatisticsMissionInfo& info, const std::string& begin) const {
  const auto parts = Split(info.begin, ',');
  if (parts.size() == 1) return parts[0] == begin && !DataMgr::IsDoAnalysis(begin);
  bool found = false;
  for (const auto& part : parts) {
    if (part == begin) {
      if (DataMgr::IsDoAnalysis(begin)) return false;
      found = true;
    } else if (!DataMgr::IsDo(part)) {
      return false;
    }
  }
  // Still false when every listed key is done but the saved one is not among them.
  return found;
}

// ---- LevelManager -------------------------------------------------------------------------
LevelManager* LevelManager::Instance() {
  if (!m_Instance) m_Instance = quorvan::singleton_kit::MakeOnOwnObject<LevelManager>("LevelManager");
  if (!m_Instance) Log::w(" LevelManager is NUll");
  return m_Instance.Get();
}

void LevelManager::Init() {
  auto table = ConfigTables::LoadRequired<LevelData>("AnalysisLevel");
  // Indexed before it replaces the current table, so a repeated key raises with the old table
  // still in place.
  table->Init();
  statisticsLevelData = std::move(table);
}

const LevelInfo* LevelManager::GetLevelInfoByID(const std::string& condition) const {
  return statisticsLevelData ? statisticsLevelData->GetLevelInfoByID(condition) : nullptr;
}

QUORVAN_COMPONENT(TaskManager, engine::Behaviour);
QUORVAN_COMPONENT(LevelManager, engine::Behaviour);
