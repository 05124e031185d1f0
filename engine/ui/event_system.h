#pragma once
// Pointer input: raycasts against the graphics of every canvas, front first, and delivery of
// down, up, click, enter, exit and drag events to the nearest handler up the tree.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"

namespace engine {

class Graphic;

struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Camera> eventCamera;
  float distance = 0;
  int sortingOrder = 0;
  int depth = 0;  // drawing order; higher is in front
  int index = 0;  // place in the hit list
  Vector2 screenPosition;
  Vector3 worldPosition;
  bool isValid() const { return static_cast<bool>(gameObject); }
  void Clear() { *this = RaycastResult{}; }
};

enum class InputButton { Left, Right, Middle };

class PointerEventData {
 public:
  int pointerId = -1;
  InputButton button = InputButton::Left;
  Vector2 position;  // pixels, origin bottom left
  Vector2 delta;
  Vector2 pressPosition;
  int clickCount = 0;
  double clickTime = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  bool used = false;

  Ref<GameObject> pointerEnter;
  Ref<GameObject> pointerPress;  // the object that took the down (or would take the click)
  Ref<GameObject> lastPress;
  Ref<GameObject> rawPointerPress;  // the object hit on down, handler or not
  Ref<GameObject> pointerDrag;
  Ref<GameObject> pointerClick;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<GameObject>> hovered;

  Camera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera.Get(); }
  Camera* pressEventCamera() const { return pointerPressRaycast.eventCamera.Get(); }
  void Use() { used = true; }
};

// Handler interfaces: a component that derives from one receives that event.
struct IEventSystemHandler {
  virtual ~IEventSystemHandler() = default;
};
struct IPointerEnterHandler : virtual IEventSystemHandler {
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler : virtual IEventSystemHandler {
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler : virtual IEventSystemHandler {
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler : virtual IEventSystemHandler {
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler : virtual IEventSystemHandler {
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler {
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler : virtual IEventSystemHandler {
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler : virtual IEventSystemHandler {
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler : virtual IEventSystemHandler {
  virtual void OnDrop(PointerEventData& e) = 0;
};

// A raycast target that hands a tap at some of its points on to what lies beneath it (a
// tutorial's hole, a click limiter's allowed area): there a finger reaches what is under it.
struct ITapPassThrough {
  virtual ~ITapPassThrough() = default;
  virtual bool PassesTapAt(Vector2 screen) const = 0;
};

struct ISelectHandler : virtual IEventSystemHandler {
  virtual void OnSelect(PointerEventData& e) = 0;
};
struct IDeselectHandler : virtual IEventSystemHandler {
  virtual void OnDeselect(PointerEventData& e) = 0;
};

struct ExecuteEvents {
  // Calls `fn` on every active and enabled component of `go` that implements H; true when
  // one did. Nothing is passed to the parents. A handler that throws is logged at the
  // caller's place.
  template <class H>
  static bool Execute(GameObject* go, PointerEventData& e, void (H::*fn)(PointerEventData&),
                      SourceLocation where = SourceLocation::current()) {
    if (!go || !go->activeInHierarchy()) return false;
    std::vector<Ref<Component>> targets;
    for (Component* c : go->components())
      if (ComponentAs<H>(c) && ShouldSend(c)) targets.emplace_back(c);
    for (auto& ref : targets) {
      Component* c = ref.Get();
      if (!c || !ShouldSend(c)) continue;
      Guard(
          c, [&] { (ComponentAs<H>(c)->*fn)(e); }, where);
    }
    return !targets.empty();
  }
  // The nearest object from `go` upward that has an H handler, or null.
  template <class H>
  static GameObject* GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g; g = g->parent())
      if (CanHandle<H>(g)) return g;
    return nullptr;
  }
  template <class H>
  static bool CanHandle(const GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    for (Component* c : go->components())
      if (ComponentAs<H>(c) && ShouldSend(c)) return true;
    return false;
  }
  // Runs the event on the nearest handler from `go` upward; returns that object or null.
  template <class H>
  static GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& e, void (H::*fn)(PointerEventData&),
                                      SourceLocation where = SourceLocation::current()) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) Execute<H>(target, e, fn, where);
    return target;
  }

  static bool ShouldSend(const Component* c);
  // Runs one handler; a throw is logged at `where`.
  static void Guard(const Component* c, const std::function<void()>& fn,
                    SourceLocation where = SourceLocation::current());

  static constexpr auto pointerEnterHandler = &IPointerEnterHandler::OnPointerEnter;
  static constexpr auto pointerExitHandler = &IPointerExitHandler::OnPointerExit;
  static constexpr auto pointerDownHandler = &IPointerDownHandler::OnPointerDown;
  static constexpr auto pointerUpHandler = &IPointerUpHandler::OnPointerUp;
  static constexpr auto pointerClickHandler = &IPointerClickHandler::OnPointerClick;
  static constexpr auto initializePotentialDrag = &IInitializePotentialDragHandler::OnInitializePotentialDrag;
  static constexpr auto beginDragHandler = &IBeginDragHandler::OnBeginDrag;
  static constexpr auto dragHandler = &IDragHandler::OnDrag;
  static constexpr auto endDragHandler = &IEndDragHandler::OnEndDrag;
  static constexpr auto dropHandler = &IDropHandler::OnDrop;
  static constexpr auto selectHandler = &ISelectHandler::OnSelect;
  static constexpr auto deselectHandler = &IDeselectHandler::OnDeselect;
};

enum class PointerAction { Down, Move, Up };

// Keys the game reads; Escape is the phone's back key.
enum class KeyCode {
  None,
  Escape,
  Return,
  Space,
  Backspace,
  // Letters, consecutive from A (test behaviours of the templates read them).
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z
};

// Text for the focused input field: what the keyboard or an input method committed, the
// deletion of the last character, or the end of the edit (the return key).
enum class TextInput { Typed, Backspace, Submit };

// The world's event system (made on first use): a queue of pointer input processed at the
// start of each frame, the raycasts and the delivery. One pointer (a finger or the mouse).
class EventSystem {
 public:
  explicit EventSystem(World& world);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The current world's event system, made on first use; null without a world.
  static EventSystem* current();

  // Queues pointer input for the next frame's input phase.
  void QueuePointer(PointerAction action, Vector2 screen);
  // Queues a key going down or up for the next frame's input phase.
  void QueueKey(KeyCode key, bool down);
  // Queues text input for the focused input field, in order with the pointer and keys.
  void QueueTextInput(TextInput kind, std::string typed = {});
  // Processes the queue now (the frame's input hook calls it).
  void Process();

  // Every raycast target under the point, front first.
  void RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results) const;
  std::vector<RaycastResult> RaycastAll(Vector2 screen) const;

  // The raycast targets of the interface as it stands, front first: what a raycast tests at
  // its point, found once for casts at many points while nothing changes (a finger choosing
  // where to touch). Cast through them, they give what RaycastAll gives at the same point.
  class Targets {
   public:
    std::vector<RaycastResult> RaycastAll(Vector2 screen) const;
    size_t size() const { return list_.size(); }

   private:
    friend class EventSystem;
    struct Target {
      const Graphic* graphic;
      GameObject* go;
      Camera* cam;
      int depth;
      int sortingOrder;
    };
    std::vector<Target> list_;
  };
  Targets CollectTargets() const;

  bool IsPointerOverGameObject() const;
  GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(GameObject* go);

  int pixelDragThreshold = 10;
  bool enabled = true;

  // The pointer as the game's input reads it.
  Vector2 pointerPosition() const { return data_.position; }
  bool pointerHeld() const { return held_; }
  bool pressedThisFrame() const;
  bool releasedThisFrame() const;
  const PointerEventData& pointer() const { return data_; }
  bool keyHeld(KeyCode key) const;
  bool keyDownThisFrame(KeyCode key) const;
  bool keyUpThisFrame(KeyCode key) const;

 private:
  struct Queued {
    PointerAction action;
    Vector2 position;
    KeyCode key = KeyCode::None;
    bool keyDown = false;
    bool isText = false;
    TextInput text = TextInput::Typed;
    std::string typed = {};
  };
  struct KeyState {
    bool held = false;
    int64_t downFrame = -1;
    int64_t upFrame = -1;
  };
  static constexpr int kKeyCount = static_cast<int>(KeyCode::Z) + 1;
  void HandleDown(Vector2 p);
  void HandleMove(Vector2 p);
  void HandleUp(Vector2 p);
  void UpdateRaycast();
  void ProcessDrag();
  void HandleEnterExit(GameObject* newEnter);
  void DeliverText(TextInput kind, const std::string& typed);

  World& world_;
  int hook_ = 0;
  std::deque<Queued> queue_;
  PointerEventData data_;
  Ref<GameObject> selected_;
  bool held_ = false;
  int64_t downFrame_ = -1;
  int64_t upFrame_ = -1;
  KeyState keys_[kKeyCount];
};

// The pointer as a mouse: position in pixels and the left button (0).
struct Input {
  static Vector3 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static int touchCount();
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
};

}  // namespace engine
