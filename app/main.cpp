// The game's program: a portrait window where a display is present, else (and with
// --headless) the frame loop on a manual clock, printing the log.
//
// Sections, in file order (search for the names):
//   options               Options, Usage, Combinable, Parse
//   what is on screen     ScreenOf, ScreenName, TopScreen
//   frame figures         FrameStats, Measure
//   the runs              RunHeadless, RunWindow
//   playing a chapter     ShotName, PlayChapter
//   the program           main
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/resource.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/assets/asset_bundle.h"
#include "engine/media/picture_cache.h"
#include "engine/core/memory_short.h"
#include "engine/engine.h"
#include "engine/media/material.h"
#include "engine/media/render.h"
#include "engine/web/web_request.h"
#include "foundation/number_text.h"
#include "game/chapter_play.h"
#include "game/game_manager.h"
#include "game/lock_sandbox.h"
#include "host/host.h"
#include "host/profile.h"
#include "platform/time/get_server_time.h"
#include "ui/panel_base.h"
#include "ui/pop_base.h"
#include "ui/screen_ready.h"
#include "ui/window_base.h"
#include "scenes/operation_base.h"

#ifdef QUORVAN_HAVE_DESKTOP
#include "app/window_person.h"
#include "engine/desktop/audio_device.h"
#include "engine/desktop/renderer.h"
#include "engine/desktop/window.h"
#endif

namespace {

struct Options {
  bool headless = false;
  long frames = -1;
  double seconds = -1;
  std::string dataDir;
  int width = 720;
  int height = 1280;
  bool stats = false;
  std::string screenshot;
  double screenshotAfter = 3;
  bool logTaps = false;
  bool mute = false;
  std::string openLock;
  int playChapter = 0;
  int road = 1;
  double pictureBudgetMb = -1;  // the picture cache's default when not given
  std::string shots;
  // Which options were given, for the combinations that cannot be played.
  bool roadGiven = false, afterGiven = false, framesGiven = false, secondsGiven = false;
};

// The lock opened by --open-lock, when one was asked for.
LockSandbox* g_sandbox = nullptr;
bool SandboxFailed() { return g_sandbox && g_sandbox->state() == LockSandbox::State::Failed; }

void Usage() {
  std::puts(
      "usage: quorvan [--headless] [--frames N] [--seconds S] [--data-dir DIR] [--size WxH]\n"
      "               [--stats] [--screenshot FILE [--after-seconds S]] [--log-taps] [--mute]\n"
      "               [--play-chapter N [--road 2] [--shots DIR]] [--open-lock NAME]\n"
      "               [--picture-budget MB]\n"
      "               [--profile FILE] [--profile-set PATH=VALUE]\n"
      "  (default)      a portrait window when a display is present, else headless\n"
      "  --headless     run without a window, on a manual clock of 1/60 s per frame\n"
      "  --frames N     run N frames, then quit\n"
      "  --seconds S    run S seconds, then quit (headless: 5 when neither is given)\n"
      "  --data-dir DIR keep settings and saves in DIR\n"
      "  --size WxH     the window's size in pixels (720x1280)\n"
      "  --stats        at the end, per screen and for the whole run: the frame's mean, 99th\n"
      "                 percentile and maximum, its game update and drawing, the files it\n"
      "                 wrote and the overdraw; frames that write a file on rows of their own;\n"
      "                 then the picture cache and the peak resident memory\n"
      "  --screenshot FILE  save the screen as a PNG after --after-seconds S (3), and the\n"
      "                 usable buttons' rectangles as FILE.json\n"
      "  --log-taps     log each tap with the object that takes it\n"
      "  --mute         no sound device\n"
      "  --play-chapter 1  play chapter 1 by script from the title to chapter 2's opening,\n"
      "                 printing each step and the saved state (in a temporary data folder\n"
      "                 unless --data-dir is given); status 1 when a step cannot be done\n"
      "  --play-chapter 2  the same, then on through all of chapter 2: its opening cut, its\n"
      "                 road, the ending its meters choose, No at the replay dialog and the\n"
      "                 notice page\n"
      "  --road 2       with --play-chapter, the second road through the same chapters: the\n"
      "                 tutorial skipped, the other answers, the other ending, Yes at each\n"
      "                 chapter's replay dialog with the answers chosen again and the ending\n"
      "                 they choose, and the chapters' optional objects (1, the default, is\n"
      "                 the first road)\n"
      "  --shots DIR    with --play-chapter, a PNG of the screen after each step of the road\n"
      "                 in DIR (made when missing), each with its buttons' rectangles beside it\n"
      "  --open-lock NAME  after the title, open the lock template NAME on its own (in a\n"
      "                 temporary data folder unless --data-dir is given)\n"
      "  --picture-budget MB  the memory the decoded pictures may keep (20 screens' worth,\n"
      "                 at least 32)\n"
      "  --profile FILE the simulated phone's profile (see content/host/profile.json)\n"
      "  --profile-set PATH=VALUE  change one member of the phone's profile");
}

// Options that cannot act together are refused, never ignored: the run would not do what its
// command line says.
bool Combinable(const Options& o) {
  auto refuse = [](const char* why) {
    std::fprintf(stderr, "quorvan: %s\n", why);
    return false;
  };
  if (o.playChapter) {
    if (!o.screenshot.empty())
      return refuse(
          "--screenshot does not combine with --play-chapter (its road runs as long as it needs): "
          "--shots DIR takes a picture after each step");
    if (o.framesGiven || o.secondsGiven)
      return refuse("--frames and --seconds do not combine with --play-chapter: the road runs to its end");
    if (!o.openLock.empty()) return refuse("--open-lock does not combine with --play-chapter");
  } else {
    if (o.roadGiven) return refuse("--road needs --play-chapter");
    if (!o.shots.empty()) return refuse("--shots needs --play-chapter (a single picture is --screenshot FILE)");
  }
  if (o.afterGiven && o.screenshot.empty()) return refuse("--after-seconds needs --screenshot FILE");
  if (o.logTaps && o.headless) return refuse("--log-taps logs the window's taps: it does not combine with --headless");
  return true;
}

bool Parse(const std::vector<std::string>& args, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "quorvan: %s needs a value\n", what);
        return nullptr;
      }
      return &args[++i];
    };
    auto number = [&](const char* what, double& out) {
      const std::string* v = value(what);
      if (!v) return false;
      const auto read = Quorvan::Core::NumberText::Read<double>(*v);
      out = read.value_or(-1);
      if (!read || out < 0) {
        std::fprintf(stderr, "quorvan: %s takes a number of 0 or more, not \"%s\"\n", what, v->c_str());
        return false;
      }
      return true;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      double n = 0;
      if (!number("--frames", n)) return false;
      o.frames = static_cast<long>(n);
      o.framesGiven = true;
    } else if (a == "--seconds") {
      if (!number("--seconds", o.seconds)) return false;
      o.secondsGiven = true;
    } else if (a == "--after-seconds") {
      if (!number("--after-seconds", o.screenshotAfter)) return false;
      o.afterGiven = true;
    } else if (a == "--shots") {
      const std::string* v = value("--shots");
      if (!v) return false;
      o.shots = *v;
    } else if (a == "--data-dir") {
      const std::string* v = value("--data-dir");
      if (!v) return false;
      o.dataDir = *v;
    } else if (a == "--size") {
      const std::string* v = value("--size");
      if (!v) return false;
      const size_t x = v->find('x');
      const auto w = Quorvan::Core::NumberText::Read<int32_t>(std::string_view(*v).substr(0, x));
      const auto h = x == std::string::npos
                         ? std::nullopt
                         : Quorvan::Core::NumberText::Read<int32_t>(std::string_view(*v).substr(x + 1));
      if (!w || !h || *w < 64 || *h < 64 || *w > 8192 || *h > 8192) {
        std::fprintf(stderr, "quorvan: --size takes WxH, each 64 to 8192 (not \"%s\")\n", v->c_str());
        return false;
      }
      o.width = *w;
      o.height = *h;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--screenshot") {
      const std::string* v = value("--screenshot");
      if (!v) return false;
      o.screenshot = *v;
    } else if (a == "--play-chapter") {
      const std::string* v = value("--play-chapter");
      if (!v) return false;
      if (*v != "1" && *v != "2") {
        std::fprintf(stderr, "quorvan: --play-chapter knows chapters 1 and 2 only\n");
        return false;
      }
      o.playChapter = *v == "1" ? 1 : 2;
    } else if (a == "--road") {
      const std::string* v = value("--road");
      if (!v) return false;
      if (*v != "1" && *v != "2") {
        std::fprintf(stderr, "quorvan: --road knows roads 1 and 2 only\n");
        return false;
      }
      o.road = *v == "1" ? 1 : 2;
      o.roadGiven = true;
    } else if (a == "--open-lock") {
      const std::string* v = value("--open-lock");
      if (!v) return false;
      o.openLock = *v;
    } else if (a == "--picture-budget") {
      if (!number("--picture-budget", o.pictureBudgetMb)) return false;
    } else if (a == "--log-taps") {
      o.logTaps = true;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--help" || a == "-h") {
      Usage();
      std::exit(0);
    } else {
      std::fprintf(stderr, "quorvan: unknown option %s\n", a.c_str());
      Usage();
      return false;
    }
  }
  return Combinable(o);
}

// The screen a frame shows: the nearest window, lock, panel or pop-up above `go`, by name.
const engine::GameObject* ScreenOf(const engine::GameObject* go) {
  for (; go; go = go->parent())
    if (go->GetComponent<WindowBase>() || go->GetComponent<PanelBase>() || go->GetComponent<PopBase>()) return go;
  return nullptr;
}

std::string ScreenName(const engine::GameObject* go) {
  if (!go) return "(none: start-up)";
  std::string name = go->name();
  if (const size_t clone = name.find("(Clone)"); clone != std::string::npos) name.erase(clone);
  return name;
}

#ifdef QUORVAN_HAVE_DESKTOP
// The topmost screen of what was drawn last: the screen of the frontmost picture that covers a
// third of the screen or more (the main window's small buttons over a panel or a lock leave it
// to them), else of the frontmost picture.
std::string TopScreen(const engine::desktop::UiRenderer& drawn, int width, int height) {
  const engine::GameObject* front = nullptr;
  const engine::GameObject* large = nullptr;
  const int64_t third = int64_t{width} * height / 3;
  drawn.VisitFrontToBack([&](const engine::Graphic& g, int64_t pixels) {
    const engine::GameObject* s = ScreenOf(g.gameObject());
    if (!s) return false;
    if (!front) front = s;
    if (pixels >= third) large = s;
    return large != nullptr;
  });
  return ScreenName(large ? large : front);
}
#endif

// Without a drawing: the last open screen in the tree's order.
std::string TopScreen(engine::World& world) {
  const engine::GameObject* top = nullptr;
  auto visit = [&](auto&& self, engine::GameObject* go) -> void {
    if (!go->activeInHierarchy()) return;
    if (ScreenOf(go) == go) top = go;
    for (engine::GameObject* c : go->children()) self(self, c);
  };
  for (engine::GameObject* r : world.roots()) visit(visit, r);
  return ScreenName(top);
}

// Frame times per screen and for the whole run: the frame, its game update and its drawing,
// the files it wrote (saves, the settings store) and the overdraw (pixels written for each
// pixel of the screen). Frames that write are measured apart from the others: each step saves
// on the main thread, so their times are the disk's as much as the game's.
class FrameStats {
 public:
  struct Frame {
    double update = 0, draw = 0;
    double overdraw = 0;  // a full redraw of the picture, after culling
    double written = 0;   // what this frame wrote
    uint64_t writes = 0;  // files written (each synced) during the frame
    double write = 0;     // ms spent writing them
    bool saved() const { return writes > 0; }
  };
  // The files written from construction to Settle.
  class Writes {
   public:
    Writes() : start_(engine::files::Writes()) {}
    void Settle(Frame& f) const {
      const engine::files::WriteTally now = engine::files::Writes();
      f.writes = now.writes - start_.writes;
      f.write = static_cast<double>(now.nanoseconds - start_.nanoseconds) / 1e6;
    }

   private:
    engine::files::WriteTally start_;
  };

  void Add(const std::string& screen, const Frame& f) {
    auto it = std::find_if(screens_.begin(), screens_.end(), [&](const auto& s) { return s.first == screen; });
    if (it == screens_.end()) it = screens_.insert(screens_.end(), {screen, {}});
    it->second.push_back(f);
    all_.push_back(f);
  }
  // `unmeasured` counts the writes made in frames the caller did not measure.
  void Print(const char* what, uint64_t unmeasured = 0) const {
    PrintFrames(what, unmeasured);
    PrintMemory();
  }
  uint64_t MeasuredWrites() const {
    uint64_t n = 0;
    for (const Frame& f : all_) n += f.writes;
    return n;
  }

 private:
  void PrintFrames(const char* what, uint64_t unmeasured) const {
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
      Row("  " + name + " (saving)", Pick(frames, true));
    }
    Row("(whole run)", all_);
    Row("(frames without a write)", Pick(all_, false));
    Row("(frames that write)", Pick(all_, true));
    if (unmeasured > 0)
      std::printf("%llu further file writes ran in frames stepped by the script's taps, which are not measured\n",
                  static_cast<unsigned long long>(unmeasured));
  }
  static void PrintMemory() {
    const engine::PictureCache::Stats p = engine::PictureCache::Instance().stats();
    constexpr double kMb = 1024.0 * 1024.0;
    std::printf(
        "Pictures: %d decoded now, %.1f MB of a %.1f MB budget (peak %.1f MB); %lld asks drawn, %lld missed a frame;"
        " %lld decodings on the workers (%.0f ms), %lld failed, %lld let go of\n",
        p.pictures, static_cast<double>(p.bytes) / kMb, static_cast<double>(p.budget) / kMb,
        static_cast<double>(p.peakBytes) / kMb, static_cast<long long>(p.hits), static_cast<long long>(p.misses),
        static_cast<long long>(p.decodes), p.decodeMilliseconds, static_cast<long long>(p.failures),
        static_cast<long long>(p.released));
    struct rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
      std::printf("Peak resident memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) * 1024.0 / kMb);
  }

  static std::vector<Frame> Pick(const std::vector<Frame>& frames, bool saved) {
    std::vector<Frame> out;
    std::copy_if(frames.begin(), frames.end(), std::back_inserter(out),
                 [&](const Frame& f) { return f.saved() == saved; });
    return out;
  }
  static void Row(const std::string& name, const std::vector<Frame>& frames) {
    if (frames.empty()) return;
    auto summary = [&](auto pick, double& mean, double& p99, double& max) {
      std::vector<double> t;
      t.reserve(frames.size());
      for (const Frame& f : frames) t.push_back(pick(f));
      std::sort(t.begin(), t.end());
      mean = std::accumulate(t.begin(), t.end(), 0.0) / static_cast<double>(t.size());
      p99 = t[std::min(t.size() - 1, static_cast<size_t>(static_cast<double>(t.size()) * 0.99))];
      max = t.back();
    };
    double fm, fp, fx, um, up, ux, dm, dp, dx, nm, np, nx, sm, sp, sx, om, op, ox, wm, wp, wx;
    summary([](const Frame& f) { return f.update + f.draw; }, fm, fp, fx);
    summary([](const Frame& f) { return f.update; }, um, up, ux);
    summary([](const Frame& f) { return f.draw; }, dm, dp, dx);
    summary([](const Frame& f) { return static_cast<double>(f.writes); }, nm, np, nx);
    summary([](const Frame& f) { return f.write; }, sm, sp, sx);
    summary([](const Frame& f) { return f.overdraw; }, om, op, ox);
    summary([](const Frame& f) { return f.written; }, wm, wp, wx);
    std::printf("%-28s %6zu | %8.3f %8.3f %8.3f | %8.3f %8.3f | %8.3f %8.3f | %6.2f %8.3f | %8.2f %8.2f\n",
                name.c_str(), frames.size(), fm, fp, fx, um, up, dm, dp, nm, sm, ox, wm);
  }
  std::vector<std::pair<std::string, std::vector<Frame>>> screens_;
  std::vector<Frame> all_;
};

#ifdef QUORVAN_HAVE_DESKTOP
// For --stats: a frame drawn with a shown picture still missing is a screen seen half built;
// the frames that waited for their pictures showed the frame before instead.
void PrintWholeFrames(const engine::desktop::UiRenderer& r) {
  const engine::desktop::DrawTotals& t = r.totals();
  std::printf(
      "Whole frames: %lld drawn, %lld of them with a shown picture missing; %lld waited for their pictures"
      " (the longest wait %.0f ms)\n",
      static_cast<long long>(t.frames - t.held), static_cast<long long>(t.incomplete), static_cast<long long>(t.held),
      t.longestHoldMs);
}

void Measure(const engine::desktop::UiRenderer& r, int width, int height, FrameStats::Frame& f) {
  const double pixels = static_cast<double>(std::max(1, width)) * std::max(1, height);
  f.overdraw = static_cast<double>(r.stats().pixelsComposed) / pixels;
  f.written = static_cast<double>(r.stats().pixelsWritten) / pixels;
}
#endif

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

int RunHeadless(engine::World& world, const Options& options) {
  const double step = engine::World::kDefaultStep;
  const double seconds = options.frames < 0 && options.seconds < 0 ? 5 : options.seconds;
  const long frames = options.frames >= 0 ? options.frames : static_cast<long>(seconds / step + 0.5);
#ifdef QUORVAN_HAVE_DESKTOP
  // Measurements and screenshots draw into memory, as the window would.
  std::unique_ptr<engine::desktop::OffscreenCanvas> canvas;
  if (options.stats || !options.screenshot.empty()) {
    std::string error;
    canvas = engine::desktop::OffscreenCanvas::Create(world, options.width, options.height, {}, &error);
    if (!canvas) engine::LogWarning("No offscreen drawing (" + error + "); frames are measured without it");
  }
  const char* what = canvas ? "drawing included, offscreen" : "without drawing";
#else
  const char* what = "without drawing (built without SDL2)";
#endif
  FrameStats stats;
  bool shot = options.screenshot.empty();
  // Headless frames run faster than real time; background work (bundle loads, and for a tenth
  // of a second a frame the web transfers in flight) is waited for so that a run of N frames
  // sees the same game whatever the machine.
  // With --open-lock the frames asked for are counted once the lock is open.
  long waited = 0;
  for (long i = 0; i < frames && !world.quitRequested() && !SandboxFailed();
       i += (!g_sandbox || g_sandbox->state() == LockSandbox::State::Open) ? 1 : 0) {
    if (g_sandbox && g_sandbox->state() != LockSandbox::State::Open && ++waited > 60 * 60) {
      g_sandbox->Fail("the lock did not open within a minute of game time");
      break;
    }
    engine::WorkerPool::Instance().WaitIdle();
    if (auto* web = world.FindService<engine::WebRequests>()) web->WaitForTransfers(std::chrono::milliseconds(100));
    const FrameStats::Writes writes;
    const auto t0 = Clock::now();
    world.Step(1, step);
    FrameStats::Frame f;
    f.update = MsSince(t0);
#ifdef QUORVAN_HAVE_DESKTOP
    if (canvas) {
      const auto t1 = Clock::now();
      canvas->Draw();
      f.draw = MsSince(t1);
    }
#endif
    writes.Settle(f);
    if (options.stats) {
#ifdef QUORVAN_HAVE_DESKTOP
      if (canvas) {
        Measure(canvas->renderer(), options.width, options.height, f);
        stats.Add(TopScreen(canvas->renderer(), options.width, options.height), f);
      } else
#endif
        stats.Add(TopScreen(world), f);
    }
#ifdef QUORVAN_HAVE_DESKTOP
    if (!shot && canvas && world.time().unscaledTime >= options.screenshotAfter) {
      shot = true;
      if (canvas->SavePng(options.screenshot) &&
          engine::desktop::WriteButtonRects(world, options.height, options.screenshot + ".json"))
        engine::LogInfo("Screenshot saved to " + options.screenshot);
    }
#endif
  }
  engine::LogInfo("Quorvan stopped after " + std::to_string(world.time().frameCount) + " frames");
  if (options.stats) stats.Print(what);
#ifdef QUORVAN_HAVE_DESKTOP
  if (options.stats && canvas) PrintWholeFrames(canvas->renderer());
#endif
  return 0;
}

#ifdef QUORVAN_HAVE_DESKTOP
int RunWindow(engine::World& world, engine::desktop::DesktopWindow& window, const Options& options) {
  std::unique_ptr<engine::desktop::MixerAudioDevice> audio;
  if (!options.mute) {
    std::string error;
    audio = engine::desktop::MixerAudioDevice::Open(world, &error);
    if (!audio) engine::LogWarning("Playing without sound: " + error);
  }
  engine::AudioSystem& sound = world.Service<engine::AudioSystem>();
  if (audio) sound.SetDevice(std::move(audio));
  WindowPerson person(window.popups());
  host::Host::Of(world).SetPerson(&person);

  FrameStats stats;
  bool shot = options.screenshot.empty();
  const auto start = Clock::now();
  auto next = start;
  for (long frame = 0; !world.quitRequested() && !SandboxFailed(); ++frame) {
    if (options.frames >= 0 && frame >= options.frames) break;
    if (options.seconds >= 0 && MsSince(start) >= options.seconds * 1000.0) break;
    const FrameStats::Writes writes;
    const auto t0 = Clock::now();
    window.PollEvents();
    // Under a full-screen advert the game waits, as a phone's game does behind another screen;
    // the window still draws and answers.
    if (!window.popups().holdsGame()) world.RunFrame();
    FrameStats::Frame f;
    f.update = MsSince(t0);
    const auto t1 = Clock::now();
    window.Draw();
    f.draw = MsSince(t1);
    writes.Settle(f);
    if (options.stats) {
      Measure(window.renderer(), window.width(), window.height(), f);
      stats.Add(TopScreen(window.renderer(), window.width(), window.height()), f);
    }
    if (!shot && MsSince(start) >= options.screenshotAfter * 1000.0) {
      shot = true;
      window.SaveScreenshot(options.screenshot);
    }
    // The target frame rate, 60 when the game sets none.
    const int fps = engine::Application::targetFrameRate() > 0 ? engine::Application::targetFrameRate() : 60;
    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    const auto now = Clock::now();
    if (next > now) std::this_thread::sleep_until(next);
    else next = now;  // late frames do not pile up
  }
  host::Host::Of(world).SetPerson(nullptr);
  sound.SetDevice(nullptr);
  engine::LogInfo("Quorvan stopped after " + std::to_string(world.time().frameCount) + " frames");
  if (options.stats) stats.Print("drawing included, in the window");
  if (options.stats) PrintWholeFrames(window.renderer());
  return 0;
}
#endif

// A step's picture: its number and the first words of what it did, as a file name.
std::string ShotName(int n, const std::string& says) {
  char number[16];
  std::snprintf(number, sizeof number, "%04d", n);
  std::string name = number;
  name += '-';
  for (char c : says) {
    if (name.size() >= 48) break;
    const bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (word) name += c;
    else if (c >= 'A' && c <= 'Z') name += static_cast<char>(c - 'A' + 'a');
    else if (name.back() != '-') name += '-';
  }
  while (name.back() == '-') name.pop_back();
  return name + ".png";
}

// --play-chapter 1 or 2: the scripted road, one frame at a time on the manual step, drawn in
// the window when there is one.
#ifdef QUORVAN_HAVE_DESKTOP
int PlayChapter(engine::World& world, const Options& options, engine::desktop::DesktopWindow* window = nullptr) {
  // Measured frames and the road's pictures are drawn, into memory when there is no window.
  std::unique_ptr<engine::desktop::OffscreenCanvas> canvas;
  if ((options.stats || !options.shots.empty()) && !window) {
    std::string error;
    canvas = engine::desktop::OffscreenCanvas::Create(world, options.width, options.height, {}, &error);
    if (!canvas) engine::LogWarning("No offscreen drawing (" + error + "); frames are measured without it");
  }
  const char* what =
      window ? "drawing included, in the window" : (canvas ? "drawing included, offscreen" : "without drawing");
#else
int PlayChapter(engine::World& world, const Options& options) {
  const char* what = "without drawing (built without SDL2)";
#endif
  const int chapter = options.playChapter;
  const int road = options.road;
  FrameStats stats;
  auto frame = [&] {
    engine::WorkerPool::Instance().WaitIdle();
    // A scripted run has no time peers to wait for: the device's clock stands for the agreed time.
    if (!Q_SDK::GetServerTime::IsGetServerTime()) {
      std::puts("play-chapter: the device's clock stands for the agreed time");
      Q_SDK::GetServerTime::SetGetTime();
    }
    const FrameStats::Writes writes;
    const auto t0 = Clock::now();
#ifdef QUORVAN_HAVE_DESKTOP
    if (window) window->PollEvents();
#endif
    world.Step(1, engine::World::kDefaultStep);
    FrameStats::Frame f;
    f.update = MsSince(t0);
    const auto t1 = Clock::now();
#ifdef QUORVAN_HAVE_DESKTOP
    if (window) window->Draw();
    if (canvas) canvas->Draw();
    f.draw = MsSince(t1);
    writes.Settle(f);
    const engine::desktop::UiRenderer* drawn = window ? &window->renderer() : canvas ? &canvas->renderer() : nullptr;
    if (options.stats && drawn) {
      Measure(*drawn, window ? window->width() : options.width, window ? window->height() : options.height, f);
      stats.Add(TopScreen(*drawn, window ? window->width() : options.width, window ? window->height() : options.height),
                f);
      return;
    }
#endif
    writes.Settle(f);
    if (options.stats) stats.Add(TopScreen(world), f);
  };
  const uint64_t writesBefore = engine::files::Writes().writes;
  auto print = [&] {
    stats.Print(what, engine::files::Writes().writes - writesBefore - stats.MeasuredWrites());
#ifdef QUORVAN_HAVE_DESKTOP
    if (window) PrintWholeFrames(window->renderer());
    else if (canvas) PrintWholeFrames(canvas->renderer());
#endif
  };
  ChapterPlay play(world, frame, [](const std::string& line) { std::printf("play-chapter: %s\n", line.c_str()); });
  play.SetRoad(road);
  if (!options.shots.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.shots, ec);
    if (ec || !std::filesystem::is_directory(options.shots)) {
      std::fprintf(stderr, "quorvan: --shots: the folder %s cannot be made (%s)\n", options.shots.c_str(),
                   ec.message().c_str());
      return 1;
    }
#ifdef QUORVAN_HAVE_DESKTOP
    if (!window && !canvas) {
      std::fprintf(stderr, "quorvan: --shots: nothing to draw the screen with\n");
      return 1;
    }
    play.SetStepDone([&](int n, const std::string& says) {
      const std::string path = (std::filesystem::path(options.shots) / ShotName(n, says)).string();
      // The screen as a person sees it once it has arrived: no fade or zoom under way and
      // every picture in (at most five seconds of game time).
      const engine::desktop::UiRenderer& drawn = window ? window->renderer() : canvas->renderer();
      ScreenReady::WaitUntilSettled(
          frame, [&] { return !drawn.stats().held && drawn.stats().missing == 0; }, 300);
      if (window) {
        window->SaveScreenshot(path);
        return;
      }
      if (canvas->SavePng(path)) engine::desktop::WriteButtonRects(world, options.height, path + ".json");
    });
#else
    std::fprintf(stderr, "quorvan: --shots: built without SDL2, so there is no drawing\n");
    return 1;
#endif
  }
  std::printf("play-chapter: road %d\n", road);
  const bool first = play.Run();
  const bool done = first && (chapter < 2 || (play.RunChapter2Opening() && play.RunChapter2()));
  std::printf("play-chapter: saved state of chapter 1\n%s\n", play.SavedState(1).c_str());
  if (chapter >= 2 && first) std::printf("play-chapter: saved state of chapter 2\n%s\n", play.SavedState(2).c_str());
  if (!done) {
    std::fprintf(stderr, "quorvan: chapter %d stopped at the step \"%s\"\n", first ? 2 : 1, play.failedStep().c_str());
    if (options.stats) print();
    return 1;
  }
  if (options.stats) print();
  if (chapter < 2) std::puts("play-chapter: chapter 1 played to chapter 2's opening");
  else std::puts("play-chapter: chapters 1 and 2 played, from the title to the notice page after chapter 2");
  return 0;
}

// Another game holds the data folder: one line says so (in the window too, until it is
// answered or closed), and the run ends with its own status, having touched nothing.
constexpr int kFolderInUse = 3;
int SecondGame(engine::World& world, const Options& options, bool windowed, const std::string& videoDriver,
               const std::string& holder) {
  const std::string line = "another game" + (holder.empty() ? std::string() : " (" + holder + ")") +
                           " is running on the data folder " + options.dataDir +
                           "; only one game may use a data folder at a time: close that one, or pass --data-dir DIR "
                           "to play on other saves";
  std::fprintf(stderr, "quorvan: %s\n", line.c_str());
#ifdef QUORVAN_HAVE_DESKTOP
  if (windowed) {
    engine::desktop::WindowOptions wopt;
    wopt.width = options.width;
    wopt.height = options.height;
    wopt.driver = videoDriver;
    std::string error;
    auto window = engine::desktop::DesktopWindow::Open(world, wopt, &error);
    if (window) {
      bool answered = false;
      std::string said = line;
      said.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(said.front())));
      window->popups().Show({"Quorvan", said, {"OK"}, [&](int) { answered = true; }});
      const auto start = Clock::now();
      const double seconds = options.seconds >= 0 ? options.seconds : 60;
      if (!options.screenshot.empty()) {
        window->PollEvents();
        window->Draw();
        window->SaveScreenshot(options.screenshot);
      }
      while (!answered && !world.quitRequested() && MsSince(start) < seconds * 1000.0) {
        window->PollEvents();
        world.RunFrame();
        window->Draw();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      }
    }
  }
#else
  (void)world;
  (void)windowed;
  (void)videoDriver;
#endif
  return kFolderInUse;
}

}  // namespace

constexpr const char* kOutOfMemoryLine =
    "quorvan: out of memory; the game stops, and its saves hold what their last write left";

int main(int argc, char** argv) try {
#ifdef __GLIBC__
  // Decoded pictures come and go a few megabytes at a time, on several threads: taken straight
  // from the system (a fixed threshold, never raised by what was freed), they go back to it when
  // let go of instead of staying in the heaps as holes.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  // Every thread that allocates would otherwise reserve a heap of its own, 64 MB of address
  // space apiece: the workers and the SDKs' threads reserved 830 MB to use 135, so a memory
  // limit far above the game's use refused it.
  mallopt(M_ARENA_MAX, 2);
#endif
  // A run that is stopped midway shows every line it printed.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  engine::memory::StopWhenUncaught(kOutOfMemoryLine);
  host::HostArguments hostArgs = host::ParseHostArguments(std::vector<std::string>(argv + 1, argv + argc));
  for (const auto& e : hostArgs.errors) std::fprintf(stderr, "quorvan: %s\n", e.c_str());
  if (!hostArgs.ok()) return 2;
  Options options;
  if (!Parse(hostArgs.rest, options)) return 2;

  // A lock opened on its own must not touch the player's saves.
  std::string tempData;
  if ((!options.openLock.empty() || options.playChapter) && options.dataDir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvan-lock-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "quorvan: no temporary data folder could be made\n");
      return 1;
    }
    tempData = options.dataDir = pattern;
  }
  // Where the saves live, said in the start line; without a place that is the player's own,
  // the game does not start rather than save somewhere shared or relative.
  if (options.dataDir.empty()) {
    const char* env = std::getenv("QUORVAN_DATA_DIR");
    options.dataDir = env ? env : "";
  }
  if (options.dataDir.empty()) {
    std::string why;
    options.dataDir = engine::DefaultDataFolder(&why);
    if (options.dataDir.empty()) {
      std::fprintf(stderr,
                   "quorvan: %s, so there is no folder of yours for the saves; pass --data-dir DIR (or set "
                   "QUORVAN_DATA_DIR) to keep them in DIR\n",
                   why.c_str());
      return 2;
    }
  }
  {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(options.dataDir, ec);
    if (!ec) options.dataDir = absolute.lexically_normal().string();
    std::string error;
    if (!engine::files::MakeFolder(options.dataDir, &error)) {
      std::fprintf(stderr,
                   "quorvan: the data folder %s cannot be used: %s; pass --data-dir DIR to keep the saves in "
                   "another folder\n",
                   options.dataDir.c_str(), error.c_str());
      return 2;
    }
  }
  engine::WorldOptions wo;
  wo.folders.persistentData = options.dataDir;
  // One game per data folder, for the whole run.
  wo.holdDataFolder = true;
  bool windowed = !options.headless;
#ifndef QUORVAN_HAVE_DESKTOP
  if (windowed) std::puts("quorvan: built without SDL2, so there is no window; running headless");
  windowed = false;
#else
  if (windowed && !engine::desktop::DisplayNamed()) {
    std::puts("quorvan: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); running headless");
    windowed = false;
  }
  std::string videoDriver;
  if (windowed) {
    std::string error;
    if (!engine::desktop::DisplayUsable(&error, &videoDriver)) {
      std::printf("quorvan: %s; running headless\n", error.c_str());
      windowed = false;
    }
  }
#endif
  wo.realClock = windowed;
  engine::World world(wo);
  // Material writes and blits are recorded for tests to read; the program reads none, and the
  // records would grow with every frame of an animated material or an image effect.
  engine::Material::SetRecordWrites(false);
  world.Service<engine::RenderPipeline>().recordBlits = false;
  if (const engine::FolderLock* lock = world.dataFolderLock(); lock && !lock->held()) {
    if (lock->state() == engine::FolderLock::State::HeldElsewhere) {
#ifdef QUORVAN_HAVE_DESKTOP
      return SecondGame(world, options, windowed, videoDriver, lock->holder());
#else
      return SecondGame(world, options, false, std::string(), lock->holder());
#endif
    }
    // A folder without its one lock would let a second game cut the first one's saves back.
    std::fprintf(stderr,
                 "quorvan: the data folder %s cannot be locked: %s; or pass --data-dir DIR to keep the saves in "
                 "another folder\n",
                 options.dataDir.c_str(), lock->error().c_str());
    return 2;
  }
  host::Host::Install(world, hostArgs.profile);
  engine::AssetBundle::InstallAssetResolver();

#ifdef QUORVAN_HAVE_DESKTOP
  // A picture still missing reads as what a person may pick up, never as an internal name.
  engine::desktop::UiRenderer::SetPlaceholderLabel(
      [](const engine::Graphic& g) { return OperationBase::DisplayName(*g.gameObject()); });
  std::unique_ptr<engine::desktop::DesktopWindow> window;
  if (windowed) {
    engine::desktop::WindowOptions wopt;
    wopt.width = options.width;
    wopt.height = options.height;
    wopt.logTaps = options.logTaps;
    wopt.driver = videoDriver;
    std::string error;
    window = engine::desktop::DesktopWindow::Open(world, wopt, &error);
    if (!window) {
      std::fprintf(stderr, "quorvan: %s (--headless runs without a window)\n", error.c_str());
      return 1;
    }
  }
#endif
  engine::LogInfo(std::string("Quorvan started ") + (windowed ? "in a window" : "headless") + "; data folder " +
                  engine::Application::persistentDataPath());

  if (options.pictureBudgetMb >= 0)
    engine::PictureCache::Instance().SetBudget(static_cast<int64_t>(options.pictureBudgetMb * 1024 * 1024));
  GameManager::RegisterSceneHooks(world);
  // A lock on its own opens after the title, in a data folder of its own unless one is given.
  std::unique_ptr<LockSandbox> sandbox;
  if (!options.openLock.empty()) {
    sandbox = std::make_unique<LockSandbox>(world, options.openLock);
    g_sandbox = sandbox.get();
  }
  world.LoadFirstScene(GameManager::BuildFirstScene);
  int status = 0;
  if (options.playChapter) {
#ifdef QUORVAN_HAVE_DESKTOP
    status = PlayChapter(world, options, window.get());
#else
    status = PlayChapter(world, options);
#endif
  } else {
#ifdef QUORVAN_HAVE_DESKTOP
    if (window) status = RunWindow(world, *window, options);
    else
#endif
      status = RunHeadless(world, options);
  }
  if (SandboxFailed()) {
    std::fprintf(stderr, "quorvan: no lock %s could be opened\n", options.openLock.c_str());
    status = 1;
  }
  g_sandbox = nullptr;
  sandbox.reset();
  if (!tempData.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempData, ec);
  }
  return engine::memory::Stopped() ? engine::memory::kShortStatus : status;
} catch (const std::bad_alloc&) {
  // Past every piece of work that can be left undone: the saves are whole (each write is atomic).
  std::fprintf(stderr, "%s\n", kOutOfMemoryLine);
  return engine::memory::kShortStatus;
}
