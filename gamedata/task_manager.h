#pragma once
// The analytics mission and level tables, each on its own persistent object.
#include "engine/engine.h"

class TaskManager : public engine::Behaviour {
 public:
  static TaskManager* Instance();
  void Init();

 private:
  static inline engine::Ref<TaskManager> m_Instance;
};

class LevelManager : public engine::Behaviour {
 public:
  static LevelManager* Instance();
  void Init();

 private:
  static inline engine::Ref<LevelManager> m_Instance;
};
