/*
 * Each time a map marker object is enabled, it works out from the stored chapter state which
 * places count as known and switches the matching objects on or off. No result is kept between
 * enables, so a place learned while the map is hidden shows at the next enable.
 */
#include "scenes/mission_map.h"

#include "foundation/log.h"
#include "gamedata/data_mgr.h"

bool MapPlaceKnown(const std::string& key) { return DataMgr::IsDo(key) || key == DataMgr::ExitSceneName(); }

void MissionMap::OnEnable() {
  for (const auto& info : m_Infos) {
    const bool known = MapPlaceKnown(info.m_PlaceName);
    if (engine::GameObject* on = info.ActiveObjs.Get()) on->SetActive(known);
    if (engine::GameObject* off = info.UnactiveObjs.Get()) off->SetActive(!known);
  }
}

void Mission1Map::OnEnable() {
  const std::string exitScene = DataMgr::ExitSceneName();
  for (size_t i = 0; i < m_PlaceName.size(); ++i) {
    Log::i(exitScene + "比较" + m_PlaceName[i]);
    // Keys and objects pair by index: with three keys and two objects, the third key is logged and
    // the loop ends there.
    if (i >= m_Objs.size()) break;
    if (engine::GameObject* go = m_Objs[i].Get())
      go->SetActive(DataMgr::IsDo(m_PlaceName[i]) || m_PlaceName[i] == exitScene);
  }
}

QUORVAN_COMPONENT(MissionMap, engine::Behaviour, FIELD(m_Infos));
QUORVAN_COMPONENT(Mission1Map, engine::Behaviour, FIELD(m_PlaceName), FIELD(m_Objs));
QUORVAN_COMPONENT(Mission2Map, Mission1Map);
