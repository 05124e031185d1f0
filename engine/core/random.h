#pragma once
// Uniform random numbers for the game: one generator for the whole process, seeded once, so a
// seeded run (a test, a scripted play) draws the same numbers every time. Every draw of the
// game comes from here.
#include <cstdint>

namespace engine {

class Random {
 public:
  // An integer in [min, max); `min` itself when the range is empty.
  static int Range(int min, int max);
  // A float in [min, max); `min` when max is not above it.
  static float Range(float min, float max);
  // A whole number in [min, max], both ends included; `min` when max is below it.
  static int64_t RangeInclusive(int64_t min, int64_t max);
  // Restarts the sequence: the same seed gives the same numbers.
  static void InitState(uint32_t seed);
  // Back to the start of the process's own sequence, as a new process has it: the seed drawn
  // once from the system's entropy source when the process first used the generator.
  static void Reset();
};

}  // namespace engine
