#include "gamedata/task_manager.h"

#include <random>

namespace {
template <class T>
T* MakeOnOwnObject(const char* name) {
  if (!engine::World::Current()) return nullptr;
  std::string objectName = name;
  if (engine::GameObject::Find(objectName)) {
    static std::mt19937 rng{std::random_device{}()};
    objectName += std::to_string(std::uniform_int_distribution<int>(0, 999)(rng));
  }
  auto* go = engine::GameObject::Create(objectName);
  engine::DontDestroyOnLoad(go);
  return go->AddComponent<T>();
}
}  // namespace

TaskManager* TaskManager::Instance() {
  if (!m_Instance) m_Instance = MakeOnOwnObject<TaskManager>("TaskManager");
  return m_Instance.Get();
}

void TaskManager::Init() {}

LevelManager* LevelManager::Instance() {
  if (!m_Instance) m_Instance = MakeOnOwnObject<LevelManager>("LevelManager");
  return m_Instance.Get();
}

void LevelManager::Init() {}

QUORVAN_COMPONENT(TaskManager, engine::Behaviour);
QUORVAN_COMPONENT(LevelManager, engine::Behaviour);
