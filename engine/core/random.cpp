/*
 * Draws uniform numbers from one Mersenne Twister engine shared by the process and guarded by a
 * mutex. The generator is built on first use and keeps its entropy words, so Reset can return to
 * that sequence after InitState has set a fixed seed. An empty range returns before the lock and
 * uses up no number.
 */
#include "engine/core/random.h"

#include <array>
#include <mutex>
#include <random>

namespace engine {

namespace {

struct Generator {
  Generator() {
    std::random_device entropy;
    for (auto& word : processSeed) word = entropy();
    Restart();
  }
  void Restart() {
    std::seed_seq seq(processSeed.begin(), processSeed.end());
    engine.seed(seq);
  }
  std::mutex mutex;
  std::array<uint32_t, 8> processSeed{};
  std::mt19937 engine;
};

Generator& Shared() {
  static Generator g;
  return g;
}

}  // namespace

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Drawn in 64 bits: max - min may exceed the range of int.
  return static_cast<int>(RangeInclusive(min, static_cast<int64_t>(max) - 1));
}

float Random::Range(float min, float max) {
  // Negated so that a NaN bound also gives min.
  if (!(max > min)) return min;
  Generator& g = Shared();
  std::lock_guard lock(g.mutex);
  std::uniform_real_distribution<float> d(min, max);
  return d(g.engine);
}

int64_t Random::RangeInclusive(int64_t min, int64_t max) {
  if (max <= min) return min;
  Generator& g = Shared();
  std::lock_guard lock(g.mutex);
  std::uniform_int_distribution<int64_t> d(min, max);
  return d(g.engine);
}

void Random::InitState(uint32_t seed) {
  Generator& g = Shared();
  std::lock_guard lock(g.mutex);
  g.engine.seed(seed);
}

void Random::Reset() {
  Generator& g = Shared();
  std::lock_guard lock(g.mutex);
  g.Restart();
}

}  // namespace engine
