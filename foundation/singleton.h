#pragma once
// The singleton kit, stamped out once per family (global, Q_SDK, Quorvan::Core). The
// families differ only in the rules of FamilyRules below.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/engine.h"
#include "foundation/log.h"
#include "foundation/static_state.h"

namespace quorvan::singleton_kit {

enum class Family { Global, QSDK, Core };

// Raised when a plain singleton has no constructor its family accepts; start-up stops.
class SingletonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string FullTypeName(const std::type_info& type);
std::string SimpleTypeName(const std::type_info& type);

template <Family F>
struct FamilyRules;
template <>
struct FamilyRules<Family::Global> {
  static constexpr bool acceptsPublicConstructor = false;
  static constexpr bool stopsAfterDestruction = false;
  static constexpr const char* missingConstructor = "Non-Public Constructor() not found! in ";
};
template <>
struct FamilyRules<Family::QSDK> {
  static constexpr bool acceptsPublicConstructor = true;
  static constexpr bool stopsAfterDestruction = true;
  static constexpr const char* missingConstructor = "缺少构造函数   ";
};
template <>
struct FamilyRules<Family::Core> : FamilyRules<Family::QSDK> {};

template <Family F>
class ISingleton {
 public:
  virtual ~ISingleton() = default;
  virtual void OnSingletonInit() = 0;
};

// Where a component singleton lives: a "/"-separated path whose first object is kept across
// scene loads unless `dontDestroy` is false. A class names it with
//   static MonoSingletonAttribute SingletonAttribute() { return {"Q_SDK/AdManager"}; }
template <Family F>
class MonoSingletonAttribute {
 public:
  MonoSingletonAttribute(std::string path, bool dontDestroy = true)
      : mPathInHierarchy(std::move(path)), mDontDestroy(dontDestroy) {}
  const std::string& PathInHierarchy() const { return mPathInHierarchy; }
  bool DontDestroy() const { return mDontDestroy; }

 private:
  std::string mPathInHierarchy;
  bool mDontDestroy;
};

template <Family F>
class SingletonCreator {
 public:
  // Classes with a non-public constructor befriend this creator.
  template <class T>
  static T* CreateSingleton() {
    if constexpr (!FamilyRules<F>::acceptsPublicConstructor && std::is_default_constructible_v<T>) {
      throw SingletonError(std::string(FamilyRules<F>::missingConstructor) + FullTypeName(typeid(T)));
    } else {
      T* instance = new T();
      static_cast<ISingleton<F>*>(instance)->OnSingletonInit();
      return instance;
    }
  }
};

template <Family F>
class MonoSingletonCreator {
 public:
  static inline bool IsUnitTestMode = false;

  template <class T>
  static T* CreateMonoSingleton() {
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;  // no running application
    if (T* existing = FindExisting<T>(*world)) {
      static_cast<ISingleton<F>*>(existing)->OnSingletonInit();
      return existing;
    }
    T* created = nullptr;
    if constexpr (requires {
                    { T::SingletonAttribute() } -> std::convertible_to<MonoSingletonAttribute<F>>;
                  }) {
      const MonoSingletonAttribute<F> attr = T::SingletonAttribute();
      created = CreateComponentOnGameObject<T>(attr.PathInHierarchy(), attr.DontDestroy());
    } else {
      created = CreateComponentOnGameObject<T>("[MonoSingelton]/" + SimpleTypeName(typeid(T)), true);
    }
    static_cast<ISingleton<F>*>(created)->OnSingletonInit();
    return created;
  }

  template <class T>
  static T* CreateComponentOnGameObject(const std::string& path, bool dontDestroy) {
    engine::GameObject* go = FindGameObject(path, true, dontDestroy);
    if (!go) {
      go = engine::GameObject::Create("Singleton of " + SimpleTypeName(typeid(T)));
      if (dontDestroy && !IsUnitTestMode) engine::DontDestroyOnLoad(go);
    }
    return go->AddComponent<T>();
  }

  static engine::GameObject* FindGameObject(const std::string& path, bool build, bool dontDestroy) {
    if (path.empty()) return nullptr;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
      size_t slash = path.find('/', start);
      if (slash == std::string::npos) slash = path.size();
      parts.push_back(path.substr(start, slash - start));
      start = slash + 1;
    }
    if (parts.empty()) return nullptr;
    return FindGameObject(nullptr, parts, 0, build, dontDestroy);
  }

  static engine::GameObject* FindGameObject(engine::GameObject* root, const std::vector<std::string>& parts,
                                            size_t index, bool build, bool dontDestroy) {
    engine::GameObject* found = nullptr;
    while (index < parts.size()) {
      const std::string& name = parts[index];
      found = index == 0 ? engine::GameObject::Find(name) : root->FindChild(name);
      if (!found && build) {
        found = engine::GameObject::Create(name, root);
        if (index == 0 && dontDestroy && !IsUnitTestMode) engine::DontDestroyOnLoad(found);
      }
      if (!found) return nullptr;
      root = found;
      ++index;
    }
    return found;
  }

 private:
  template <class T>
  static T* FindExisting(engine::World& world) {
    for (engine::GameObject* r : world.roots())
      if (T* t = r->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
};

// The instance of a plain singleton and its per-type lock (re-entrant, so a constructor may
// reach other singletons of its own type's family), shared by Singleton and SingletonProperty.
template <class T, Family F>
class PlainHolder {
 public:
  // Made on first use.
  static T* Instance() {
    (void)registered_;
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (!mInstance) mInstance = SingletonCreator<F>::template CreateSingleton<T>();
    return mInstance;
  }
  // Forgets the instance; the next access makes a new one.
  static void Forget() {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mInstance = nullptr;
  }

 private:
  // A new process has no instance yet.
  static void DeleteInstance() {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    T* old = mInstance;
    mInstance = nullptr;
    delete old;
  }
  static inline T* mInstance = nullptr;
  static inline std::recursive_mutex mLock;
  static inline const bool registered_ =
      ::quorvan::StaticState::Register("singleton " + FullTypeName(typeid(T)), &DeleteInstance);
};

// Plain singleton, as a base of its class.
template <class T, Family F>
class Singleton : public ISingleton<F> {
 public:
  static T* Instance() { return PlainHolder<T, F>::Instance(); }
  // Forgets the instance; the next access makes a new one.
  virtual void Dispose() { PlainHolder<T, F>::Forget(); }
  void OnSingletonInit() override {}

 protected:
  Singleton() = default;
  ~Singleton() override = default;
};

// Plain singleton, reached through this accessor by a class with a base of its own.
template <class T, Family F>
class SingletonProperty {
 public:
  static T* Instance() { return PlainHolder<T, F>::Instance(); }
  static void Dispose() { PlainHolder<T, F>::Forget(); }
};

// Component singleton. The global family rebuilds a destroyed instance on the next access;
// the other two never build again once theirs was destroyed and then hand out null.
template <class T, Family F>
class MonoSingleton : public engine::Behaviour, public ISingleton<F> {
 public:
  static T* Instance() {
    (void)registered_;
    if constexpr (FamilyRules<F>::stopsAfterDestruction) {
      if (mInstance.Get() == nullptr && created_) applicationIsQuitting = true;
      if (applicationIsQuitting) return mInstance.Get();
      if (!mInstance && engine::World::Current()) Store(MonoSingletonCreator<F>::template CreateMonoSingleton<T>());
    } else {
      if (!mInstance) Store(MonoSingletonCreator<F>::template CreateMonoSingleton<T>());
    }
    return mInstance.Get();
  }
  void OnSingletonInit() override {}
  // Destroys the object that carries the instance.
  virtual void Dispose() {
    if (MonoSingletonCreator<F>::IsUnitTestMode) {
      engine::GameObject* go = gameObject();
      while (go) {
        engine::GameObject* parent = go->parent();
        engine::DestroyImmediate(go);
        go = parent;
      }
      mInstance = nullptr;
      return;
    }
    engine::Destroy(gameObject());
  }
  void OnDestroy() override {
    if constexpr (FamilyRules<F>::stopsAfterDestruction) applicationIsQuitting = true;
    else if (mInstance.Get() == this) mInstance = nullptr;
  }

  static inline bool applicationIsQuitting = false;

 private:
  static void Store(T* instance) {
    mInstance = instance;
    if (instance) created_ = true;
  }
  // Everything about the type, as a new process finds it.
  static void ForgetInstance() {
    mInstance = nullptr;
    created_ = false;
    applicationIsQuitting = false;
  }
  static inline engine::Ref<T> mInstance;
  static inline bool created_ = false;
  static inline const bool registered_ =
      ::quorvan::StaticState::Register("singleton " + FullTypeName(typeid(T)), &ForgetInstance);
};

template <class T, Family F>
class MonoSingletonProperty {
 public:
  static T* Instance() {
    (void)registered_;
    if (!mInstance) mInstance = MonoSingletonCreator<F>::template CreateMonoSingleton<T>();
    return mInstance.Get();
  }
  static void Dispose() {
    if (T* t = mInstance.Get()) {
      if (MonoSingletonCreator<F>::IsUnitTestMode) engine::DestroyImmediate(t->gameObject());
      else engine::Destroy(t->gameObject());
    }
    mInstance = nullptr;
  }

 private:
  static inline engine::Ref<T> mInstance;
  static inline const bool registered_ =
      ::quorvan::StaticState::Register("singleton " + FullTypeName(typeid(T)), [] { mInstance = nullptr; });
};

// A static handle, as the scene-instance shape keeps the one live component of a kind (stored
// when it wakes or is initialised, read as null once it is destroyed). It is a handle like
// any other; the registry forgets it.
template <class T>
class StaticRef : public engine::Ref<T> {
 public:
  StaticRef() : registration_("static handle " + FullTypeName(typeid(T)), [this] { this->Reset(); }) {}
  StaticRef(const StaticRef&) = delete;
  StaticRef& operator=(const StaticRef&) = delete;
  StaticRef& operator=(const engine::Ref<T>& other) {
    engine::Ref<T>::operator=(other);
    return *this;
  }
  StaticRef& operator=(T* object) { return *this = engine::Ref<T>(object); }
  StaticRef& operator=(std::nullptr_t) {
    this->Reset();
    return *this;
  }

 private:
  // Ends with the handle, so the registry never resets a handle that is gone.
  ::quorvan::StaticState::Registration registration_;
};

// The persistent named object a manager is made on when its class is first used: a new object
// kept across scene loads, named `name`, or `name` followed by a random number from 0 to 999
// when `uniqueName` is set and an object of that name exists, with a T added. Null without a
// running world; null with a warning when the engine refuses the object.
template <class T>
T* MakeOnOwnObject(const std::string& name, bool uniqueName = true) {
  if (!engine::World::Current()) return nullptr;
  std::string objectName = name;
  if (uniqueName && engine::GameObject::Find(objectName)) objectName += std::to_string(engine::Random::Range(0, 1000));
  engine::GameObject* go = engine::GameObject::Create(objectName);
  if (!go) {
    Log::w(Log::FaultLine(name, "", "", "the engine refused to make its object " + objectName));
    return nullptr;
  }
  engine::DontDestroyOnLoad(go);
  return go->AddComponent<T>();
}

// Forgets the kit's instance of T and every static handle to a T, as the registry's walk
// does; the number forgotten.
template <class T>
int ForgetInstances() {
  const std::string name = FullTypeName(typeid(T));
  return ::quorvan::StaticState::Reset("singleton " + name) + ::quorvan::StaticState::Reset("static handle " + name);
}

}  // namespace quorvan::singleton_kit

// The three families, each with the same names.
#define QUORVAN_SINGLETON_FAMILY(F)                                                    \
  using ISingleton = ::quorvan::singleton_kit::ISingleton<F>;                          \
  template <class T>                                                                   \
  using Singleton = ::quorvan::singleton_kit::Singleton<T, F>;                         \
  template <class T>                                                                   \
  using SingletonProperty = ::quorvan::singleton_kit::SingletonProperty<T, F>;         \
  template <class T>                                                                   \
  using MonoSingleton = ::quorvan::singleton_kit::MonoSingleton<T, F>;                 \
  template <class T>                                                                   \
  using MonoSingletonProperty = ::quorvan::singleton_kit::MonoSingletonProperty<T, F>; \
  using MonoSingletonAttribute = ::quorvan::singleton_kit::MonoSingletonAttribute<F>;  \
  using SingletonCreator = ::quorvan::singleton_kit::SingletonCreator<F>;              \
  using MonoSingletonCreator = ::quorvan::singleton_kit::MonoSingletonCreator<F>;      \
  template <class T>                                                                   \
  using StaticRef = ::quorvan::singleton_kit::StaticRef<T>

QUORVAN_SINGLETON_FAMILY(::quorvan::singleton_kit::Family::Global);
namespace Q_SDK {
QUORVAN_SINGLETON_FAMILY(::quorvan::singleton_kit::Family::QSDK);
}
namespace Quorvan::Core {
QUORVAN_SINGLETON_FAMILY(::quorvan::singleton_kit::Family::Core);
}
