/*
 * Walks scene trees, looks up components on them, shuffles lists and clones values, and declares
 * the plain helpers for objects, graphics and texts. BFSVisit and DFSVisit are the two general
 * walks that several of the searches run on. The FindComponent variants first find a node and then
 * ask it for the component; they differ in how they find the node and in which misses they log.
 * The class is all static functions and holds no data, so its calls need no set order.
 */
#pragma once
// Small operations on scene objects, interface graphics, texts and lists.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/media/animator.h"
#include "engine/ui/graphic.h"
#include "engine/core/transform.h"
#include "foundation/json_util.h"
#include "foundation/log.h"

class EngineExtensions {
 public:
  // ---- visits (inactive objects included) ----
  // Breadth-first from `root` itself: the first result of `visit` that is set and differs
  // from `failReturnValue`.
  template <class R, class P>
  static R BFSVisit(engine::Transform* root, const std::function<R(engine::Transform*, const P&)>& visit, const P& para,
                    R failReturnValue) {
    if (!root) return failReturnValue;
    // The queue is first in, first out, so a whole level is visited before the next one begins.
    std::deque<engine::Transform*> queue{root};
    while (!queue.empty()) {
      engine::Transform* t = queue.front();
      queue.pop_front();
      R r = visit(t, para);
      // R must convert to bool and compare with itself. An unset result counts as a miss even when
      // failReturnValue is something else.
      if (r && r != failReturnValue) return r;
      // Children are read after the visit of their parent, so the walk sees changes the visit made
      // to them.
      for (int i = 0; i < t->childCount(); ++i) queue.push_back(t->GetChild(i));
    }
    return failReturnValue;
  }
  // Depth-first pre-order in child order.
  template <class R, class P>
  static R DFSVisit(engine::Transform* root, const std::function<R(engine::Transform*, const P&)>& visit, const P& para,
                    R failReturnValue) {
    if (!root) return failReturnValue;
    // An explicit stack replaces recursion, so a deep tree does not use up the call stack.
    std::vector<engine::Transform*> stack{root};
    while (!stack.empty()) {
      engine::Transform* t = stack.back();
      stack.pop_back();
      R r = visit(t, para);
      if (r && r != failReturnValue) return r;
      // Pushed last to first because the stack pops the newest entry. Children A, B, C go in as C,
      // B, A; A comes out first, and its own children are then stacked above B.
      for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
    }
    return failReturnValue;
  }

  // ---- search ----
  static engine::Transform* FindChild_ByName(engine::Transform* trans, std::string_view name);
  static engine::GameObject* FindChild_ByName(engine::GameObject* trans, std::string_view name);
  // Same walk as the name search, so among several objects with the tag the shallowest is found,
  // trans included.
  static engine::Transform* FindChild_ByTag(engine::Transform* trans, std::string_view tagName);
  static engine::GameObject* FindChildGameObjectByName(engine::GameObject* parent, std::string_view childName);
  static engine::Transform* FindChild_DFS(engine::Transform* trans, std::string_view name);

  template <class T>
  static T* FindComponent(engine::Transform* trans, std::string_view name, bool reportError = true) {
    // Uses the transform's own Find and not the walks of this class. A null trans takes the same
    // path as a missing node, including the log.
    engine::Transform* node = trans ? trans->Find(name) : nullptr;
    if (!node) {
      if (reportError) Log::e("Transform is null, name = " + std::string(name));
      return nullptr;
    }
    T* c = node->gameObject()->GetComponent<T>();
    // reportError silences both messages, for callers that expect the node or component to be
    // absent at times.
    if (!c && reportError) Log::e("Component is null, type = " + TypeNameOf<T>());
    return c;
  }
  template <class T>
  static T* FindComponent_BFS(engine::Transform* trans, std::string_view childName) {
    engine::Transform* node = FindChild_ByName(trans, childName);
    // A missing node is not logged here, though a missing component is; FindComponent_DFS logs
    // both.
    if (!node) return nullptr;
    // Only the first node with the name is asked. If it lacks the component, the search does not
    // go on to another node of that name.
    T* c = node->gameObject()->GetComponent<T>();
    if (!c) Log::e("Component is null, type = " + TypeNameOf<T>());
    return c;
  }
  template <class T>
  static T* FindComponent_DFS(engine::Transform* trans, std::string_view childName) {
    engine::Transform* node = FindChild_DFS(trans, childName);
    if (!node) {
      // The null test keeps the message itself from using a null trans; the name is then left
      // empty.
      Log::e("cann't find child transform " + std::string(childName) + " in " +
             (trans ? trans->gameObject()->name() : ""));
      return nullptr;
    }
    T* c = node->gameObject()->GetComponent<T>();
    if (!c) Log::e("Component is null, type = " + TypeNameOf<T>());
    return c;
  }
  template <class T>
  static std::vector<T*> FindComponentsInChildren(engine::Transform* transform, bool recursive, bool includeInactive) {
    if (!transform) return {};
    // Without recursive the engine's own search decides the order and the treatment of inactive
    // objects. With it, the rules of GetChildren below apply.
    if (!recursive) return transform->gameObject()->GetComponentsInChildren<T>(includeInactive);
    std::vector<T*> list;
    GetChildren<T>(transform, includeInactive, list);
    return list;
  }
  // Post-order: each child's subtree first, then the object's own components.
  template <class T>
  static void GetChildren(engine::Transform* t, bool includeInactive, std::vector<T*>& list) {
    if (!t) return;
    // An inactive object cuts off its whole subtree, active children included. The object's own
    // flag is tested, so a start object under an inactive parent is still searched.
    if (!includeInactive && !t->gameObject()->activeSelf()) return;
    for (int i = 0; i < t->childCount(); ++i) GetChildren<T>(t->GetChild(i), includeInactive, list);
    // Results are appended and list is not cleared, which lets the recursive calls share one list.
    for (T* c : t->gameObject()->GetComponents<T>()) list.push_back(c);
  }
  template <class T>
  static T* GetComponentsInParent(engine::Transform* transform) {
    if (!transform) return nullptr;
    // The object's own component wins; the ancestors are asked only when it has none. One
    // component is returned, not a list.
    if (T* own = transform->gameObject()->GetComponent<T>()) return own;
    if (engine::Transform* p = transform->parent()) return p->gameObject()->GetComponentInParent<T>();
    return nullptr;
  }
  static engine::Transform* GetChildByName(engine::Transform* transform, std::string_view name, bool recursive,
                                           bool includeInactive);

  // ---- nodes and positions ----
  static void InitTransformLocal(engine::Transform* t);
  static void Reset(engine::GameObject* go);
  static void SetPositionX(engine::Transform* t, float v);
  static void SetPositionY(engine::Transform* t, float v);
  static void SetPositionZ(engine::Transform* t, float v);
  static void SetLocalPositionX(engine::Transform* t, float v);
  static void SetLocalPositionY(engine::Transform* t, float v);
  static void SetLocalPositionZ(engine::Transform* t, float v);
  static void SetAnchoredPositionX(engine::RectTransform* t, float v);
  static void SetAnchoredPositionY(engine::RectTransform* t, float v);
  static void SetAnchoredPositionZero(engine::Transform* t);
  static engine::Vector3 GetPositionZ_Zero(engine::Transform* t);
  // Destroys the direct children except exclude; with the default null none is spared.
  static void RemoveAllChild(engine::Transform* t, engine::GameObject* exclude = nullptr, bool isImmediate = false);
  static void PlayLastFrame(engine::Animation* animation);

  // ---- visibility and colour ----
  static void SetActive(engine::Graphic* uiCom, bool value);
  // Returns go itself, null included, so that the call can be used inside an expression.
  static engine::GameObject* SetActiveTry(engine::GameObject* go, bool value);
  static void SetAlpha(engine::Graphic* graphic, int alpha);
  static void SetColor(engine::Graphic* graphic, float r, float g, float b, float a);
  static void SetColor255(engine::Graphic* graphic, int r, int g, int b, int a);
  static void SetColorHex(engine::Graphic* graphic, std::string_view strHexColor);
  static engine::Color SetRandomColor(engine::Graphic* image);

  // ---- texts, numbers, lists ----
  // Empty text gives the default; "12.5" reads 12 (exactly one dot: the part before it).
  static int32_t ToInt(std::string_view fromInt, int32_t defaultValue = 0);
  // Text that cannot be read as a whole gives defaultValue, so a caller that must tell failure
  // from a real 0 should pass a default that cannot occur.
  static int64_t ToLong(std::string_view text, int64_t defaultValue = 0);
  // Read in the C locale whatever the machine's locale.
  static float ToFloat(std::string_view text, float defaultValue = 0);
  static std::string GetLastSuffix(std::string_view str, std::string_view value);
  // The separator is a regular expression, so a literal dot has to be passed as "\\." in source
  // code.
  static std::vector<std::string> Split_Regex(const std::string& target, const std::string& value);
  template <class L>
  static bool IsNullOrEmpty(const L* list) {
    return !list || list->empty();
  }
  // A uniform Fisher-Yates shuffle, in place.
  template <class T>
  static void RandomSortList(std::vector<T>& list) {
    // Slot i - 1 is swapped with a random slot from 0 to i - 1, itself included, and is then
    // final. Four entries take draws from 4, 3 and 2 slots, which makes 24 equally likely orders
    // if the draws are uniform. Stopping at 1 means an empty list or a single entry draws nothing.
    for (size_t i = list.size(); i > 1; --i)
      std::swap(list[i - 1], list[static_cast<size_t>(engine::Random::RangeInclusive(0, static_cast<int64_t>(i) - 1))]);
  }
  // A whole number from min to max, both included; 0 with an error log unless the list has
  // exactly two entries.
  static int64_t ToRandomValue(const std::vector<int64_t>& list);
  static int64_t ToRandomValue(const std::vector<std::string>& list);
  template <class T>
  static std::optional<T> CloneObj(const T& cloneTarget) {
    try {
      // The copy is made by writing the value to JSON and reading it back, so it holds only what
      // the JSON form carries.
      auto json = Quorvan::Core::JsonUtil::ToJson(cloneTarget);
      auto copy = Quorvan::Core::JsonUtil::FromJson<T>(json);
      if (!copy) Log::e("Clone 失败 the copy could not be read back");
      // An empty optional from the reading is passed on, so callers must test the result before
      // using it.
      return copy;
    } catch (const std::exception& e) {
      Log::e(std::string("Clone 失败 ") + e.what());
      return std::nullopt;
    }
  }

 private:
  template <class T>
  static std::string TypeNameOf() {
    // The registered name is preferred for logs. The typeid fallback depends on the compiler and
    // may be mangled.
    if (const engine::TypeInfo* t = engine::TypeRegistry::Instance().Of<T>()) return t->name();
    return typeid(T).name();
  }
};
