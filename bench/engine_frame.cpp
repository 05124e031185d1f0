// One frame of a world with 10,000 objects, 2,000 updating behaviours and 500 routines.
#include <benchmark/benchmark.h>

#include "engine/engine.h"

namespace {

class Spinner : public engine::Behaviour {
 public:
  void Update() override { angle += 0.5f; }
  float angle = 0;
};

// Never finishes: each resume adds one to the caller's counter and suspends until the next frame,
// so the counter must outlive the stepping.
engine::Routine Ticker(int* counter) {
  for (;;) {
    ++*counter;
    co_await engine::NextFrame();
  }
}

void BM_Frame(benchmark::State& state) {
  engine::WorldOptions o;
  o.folders.persistentData = "/tmp/quorvan-bench";
  engine::World world(o);
  std::vector<engine::GameObject*> parents;
  int counter = 0;
  for (int i = 0; i < 100; ++i) parents.push_back(engine::GameObject::Create("Group" + std::to_string(i)));
  // With the 100 groups this makes 10,000 objects, 99 items to a group; the first 2,000 items put
  // 20 spinners under each.
  for (int i = 0; i < 9900; ++i) {
    auto* go = engine::GameObject::Create("Item", parents[i % 100]);
    if (i < 2000) go->AddComponent<Spinner>();
  }
  auto* runner = parents[0]->AddComponent<engine::Behaviour>();
  for (int i = 0; i < 500; ++i) runner->StartCoroutine(Ticker(&counter));
  // Outside the timed loop, so work done only in the first frames is not measured.
  world.Step(2);
  for (auto _ : state) world.Step(1);
  const double frames = static_cast<double>(state.iterations());
  // Time over frames times 10,000, in seconds: a 1 ms frame gives 1e-7, or 100 ns.
  state.counters["ns_per_object"] =
      benchmark::Counter(frames * 10000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Divides the whole frame's time, not just the updates' share.
  state.counters["ns_per_updating_behaviour"] =
      benchmark::Counter(frames * 2000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
