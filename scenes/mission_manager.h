#pragma once
// The chapter manager.
#include "engine/engine.h"

class MissionManager : public engine::Behaviour {
 public:
  // Added to the game manager's object on first use.
  static MissionManager* Instance();
  void Init();

 private:
  static inline engine::Ref<MissionManager> s_instance;
};
