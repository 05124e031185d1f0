/*
 * Keeps a scene object's place in the tree, its active switch and its component list in step with
 * the world that owns it. A change of parent or of effective activity is handed to the world,
 * while sibling order is edited here, in the parent's child list or the world's root list. Hooks
 * and messages run over a copied list of Refs, since game code may change the components
 * meanwhile.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) { MakeTransform(); }

// Components are deleted before the children, so a component's destructor still finds the child
// objects alive.
GameObject::~GameObject() {
  for (Component* c : components_) delete c;
  for (GameObject* child : children_) delete child;
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  return World::Require().CreateGameObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  World* w = World::Current();
  return w ? w->Find(nameOrPath) : nullptr;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  // Under an inactive parent the object stays inactive either way, so only its own switch is
  // stored; SetParent reads that switch when the object moves.
  if (!parentActive) return;
  if (active) world_->ActivateTree(this);
  else world_->DeactivateTree(this);
}

void GameObject::SetParent(GameObject* parent) {
  if (parent == parent_) {
    SetAsLastSibling();
    return;
  }
  // A cycle would make the walks up parent_ in IsChildOf and Path endless.
  if (parent && (parent == this || parent->IsChildOf(this))) {
    LogFault(FaultKind::Program, "GameObject",
             "GameObject " + name_ + " cannot become a child of its own descendant " + parent->name_);
    return;
  }
  // Taken before the move, so that the trees are switched only on a real change: an active object
  // put under an inactive parent gives true then false, and is deactivated.
  const bool wasActive = activeInHierarchy_;
  world_->Unlink(this);
  world_->Link(this, parent);
  const bool nowActive = activeSelf_ && (parent ? parent->activeInHierarchy_ : true);
  if (wasActive && !nowActive) world_->DeactivateTree(this);
  else if (!wasActive && nowActive) world_->ActivateTree(this);
  // An earlier hook may destroy a later component; its Ref then gives null and it is skipped.
  std::vector<Ref<Component>> comps(components_.begin(), components_.end());
  for (auto& c : comps)
    if (Component* comp = c.Get())
      Guard("OnTransformParentChanged", comp, [comp] { comp->OnTransformParentChanged(); });
}

int GameObject::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : world_->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : world_->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The limit is the size without this object: among 4 siblings, index 9 becomes 3, the end, and a
  // negative index becomes 0.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
  world_->Restructured();
}

// The huge index relies on the clamp in SetSiblingIndex to mean the end.
void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

GameObject* GameObject::FindChild(std::string_view name) const {
  for (GameObject* child : children_)
    if (child->name_ == name) return child;
  return nullptr;
}

GameObject* GameObject::FindPath(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty() && at) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "Bg//Logo" and "/Bg/Logo/" both lead to Bg, then Logo.
    if (part.empty()) continue;
    at = at->FindChild(part);
  }
  return const_cast<GameObject*>(at);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* g = parent_; g; g = g->parent_)
    if (g == ancestor) return true;
  return false;
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const GameObject* g = parent_; g; g = g->parent_) path = g->name_ + "/" + path;
  return path;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (Component* c : components_)
    if (type.IsInstance(*c)) return c;
  return nullptr;
}

bool GameObject::SendMessage(std::string_view method, const MethodArg& arg) {
  bool received = false;
  std::vector<Ref<Component>> comps(components_.begin(), components_.end());
  for (auto& ref : comps) {
    Component* c = ref.Get();
    if (!c) continue;
    const TypeInfo* type = c->GetTypeInfo();
    const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    if (!m) continue;
    // Set before the call, so a method that throws still counts as received.
    received = true;
    Guard("SendMessage " + std::string(method), c, [&] { m->invoke(*c, arg); });
  }
  return received;
}

// The owner and the list entry are set before the world is told, so it meets a component already
// attached.
void GameObject::Attach(Component* c) {
  c->gameObject_ = this;
  c->asBehaviour_ = ComponentAs<Behaviour>(c);
  components_.push_back(c);
  world_->OnComponentAdded(c);
}

}  // namespace engine
