#pragma once
// The top-level controller: its creation starts the game.
#include "engine/engine.h"
#include "foundation/singleton.h"

class GameManager : public MonoSingleton<GameManager> {
 public:
  // The one game manager, set when its object is created (the base's Instance is not used).
  static GameManager* Instance() { return s_instance.Get(); }

  void Awake() override;

  int initCount = 0;

 private:
  static inline engine::Ref<GameManager> s_instance;
};
