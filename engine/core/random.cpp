#include "engine/core/random.h"

#include <mutex>
#include <random>

namespace engine {

namespace {

struct Generator {
  std::mutex mutex;
  std::mt19937 engine{std::random_device{}()};
};

Generator& Shared() {
  static Generator g;
  return g;
}

}  // namespace

int Random::Range(int min, int max) {
  if (max <= min) return min;
  Generator& g = Shared();
  std::lock_guard lock(g.mutex);
  // Drawn in 64 bits: max - min may exceed the range of int.
  std::uniform_int_distribution<int64_t> d(min, static_cast<int64_t>(max) - 1);
  return static_cast<int>(d(g.engine));
}

float Random::Range(float min, float max) {
  if (!(max > min)) return min;
  Generator& g = Shared();
  std::lock_guard lock(g.mutex);
  std::uniform_real_distribution<float> d(min, max);
  return d(g.engine);
}

void Random::InitState(uint32_t seed) {
  Generator& g = Shared();
  std::lock_guard lock(g.mutex);
  g.engine.seed(seed);
}

}  // namespace engine
