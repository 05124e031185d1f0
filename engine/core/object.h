#pragma once
// Base of everything the world owns, and the generation-checked handle that outlives it.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
// Slots of live objects. Main thread only; a handle copies two integers and so may
// travel to another thread, but it is only read on the main thread.
uint32_t AcquireSlot(Object* object, uint32_t* generation);
void ReleaseSlot(uint32_t slot);
Object* LookupSlot(uint32_t slot, uint32_t generation);
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique for the process run, never reused.
  uint64_t GetInstanceID() const { return instanceId_; }
  // True while the object is being destroyed (its OnDisable and OnDestroy run).
  bool IsDestroying() const { return destroying_; }

  virtual const std::string& name() const = 0;

 private:
  template <class T>
  friend class Ref;
  friend class World;
  friend class GameObject;
  uint32_t slot_;
  uint32_t generation_;
  uint64_t instanceId_;
  bool destroying_ = false;
};

// A handle to an object of the world; reads as null once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {
    if (object) {
      const Object* base = object;
      slot_ = base->slot_;
      generation_ = base->generation_;
    }
  }
  template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(detail::LookupSlot(slot_, generation_));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  // Two handles are equal when they were made from the same object, alive or not, so
  // equality agrees with the hash and a container keyed by handles survives a death.
  // A dead handle still equals null and reads null.
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return Key() == o.Key();
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  // A raw pointer names a live object (or none).
  bool operator==(const T* p) const {
    if (!p) return Get() == nullptr;
    const Object* base = p;
    return slot_ == base->slot_ && generation_ == base->generation_;
  }

  void Reset() { slot_ = 0, generation_ = 0; }
  // Identity of the object named, stable after its death (0 for null).
  uint64_t Key() const { return (uint64_t(slot_) << 32) | generation_; }

 private:
  template <class U>
  friend class Ref;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

template <class T>
Ref(T*) -> Ref<T>;

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
  size_t operator()(const engine::Ref<T>& r) const noexcept { return std::hash<uint64_t>()(r.Key()); }
};
