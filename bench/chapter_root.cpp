// Opening a chapter's root: instantiate a 2,000-object root from the cached template and wire
// it (every panel, pop-up, scene and operation initialised, panels and scenes registered).
// Target: under 50 ms.
#include <benchmark/benchmark.h>

#include "engine/templates/template.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/file_manager.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "tests/support/temp_world.h"

namespace {

// 20 panels, each with 52 operations, a "Pop" of 15 pop-ups with 2 operations each, and a
// switchable scene; about 2,000 objects.
std::string ChapterRoot() {
  engine::Json root = {
      {"name", "Mission1"}, {"components", {{{"type", "Mission1"}}}}, {"children", engine::Json::array()}};
  // Every node gets an empty children array, so callers can append to it directly.
  auto node = [](const std::string& name, engine::Json components) {
    return engine::Json{{"name", name},
                        {"rect", {{"size", {100, 100}}}},
                        {"components", std::move(components)},
                        {"children", engine::Json::array()}};
  };
  // A panel comes to 100 objects: itself, 52 operations, the "Pop" node, 15 pop-ups with 30
  // operations between them, and the scene. Twenty panels and the root make 2,001.
  for (int p = 1; p <= 20; ++p) {
    const std::string panelName = "M1_" + std::to_string(p) + "_Place";
    engine::Json panel = node(panelName, {{{"type", "MPanelBase"}, {"m_OperationName", panelName}}});
    for (int o = 0; o < 52; ++o) {
      const std::string op = panelName + "_Op" + std::to_string(o);
      panel["children"].push_back(
          node(op, {{{"type", "OperationBase"}, {"m_OperationName", op}}, {{"type", "Image"}}}));
    }
    engine::Json pops = node("Pop", engine::Json::array());
    for (int q = 0; q < 15; ++q) {
      // Names are built from the parent's, as in M1_3_Place_Pop2_Op1, so no two operations in the
      // root share one.
      const std::string popName = panelName + "_Pop" + std::to_string(q);
      engine::Json pop = node(popName, {{{"type", "PopBase"}}, {{"type", "Image"}}});
      for (int o = 0; o < 2; ++o) {
        const std::string op = popName + "_Op" + std::to_string(o);
        pop["children"].push_back(node(op, {{{"type", "OperationBase"}, {"m_OperationName", op}}}));
      }
      pops["children"].push_back(std::move(pop));
    }
    // Moved rather than copied, so the pop-ups must all be in `pops` by now.
    panel["children"].push_back(std::move(pops));
    panel["children"].push_back(node(panelName + "_Scene", {{{"type", "MissionSceneBase"}}}));
    root["children"].push_back(std::move(panel));
  }
  return root.dump();
}

void BM_InstantiateAndWireChapterRoot(benchmark::State& state) {
  testing_support::WorldFixture fixture;
  FileManager::Init();
  // Called ahead of the loop with its result dropped, so that work done on a first request for
  // chapter 1's data stays out of the timing.
  GameDataManager::GetMissionDatas(1);
  // Parsed once: the loop times instantiating and wiring, not reading the JSON.
  auto cached = engine::Template::Parse("Mission1", ChapterRoot());
  for (auto _ : state) {
    // Clears what the round before registered, whose objects are already destroyed. It is inside
    // the timing, so its cost counts towards the result.
    MissionManagerEx::Instance()->ClearAll();
    engine::GameObject* go = cached->Instantiate();
    auto* mission = go->GetComponent<MissionBase>();
    mission->Init(MissionName::Mission1);
    benchmark::DoNotOptimize(mission);
    state.PauseTiming();
    // Taking the root down, and the world's step after it, are left out of the timing; each round
    // then builds its root without the last one still standing.
    engine::DestroyImmediate(go);
    fixture.world().Step();
    state.ResumeTiming();
  }
  // The loop clears only at the start of a round, so the last round's registrations are still
  // there. They and the game data's statics are reset while the fixture's world still exists.
  MissionManagerEx::Instance()->ClearAll();
  GameDataManager::ResetStatics();
  // Counted from the template, so it is the size of one root, however many rounds were run.
  state.counters["objects"] = static_cast<double>(cached->nodeCount());
}
BENCHMARK(BM_InstantiateAndWireChapterRoot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
