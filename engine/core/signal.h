#pragma once
// Listeners with owners: a listener whose owner is gone is dropped instead of called.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/guard.h"
#include "engine/core/object.h"

namespace engine {

template <class... Args>
class Signal {
 public:
  using Id = uint64_t;

  // An unowned listener lives until removed.
  Id Add(std::function<void(Args...)> fn) { return Push(nullptr, false, std::move(fn)); }
  Id Add(Ref<Object> owner, std::function<void(Args...)> fn) { return Push(owner, true, std::move(fn)); }
  void Remove(Id id) {
    for (auto& l : listeners_)
      if (l.id == id) l.fn = nullptr;
    Prune();
  }
  void RemoveOwner(const Object* owner) {
    for (auto& l : listeners_)
      if (l.owned && l.owner.Get() == owner) l.fn = nullptr;
    Prune();
  }
  void Clear() {
    for (auto& l : listeners_) l.fn = nullptr;
    Prune();
  }
  size_t Count() const {
    size_t n = 0;
    for (const auto& l : listeners_) n += Live(l) ? 1 : 0;
    return n;
  }

  // Calls listeners in the order they were added; ones added meanwhile wait for the next call.
  void Invoke(Args... args) {
    const size_t n = listeners_.size();
    ++depth_;
    for (size_t i = 0; i < n; ++i) {
      if (!Live(listeners_[i])) continue;
      // Listeners may be added meanwhile (the vector grows): run from a stable copy.
      const Listener& l = listeners_[i];
      auto fn = l.fn;
      Guard("a signal listener", l.owned ? l.owner.Get() : nullptr, [&] { fn(args...); });
    }
    --depth_;
    Prune();
  }
  // Listeners held, dead ones included until the next change (tests read it).
  size_t Held() const { return listeners_.size(); }

 private:
  struct Listener {
    Id id;
    Ref<Object> owner;
    bool owned;
    std::function<void(Args...)> fn;
  };
  static bool Live(const Listener& l) { return l.fn && (!l.owned || l.owner); }
  // Drops removed listeners and those whose owner died; never while listeners run.
  void Prune() {
    if (depth_ == 0) std::erase_if(listeners_, [](const Listener& l) { return !Live(l); });
  }
  Id Push(Ref<Object> owner, bool owned, std::function<void(Args...)> fn) {
    if (!fn) return 0;
    Prune();  // a signal that never fires must not gather the listeners of dead owners
    listeners_.push_back({++nextId_, owner, owned, std::move(fn)});
    return nextId_;
  }

  std::vector<Listener> listeners_;
  Id nextId_ = 0;
  int depth_ = 0;
};

}  // namespace engine
