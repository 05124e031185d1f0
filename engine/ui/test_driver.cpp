/*
 * Drives the interface as a finger would and explains why when it can't. AimAt takes an object
 * through a chain of checks (active, on the screen, unclipped, visible, on top) and returns either
 * a point where a tap reaches it or a fault in words. The tapping and dragging methods aim first
 * where they are given an object, then queue pointer events and call Step so that the world
 * handles them. A refused action goes through Refuse, which keeps and logs the fault and returns
 * false. Coordinates are window pixels, and SeenAt answers the reverse question of which object is
 * seen at a point.
 */
#include "engine/ui/test_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

// Below this a colour's alpha shows nothing.
constexpr float kUnseen = 0.01f;
// Samples across what shows of an object, when its centre is covered.
constexpr int kGrid = 5;

Rect WindowRect() { return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

// The overlap of two rectangles. When they lie apart the size is clamped to 0 rather than going
// negative, so Empty recognises the result.
Rect Cut(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Less than one pixel either way counts as nothing to aim at.
bool Empty(const Rect& r) { return r.width < 1 || r.height < 1; }

std::string Pixels(Vector2 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", p.x, p.y);
  return buf;
}

std::string Box(const Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "x %.0f..%.0f, y %.0f..%.0f", r.xMin(), r.xMax(), r.yMin(), r.yMax());
  return buf;
}

// The camera of the nearest enabled canvas, starting from the object itself; null when there is
// none above it.
Camera* EventCameraOf(const GameObject* go) {
  for (const GameObject* g = go; g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return c->eventCamera();
  return nullptr;
}

std::vector<const Graphic*> OwnGraphics(const GameObject* go) {
  std::vector<const Graphic*> out;
  for (Component* c : go->components())
    if (auto* g = ComponentAs<Graphic>(c)) out.push_back(g);
  return out;
}

// Whether `g` draws something a person sees.
bool Shows(const Graphic& g) {
  // Uses the drawn colour, where AimAt's `clear` test reads the graphic's own `color`.
  if (!g.isActiveAndEnabled() || g.drawnColor().a <= kUnseen) return false;
  // Text with no visible characters shows nothing, however opaque its colour.
  if (auto* text = ComponentAs<Text>(static_cast<const Component*>(&g))) return !text->VisibleText().empty();
  return true;
}

// Whether `go` or anything under it draws something inside `area`.
bool DrawsIn(const GameObject* go, const Rect& area) {
  if (!go->activeInHierarchy()) return false;
  for (const Graphic* g : OwnGraphics(go))
    if (Shows(*g)) {
      Rect r;
      if (UiTestDriver::ScreenRectOf(go, r) && !Empty(Cut(r, area))) return true;
      // One showing graphic settles it for this object: they all share its rectangle, so the
      // others would give the same answer. The children are still searched, as they may reach
      // outside it.
      break;
    }
  for (const GameObject* c : go->children())
    if (DrawsIn(c, area)) return true;
  return false;
}

// Whether a sibling of `go`, or anything under one, draws something inside `area`.
bool DrawnBeside(const GameObject* go, const Rect& area) {
  const GameObject* parent = go->parent();
  if (!parent) return false;
  for (const GameObject* s : parent->children())
    if (s != go && DrawsIn(s, area)) return true;
  return false;
}

// Whether the object itself takes a tap, a press or a drag. Reaches uses this to tell a target
// from a mere part of one.
bool Handles(const GameObject* go) {
  return ExecuteEvents::CanHandle<IPointerClickHandler>(go) || ExecuteEvents::CanHandle<IPointerDownHandler>(go) ||
         ExecuteEvents::CanHandle<IBeginDragHandler>(go) || ExecuteEvents::CanHandle<IDragHandler>(go);
}

// Whether a tap that hits `top` reaches `go`: `go` itself, or a part of it that hands the tap
// up to it (a part with a handler of its own is another target, unless `go` has none).
bool Reaches(const GameObject* top, const GameObject* go) {
  if (!top) return false;
  if (top == go) return true;
  if (!top->IsChildOf(go)) return false;
  // Without a handler on `go`, a hit on anything under it counts. With one, the walk up from the
  // hit must meet no other handler: an icon inside a button reaches the button, but a close button
  // inside a clickable panel does not reach the panel.
  if (!Handles(go)) return true;
  for (const GameObject* g = top; g && g != go; g = g->parent())
    if (Handles(g)) return false;
  return true;
}

// The hit a tap at `p` reaches: the front one, past any that hands the tap on from there.
const GameObject* Reached(const std::vector<RaycastResult>& hits, Vector2 p) {
  // Relies on the hits being ordered front to back. Objects that are gone are skipped, and so are
  // those with a pass-through component that is able to receive events and lets this point
  // through.
  for (const RaycastResult& hit : hits) {
    const GameObject* go = hit.gameObject.Get();
    if (!go) continue;
    bool passes = false;
    for (Component* c : go->components())
      if (auto* through = ComponentAs<ITapPassThrough>(c);
          through && ExecuteEvents::ShouldSend(c) && through->PassesTapAt(p))
        passes = true;
    if (!passes) return go;
  }
  return nullptr;
}

}  // namespace

EventSystem& UiTestDriver::events() { return world_.Service<EventSystem>(); }

void UiTestDriver::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    // A frame function, when set, replaces the plain world step, so whatever else it does in a
    // frame also happens between the driver's actions.
    if (frame_) frame_();
    else world_.Step(1);
  }
}

// The far edges are excluded: on a window 100 wide, 99.5 is on the screen and 100 is not.
bool UiTestDriver::OnScreen(Vector2 p) {
  return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(Screen::width()) &&
         p.y < static_cast<float>(Screen::height());
}

// The upright box around the four projected corners, so a rotated object gets a box larger than
// itself. Returns false, leaving `out` untouched, for null or an object without a RectTransform.
// It does not update the canvases; AimAt and SeenAt do that before calling it.
bool UiTestDriver::ScreenRectOf(const GameObject* go, Rect& out) {
  if (!go) return false;
  auto* rt = RectTransform::Cast(const_cast<GameObject*>(go)->transform());
  if (!rt) return false;
  Vector3 corners[4];
  rt->GetWorldCorners(corners);
  Camera* cam = EventCameraOf(go);
  // Starts inside out, so the first corner replaces all four limits.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Vector3& w : corners) {
    const Vector2 s = RectTransformUtility::WorldToScreenPoint(cam, w);
    x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
  }
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

bool UiTestDriver::ScreenPointOf(const GameObject* go, Vector2& out) {
  if (!go) return false;
  Canvas::ForceUpdateCanvases();
  Transform* t = const_cast<GameObject*>(go)->transform();
  Vector3 world = t->position();
  if (auto* rt = RectTransform::Cast(t)) {
    const Rect r = rt->rect();
    // The rectangle's centre, which differs from the position when the pivot is off centre. An
    // object without a RectTransform uses its position.
    world = rt->TransformPoint({r.center().x, r.center().y, 0});
  }
  out = RectTransformUtility::WorldToScreenPoint(EventCameraOf(go), world);
  return true;
}

// The checks run from the plainest cause to the subtlest, so the fault names the first thing that
// stops the tap. `point` is filled in as soon as a rectangle is known and narrowed as it is
// clipped, so a failed aim may still carry a position.
UiTestDriver::Aim UiTestDriver::AimAt(const GameObject* go) const {
  Aim aim;
  if (!go) {
    aim.fault = "no such object";
    return aim;
  }
  const std::string who = go->Path();
  auto fail = [&](std::string why) {
    aim.fault = who + ": " + why;
    return aim;
  };
  if (!go->activeInHierarchy()) return fail("inactive");
  Canvas::ForceUpdateCanvases();
  Rect rect;
  if (!ScreenRectOf(go, rect)) return fail("has no rectangle on the screen");
  aim.point = rect.center();
  if (Empty(rect)) return fail("zero-size (" + Box(rect) + ")");
  Rect shown = Cut(rect, WindowRect());
  if (Empty(shown))
    return fail("lies off the screen (" + Box(rect) + " on a window of " + std::to_string(Screen::width()) + "x" +
                std::to_string(Screen::height()) + ")");
  // What a mask above it leaves of it (its own mask clips its children, not itself).
  for (const GameObject* g = go->parent(); g; g = g->parent()) {
    // Each enabled mask up to the root narrows what is left, so nested masks add up. An object
    // half hidden by a scrolling list is aimed at through its visible half.
    auto* mask = g->GetComponent<Mask>();
    Rect clip;
    if (!mask || !mask->isActiveAndEnabled() || !ScreenRectOf(g, clip)) continue;
    shown = Cut(shown, clip);
    if (Empty(shown)) return fail("clipped away by the mask of " + g->Path());
  }
  aim.point = shown.center();
  // An object with graphics of its own must have at least one enabled, even if its children draw.
  // One without is judged by what it holds.
  if (const std::vector<const Graphic*> graphics = OwnGraphics(go); !graphics.empty()) {
    const bool enabled =
        std::any_of(graphics.begin(), graphics.end(), [](const Graphic* g) { return g->isActiveAndEnabled(); });
    const bool clear =
        std::all_of(graphics.begin(), graphics.end(), [](const Graphic* g) { return g->color.a <= kUnseen; });
    if (!enabled) return fail("its graphic is disabled");
    if (CanvasGroup::InheritedAlpha(go) <= kUnseen) return fail("drawn invisible (its group's alpha is 0)");
    // A clear picture over much of the screen is a tap-anywhere area (a dialogue's, a
    // close-up's backdrop); a small one must show itself or through what it holds.
    const Rect window = WindowRect();
    // The limit is a third of the window's area: on a window of 1000x600, a visible part of
    // 500x400 just reaches it.
    const bool anywhere = shown.width * shown.height >= window.width * window.height / 3;
    // A clear hit area over a picture its neighbours draw (a slot's frame and icon) shows
    // through them.
    if (!anywhere && !DrawsIn(go, shown) && !(clear && DrawnBeside(go, shown)))
      return fail(clear ? "drawn invisible (alpha 0)" : "drawn invisible");
  } else if (!DrawsIn(go, shown)) {
    return fail("draws nothing");
  }
  // The centre of what shows first, then points across it nearest the centre first.
  std::vector<Vector2> points{shown.center()};
  // The centres of a 5 by 5 grid: across a width of 100 they fall at 10, 30, 50, 70 and 90. Points
  // at the edges themselves are avoided.
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j)
      points.push_back({shown.xMin() + shown.width * (static_cast<float>(i) + 0.5f) / kGrid,
                        shown.yMin() + shown.height * (static_cast<float>(j) + 0.5f) / kGrid});
  const Vector2 c = shown.center();
  // The sort leaves the first point in place and is stable, so points equally far from the centre
  // keep their grid order and the same layout yields the same tap.
  std::stable_sort(points.begin() + 1, points.end(),
                   [c](Vector2 a, Vector2 b) { return (a - c).sqrMagnitude() < (b - c).sqrMagnitude(); });
  EventSystem* es = &world_.Service<EventSystem>();
  if (!es->enabled) return fail("the pointer is switched off");
  std::string instead;
  // Nothing changes between the points: the targets are found once and cast through at each.
  const EventSystem::Targets targets = es->CollectTargets();
  for (Vector2 p : points) {
    // Kept half a pixel inside the window, so that the chosen point also passes OnScreen when Tap
    // checks it.
    p = {std::clamp(p.x, 0.5f, static_cast<float>(Screen::width()) - 0.5f),
         std::clamp(p.y, 0.5f, static_cast<float>(Screen::height()) - 0.5f)};
    const GameObject* top = Reached(targets.RaycastAll(p), p);
    if (Reaches(top, go)) {
      aim.ok = true;
      aim.point = p;
      return aim;
    }
    // Just the first failure is kept. It belongs to the centre, where one would expect the tap to
    // land.
    if (instead.empty())
      instead = top ? "at " + Pixels(p) + " the tap lands on " + top->Path() : "nothing takes a tap at " + Pixels(p);
  }
  // The overload that takes a point searches for the words "not on top" in this message, so the
  // two must change together.
  return fail("not on top anywhere it shows; " + instead);
}

// Finds the front graphic by drawing order, not by raycast, so a picture that takes no taps can be
// the answer. Returns null off the screen or where nothing is seen.
GameObject* UiTestDriver::SeenAt(Vector2 screen) const {
  if (!OnScreen(screen)) return nullptr;
  Canvas::ForceUpdateCanvases();
  GameObject* seen = nullptr;
  CanvasDrawOrder front;
  int depth = 0;
  auto inside = [&](const GameObject* go) {
    Rect r;
    return ScreenRectOf(go, r) && r.Contains(screen);
  };
  auto visit = [&](auto&& self, GameObject* go) -> void {
    if (!go->activeInHierarchy()) return;
    // A mask clips what it holds, its own picture included.
    if (auto* mask = go->GetComponent<Mask>(); mask && mask->isActiveAndEnabled() && !inside(go)) return;
    for (Component* c : go->components()) {
      auto* g = ComponentAs<Graphic>(c);
      if (!g || !g->isActiveAndEnabled()) continue;
      // Counted before the graphic is tested, so one that is too faint or away from the point
      // still takes its place in the order.
      const int d = depth++;
      // Needs at least half opacity, far more than `kUnseen`: a faint veil does not hide what lies
      // behind it here.
      if (g->drawnColor().a < 0.5f || !Shows(*g) || !inside(go)) continue;
      Canvas* canvas = g->canvas();
      if (!canvas) continue;
      const CanvasDrawOrder order = CanvasDrawOrder::Of(*canvas, d);
      if (!seen || CanvasDrawOrder::Behind(front, order)) {
        seen = go;
        front = order;
      }
    }
    // The walk uses copies of the child and root lists, so it does not depend on the originals
    // staying unchanged.
    std::vector<GameObject*> kids(go->children().begin(), go->children().end());
    for (GameObject* child : kids) self(self, child);
  };
  std::vector<GameObject*> roots(world_.roots().begin(), world_.roots().end());
  for (GameObject* r : roots) visit(visit, r);
  return seen;
}

UiTestDriver::Aim UiTestDriver::AimAt(const GameObject* go, Vector2 screen) const {
  // The general aim runs first for its faults. "Not on top" is the one fault that may be false for
  // this particular point, so it alone is tested again below. A null object returns here too,
  // before its path is read.
  Aim aim = AimAt(go);
  // The object's own faults (inactive, invisible, off screen) hold at any point of it.
  if (!aim && aim.fault.find("not on top") == std::string::npos) return aim;
  // Clears a success found at another point: the requested point has to pass by itself.
  aim.ok = false;
  aim.point = screen;
  const std::string who = go->Path();
  if (!OnScreen(screen)) {
    aim.fault = who + ": the point " + Pixels(screen) + " lies off the screen";
    return aim;
  }
  const GameObject* top = Reached(world_.Service<EventSystem>().RaycastAll(screen), screen);
  if (Reaches(top, go)) {
    aim.ok = true;
    aim.fault.clear();
    return aim;
  }
  aim.fault =
      who + ": " +
      (top ? "at " + Pixels(screen) + " the tap lands on " + top->Path() : "nothing takes a tap at " + Pixels(screen));
  return aim;
}

// Returns false so that callers can refuse in a single return statement.
bool UiTestDriver::Refuse(std::string fault) {
  fault_ = std::move(fault);
  LogFault(FaultKind::Input, "UiTestDriver", "UiTestDriver: " + fault_);
  return false;
}

bool UiTestDriver::Tap(Vector2 screen) {
  if (!OnScreen(screen)) return Refuse("the tap at " + Pixels(screen) + " lies outside the window");
  fault_.clear();
  // Both events are queued before the one Step call, unlike Press and Release, which step
  // separately.
  events().QueuePointer(PointerAction::Down, screen);
  events().QueuePointer(PointerAction::Up, screen);
  Step();
  return true;
}

bool UiTestDriver::Press(Vector2 screen) {
  if (!OnScreen(screen)) return Refuse("the press at " + Pixels(screen) + " lies outside the window");
  fault_.clear();
  events().QueuePointer(PointerAction::Down, screen);
  Step();
  return true;
}

bool UiTestDriver::Move(Vector2 screen) {
  if (!OnScreen(screen)) return Refuse("the move to " + Pixels(screen) + " leaves the window");
  fault_.clear();
  events().QueuePointer(PointerAction::Move, screen);
  Step();
  return true;
}

bool UiTestDriver::Release(Vector2 screen) {
  if (!OnScreen(screen)) return Refuse("the release at " + Pixels(screen) + " lies outside the window");
  fault_.clear();
  events().QueuePointer(PointerAction::Up, screen);
  Step();
  return true;
}

bool UiTestDriver::Drag(Vector2 from, Vector2 to, int steps) {
  if (steps < 1) steps = 1;
  if (!OnScreen(from) || !OnScreen(to))
    return Refuse("the drag from " + Pixels(from) + " to " + Pixels(to) + " leaves the window");
  // The results of these calls can be ignored: both ends are on the screen, so every point on the
  // straight line between them is as well.
  Press(from);
  // Starts at 1 because Press has already covered `from`. Four steps move to 25, 50, 75 and 100
  // percent, so the last move ends on `to` before the release there.
  for (int i = 1; i <= steps; ++i) Move(Vector2::LerpUnclamped(from, to, static_cast<float>(i) / steps));
  Release(to);
  return true;
}

void UiTestDriver::Key(KeyCode key) {
  fault_.clear();
  events().QueueKey(key, true);
  events().QueueKey(key, false);
  Step();
}

bool UiTestDriver::TapOn(const GameObject* go) {
  const Aim aim = AimAt(go);
  if (!aim) return Refuse(aim.fault);
  return Tap(aim.point);
}

bool UiTestDriver::TapOn(std::string_view nameOrPath) {
  // A name that is not found is refused here, so the message can give the text that was searched
  // for.
  GameObject* go = world_.Find(nameOrPath);
  if (!go) return Refuse("no active object " + std::string(nameOrPath) + " to tap");
  return TapOn(go);
}

bool UiTestDriver::TapAt(const GameObject* go, Vector2 screen) {
  const Aim aim = AimAt(go, screen);
  if (!aim) return Refuse(aim.fault);
  return Tap(screen);
}

bool UiTestDriver::DragOn(const GameObject* go, Vector2 by, int steps) {
  const Aim aim = AimAt(go);
  if (!aim) return Refuse(aim.fault);
  // The start is the point AimAt found, not necessarily the centre. Drag refuses if the offset
  // leads out of the window.
  return Drag(aim.point, aim.point + by, steps);
}

bool UiTestDriver::DragOn(std::string_view nameOrPath, Vector2 by, int steps) {
  GameObject* go = world_.Find(nameOrPath);
  if (!go) return Refuse("no active object " + std::string(nameOrPath) + " to drag");
  return DragOn(go, by, steps);
}

bool UiTestDriver::DragThrough(const GameObject* go, const std::vector<Vector2>& points) {
  if (points.empty()) return Refuse("a drag through no points");
  // Every point is checked before the press, so a bad one later in the path can't leave the
  // pointer held down halfway.
  for (Vector2 p : points)
    if (!OnScreen(p))
      return Refuse("the drag on " + (go ? go->Path() : std::string("?")) + " leaves the window at " + Pixels(p));
  // Just the first point has to reach the object; the later ones may pass over anything.
  const Aim aim = AimAt(go, points.front());
  if (!aim) return Refuse(aim.fault);
  Press(points.front());
  // A single point makes no moves: it is pressed and released in place.
  for (size_t i = 1; i < points.size(); ++i) Move(points[i]);
  Release(points.back());
  return true;
}

}  // namespace engine
