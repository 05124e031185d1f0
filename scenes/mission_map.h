#pragma once
// Map markers of a chapter: each time the marker becomes active it shows the places the player
// knows (their key is done, or it is the place entered last, "ExitSceneName").
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/templates/references.h"

struct HideMapInfo {
  std::string m_PlaceName;
  engine::Ref<engine::GameObject> ActiveObjs;
  // May be none.
  engine::Ref<engine::GameObject> UnactiveObjs;
};

class MissionMap : public engine::Behaviour {
 public:
  void OnEnable() override;
  std::vector<HideMapInfo> m_Infos;
};

// Whether the place of that key is known.
bool MapPlaceKnown(const std::string& key);

// One object per key, shown exactly when the key's place is known.
class Mission1Map : public engine::Behaviour {
 public:
  void OnEnable() override;
  std::vector<std::string> m_PlaceName;
  std::vector<engine::Ref<engine::GameObject>> m_Objs;
};

class Mission2Map : public Mission1Map {};

QUORVAN_RECORD(HideMapInfo, FIELD(m_PlaceName), FIELD(ActiveObjs), FIELD(UnactiveObjs));
