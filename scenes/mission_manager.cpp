#include "scenes/mission_manager.h"

#include "foundation/game_manager.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "scenes/mission_base.h"
#include "ui/panel_base.h"
#include "ui/ui_root.h"

MissionManager* MissionManager::Instance() {
  if (!s_instance) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return nullptr;
    s_instance = gm->gameObject()->AddComponent<MissionManager>();
  }
  return s_instance.Get();
}

void MissionManager::Init() {
  if (UIRoot* root = UIRoot::Instance()) m_MissionParent = root->m_MissionPanel;
}

void MissionManager::StartMission(int missionID, bool isReView, float ShowBlackTime) {
  DataMgr::IsReView = isReView;
  if (isReView) DataMgr::SetNowChapter(missionID);
  Log::i("MissionManager", "StartMission chapter " + std::to_string(missionID) + " review " + Log::Text(isReView) +
                               " black " + DataMgr::FloatText(ShowBlackTime));
  GameDataManager::GetMissionDatas(missionID);
}

int MissionManager::GetNowChapter() {
  const int chapter = DataMgr::NowChapter();
  return chapter > 0 ? chapter : 0;
}

std::string MissionManager::LoadNowChapterAsset(const std::string& m_AssetName) {
  return "chapter" + std::to_string(GetNowChapter()) + "_" + m_AssetName;
}

MissionManagerEx* MissionManagerEx::Instance() {
  static MissionManagerEx instance;
  return &instance;
}

void MissionManagerEx::AddPanelDic(PanelBase* panelBase) {
  if (!panelBase) return;
  const std::string& name = panelBase->gameObject()->name();
  for (auto& [key, panel] : m_PanelDic)
    if (key == name) {
      panel = panelBase;
      return;
    }
  m_PanelDic.emplace_back(name, panelBase);
}

PanelBase* MissionManagerEx::GetPanelBase(const std::string& matchingStr) const {
  for (const auto& [key, panel] : m_PanelDic)
    if (key.find(matchingStr) != std::string::npos && panel) return panel.Get();
  return nullptr;
}

PanelBase* MissionManagerEx::GetFirstPanel() const {
  for (const auto& [key, panel] : m_PanelDic)
    if (panel) return panel.Get();
  return nullptr;
}

PanelBase* MissionManagerEx::GetPanel(const std::string& name) const {
  for (const auto& [key, panel] : m_PanelDic)
    if (key == name) return panel.Get();
  return nullptr;
}

QUORVAN_COMPONENT(MissionManager, engine::Behaviour);
