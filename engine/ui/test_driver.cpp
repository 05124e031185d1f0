#include "engine/ui/test_driver.h"

#include "engine/core/log.h"
#include "engine/ui/graphic.h"

namespace engine {

EventSystem& UiTestDriver::events() { return world_.Service<EventSystem>(); }

void UiTestDriver::Tap(Vector2 screen) {
  events().QueuePointer(PointerAction::Down, screen);
  events().QueuePointer(PointerAction::Up, screen);
  Step();
}

void UiTestDriver::Press(Vector2 screen) {
  events().QueuePointer(PointerAction::Down, screen);
  Step();
}

void UiTestDriver::Move(Vector2 screen) {
  events().QueuePointer(PointerAction::Move, screen);
  Step();
}

void UiTestDriver::Release(Vector2 screen) {
  events().QueuePointer(PointerAction::Up, screen);
  Step();
}

void UiTestDriver::Drag(Vector2 from, Vector2 to, int steps) {
  if (steps < 1) steps = 1;
  Press(from);
  for (int i = 1; i <= steps; ++i) Move(Vector2::LerpUnclamped(from, to, static_cast<float>(i) / steps));
  Release(to);
}

bool UiTestDriver::ScreenPointOf(const GameObject* go, Vector2& out) {
  if (!go) return false;
  Canvas::ForceUpdateCanvases();
  Transform* t = const_cast<GameObject*>(go)->transform();
  Vector3 world = t->position();
  if (auto* rt = RectTransform::Cast(t)) {
    const Rect r = rt->rect();
    world = rt->TransformPoint({r.center().x, r.center().y, 0});
  }
  Camera* cam = nullptr;
  for (const GameObject* g = go; g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) {
      cam = c->eventCamera();
      break;
    }
  out = RectTransformUtility::WorldToScreenPoint(cam, world);
  return true;
}

bool UiTestDriver::TapOn(const GameObject* go) {
  Vector2 p;
  if (!go || !go->activeInHierarchy() || !ScreenPointOf(go, p)) {
    LogWarning("UiTestDriver: no active object to tap");
    return false;
  }
  Tap(p);
  return true;
}

bool UiTestDriver::TapOn(std::string_view nameOrPath) {
  GameObject* go = world_.Find(nameOrPath);
  if (!go) {
    LogWarning("UiTestDriver: no active object " + std::string(nameOrPath) + " to tap");
    return false;
  }
  return TapOn(go);
}

bool UiTestDriver::DragOn(std::string_view nameOrPath, Vector2 by, int steps) {
  GameObject* go = world_.Find(nameOrPath);
  Vector2 p;
  if (!go || !ScreenPointOf(go, p)) {
    LogWarning("UiTestDriver: no active object " + std::string(nameOrPath) + " to drag");
    return false;
  }
  Drag(p, p + by, steps);
  return true;
}

}  // namespace engine
