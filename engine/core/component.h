#pragma once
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

 private:
  friend class GameObject;
  friend class World;
  friend class RectTransform;  // swaps an object's plain transform for a rectangle
  GameObject* gameObject_ = nullptr;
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

}  // namespace engine
