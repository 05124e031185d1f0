// From a tap that opens a screen to the first whole frame of that screen (every picture it
// shows drawn), per kind of screen, over both chapters' first road drawn into memory at the
// window's default size. The wait counts from the moment the screen is due, to the first frame
// drawn whole after it appeared: due when it appears, or when the fade the tap started has
// turned the screen black, if it appears under the black (the fades' lengths and the delays
// before a screen appears are the game's own: a panel's 0.7 s, a close-up's 0.5 s, the start
// button's 1.2 s of animation and 1 s of fade; the chapter's loading after that is a wait).
// From the moment a screen is due to its whole frame, frames run at 60 a second of the wall
// clock, as in the window, with the workers decoding meanwhile; the other frames (the player
// looking at a screen) let the workers finish first.
// Kinds: "panel" (a room or a scene), "close-up" (a scene pop-up), "pop-up" (a lock or an
// item's pop-up), "window" (the phone, the dialogue, the dialogs, the hint book, the store),
// "card" (the start button to the chapter's title card, the chapter loaded meanwhile).
// Targets on a desktop machine: the 99th percentile under 100 ms for a panel, pop-up,
// close-up or window, under 300 ms for the card. Arg 0 plays as the game did before frames
// waited for their pictures (nothing waits, nothing is decoded ahead of a tap), arg 1 as it
// plays now, each on both roads (arg road); counters per kind: "<kind>_n", "<kind>_p50_ms",
// "<kind>_p99_ms", "<kind>_max_ms", and the frames drawn with a shown picture missing
// ("incomplete_frames") and held back. The longest waits are named on the error output, each
// with the pictures still being decoded when its screen appeared.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_game.h"

#include "engine/assets/asset_bundle.h"
#include "engine/desktop/window.h"
#include "engine/engine.h"
#include "engine/media/material.h"
#include "engine/media/picture_cache.h"
#include "engine/media/render.h"
#include "engine/ui/event_system.h"
#include "game/chapter_play.h"
#include "game/game_manager.h"
#include "host/host.h"
#include "host/profile.h"
#include "menus/window_transitions.h"
#include "phone/window_phone.h"
#include "platform/time/get_server_time.h"
#include "scenes/mission_manager.h"
#include "scenes/mission_scene_base.h"
#include "tests/support/game_state.h"
#include "ui/panel_base.h"
#include "ui/pop_base.h"
#include "ui/pop_mgr.h"
#include "ui/screen_ready.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The screens shown now, each with its kind.
std::map<const engine::GameObject*, std::string> ShownScreens() {
  std::map<const engine::GameObject*, std::string> shown;
  auto add = [&](const engine::Component* c, const char* kind) {
    if (c && c->gameObject()->activeInHierarchy()) shown.emplace(c->gameObject(), kind);
  };
  if (PanelMgr* panels = PanelMgr::Instance())
    for (const auto& p : panels->m_PanelStacks)
      if (p && p->IsOpen) add(p.Get(), "panel");
  if (MissionManager* missions = MissionManager::Instance()) add(missions->NowOpenScene.Get(), "panel");
  if (PopMgr* pops = PopMgr::Instance()) {
    for (const auto& p : pops->m_OpenedPops) add(p.Get(), "close-up");
    add(pops->OpenedBagPop.Get(), "pop-up");
  }
  if (WindowManager* windows = WindowManager::Instance())
    for (const auto& [name, w] : windows->m_WindowDic)
      add(w.Get(), name == WindowName::Window_Transitions ? "card" : "window");
  if (Window_Phone* phone = Window_Phone::Instance(); phone && phone->IsOpen) add(phone, "window");
  return shown;
}

// The shown pictures still being decoded, by name, for the longest waits.
std::string MissingPictures() {
  std::string out;
  UIRoot* root = UIRoot::Instance();
  if (!root) return out;
  auto visit = [&](auto&& self, engine::GameObject* go) -> void {
    if (!go->activeInHierarchy()) return;
    if (auto* img = go->GetComponent<engine::Image>();
        img && img->isActiveAndEnabled() && img->sprite && img->sprite->texture() && img->sprite->texture()->picture())
      if (engine::PictureCache::Instance().Pending(*img->sprite->texture()->picture()))
        out += (out.empty() ? "" : " ") + img->sprite->texture()->picture()->name();
    for (engine::GameObject* child : go->children()) self(self, child);
  };
  visit(visit, root->gameObject());
  return out;
}

// The kind a tap opened, when it showed several screens at once: the card before the main
// window it opens with, a pop-up before the panel under it.
int Rank(const std::string& kind) {
  static const char* order[] = {"card", "pop-up", "close-up", "panel", "window"};
  for (int i = 0; i < 5; ++i)
    if (kind == order[i]) return i;
  return 5;
}

bool CoverBlack() {
  UIRoot* root = UIRoot::Instance();
  if (!root) return false;
  for (engine::Image* fade : {root->m_Transition.Get(), root->_MissionTransion.Get()})
    if (fade && fade->gameObject()->activeInHierarchy() && fade->color.a >= 0.999f) return true;
  return false;
}

// Follows each tap to the whole frame of the screen it opened. A screen is due when it
// appears, or, when it appears under the black cover, when the cover turned black: what the
// game's own timings fix before that (a fade, a dialogue's 0.3 s) is not a wait.
class Openings {
 public:
  // Before each frame.
  void BeforeFrame() { writesAtFrameStart_ = engine::files::Writes().nanoseconds; }
  // After each frame, with the frame's start and whether it was drawn whole.
  void AfterFrame(Clock::time_point started, bool whole) {
    const auto now = Clock::now();
    auto shown = ShownScreens();
    std::vector<std::pair<std::string, std::string>> fresh;  // kind, name
    for (const auto& [go, kind] : shown)
      if (!shown_.contains(go)) fresh.emplace_back(kind, go->name());
    shown_ = std::move(shown);
    engine::EventSystem* events = engine::EventSystem::current();
    if (events && events->releasedThisFrame()) {
      tap_ = Tap{};
      tap_.active = true;
      tap_.at = started;
    }
    if (!tap_.active) return;
    const bool black = CoverBlack();
    if (tap_.kind.empty()) {
      if (black && !tap_.black) {
        tap_.black = true;
        tap_.due = started;
        tap_.writeNs = engine::files::Writes().nanoseconds;
      }
      if (!fresh.empty()) {
        const auto& first = *std::min_element(
            fresh.begin(), fresh.end(), [](const auto& a, const auto& b) { return Rank(a.first) < Rank(b.first); });
        tap_.kind = first.first;
        tap_.name = first.second;
        tap_.missing = MissingPictures();
        if (!black) {
          tap_.due = started;
          tap_.writeNs = writesAtFrameStart_;
        }
      } else if ((tap_.black && !black) || Ms(now - tap_.at) > 4000) {
        // The cover lifted on nothing new, or nothing came: the tap opened no screen.
        tap_.active = false;
        return;
      }
    }
    if (!tap_.kind.empty() && whole) {
      // A save on the way is the game's own (written and synced on the main thread before the
      // frame goes on) and no wait for pictures: its time is left out.
      const double written = static_cast<double>(engine::files::Writes().nanoseconds - tap_.writeNs) / 1e6;
      const double ms = std::max(0.0, Ms(now - tap_.due) - written);
      waits_[tap_.kind].push_back(ms);
      slowest_.emplace_back(ms, tap_.kind + " " + tap_.name + " [" + tap_.missing + "]");
      tap_.active = false;
    }
  }
  // A screen is due or shown and not yet whole: frames keep the wall clock's pace.
  bool waiting() const { return tap_.active && (tap_.black || !tap_.kind.empty()); }
  const std::map<std::string, std::vector<double>>& waits() const { return waits_; }
  // The longest waits, with the kind and the name of the screen, longest first.
  std::vector<std::pair<double, std::string>> Slowest(size_t n) const {
    auto all = slowest_;
    std::sort(all.begin(), all.end(), std::greater<>());
    if (all.size() > n) all.resize(n);
    return all;
  }

 private:
  struct Tap {
    bool active = false, black = false;
    Clock::time_point at, due;
    uint64_t writeNs = 0;  // the file writes' time when it was due
    std::string kind, name, missing;
  };
  uint64_t writesAtFrameStart_ = 0;
  std::vector<std::pair<double, std::string>> slowest_;
  Tap tap_;
  std::map<const engine::GameObject*, std::string> shown_;
  std::map<std::string, std::vector<double>> waits_;
};

// The game as the program starts it, drawn into memory; its frames note the openings.
class Game : public BenchGame {
 public:
  Game() : BenchGame("open") { LoadFirstScene(); }

  void Frame() {
    const bool paced = openings_.waiting();
    // Between taps the player looks at the screen: what it asked the workers for is done.
    if (!paced) engine::WorkerPool::Instance().WaitIdle();
    if (!Q_SDK::GetServerTime::IsGetServerTime()) Q_SDK::GetServerTime::SetGetTime();
    openings_.BeforeFrame();
    const auto started = Clock::now();
    world_->Step(1, engine::World::kDefaultStep);
    canvas_->Draw();
    const auto& s = canvas_->renderer().stats();
    openings_.AfterFrame(started, !s.held && s.missing == 0);
    if (paced) std::this_thread::sleep_until(started + std::chrono::microseconds(16667));
  }
  const Openings& openings() const { return openings_; }

 private:
  Openings openings_;
};

void BM_OpenToWholeFrame(benchmark::State& state) {
  const bool now = state.range(0) != 0;
  const int road = static_cast<int>(state.range(1));
  for (auto _ : state) {
    Game game;
    if (!game.ok()) {
      state.SkipWithError("no drawing");
      return;
    }
    if (!now) {
      game.renderer().SetHoldLimit(0);
      ScreenReady::SetPrefetching(false);
    }
    ChapterPlay play(
        game.world(), [&] { game.Frame(); }, [](const std::string&) {});
    play.SetRoad(road);
    const bool played = play.Run() && play.RunChapter2Opening() && play.RunChapter2();
    ScreenReady::SetPrefetching(true);
    if (!played) {
      state.SkipWithError(("the road stopped at " + play.failedStep()).c_str());
      return;
    }
    for (const auto& [kind, waits] : game.openings().waits()) {
      std::vector<double> w = waits;
      std::sort(w.begin(), w.end());
      auto at = [&](double q) {
        return w[std::min(w.size() - 1, static_cast<size_t>(static_cast<double>(w.size()) * q))];
      };
      state.counters[kind + "_n"] = static_cast<double>(w.size());
      state.counters[kind + "_p50_ms"] = at(0.5);
      state.counters[kind + "_p99_ms"] = at(0.99);
      state.counters[kind + "_max_ms"] = w.back();
    }
    // The longest waits, named, for a reader who wants to know which screens they were.
    for (const auto& [ms, what] : game.openings().Slowest(8))
      std::fprintf(stderr, "open-latency: %s %.0f ms\n", what.c_str(), ms);
    const engine::desktop::DrawTotals& t = game.renderer().totals();
    state.counters["incomplete_frames"] = static_cast<double>(t.incomplete);
    state.counters["held_frames"] = static_cast<double>(t.held);
    state.counters["longest_hold_ms"] = t.longestHoldMs;
  }
}
BENCHMARK(BM_OpenToWholeFrame)
    ->ArgNames({"now", "road"})
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
