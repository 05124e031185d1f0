#pragma once
// The random source of the chapter-1 code locks.
#include <random>

namespace lock_random {
// A uniform whole number in [0, count); 0 when count is below 1.
inline int Index(int count) {
  if (count < 1) return 0;
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, count - 1)(engine);
}
}  // namespace lock_random
