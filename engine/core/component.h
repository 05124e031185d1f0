#pragma once
// The base of everything attached to an object, and the behaviours with their frame hooks;
// and the casts from a component to the class it may be, without the C++ runtime's
// type-name compares.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"

namespace engine {

class GameObject;
class World;
class Behaviour;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  // A component bears its object's name.
  const std::string& name() const override;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;

  // The registered type of this component's class, or null.
  const TypeInfo* GetTypeInfo() const { return TypeRegistry::Instance().TypeOf(*this); }
  // Registered class name, or the demangled C++ name.
  std::string TypeName() const;

  // Called on every component of an object whose parent changed.
  virtual void OnTransformParentChanged() {}
  // The class the type registry knows this component by (its own, unless it changes kind
  // in place as an object's transform does).
  virtual std::type_index RegistryType() const { return std::type_index(typeid(*this)); }

  // The dense number of this component's exact class (0 when it was made otherwise than
  // by AddComponent), which the casts below key their answers by.
  uint32_t classId() const { return classId_; }

 private:
  friend class GameObject;
  friend class World;
  friend class RectTransform;  // swaps an object's plain transform for a rectangle
  friend class WorldTesting;   // tests that break the bookkeeping on purpose
  GameObject* gameObject_ = nullptr;
  uint32_t classId_ = 0;
  Behaviour* asBehaviour_ = nullptr;  // set when attached; saves a cast in the frame's walks
};

// A component with an enabled switch and the frame hooks. Overrides of Update and
// LateUpdate must not call the base versions: the base marks the behaviour as one that
// has no such hook, and the world stops calling it.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabledCalled_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnRectTransformDimensionsChange() {}

  // Routines stop when this behaviour is disabled, its object deactivated or destroyed.
  // Starting one on an inactive object is refused with an error log.
  RoutineHandle StartCoroutine(Routine routine);
  RoutineHandle StartCoroutine(std::string name, Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();

  // Runs `fn` after scaled seconds unless this behaviour is destroyed first.
  void Invoke(std::function<void()> fn, double seconds);

 private:
  friend class World;
  friend class GameObject;
  friend class RoutineRunner;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;
  bool noUpdate_ = false;
  bool noLateUpdate_ = false;
  bool pendingStart_ = false;
  int32_t updateIndex_ = -1;
  int32_t lateIndex_ = -1;
  uint32_t routineCount_ = 0;
};

namespace detail {
uint32_t NextComponentClassId();
template <class T>
uint32_t ComponentClassId() {
  static const uint32_t id = NextComponentClassId();
  return id;
}

// For one target type, per component class: unknown (0), not one (2), or one whose target
// part starts `offset` bytes into the object (offset * 4 + 1). An object's exact class fixes
// that offset, virtual bases included. Learned by a dynamic_cast the first time a class is
// asked; chunks are made on first use and kept for the process, so a read is two loads.
class ComponentCastTable {
 public:
  static constexpr uint32_t kChunk = 256, kChunks = 64;
  static constexpr int32_t kUnknown = 0, kNot = 2;
  constexpr ComponentCastTable() = default;
  int32_t Find(uint32_t id) const {
    const std::atomic<int32_t>* chunk = chunks_[id / kChunk].load(std::memory_order_acquire);
    return chunk ? chunk[id % kChunk].load(std::memory_order_relaxed) : kUnknown;
  }
  void Learn(uint32_t id, int32_t entry);

 private:
  std::atomic<std::atomic<int32_t>*> chunks_[kChunks] = {};
};

template <class T>
struct ComponentCastCache {
  static inline ComponentCastTable table;
};
}  // namespace detail

// The component as a T (a component class or an interface one implements), or null: what a
// dynamic_cast answers, at the price of a table read once the class has been asked about.
template <class T>
T* ComponentAs(Component* c) {
  using Plain = std::remove_cv_t<T>;
  if (!c) return nullptr;
  if constexpr (std::is_same_v<Plain, Component>) {
    return c;
  } else {
    using Table = detail::ComponentCastTable;
    const uint32_t id = c->classId();
    if (id == 0 || id >= Table::kChunk * Table::kChunks) return dynamic_cast<T*>(c);
    Table& table = detail::ComponentCastCache<Plain>::table;
    int32_t entry = table.Find(id);
    if (entry == Table::kUnknown) {
      T* t = dynamic_cast<T*>(c);
      entry = t ? static_cast<int32_t>((reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c)) * 4 + 1)
                : Table::kNot;
      table.Learn(id, entry);
      return t;
    }
    if (entry == Table::kNot) return nullptr;
    if constexpr (std::is_base_of_v<Component, Plain>) {
      return static_cast<T*>(c);
    } else {
      // An interface beside the component's own line: its part of the object.
      return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + (entry - 1) / 4);
    }
  }
}
template <class T>
const T* ComponentAs(const Component* c) {
  return ComponentAs<const T>(const_cast<Component*>(c));
}

}  // namespace engine
