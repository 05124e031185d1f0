#pragma once
// Drives pointer input the way a finger would, for tests and scripted runs: taps, presses,
// releases and drags at screen points (pixels, origin bottom left) or on named objects.
#include <string_view>

#include "engine/ui/event_system.h"

namespace engine {

class UiTestDriver {
 public:
  explicit UiTestDriver(World& world) : world_(world) {}

  // Press and release at a point, then one frame.
  void Tap(Vector2 screen);
  // A tap at the centre of the named object's rectangle (name or path as GameObject::Find
  // takes it); false, with a warning, when there is no such active object.
  bool TapOn(std::string_view nameOrPath);
  bool TapOn(const GameObject* go);
  void Press(Vector2 screen);
  void Move(Vector2 screen);
  void Release(Vector2 screen);
  // Press at `from`, move in `steps` equal steps (one frame each) to `to`, release there.
  void Drag(Vector2 from, Vector2 to, int steps = 5);
  bool DragOn(std::string_view nameOrPath, Vector2 by, int steps = 5);
  void Step(int frames = 1) { world_.Step(frames); }

  // The screen point of the centre of an object's rectangle (or of its transform position).
  static bool ScreenPointOf(const GameObject* go, Vector2& out);

 private:
  EventSystem& events();
  World& world_;
};

}  // namespace engine
