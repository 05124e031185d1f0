#pragma once
// Drives input the way a finger does, for tests and scripted runs: every tap, press, move,
// release and drag is a point inside the window (pixels, origin bottom left), and the
// engine's raycast decides what it reaches. A gesture that names its object aims at a point
// where a person sees that object and can touch it; it fails, naming what is there instead,
// when the object is inactive, zero-size, drawn invisible, off the screen, clipped away by a
// mask, or not the topmost hit at any point of it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/event_system.h"

namespace engine {

class UiTestDriver {
 public:
  explicit UiTestDriver(World& world) : world_(world) {}
  // With `frame` running each frame of a gesture in place of the world's plain step (a
  // scripted run draws and waits for background work there).
  UiTestDriver(World& world, std::function<void()> frame) : world_(world), frame_(std::move(frame)) {}

  // Where a finger would touch an object, or why it cannot.
  struct Aim {
    bool ok = false;
    Vector2 point;      // the screen point chosen (the reason's point when not ok)
    std::string fault;  // empty when ok: "<object>: <why>[, <what is hit there>]"
    explicit operator bool() const { return ok; }
  };

  // The point of `go` nearest the centre of what shows of it at which `go` (or a part of it)
  // is the topmost raycast hit.
  Aim AimAt(const GameObject* go) const;
  // The same at a given point (a tutorial's hole, a place inside a picture).
  Aim AimAt(const GameObject* go, Vector2 screen) const;

  // The object whose picture a person sees in front at `screen`: the front-most graphic drawn
  // there at least half opaque (a fade that has cleared past half shows what lies beneath),
  // inside the masks above it; null where nothing is drawn so. Raycast targets do not matter.
  GameObject* SeenAt(Vector2 screen) const;

  // A tap where `go` shows, after `AimAt`; false, with the fault logged and kept, when it
  // cannot be tapped (nothing is tapped then).
  bool TapOn(const GameObject* go);
  // The active object of that name or path (as World::Find takes it).
  bool TapOn(std::string_view nameOrPath);
  // A tap at `screen`, which must show `go` on top.
  bool TapAt(const GameObject* go, Vector2 screen);
  // Presses where `go` shows, moves by `by` pixels in `steps` frames and releases there.
  bool DragOn(const GameObject* go, Vector2 by, int steps = 5);
  bool DragOn(std::string_view nameOrPath, Vector2 by, int steps = 5);
  // Presses at the first point, which must show `go` on top, moves through the others one
  // frame each and releases at the last; every point lies inside the window.
  bool DragThrough(const GameObject* go, const std::vector<Vector2>& screenPoints);

  // Point gestures without a named object: false (nothing sent) for a point outside the window.
  bool Tap(Vector2 screen);
  bool Press(Vector2 screen);
  bool Move(Vector2 screen);
  bool Release(Vector2 screen);
  // Press at `from`, move in `steps` equal steps (one frame each) to `to`, release there.
  bool Drag(Vector2 from, Vector2 to, int steps = 5);
  // A key pressed and released, then one frame (Escape is the phone's back key).
  void Key(KeyCode key);
  void Step(int frames = 1);

  // Why the last gesture failed, empty after one that succeeded.
  const std::string& lastFault() const { return fault_; }

  // The screen point of the centre of an object's rectangle (or of its transform position).
  static bool ScreenPointOf(const GameObject* go, Vector2& out);
  // The object's rectangle on screen (pixels, origin bottom left); false without a rectangle.
  static bool ScreenRectOf(const GameObject* go, Rect& out);
  // Whether a screen point lies inside the window.
  static bool OnScreen(Vector2 screen);

 private:
  EventSystem& events();
  bool Refuse(std::string fault);
  World& world_;
  std::function<void()> frame_;
  std::string fault_;
};

}  // namespace engine
