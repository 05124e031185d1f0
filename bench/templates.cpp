// Instantiating a large template: 2,000 objects, 500 of them holding a reference to another.
#include <benchmark/benchmark.h>

#include "engine/ui/ui.h"

namespace benchtpl {
// Set up for a template to fill: the macro below registers its fields and Poke by name, and
// BigTemplate's JSON uses those names, so renaming a field means changing both.
class Node : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> m_Other;
  engine::Event<> m_OnTap;
  int m_Value = 0;
  void Poke() { ++m_Value; }
};
}  // namespace benchtpl
QUORVAN_COMPONENT(benchtpl::Node, engine::Behaviour, FIELD(m_Other), FIELD(m_OnTap), FIELD(m_Value), METHOD(Poke));

namespace {
// Builds the template text with references given to the first nodes in group order. With 49 per
// group and 500 references, groups 0 to 9 take 490 and the first ten nodes of group 10 take the
// rest.
std::string BigTemplate(int groups, int perGroup, int references) {
  engine::Json root = {{"name", "Big"}, {"children", engine::Json::array()}};
  int made = 0;
  for (int g = 0; g < groups; ++g) {
    engine::Json group = {{"name", "G" + std::to_string(g)},
                          {"rect", {{"anchors", {0, 0, 1, 1}}, {"size", {0, 0}}}},
                          {"children", engine::Json::array()}};
    for (int i = 0; i < perGroup; ++i) {
      engine::Json comp = {{"type", "Node"}, {"m_Value", i}};
      if (made < references) {
        // The target is the node of the same index in the next group, wrapping at the last. Here
        // G0/N3 points to G1/N3, which comes later in the text than its holder.
        const int other = (g + 1) % groups;
        comp["m_Other"] = {{"ref", "G" + std::to_string(other) + "/N" + std::to_string(i)}};
        ++made;
      }
      group["children"].push_back({{"name", "N" + std::to_string(i)},
                                   {"rect", {{"pos", {i, -i}}, {"size", {40, 40}}}},
                                   {"components", {comp, {{"type", "Image"}, {"color", {1, 1, 1, 0.5}}}}}});
    }
    root["children"].push_back(std::move(group));
  }
  return root.dump();
}

void BM_InstantiateTemplate(benchmark::State& state) {
  engine::World world;
  // 40 groups of 49 objects plus the groups and the root: 2,001 objects.
  auto t = engine::Template::Parse("Big", BigTemplate(40, 49, 500));
  for (auto _ : state) {
    engine::GameObject* copy = t->Instantiate();
    benchmark::DoNotOptimize(copy);
    // Destroying the copy stays off the clock, and doing it in each iteration keeps copies from
    // piling up in the world.
    state.PauseTiming();
    world.DestroyImmediate(copy);
    world.Step();  // lets the world drop what waited for its first frame
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(t->nodeCount());
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
