#pragma once
// What the drag-driven locks share: angles, log numbers, the interface camera and wiring once.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "foundation/number_text.h"
#include "ui/ui_root.h"

namespace drag_math {

// The direction of `v` in degrees, -180 to 180, as the two-argument arctangent gives it.
inline float AngleOf(engine::Vector2 v) { return std::atan2(v.y, v.x) * 57.29578f; }

// `degrees` brought into [0, 360).
inline float Wrap360(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  return a >= 360.0f ? 0.0f : a;
}

// Numbers in log lines, in the C locale.
inline std::string Num(float v) { return Quorvan::Core::NumberText::Write(v); }

// The interface root canvas's camera, in which pointers become local points.
inline engine::Camera* InterfaceCamera() {
  UIRoot* root = UIRoot::Instance();
  engine::Canvas* canvas = root ? root->m_Canvas.Get() : nullptr;
  return canvas ? canvas->worldCamera.Get() : nullptr;
}

// True the first time `item` is seen (it is then remembered), so a listener is added once
// however often a lock builds.
template <class T>
bool FirstWiring(std::vector<engine::Ref<T>>& wired, T* item) {
  for (const auto& w : wired)
    if (w == item) return false;
  wired.push_back(engine::Ref<T>(item));
  return true;
}

}  // namespace drag_math
