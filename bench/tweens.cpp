// One frame of 5,000 running tweens and 200 sequences, and the heap allocations it makes
// once the frame is steady (the target is none).
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include "tests/support/heap_count.h"

#include "engine/engine.h"
#include "engine/tween/tween.h"

namespace {

// Sized once before any tween is made and not resized after, since the getters and setters keep
// raw pointers to the elements; growing a vector would leave them dangling.
struct Targets {
  std::vector<float> floats;
  std::vector<engine::Vector3> vectors;
  std::vector<engine::Color> colours;
};

void BM_TweenFrame(benchmark::State& state) {
  engine::WorldOptions o;
  o.folders.persistentData = "/tmp/quorvan-bench";
  engine::World world(o);
  using engine::Tweens;
  Targets t;
  t.floats.resize(2000);
  t.vectors.resize(2000);
  // The first 1000 serve the alpha tweens, and the other 600 give each of the 200 sequences three
  // colours of its own.
  t.colours.resize(1000 + 600);
  engine::GameObject* owner = engine::GameObject::Create("Owner");
  for (int i = 0; i < 2000; ++i) {
    float* f = &t.floats[i];
    // Durations run from 1.0 to 1.6 s in seven steps, so these tweens do not all turn round in the
    // same frame.
    Tweens::To([f] { return *f; }, [f](float v) { *f = v; }, 100.0f, 1.0f + (i % 7) * 0.1f)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetTarget(owner);
  }
  for (int i = 0; i < 2000; ++i) {
    engine::Vector3* v = &t.vectors[i];
    Tweens::To([v] { return *v; }, [v](engine::Vector3 x) { *v = x; }, engine::Vector3(10, 20, 0), 0.7f)
        .SetEase(engine::Ease::OutBack)
        .SetLoops(-1, engine::LoopType::Restart);
  }
  for (int i = 0; i < 1000; ++i) {
    engine::Color* c = &t.colours[i];
    Tweens::ToAlpha([c] { return *c; }, [c](engine::Color x) { *c = x; }, 0.0f, 1.3f)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .OnUpdate([] {});
  }
  for (int i = 0; i < 200; ++i) {
    // Sequence 0 takes colours 1000 to 1002 and sequence 199 takes 1597 to 1599, so no two
    // sequences write the same element.
    engine::Color* c = &t.colours[1000 + i * 3];
    engine::Sequence s = Tweens::NewSequence();
    s.Append(Tweens::To([c] { return *c; }, [c](engine::Color x) { *c = x; }, engine::Color::red(), 0.3f))
        .Join(Tweens::To([c] { return c[1]; }, [c](engine::Color x) { c[1] = x; }, engine::Color::blue(), 0.2f))
        .AppendInterval(0.1f)
        .AppendCallback([] {})
        .Insert(0.15f,
                Tweens::To([c] { return c[2]; }, [c](engine::Color x) { c[2] = x; }, engine::Color::green(), 0.4f))
        .SetLoops(-1, engine::LoopType::Restart);
  }
  auto& manager = world.Service<engine::TweenManager>();
  const float dt = 1.0f / 60.0f;
  // 120 updates of 1/60 s make 2 s, more than the longest single duration of 1.6 s, so first-time
  // work falls before the count begins.
  for (int i = 0; i < 120; ++i) manager.Update(dt, dt);  // every tween started, sequences looped

  const long long before = testing_support::HeapAllocations();
  for (auto _ : state) {
    // The manager is driven directly, without a world step, so the time is that of the tweens
    // alone.
    manager.Update(dt, dt);
    benchmark::ClobberMemory();
  }
  const long long allocations = testing_support::HeapAllocations() - before;
  state.counters["tweens"] = static_cast<double>(Tweens::TotalActive());
  state.counters["allocations_per_frame"] =
      static_cast<double>(allocations) /
      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  // Tests the total and not the average, so a single allocation in the whole run is enough to fail
  // it.
  if (allocations != 0) state.SkipWithError("a steady tween frame allocated on the heap");
}
BENCHMARK(BM_TweenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
