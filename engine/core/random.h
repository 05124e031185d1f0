#pragma once
// Uniform random numbers for the game: one generator per process, seedable for tests and
// scripted runs.
#include <cstdint>

namespace engine {

class Random {
 public:
  // An integer in [min, max); `min` itself when the range is empty.
  static int Range(int min, int max);
  // A float in [min, max]; `min` when max is not above it.
  static float Range(float min, float max);
  // Restarts the sequence: the same seed gives the same numbers.
  static void InitState(uint32_t seed);
};

}  // namespace engine
