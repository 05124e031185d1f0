// The game's busiest screens and its title, started on the built content and drawn into
// memory at the window's default size (QUORVAN_BENCH_SIZE=1440x2560 for a large phone's), one frame (game update and
// drawing) per iteration: steady screens, and screens in play (the dialogue read line by line, a panel left and entered
// again and again). Counters: the overdraw of the picture (pixels a full redraw writes for each screen pixel, after
// culling), what a frame writes, its heap allocations (with the share of frames that allocated at all), and for screens
// in play the 99th percentile and the longest frame. The screens reached by playing chapter 1 are played once and
// measured for a fixed number of frames. Targets: the mean frame under 2 ms and the 99th percentile under 8 ms, no
// frame over 33 ms in a scene change, no allocation in a steady frame, the overdraw at most 2.5, the game update under
// 0.5 ms. Frames that write a file (a step's save, synced on the main thread) are counted apart: the steady screens
// should have none, and chapter 1's road, played frame by frame, reports its saving frames and the others separately.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_game.h"

#include "tests/support/heap_count.h"

#include "engine/assets/asset_bundle.h"
#include "engine/desktop/window.h"
#include "engine/engine.h"
#include "engine/media/material.h"
#include "engine/media/render.h"
#include "engine/ui/test_driver.h"
#include "game/chapter_play.h"
#include "game/game_manager.h"
#include "game/lock_sandbox.h"
#include "host/host.h"
#include "host/profile.h"
#include "phone/phone_clue_window.h"
#include "phone/window_chat.h"
#include "phone/window_phone.h"
#include "scenes/mission_base.h"
#include "scenes/mission_manager.h"
#include "ui/panel_base.h"
#include "platform/time/get_server_time.h"
#include "tests/support/game_state.h"
#include "ui/window_manager.h"

namespace {

namespace fs = std::filesystem;

// The game as the program starts it, drawn into memory, with a lock on its own when named.
class Game : public BenchGame {
 public:
  explicit Game(const std::string& lock = {}) : BenchGame("screens") {
    if (!lock.empty()) sandbox_ = std::make_unique<LockSandbox>(*world_, lock);
    LoadFirstScene();
  }
  void Frame() {
    engine::WorkerPool::Instance().WaitIdle();
    if (!Q_SDK::GetServerTime::IsGetServerTime()) Q_SDK::GetServerTime::SetGetTime();
    world_->Step(1, engine::World::kDefaultStep);
    canvas_->Draw();
  }
  bool FramesUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Draw() { canvas_->Draw(); }
  LockSandbox* sandbox() { return sandbox_.get(); }

  // Frames of a screen in play, each after `act` (what the player does at that frame), timed
  // one by one.
  void MeasurePlay(benchmark::State& state, const std::function<void(int frame)>& act) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    times.reserve(static_cast<size_t>(state.max_iterations));
    double written = 0;
    int frame = 0;
    for (auto _ : state) {
      act(frame++);
      engine::WorkerPool::Instance().WaitIdle();
      const auto t0 = Clock::now();
      world_->Step(1, engine::World::kDefaultStep);
      canvas_->Draw();
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      written +=
          static_cast<double>(canvas_->renderer().stats().pixelsWritten) / (static_cast<double>(Width()) * Height());
    }
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    state.counters["frame_p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    state.counters["frame_max_ms"] = times.back();
    state.counters["written_per_frame"] = written / static_cast<double>(times.size());
  }

  // Steady frames, timed; the counters the benchmark reports.
  void Measure(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Frames(120);  // settled: every picture and line converted once
    double update = 0, overdraw = 0, written = 0;
    long long allocating = 0, allocations = 0, saving = 0;  // in the frames themselves, not the benchmark's own
    const double pixels = static_cast<double>(Width()) * Height();
    for (auto _ : state) {
      engine::WorkerPool::Instance().WaitIdle();
      const long long frameStart = testing_support::HeapAllocations();
      const uint64_t writesBefore = engine::files::Writes().writes;
      const auto t0 = Clock::now();
      world_->Step(1, engine::World::kDefaultStep);
      update += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      canvas_->Draw();
      const auto& s = canvas_->renderer().stats();
      overdraw = std::max(overdraw, static_cast<double>(s.pixelsComposed) / pixels);
      written += static_cast<double>(s.pixelsWritten) / pixels;
      const long long made = testing_support::HeapAllocations() - frameStart;
      allocations += made;
      if (made != 0) ++allocating;
      if (engine::files::Writes().writes != writesBefore) ++saving;
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["update_ms"] = update / n;
    state.counters["overdraw"] = overdraw;
    state.counters["written_per_frame"] = written / n;
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["frames_allocating_pct"] = 100.0 * static_cast<double>(allocating) / n;
    state.counters["frames_saving"] = static_cast<double>(saving);
  }

 private:
  std::unique_ptr<LockSandbox> sandbox_;
};

bool TitleOpen(engine::World&) {
  WindowManager* wm = WindowManager::Instance();
  WindowBase* w = wm ? wm->FindWindow(WindowName::Window_Start) : nullptr;
  return w && w->gameObject()->activeInHierarchy();
}

void BM_Title(benchmark::State& state) {
  Game game;
  if (!game.ok() || !game.FramesUntil([&] { return TitleOpen(game.world()); }, 60 * 60)) {
    state.SkipWithError("the title did not open");
    return;
  }
  game.Measure(state);
}
BENCHMARK(BM_Title)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LockOverMainWindow(benchmark::State& state) {
  Game game("Sample_LockPipe");
  auto settled = [&] {
    const LockSandbox::State s = game.sandbox()->state();
    return s == LockSandbox::State::Open || s == LockSandbox::State::Failed;
  };
  if (!game.ok() || !game.FramesUntil(settled, 60 * 60) || game.sandbox()->state() != LockSandbox::State::Open) {
    state.SkipWithError("the lock did not open");
    return;
  }
  game.Measure(state);
}
BENCHMARK(BM_LockOverMainWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Chapter 1 played by its script to a late panel, so the bag holds what the road gathered;
// the benchmark is skipped when it cannot be.
bool AtLatePanel(Game& game, benchmark::State& state) {
  ChapterPlay play(
      game.world(), [&] { game.Frame(); }, [](const std::string&) {});
  if (game.ok() && play.RunUntilPanel("M1_7_Compartment")) return true;
  state.SkipWithError("chapter 1 did not reach its late panel");
  return false;
}

void BM_ChapterPanelBagAndClueBoard(benchmark::State& state) {
  Game game;
  if (!AtLatePanel(game, state)) return;
  engine::UiTestDriver tap(game.world());
  Window_Phone* phone = Window_Phone::Instance();
  if (!phone || !tap.TapOn("PhoneBtn") || !game.FramesUntil([&] { return phone->IsOpen; }, 120)) {
    state.SkipWithError("the phone did not open");
    return;
  }
  if (PhoneClueWindow* clues = PhoneClueWindow::Instance()) clues->Btn_OpenCluePanel();
  game.Frames(60);
  game.Measure(state);
}
BENCHMARK(BM_ChapterPanelBagAndClueBoard)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_DialogueOverPanel(benchmark::State& state) {
  Game game;
  if (!AtLatePanel(game, state)) return;
  if (!Window_Chat::StartChat("1_004", nullptr, false)) {
    state.SkipWithError("no dialogue could be started");
    return;
  }
  game.Frames(60);
  game.Measure(state);
}
BENCHMARK(BM_DialogueOverPanel)->Unit(benchmark::kMillisecond)->Iterations(600);

// Chapter 1's road from the title to chapter 2's opening, every frame timed: the frames in
// which a step saved (its archives and the settings store, each synced before the frame
// goes on) apart from the frames that wrote nothing.
void BM_ChapterRoadSavingFramesApart(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  struct Split {
    double ms = 0, writeMs = 0;
    long long frames = 0, writes = 0;
    std::vector<double> times;
    // The median: the mean carries the start-up's frames, which load bundles as they save.
    double Median() {
      if (times.empty()) return 0;
      std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
      return times[times.size() / 2];
    }
  } saving, other;
  for (auto _ : state) {
    Game game;
    auto frame = [&] {
      engine::WorkerPool::Instance().WaitIdle();
      if (!Q_SDK::GetServerTime::IsGetServerTime()) Q_SDK::GetServerTime::SetGetTime();
      const engine::files::WriteTally before = engine::files::Writes();
      const auto t0 = Clock::now();
      game.world().Step(1, engine::World::kDefaultStep);
      game.Draw();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      const engine::files::WriteTally after = engine::files::Writes();
      Split& s = after.writes != before.writes ? saving : other;
      s.ms += ms;
      s.writeMs += static_cast<double>(after.nanoseconds - before.nanoseconds) / 1e6;
      s.writes += static_cast<long long>(after.writes - before.writes);
      s.times.push_back(ms);
      ++s.frames;
    };
    ChapterPlay play(game.world(), frame, [](const std::string&) {});
    if (!game.ok() || !play.Run()) {
      state.SkipWithError("chapter 1's road did not reach chapter 2's opening");
      return;
    }
  }
  auto mean = [](double total, long long n) { return n > 0 ? total / static_cast<double>(n) : 0.0; };
  state.counters["saving_frames"] = static_cast<double>(saving.frames);
  state.counters["saving_frame_ms"] = mean(saving.ms, saving.frames);
  state.counters["saving_frame_write_ms"] = mean(saving.writeMs, saving.frames);
  state.counters["writes_per_saving_frame"] = mean(static_cast<double>(saving.writes), saving.frames);
  state.counters["other_frames"] = static_cast<double>(other.frames);
  state.counters["saving_frame_median_ms"] = saving.Median();
  state.counters["other_frame_ms"] = mean(other.ms, other.frames);
  state.counters["other_frame_median_ms"] = other.Median();
}
BENCHMARK(BM_ChapterRoadSavingFramesApart)->Unit(benchmark::kMillisecond)->Iterations(1);

// The dialogue read as a player reads it: each line typed out, a tap every second and a half
// (the tap ring over it) to the next, and the dialogue begun again when it ends.
void BM_DialogueInPlay(benchmark::State& state) {
  Game game;
  if (!AtLatePanel(game, state)) return;
  engine::UiTestDriver tap(game.world());
  Window_Chat* chat = nullptr;
  game.MeasurePlay(state, [&](int frame) {
    if (!chat || !chat->gameObject()->activeInHierarchy()) chat = Window_Chat::StartChat("1_004", nullptr, false);
    else if (frame % 90 == 89) tap.TapOn(chat->gameObject()->FindChild("ContentClick"));
  });
}
BENCHMARK(BM_DialogueInPlay)->Unit(benchmark::kMillisecond)->Iterations(1800);

// Scene changes: the late panel left for the one before it and entered again, every two
// seconds, each change with its transition.
void BM_SceneChange(benchmark::State& state) {
  Game game;
  if (!AtLatePanel(game, state)) return;
  engine::UiTestDriver tap(game.world());
  const auto currentPanel = [] {
    MissionBase* mission = MissionManager::Instance() ? MissionManager::Instance()->m_MissionNow.Get() : nullptr;
    return mission ? mission->m_CurrentPanel.Get() : nullptr;
  };
  // The compartment opens on its close view; stepping back brings its arrows onto the screen.
  if (PanelBase* panel = currentPanel()) {
    engine::GameObject* stepBack = panel->gameObject()->FindChild("Btn_StepBack");
    if (stepBack && stepBack->activeInHierarchy() && tap.TapOn(stepBack)) game.Frames(120);
  }
  bool back = true;
  int changes = 0;
  PanelBase* last = currentPanel();
  game.MeasurePlay(state, [&](int frame) {
    if (currentPanel() != last) {
      last = currentPanel();
      ++changes;
    }
    if (frame % 120 != 0) return;
    PanelBase* panel = currentPanel();
    if (!panel) return;
    if (engine::GameObject* button = panel->gameObject()->FindChild(back ? "Btn_Back" : "Btn_Next")) {
      if (tap.TapOn(button)) back = !back;
    }
  });
  state.counters["scene_changes"] = changes;
  if (changes == 0) state.SkipWithError(("no scene changed: " + tap.lastFault()).c_str());
}
BENCHMARK(BM_SceneChange)->Unit(benchmark::kMillisecond)->Iterations(1800);

}  // namespace

BENCHMARK_MAIN();
