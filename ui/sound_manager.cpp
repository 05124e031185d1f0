#include "ui/sound_manager.h"

#include "foundation/game_manager.h"

SoundManager* SoundManager::Instance() {
  if (!s_instance) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return nullptr;
    s_instance = gm->gameObject()->AddComponent<SoundManager>();
  }
  return s_instance.Get();
}

void SoundManager::Init() {}

QUORVAN_COMPONENT(SoundManager, engine::Behaviour);
