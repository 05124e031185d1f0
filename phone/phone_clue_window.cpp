#include "phone/phone_clue_window.h"

#include <algorithm>

#include "foundation/log.h"
#include "gamedata/config_table.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"

void PhoneClueWindow::Init(Window_Phone* /*phone*/) {
  s_instance = this;
  m_ClueList.clear();
  if (const auto* clues = GameDataManager::GetArcClues())
    for (const auto& [id, state] : *clues) AddClues(id, false);
}

ClueInfo* PhoneClueWindow::AddClues(const std::string& id, bool IsSave) {
  for (ClueInfo* clue : m_ClueList)
    if (clue && clue->ID == id) return clue;
  ClueInfo* clue = GameDataManager::GetClueInfo(id);
  if (!clue) {
    Log::e("PhoneClueWindow: 没有线索 " + id);
    return nullptr;
  }
  clue->m_Sprite = ConfigTables::LoadChapterSprite(clue->PicName);
  m_ClueList.push_back(clue);
  if (IsSave) GameDataManager::SaveClue(id, 0);
  const int chapter = DataMgr::NowChapter();
  if (static_cast<int>(m_ClueList.size()) == GameDataManager::GetCurrentMaxClues(chapter))
    DataMgr::SaveDo("GetMission" + std::to_string(chapter) + "AllClue");
  return clue;
}

bool PhoneClueWindow::CheckNew() const {
  const auto* clues = GameDataManager::GetArcClues();
  const auto* inferences = GameDataManager::GetArcInference();
  auto unread = [](const auto* states) {
    return states && std::any_of(states->begin(), states->end(), [](const auto& e) { return e.second != 1; });
  };
  return unread(clues) || unread(inferences);
}

void PhoneClueWindow::ClearData() { m_ClueList.clear(); }

QUORVAN_COMPONENT(PhoneClueWindow, engine::Behaviour);
