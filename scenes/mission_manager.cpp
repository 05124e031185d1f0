#include "scenes/mission_manager.h"

#include "foundation/game_manager.h"

MissionManager* MissionManager::Instance() {
  if (!s_instance) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return nullptr;
    s_instance = gm->gameObject()->AddComponent<MissionManager>();
  }
  return s_instance.Get();
}

void MissionManager::Init() {}

QUORVAN_COMPONENT(MissionManager, engine::Behaviour);
