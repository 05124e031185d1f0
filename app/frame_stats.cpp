/*
 * Times a frame's update and draw callbacks, counts the files written meanwhile, and files the
 * result under the name of the screen then showing. RunFrame drives it: it takes the write tally,
 * runs the callbacks, settles the tally, picks a name from the renderer or else the object tree,
 * and hands the frame to Add. Add stores it twice, per screen and in the run's whole list, and the
 * printing code splits those lists by whether a frame wrote before summarising each as a row.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <numeric>

#include <sys/resource.h>

#include "engine/media/picture_cache.h"
#include "ui/panel_base.h"
#include "ui/pop_base.h"
#include "ui/window_base.h"

#ifdef QUORVAN_HAVE_DESKTOP
#include "engine/desktop/renderer.h"
#endif

namespace app {
namespace {

// The files written from construction to Settle.
class Writes {
 public:
  // The tallies are running totals, so a frame's share is the difference between this reading and
  // the one in Settle.
  Writes() : start_(engine::files::Writes()) {}
  void Settle(FrameStats::Frame& f) const {
    const engine::files::WriteTally now = engine::files::Writes();
    f.writes = now.writes - start_.writes;
    f.write = static_cast<double>(now.nanoseconds - start_.nanoseconds) / 1e6;
  }

 private:
  engine::files::WriteTally start_;
};

// The screen a frame shows: the nearest window, lock, panel or pop-up above `go`, by name.
const engine::GameObject* ScreenOf(const engine::GameObject* go) {
  // The walk starts at the object itself, so a screen's own root yields itself; TopScreen over the
  // world relies on that to recognise screens.
  for (; go; go = go->parent())
    if (go->GetComponent<WindowBase>() || go->GetComponent<PanelBase>() || go->GetComponent<PopBase>()) return go;
  return nullptr;
}

std::string ScreenName(const engine::GameObject* go) {
  if (!go) return "(none: start-up)";
  std::string name = go->name();
  // Cuts from the marker to the end of the name, so "Shop(Clone)" becomes "Shop" and repeated
  // instances share one row.
  if (const size_t clone = name.find("(Clone)"); clone != std::string::npos) name.erase(clone);
  return name;
}

#ifdef QUORVAN_HAVE_DESKTOP
void Measure(const engine::desktop::UiRenderer& r, int width, int height, FrameStats::Frame& f) {
  // Each side counts as at least 1, so an empty size cannot divide by zero, and the product is
  // taken in double, beyond int overflow. At 720x1280, 1843200 composed pixels give an overdraw of
  // 2.0.
  const double pixels = static_cast<double>(std::max(1, width)) * std::max(1, height);
  f.overdraw = static_cast<double>(r.stats().pixelsComposed) / pixels;
  f.written = static_cast<double>(r.stats().pixelsWritten) / pixels;
}
#endif

}  // namespace

#ifdef QUORVAN_HAVE_DESKTOP
std::string TopScreen(const engine::desktop::UiRenderer& drawn, int width, int height) {
  const engine::GameObject* front = nullptr;
  const engine::GameObject* large = nullptr;
  // Widened before multiplying so large sizes do not overflow int; 720x1280 gives a threshold of
  // 307200 pixels.
  const int64_t third = int64_t{width} * height / 3;
  drawn.VisitFrontToBack([&](const engine::Graphic& g, int64_t pixels) {
    const engine::GameObject* s = ScreenOf(g.gameObject());
    if (!s) return false;
    if (!front) front = s;
    // Overwrites without a check, so the frontmost large picture is kept only because the true
    // returned below ends the visit.
    if (pixels >= third) large = s;
    return large != nullptr;
  });
  return ScreenName(large ? large : front);
}

void PrintWholeFrames(const engine::desktop::UiRenderer& drawn) {
  const engine::desktop::DrawTotals& t = drawn.totals();
  // Held frames are included in the frame total and taken out here: 100 frames with 4 held print
  // as 96 drawn.
  std::printf(
      "Whole frames: %lld drawn, %lld of them with a shown picture missing; %lld waited for their pictures"
      " (the longest wait %.0f ms)\n",
      static_cast<long long>(t.frames - t.held), static_cast<long long>(t.incomplete), static_cast<long long>(t.held),
      t.longestHoldMs);
}
#endif

std::string TopScreen(engine::World& world) {
  const engine::GameObject* top = nullptr;
  // A lambda cannot name itself, so it is passed in as `self` to recurse.
  auto visit = [&](auto&& self, engine::GameObject* go) -> void {
    // An inactive object ends the descent, so its whole subtree is skipped.
    if (!go->activeInHierarchy()) return;
    // Parents are visited before children and siblings in order, so a later or nested screen
    // replaces an earlier one.
    if (ScreenOf(go) == go) top = go;
    for (engine::GameObject* c : go->children()) self(self, c);
  };
  for (engine::GameObject* r : world.roots()) visit(visit, r);
  return ScreenName(top);
}

void FrameStats::RunFrame(engine::World& world, bool keep, const std::function<void()>& update,
                          const std::function<void()>& draw, const Drawn& drawn) {
  // Taken before the clock starts, so reading the tally is not timed as update; it is settled
  // after drawing, so writes made there count too.
  const Writes writes;
  const auto t0 = Clock::now();
  update();
  Frame f;
  f.update = MsSince(t0);
  if (draw) {
    const auto t1 = Clock::now();
    draw();
    f.draw = MsSince(t1);
  }
  writes.Settle(f);
  // The callbacks have already run by now: `keep` decides only whether the figures are stored.
  if (!keep) return;
#ifdef QUORVAN_HAVE_DESKTOP
  if (const DrawnWith with = drawn ? drawn() : DrawnWith{}; with.renderer) {
    Measure(*with.renderer, with.width, with.height, f);
    Add(TopScreen(*with.renderer, with.width, with.height), f);
    return;
  }
#else
  (void)drawn;
#endif
  // Reached without a renderer to ask; overdraw and written then stay 0.
  Add(TopScreen(world), f);
}

void FrameStats::Add(const std::string& screen, const Frame& f) {
  // A linear search over a vector keeps screens in the order they were first seen, which is the
  // order of the printed rows.
  auto it = std::find_if(screens_.begin(), screens_.end(), [&](const auto& s) { return s.first == screen; });
  if (it == screens_.end()) it = screens_.insert(screens_.end(), {screen, {}});
  it->second.push_back(f);
  all_.push_back(f);
}

void FrameStats::Print(const char* what, uint64_t unmeasured) const {
  PrintFrames(what, unmeasured);
  PrintMemory();
}

// Covers kept frames only. The chapter run subtracts this from all writes since its start to get
// the `unmeasured` count passed to Print.
uint64_t FrameStats::MeasuredWrites() const {
  uint64_t n = 0;
  for (const Frame& f : all_) n += f.writes;
  return n;
}

void FrameStats::PrintFrames(const char* what, uint64_t unmeasured) const {
  if (all_.empty()) {
    std::printf("Frame time: no frames were run\n");
    return;
  }
  std::printf(
      "Frame time per screen (%s), in ms; a screen's frames that wrote a file (a save, the\n"
      "settings store) on a row of their own; overdraw in pixels written per screen pixel\n",
      what);
  std::printf("%-28s %6s | %8s %8s %8s | %8s %8s | %8s %8s | %6s %8s | %8s %8s\n", "screen", "frames", "mean", "p99",
              "max", "update", "upd p99", "draw", "draw p99", "writes", "write", "overdraw", "written");
  for (const auto& [name, frames] : screens_) {
    Row(name, Pick(frames, false));
    // Row prints nothing for an empty list, so a screen that never wrote gets no saving row.
    Row("  " + name + " (saving)", Pick(frames, true));
  }
  Row("(whole run)", all_);
  Row("(frames without a write)", Pick(all_, false));
  Row("(frames that write)", Pick(all_, true));
  if (unmeasured > 0)
    std::printf("%llu further file writes ran in frames stepped by the script's taps, which are not measured\n",
                static_cast<unsigned long long>(unmeasured));
}

void FrameStats::PrintMemory() {
  const engine::PictureCache::Stats p = engine::PictureCache::Instance().stats();
  constexpr double kMb = 1024.0 * 1024.0;
  std::printf(
      "Pictures: %d decoded now, %.1f MB of a %.1f MB budget (peak %.1f MB); %lld asks drawn, %lld missed a frame;"
      " %lld decodings on the workers (%.0f ms), %lld failed, %lld let go of\n",
      p.pictures, static_cast<double>(p.bytes) / kMb, static_cast<double>(p.budget) / kMb,
      static_cast<double>(p.peakBytes) / kMb, static_cast<long long>(p.hits), static_cast<long long>(p.misses),
      static_cast<long long>(p.decodes), p.decodeMilliseconds, static_cast<long long>(p.failures),
      static_cast<long long>(p.released));
  // Linux reports ru_maxrss in kilobytes, hence the factor of 1024 before dividing by a megabyte.
  struct rusage usage {};
  if (getrusage(RUSAGE_SELF, &usage) == 0)
    std::printf("Peak resident memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) * 1024.0 / kMb);
}

std::vector<FrameStats::Frame> FrameStats::Pick(const std::vector<Frame>& frames, bool saved) {
  std::vector<Frame> out;
  std::copy_if(frames.begin(), frames.end(), std::back_inserter(out),
               [&](const Frame& f) { return f.saved() == saved; });
  return out;
}

void FrameStats::Row(const std::string& name, const std::vector<Frame>& frames) {
  // Also guards the summary below, which divides by the count and reads the last element.
  if (frames.empty()) return;
  auto summary = [&](auto pick, double& mean, double& p99, double& max) {
    std::vector<double> t;
    t.reserve(frames.size());
    for (const Frame& f : frames) t.push_back(pick(f));
    std::sort(t.begin(), t.end());
    mean = std::accumulate(t.begin(), t.end(), 0.0) / static_cast<double>(t.size());
    // The index is truncated and clamped to the last element: 150 frames read index 148, the
    // second largest, while 40 frames read index 39, which is the maximum.
    p99 = t[std::min(t.size() - 1, static_cast<size_t>(static_cast<double>(t.size()) * 0.99))];
    max = t.back();
  };
  double fm, fp, fx, um, up, ux, dm, dp, dx, nm, np, nx, sm, sp, sx, om, op, ox, wm, wp, wx;
  // Summed per frame before sorting, so this p99 need not equal the update and draw p99s added
  // together.
  summary([](const Frame& f) { return f.update + f.draw; }, fm, fp, fx);
  summary([](const Frame& f) { return f.update; }, um, up, ux);
  summary([](const Frame& f) { return f.draw; }, dm, dp, dx);
  summary([](const Frame& f) { return static_cast<double>(f.writes); }, nm, np, nx);
  summary([](const Frame& f) { return f.write; }, sm, sp, sx);
  summary([](const Frame& f) { return f.overdraw; }, om, op, ox);
  summary([](const Frame& f) { return f.written; }, wm, wp, wx);
  // Writes, write time and written show their means, while overdraw shows its maximum.
  std::printf("%-28s %6zu | %8.3f %8.3f %8.3f | %8.3f %8.3f | %8.3f %8.3f | %6.2f %8.3f | %8.2f %8.2f\n", name.c_str(),
              frames.size(), fm, fp, fx, um, up, dm, dp, nm, sm, ox, wm);
}

}  // namespace app
