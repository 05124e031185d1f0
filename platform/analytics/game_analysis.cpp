#include "platform/analytics/game_analysis.h"

#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/task_manager.h"
#include "platform/ads/show_ad_manager.h"

void GameAnalysis::SaveData(const std::string& key) {
  if (!DataMgr::IsDoAnalysis(key)) {
    bool begun = false, completed = false, levelled = false;
    if (engine::World::Current()) {
      if (TaskManager* tasks = TaskManager::Instance()) {
        for (const auto& row : tasks->GetStatisticsMission()) {
          if (tasks->isCompletedTask(row, key)) {
            Log::i("GameAnalysis: mission begun: " + row.name);
            begun = true;
          }
          if (row.finish == key) {
            Log::i("GameAnalysis: mission completed: " + row.name);
            completed = true;
          }
        }
      }
      if (LevelManager* levels = LevelManager::Instance()) {
        if (const LevelInfo* level = levels->GetLevelInfoByID(key)) {
          Log::i("GameAnalysis: player level " + std::to_string(level->Level));
          levelled = true;
        }
      }
    }
    Log::i("GameAnalysis: key " + key + " begun=" + Log::Text(begun) + " completed=" + Log::Text(completed) +
           " level=" + Log::Text(levelled));
    if (begun || completed || levelled) {
      DataMgr::SaveDoAnalysis(key);
      Log::i("保存分析存档");
    }
  }
  if (engine::World::Current()) {
    if (ShowAdManager* ads = ShowAdManager::Instance()) ads->ShowAd(key);
  }
}

void GameAnalysis::OnUse(const std::string&, int) { Log::i("====== 记录消耗点 ======"); }

void GameAnalysis::VideoGetGold() { Log::i("GameAnalysis: event 看广告得得金币 {\"看广告得金币\": 1}"); }
