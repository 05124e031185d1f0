/*
 * Turns queued pointer, key and text input into events on game objects, once per frame from the
 * world's input hook. Process drains the queue in order: text goes to the focused input field,
 * keys update a table of held states and frame stamps, and pointer entries run the down, move and
 * up handlers. Those share one PointerEventData, which carries the press, drag and hover state
 * from one entry to the next, so a down must come before the drag and up that depend on it. Each
 * pointer step casts again through the enabled graphics, sorted front first, and the front hit
 * decides who receives the events. The Input functions at the end read the same state as a mouse
 * or a single touch.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <exception>

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace engine {

// A component that is not a Behaviour has no enabled state to test, so it receives events whenever
// its object does. Execute asks this when it gathers handlers and again before each call, so a
// handler switched off by an earlier one is skipped.
bool ExecuteEvents::ShouldSend(const Component* c) {
  if (auto* b = ComponentAs<Behaviour>(c)) return b->isActiveAndEnabled();
  return true;
}

void ExecuteEvents::Guard(const Component* c, const std::function<void()>& fn, SourceLocation where) {
  engine::Guard("a pointer event handler", c, fn, where);
}

// ---- the event system -------------------------------------------------------------------------

EventSystem::EventSystem(World& world) : world_(world) {
  // The hook captures this, so the destructor has to remove it or the world would call into a
  // destroyed object.
  hook_ = world_.AddFrameHook(FramePhase::Input, [this] { Process(); });
}

EventSystem::~EventSystem() { world_.RemoveFrameHook(hook_); }

EventSystem* EventSystem::current() {
  World* w = World::Current();
  return w ? &w->Service<EventSystem>() : nullptr;
}

// Compares frame stamps instead of clearing a flag, so the answer lapses by itself when frameCount
// moves on. The stamps start at -1, before any press.
bool EventSystem::pressedThisFrame() const { return downFrame_ == world_.time().frameCount; }
bool EventSystem::releasedThisFrame() const { return upFrame_ == world_.time().frameCount; }

void EventSystem::QueuePointer(PointerAction action, Vector2 screen) { queue_.push_back({action, screen}); }

void EventSystem::QueueKey(KeyCode key, bool down) {
  // None is refused because Process takes an entry with that key for a pointer action, here a Move
  // to the default position. Codes from kKeyCount up are dropped because Process indexes keys_
  // without a check.
  if (key == KeyCode::None || static_cast<int>(key) >= kKeyCount) return;
  queue_.push_back({PointerAction::Move, {}, key, down});
}

void EventSystem::QueueTextInput(TextInput kind, std::string typed) {
  // The Move action is only a filler: isText makes Process deliver the entry as text before it
  // looks at the key or the action.
  Queued q{PointerAction::Move, {}};
  q.isText = true;
  q.text = kind;
  q.typed = std::move(typed);
  queue_.push_back(std::move(q));
}

// Text is dropped unless the selected object is active and has an enabled, focused input field.
// The check is made on delivery, so a tap queued earlier in the same frame can already have moved
// the selection.
void EventSystem::DeliverText(TextInput kind, const std::string& typed) {
  GameObject* go = selected_.Get();
  InputField* field = go && go->activeInHierarchy() ? go->GetComponent<InputField>() : nullptr;
  if (!field || !field->isFocused() || !field->isActiveAndEnabled()) return;
  ExecuteEvents::Guard(field, [&] {
    switch (kind) {
      case TextInput::Typed: field->AppendText(typed); break;
      case TextInput::Backspace: field->DeleteLastCharacter(); break;
      case TextInput::Submit: field->EndEdit(); break;
    }
  });
}

bool EventSystem::keyHeld(KeyCode key) const {
  const int k = static_cast<int>(key);
  return k > 0 && k < kKeyCount && keys_[k].held;
}
bool EventSystem::keyDownThisFrame(KeyCode key) const {
  const int k = static_cast<int>(key);
  return k > 0 && k < kKeyCount && keys_[k].downFrame == world_.time().frameCount;
}
bool EventSystem::keyUpThisFrame(KeyCode key) const {
  const int k = static_cast<int>(key);
  return k > 0 && k < kKeyCount && keys_[k].upFrame == world_.time().frameCount;
}

void EventSystem::Process() {
  if (!enabled) {
    // Input that arrives while disabled is discarded, so it isn't replayed later.
    queue_.clear();
    return;
  }
  while (!queue_.empty()) {
    // The entry is copied and popped before it runs, so a handler may queue more input; the loop
    // picks that up in the same call.
    const Queued q = queue_.front();
    queue_.pop_front();
    if (q.isText) {
      DeliverText(q.text, q.typed);
      continue;
    }
    if (q.key != KeyCode::None) {
      KeyState& k = keys_[static_cast<int>(q.key)];
      // A key held down repeats in the window system; only the first press counts.
      if (q.keyDown && !k.held) k.downFrame = world_.time().frameCount;
      // Down and up may both arrive in one frame. Then both stamps equal frameCount while held
      // ends false, so a quick press is still seen.
      if (!q.keyDown && k.held) k.upFrame = world_.time().frameCount;
      k.held = q.keyDown;
      continue;
    }
    switch (q.action) {
      case PointerAction::Down: HandleDown(q.position); break;
      case PointerAction::Move: HandleMove(q.position); break;
      case PointerAction::Up: HandleUp(q.position); break;
    }
  }
}

EventSystem::Targets EventSystem::CollectTargets() const {
  // Brings the canvases up to date first, as the draw order and rectangles read below depend on
  // them.
  Canvas::ForceUpdateCanvases();
  struct Candidate {
    Targets::Target target;
    CanvasDrawOrder order;
  };
  std::vector<Candidate> found;
  int drawIndex = 0;
  auto visit = [&](auto&& self, GameObject* go) -> void {
    if (!go->activeInHierarchy()) return;
    for (Component* c : go->components()) {
      auto* g = ComponentAs<Graphic>(c);
      if (!g || !g->isActiveAndEnabled()) continue;
      // The number is taken before the raycastTarget test, so depth counts every enabled graphic
      // passed. With three graphics of which the second is no target, the targets get depths 0 and
      // 2, and 2 comes first if their canvases tie.
      const int depth = drawIndex++;
      if (!g->raycastTarget) continue;
      Canvas* canvas = g->canvas();
      if (!canvas) continue;
      Canvas* root = canvas->rootCanvas();
      // The root canvas's raycaster decides for nested canvases too. Only one that is present and
      // inactive shuts its graphics out; a root without any still takes hits.
      if (auto* caster = root->GetComponent<GraphicRaycaster>(); caster && !caster->isActiveAndEnabled()) continue;
      const CanvasDrawOrder order = CanvasDrawOrder::Of(*canvas, depth);
      found.push_back({{g, go, canvas->eventCamera(), depth, order.sortingOrder}, order});
    }
    std::vector<GameObject*> kids(go->children().begin(), go->children().end());
    for (GameObject* child : kids) self(self, child);
  };
  std::vector<GameObject*> roots(world_.roots().begin(), world_.roots().end());
  for (GameObject* r : roots) visit(visit, r);
  // Front first: the reverse of drawing order. The order is total (no two share a depth), so
  // the hits at any point, taken in this order, are in the order sorting them would give.
  std::stable_sort(found.begin(), found.end(),
                   [](const Candidate& a, const Candidate& b) { return CanvasDrawOrder::Behind(b.order, a.order); });
  Targets out;
  out.list_.reserve(found.size());
  for (const Candidate& c : found) out.list_.push_back(c.target);
  return out;
}

// Tests run from the rectangle's plane, to its bounds in local space, to the graphic's own
// Raycast, and the first failure drops the target. The hits keep the order of list_, so no sorting
// is needed. The list holds plain pointers and must not outlive the objects it was collected from.
std::vector<RaycastResult> EventSystem::Targets::RaycastAll(Vector2 pos) const {
  std::vector<RaycastResult> results;
  for (const Target& t : list_) {
    RectTransform* rt = t.graphic->rectTransform();
    Vector3 world;
    if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, pos, t.cam, world)) continue;
    const Vector3 local = rt->InverseTransformPoint(world);
    if (!rt->rect().Contains({local.x, local.y})) continue;
    if (!t.graphic->Raycast(pos, t.cam)) continue;
    RaycastResult r;
    r.gameObject = t.go;
    r.eventCamera = t.cam;
    r.depth = t.depth;
    r.sortingOrder = t.sortingOrder;
    r.screenPosition = pos;
    r.worldPosition = world;
    // Without an event camera the distance stays 0.
    if (t.cam && t.cam->gameObject())
      r.distance = Vector3::Distance(t.cam->gameObject()->transform()->position(), world);
    r.index = static_cast<int>(results.size());
    results.push_back(std::move(r));
  }
  return results;
}

void EventSystem::RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results) const {
  results = CollectTargets().RaycastAll(e.position);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) const { return CollectTargets().RaycastAll(screen); }

// Answers from the last pointer entry processed, without a new cast; after a release it is false
// until the next move or down.
bool EventSystem::IsPointerOverGameObject() const { return static_cast<bool>(data_.pointerEnter); }

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (selected_ == go) return;
  PointerEventData e = data_;
  Ref<GameObject> old = selected_;
  // The selection changes before either event goes out, so a handler sees the new one, and asking
  // for it again returns at once. Handlers get a copy of the pointer data, so their changes to it
  // are not kept.
  selected_ = go;
  if (GameObject* o = old.Get()) ExecuteEvents::Execute<IDeselectHandler>(o, e, ExecuteEvents::deselectHandler);
  if (go) ExecuteEvents::Execute<ISelectHandler>(go, e, ExecuteEvents::selectHandler);
}

void EventSystem::UpdateRaycast() {
  std::vector<RaycastResult> hits;
  RaycastAll(data_, hits);
  if (hits.empty()) data_.pointerCurrentRaycast.Clear();
  else data_.pointerCurrentRaycast = hits.front();
}

// Hover covers the hit object and all its parents. Moving from button A to button B in the same
// panel sends exit to A and enter to B, and nothing to the panel, which is in both chains. Exits
// go out before enters, and null leaves everything.
void EventSystem::HandleEnterExit(GameObject* newEnter) {
  std::vector<GameObject*> chain;
  for (GameObject* g = newEnter; g; g = g->parent()) chain.push_back(g);
  auto old = data_.hovered;
  for (auto& ref : old) {
    GameObject* h = ref.Get();
    if (h && std::find(chain.begin(), chain.end(), h) == chain.end())
      ExecuteEvents::Execute<IPointerExitHandler>(h, data_, ExecuteEvents::pointerExitHandler);
  }
  std::vector<Ref<GameObject>> now;
  for (GameObject* g : chain) {
    const bool was = std::any_of(old.begin(), old.end(), [g](const Ref<GameObject>& r) { return r == g; });
    if (!was) ExecuteEvents::Execute<IPointerEnterHandler>(g, data_, ExecuteEvents::pointerEnterHandler);
    now.emplace_back(g);
  }
  data_.hovered = std::move(now);
  data_.pointerEnter = newEnter;
}

void EventSystem::HandleDown(Vector2 p) {
  data_.delta = {};
  data_.position = p;
  data_.used = false;
  held_ = true;
  downFrame_ = world_.time().frameCount;
  UpdateRaycast();
  GameObject* target = data_.pointerCurrentRaycast.gameObject.Get();
  HandleEnterExit(target);
  data_.eligibleForClick = true;
  data_.dragging = false;
  data_.useDragThreshold = true;
  data_.pressPosition = p;
  data_.pointerPressRaycast = data_.pointerCurrentRaycast;
  // A press on the selected object or inside it keeps the selection; a press elsewhere clears it,
  // which is how an input field ends its edit.
  if (selected_ && (!target || !(target == selected_.Get() || target->IsChildOf(selected_.Get()))))
    SetSelectedGameObject(nullptr);

  GameObject* pressed =
      ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(target, data_, ExecuteEvents::pointerDownHandler);
  // When nothing takes the down, the nearest click handler still counts as pressed, so HandleUp
  // can click it.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
  const double now = world_.time().unscaledTime;
  // Time runs from down to down. Presses of one object at 10.00, 10.25 and 10.60 count 1, 2 and
  // then 1 again, as the last gap of 0.35 is too long.
  if (pressed && data_.lastPress == pressed && now - data_.clickTime < 0.3) ++data_.clickCount;
  else data_.clickCount = 1;
  data_.clickTime = now;
  data_.pointerPress = pressed;
  data_.rawPointerPress = target;
  data_.pointerClick = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
  // Looked up apart from the pressed object, so a drag that starts on a button can still move the
  // scroll view around it.
  data_.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(target);
  if (GameObject* drag = data_.pointerDrag.Get())
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, data_, ExecuteEvents::initializePotentialDrag);
}

void EventSystem::HandleMove(Vector2 p) {
  // The delta needs the old position, so it is taken before the position is overwritten.
  data_.delta = p - data_.position;
  data_.position = p;
  UpdateRaycast();
  HandleEnterExit(data_.pointerCurrentRaycast.gameObject.Get());
  if (held_) ProcessDrag();
}

void EventSystem::ProcessDrag() {
  GameObject* drag = data_.pointerDrag.Get();
  if (!drag) return;
  if (!data_.dragging) {
    const float t = static_cast<float>(pixelDragThreshold);
    // Squared lengths avoid a root. With a threshold of 10, moving from (100, 100) to (106, 108)
    // gives 36 + 64 = 100 and starts the drag; (106, 107) gives 85 and does not.
    if (!data_.useDragThreshold || (data_.pressPosition - data_.position).sqrMagnitude() >= t * t) {
      ExecuteEvents::Execute<IBeginDragHandler>(drag, data_, ExecuteEvents::beginDragHandler);
      data_.dragging = true;
    }
  }
  if (!data_.dragging) return;
  // Once a drag belongs to another object, the pressed one gets its up now and loses the click.
  // Clearing pointerPress keeps HandleUp from sending a second up.
  if (GameObject* press = data_.pointerPress.Get(); press && press != drag) {
    ExecuteEvents::Execute<IPointerUpHandler>(press, data_, ExecuteEvents::pointerUpHandler);
    data_.eligibleForClick = false;
    data_.pointerPress = nullptr;
    data_.rawPointerPress = nullptr;
  }
  if (GameObject* d = data_.pointerDrag.Get())
    ExecuteEvents::Execute<IDragHandler>(d, data_, ExecuteEvents::dragHandler);
}

void EventSystem::HandleUp(Vector2 p) {
  if (!held_) return;
  // A release at a new place is first handled as a move, so the drag gets its last step before it
  // ends. Otherwise only the hit is refreshed, as the interface may have changed under a still
  // pointer.
  if (p != data_.position) HandleMove(p);
  else UpdateRaycast();
  GameObject* target = data_.pointerCurrentRaycast.gameObject.Get();
  GameObject* press = data_.pointerPress.Get();
  if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, data_, ExecuteEvents::pointerUpHandler);
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
  // The click needs the release to resolve to the same handler as the press. A drop is sent only
  // when no click was.
  if (press && press == clickHandler && data_.eligibleForClick)
    ExecuteEvents::Execute<IPointerClickHandler>(press, data_, ExecuteEvents::pointerClickHandler);
  else if (data_.pointerDrag && data_.dragging)
    ExecuteEvents::ExecuteHierarchy<IDropHandler>(target, data_, ExecuteEvents::dropHandler);
  if (GameObject* drag = data_.pointerDrag.Get(); drag && data_.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(drag, data_, ExecuteEvents::endDragHandler);
  // Null after a drag took the press away, so the next press starts counting from 1.
  data_.lastPress = press;
  data_.eligibleForClick = false;
  data_.pointerPress = nullptr;
  data_.rawPointerPress = nullptr;
  data_.pointerDrag = nullptr;
  data_.dragging = false;
  held_ = false;
  upFrame_ = world_.time().frameCount;
  // A finger that lifts leaves what it was over.
  HandleEnterExit(nullptr);
}

// ---- the pointer as a mouse -------------------------------------------------------------------

Vector3 Input::mousePosition() {
  EventSystem* es = EventSystem::current();
  return es ? Vector3(es->pointerPosition()) : Vector3{};
}
bool Input::GetMouseButton(int button) {
  EventSystem* es = EventSystem::current();
  // Only button 0 exists here; other buttons, or no current world, read as not pressed.
  return button == 0 && es && es->pointerHeld();
}
bool Input::GetMouseButtonDown(int button) {
  EventSystem* es = EventSystem::current();
  return button == 0 && es && es->pressedThisFrame();
}
bool Input::GetMouseButtonUp(int button) {
  EventSystem* es = EventSystem::current();
  return button == 0 && es && es->releasedThisFrame();
}
int Input::touchCount() {
  EventSystem* es = EventSystem::current();
  return es && es->pointerHeld() ? 1 : 0;
}
bool Input::GetKey(KeyCode key) {
  EventSystem* es = EventSystem::current();
  return es && es->keyHeld(key);
}
bool Input::GetKeyDown(KeyCode key) {
  EventSystem* es = EventSystem::current();
  return es && es->keyDownThisFrame(key);
}
bool Input::GetKeyUp(KeyCode key) {
  EventSystem* es = EventSystem::current();
  return es && es->keyUpThisFrame(key);
}

}  // namespace engine
