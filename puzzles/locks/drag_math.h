#pragma once
// Small geometry shared by the drag-driven locks.
#include <cmath>
#include <string>

#include "engine/core/math.h"
#include "foundation/number_text.h"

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

}  // namespace drag_math
