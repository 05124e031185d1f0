/*
 * Runs actions after a wait or on the next frame, and keeps named routines that can be replaced or
 * stopped. Two components offer this, one on an object of its own and one on the game manager's
 * object. Both pass their work to the shared helpers in quorvan::delay, each with its own map from
 * name to handle. Routines started through DelayStart or NextFrame are not in that map, so the
 * removal methods do not reach them.
 */
#include "foundation/delay_call_action.h"

#include "foundation/game_links.h"
#include "foundation/log.h"

namespace quorvan::delay {

namespace {
// Calling an empty std::function throws, so an empty action is logged and dropped instead.
void Call(const std::function<void()>& action) {
  if (!action) {
    Log::Fault(FaultKind::Program, "DelayCallAction", "the delayed action is empty");
    return;
  }
  action();
}
}  // namespace

// `action` is taken by value so that the coroutine's own frame holds it during the wait; a
// reference could outlive the caller's object.
engine::Routine WaitThenCall(float seconds, std::function<void()> action) {
  co_await engine::WaitSeconds(seconds);
  Call(action);
}

engine::Routine FrameThenCall(std::function<void()> action) {
  co_await engine::NextFrame();
  Call(action);
}

// A name stands for one routine at most: the earlier one is stopped first. Nothing here erases the
// entry when a routine ends by itself, so it stays until the name is removed or added again.
void AddNamed(engine::Behaviour& runner, std::map<std::string, engine::RoutineHandle>& record, const std::string& name,
              engine::Routine routine) {
  RemoveNamed(runner, record, name);
  // An empty entry while the first step runs: a step that re-adds or removes the name
  // replaces or erases it, and then this routine is the one that must stop.
  record[name] = {};
  engine::RoutineHandle h = runner.StartCoroutine(name, std::move(routine));
  // Looked up afresh because the first step may have changed the map. Id 0 means the placeholder
  // is still there and takes the handle; a missing entry or another id means the step removed or
  // replaced the name.
  auto it = record.find(name);
  if (it != record.end() && it->second.id() == 0) it->second = h;
  else runner.StopCoroutine(h);
}

void RemoveNamed(engine::Behaviour& runner, std::map<std::string, engine::RoutineHandle>& record,
                 const std::string& name) {
  auto it = record.find(name);
  if (it == record.end()) return;
  runner.StopCoroutine(it->second);
  record.erase(it);
}

}  // namespace quorvan::delay

namespace Q_SDK {

// Creates the object on first use and keeps it across scene loads. Null when there is no current
// world, so callers must check.
DelayCallAction* DelayCallAction::Instance() {
  if (!s_instance) {
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    auto* go = engine::GameObject::Create("[DelayCallAction]");
    engine::DontDestroyOnLoad(go);
    s_instance = go->AddComponent<DelayCallAction>();
  }
  return s_instance.Get();
}

void DelayCallAction::Create() { Instance(); }

void DelayCallAction::DelayStart(float seconds, std::function<void()> action) {
  StartCoroutine(quorvan::delay::WaitThenCall(seconds, std::move(action)));
}

// Only builds the routine; the caller has to start it, unlike with DelayStart.
engine::Routine DelayCallAction::DelayFloat(float seconds, std::function<void()> action) {
  return quorvan::delay::WaitThenCall(seconds, std::move(action));
}

void DelayCallAction::NextFrame(std::function<void()> action) {
  StartCoroutine(quorvan::delay::FrameThenCall(std::move(action)));
}

engine::Routine DelayCallAction::Delay(std::function<void()> action) {
  return quorvan::delay::FrameThenCall(std::move(action));
}

void DelayCallAction::AddCoroutine(const std::string& name, engine::Routine routine) {
  quorvan::delay::AddNamed(*this, m_Coroutines, name, std::move(routine));
}

void DelayCallAction::RemoveCoroutine(const std::string& name) {
  quorvan::delay::RemoveNamed(*this, m_Coroutines, name);
}

void DelayCallAction::RemoveAllCoroutine() {
  for (auto& [name, handle] : m_Coroutines) StopCoroutine(handle);
  m_Coroutines.clear();
}

}  // namespace Q_SDK

CoroutineManager* CoroutineManager::Instance() {
  if (!m_Instance) {
    engine::GameObject* holder = GameLinks::ManagerObject();
    if (!holder) {
      Log::Fault(FaultKind::Program, "CoroutineManager", "no game manager to run on");
      return nullptr;
    }
    m_Instance = holder->AddComponent<CoroutineManager>();
  }
  return m_Instance.Get();
}

void CoroutineManager::AddCoroutine(const std::string& name, engine::Routine routine) {
  quorvan::delay::AddNamed(*this, m_Coroutines, name, std::move(routine));
}

void CoroutineManager::RemoveCoroutine(const std::string& name) {
  quorvan::delay::RemoveNamed(*this, m_Coroutines, name);
}

void CoroutineManager::DelayStart(int frames, std::function<void()> action) {
  StartCoroutine(Delay(frames, std::move(action)));
}

void CoroutineManager::DelayStart(float seconds, std::function<void()> action) {
  StartCoroutine(Delay(seconds, std::move(action)));
}

// The unnamed int only selects this overload; the wait is one NextFrame whatever its value.
engine::Routine CoroutineManager::Delay(int, std::function<void()> action) {
  return quorvan::delay::FrameThenCall(std::move(action));
}

engine::Routine CoroutineManager::Delay(float seconds, std::function<void()> action) {
  return quorvan::delay::WaitThenCall(seconds, std::move(action));
}

QUORVAN_COMPONENT(Q_SDK::DelayCallAction, engine::Behaviour);
QUORVAN_COMPONENT(CoroutineManager, engine::Behaviour);
