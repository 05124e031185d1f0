#pragma once
// Events of controls and data: persistent calls set in templates, reaching registered methods
// with one optional fixed argument, and listeners added at run time (dropped with their
// owner). Templates write the calls as
//   [{"target": {"ref": "Pop/DrawerPop", "type": "PopBase"}, "method": "Btn_Open", "arg": 3}]
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/templates/references.h"

namespace engine {

// One call set in data. The target is a component, or an object for the object's own
// methods ("SetActive" with a bool).
struct PersistentCall {
  Ref<Object> target;
  std::string methodName;
  const MethodInfo* method = nullptr;  // null for the object's own methods
  ArgKind argKind = ArgKind::None;
  MethodArg arg;          // the fixed argument (never an object pointer)
  Ref<Object> objectArg;  // the fixed argument of object methods

  // Calls the method on the target, when the target still lives.
  void Invoke() const;
  // Builds a call to a registered method of a component (null method: logged, refused).
  static bool Make(Component* target, std::string_view method, PersistentCall& out, MethodArg arg = {});
};

// Reads and copies the persistent calls of any event.
struct PersistentCallCodec {
  static bool Read(std::vector<PersistentCall>& out, const Json& v, ReadContext& ctx);
  static void Copy(const std::vector<PersistentCall>& src, std::vector<PersistentCall>& dst, RemapContext& remap);
};

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = typename Signal<Args...>::Id;

  Id AddListener(Listener fn) { return listeners_.Add(std::move(fn)); }
  // Dropped, not called, once `owner` is destroyed.
  Id AddListener(Ref<Object> owner, Listener fn) { return listeners_.Add(owner, std::move(fn)); }
  void RemoveListener(Id id) { listeners_.Remove(id); }
  // Removes the run-time listeners; the persistent calls stay.
  void RemoveAllListeners() { listeners_.Clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.Count()); }

  int GetPersistentEventCount() const { return static_cast<int>(persistent_.size()); }
  const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }
  std::vector<PersistentCall>& persistentCalls() { return persistent_; }
  void AddPersistentCall(PersistentCall call) { persistent_.push_back(std::move(call)); }

  // Persistent calls first (with their own fixed arguments), then the listeners.
  void Invoke(Args... args) {
    const auto calls = persistent_;  // a call may change the list
    for (const auto& c : calls) c.Invoke();
    listeners_.Invoke(args...);
  }

 private:
  std::vector<PersistentCall> persistent_;
  Signal<Args...> listeners_;
};

template <class... Args>
struct FieldCodec<Event<Args...>> {
  static bool Read(Event<Args...>& out, const Json& v, ReadContext& ctx) {
    return PersistentCallCodec::Read(out.persistentCalls(), v, ctx);
  }
  // Run-time listeners are not copied.
  static void Copy(const Event<Args...>& src, Event<Args...>& dst, RemapContext& remap) {
    PersistentCallCodec::Copy(src.persistentCalls(), dst.persistentCalls(), remap);
  }
};

}  // namespace engine
