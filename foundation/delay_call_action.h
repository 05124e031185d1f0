#pragma once
// The two runners of delayed calls and named timed routines.
#include <functional>
#include <map>
#include <string>

#include "engine/engine.h"
#include "foundation/singleton.h"

namespace Q_SDK {

// The shared runner, on its own persistent object "[DelayCallAction]".
class DelayCallAction : public engine::Behaviour {
 public:
  static DelayCallAction* Instance();
  // Only makes sure the runner exists.
  static void Create();

  // Calls `action` once after `seconds` of scaled game time (never inside this call).
  void DelayStart(float seconds, std::function<void()> action);
  void DelayAction(float seconds, std::function<void()> action) { DelayStart(seconds, std::move(action)); }
  // The waiting routine, not started.
  engine::Routine DelayFloat(float seconds, std::function<void()> action);
  void NextFrame(std::function<void()> action);
  engine::Routine Delay(std::function<void()> action);

  // Stops the routine recorded under `name`, starts `routine` and records it under `name`.
  void AddCoroutine(const std::string& name, engine::Routine routine);
  void RemoveCoroutine(const std::string& name);
  // Stops every named routine; unnamed delayed calls go on.
  void RemoveAllCoroutine();

  std::map<std::string, engine::RoutineHandle> m_Coroutines;

 private:
  static inline StaticRef<DelayCallAction> s_instance;
};

}  // namespace Q_SDK

// The second runner, on the game manager's object.
class CoroutineManager : public engine::Behaviour {
 public:
  static CoroutineManager* Instance();

  void AddCoroutine(const std::string& name, engine::Routine routine);
  void RemoveCoroutine(const std::string& name);
  // One frame, whatever the count (every caller passes 1).
  void DelayStart(int frames, std::function<void()> action);
  void DelayStart(float seconds, std::function<void()> action);
  engine::Routine Delay(int frames, std::function<void()> action);
  engine::Routine Delay(float seconds, std::function<void()> action);

  std::map<std::string, engine::RoutineHandle> m_Coroutines;

 private:
  static inline StaticRef<CoroutineManager> m_Instance;
};

namespace quorvan::delay {
// The routines both runners share.
engine::Routine WaitThenCall(float seconds, std::function<void()> action);
engine::Routine FrameThenCall(std::function<void()> action);
void AddNamed(engine::Behaviour& runner, std::map<std::string, engine::RoutineHandle>& record, const std::string& name,
              engine::Routine routine);
void RemoveNamed(engine::Behaviour& runner, std::map<std::string, engine::RoutineHandle>& record,
                 const std::string& name);
}  // namespace quorvan::delay
