#pragma once
// Objects of the scene tree: a name, a tag, a parent and children, an active switch, and the
// components attached to it, found by class. The world owns them.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class World;
class Transform;
class RectTransform;

namespace detail {
// The component as a T, or null. A plain transform is no RectTransform, though every
// object's transform is made as one (it turns into a rectangle in place).
template <class T, class C>
T* ComponentCast(C* c) {
  T* t = ComponentAs<T>(c);
  if constexpr (std::is_same_v<std::remove_cv_t<T>, RectTransform>) {
    if (t && !t->isRect()) return nullptr;
  }
  return t;
}
}  // namespace detail

// An object of the scene tree. The world owns it; everyone else keeps a Ref.
class GameObject final : public Object {
 public:
  // Creates an object in the current world, under `parent` or as a root, active.
  static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
  // The first active object of that name, or path from a root ("Root/Bg/Logo").
  static GameObject* Find(std::string_view nameOrPath);

  ~GameObject() override;

  World* world() const { return world_; }
  const std::string& name() const override { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool keptAcrossLoads() const { return kept_; }

  // ---- hierarchy ----
  // The object's transform, made with it (plain until RectTransform::Of turns it into a
  // rectangle, the same component either way).
  Transform* transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  // Moves this object under `parent` (null: to the roots), as its last child.
  void SetParent(GameObject* parent);
  const std::vector<GameObject*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  GameObject* GetChild(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // A direct child by name, active or not.
  GameObject* FindChild(std::string_view name) const;
  // A descendant by relative path ("Bg/Logo"), active or not; "" is this object.
  GameObject* FindPath(std::string_view path) const;
  bool IsChildOf(const GameObject* ancestor) const;
  // Path from the root, "Root/Bg/Logo".
  std::string Path() const;

  // ---- components ----
  template <class T>
  T* AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    T* c = new T();
    c->classId_ = detail::ComponentClassId<T>();
    Attach(c);
    return c;
  }
  // Null for a type that cannot be created.
  Component* AddComponent(const TypeInfo& type) { return type.Create(*this); }

  const std::vector<Component*>& components() const { return components_; }
  template <class T>
  T* GetComponent() const {
    for (Component* c : components_)
      if (auto t = detail::ComponentCast<T>(c)) return t;
    return nullptr;
  }
  Component* GetComponent(const TypeInfo& type) const;
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (auto t = detail::ComponentCast<T>(c)) out.push_back(t);
    return out;
  }
  // Self first, then descendants depth first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Walk(includeInactive, [&](const GameObject& g) {
      found = g.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    Walk(includeInactive, [&](const GameObject& g) {
      for (Component* c : g.components_)
        if (auto t = detail::ComponentCast<T>(c)) out.push_back(t);
      return true;
    });
    return out;
  }
  // Self first, then each parent.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* g = this; g; g = g->parent_) {
      if (!includeInactive && !g->activeInHierarchy_) continue;
      if (auto t = g->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const GameObject* g = this; g; g = g->parent_) {
      if (!includeInactive && !g->activeInHierarchy_) continue;
      for (auto* t : g->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }

  // Calls the registered method `method` on every component of this object that has one.
  // Returns whether any component received it.
  bool SendMessage(std::string_view method, const MethodArg& arg = {});

 private:
  friend class World;
  friend class Component;
  friend class Transform;
  friend class RectTransform;
  friend class WorldTesting;  // tests that break the bookkeeping on purpose
  explicit GameObject(World& world, std::string name);
  void MakeTransform();
  void Attach(Component* c);
  // Visits this object and its descendants depth first until `visit` returns false.
  template <class F>
  bool Walk(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!visit(*this)) return false;
    for (GameObject* child : children_)
      if (!child->Walk(includeInactive, visit)) return false;
    return true;
  }

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;   // owned
  std::vector<Component*> components_;  // owned
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool kept_ = false;
  Transform* transform_ = nullptr;  // one of components_
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

namespace detail {
template <class T, class Base>
void TypeRegistryAccess::Init(TypeInfo& info, std::string_view name, std::string_view file) {
  info.name_ = std::string(name);
  info.file_ = std::string(file);
  info.type_ = std::type_index(typeid(T));
  if constexpr (!std::is_void_v<Base>) {
    static_assert(std::is_base_of_v<Base, T>, "the declared base must be a base of the class");
    info.baseType_ = std::type_index(typeid(Base));
  }
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    info.create_ = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
  if constexpr (std::is_same_v<T, Component>) info.isInstance_ = [](const Component&) { return true; };
  else info.isInstance_ = [](const Component& c) { return detail::ComponentCast<const T>(&c) != nullptr; };
}

template <class T, class Base>
const TypeInfo* RegisterComponent(std::string_view name, void (*build)(TypeBuilder<T>&), SourceLocation where) {
  auto info = std::make_unique<TypeInfo>();
  TypeRegistryAccess::Init<T, Base>(*info, name, where.file_name());
  TypeBuilder<T> builder(*info);
  build(builder);
  return TypeRegistry::Instance().Register(std::move(info));
}
}  // namespace detail

}  // namespace engine
