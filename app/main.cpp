// The game's program: a portrait window where a display is present, else (and with
// --headless) the frame loop on a manual clock, printing the log. The command line is read and
// checked in app/options.*, the frame figures of --stats kept in app/frame_stats.*.
//
// Sections, in file order (each opens with a "// ----" line):
//   statuses and drawing     kDone, kNotDone, kRefused, kFolderInUse, OffscreenFor
//   the runs                 RunHeadless, RunWindow
//   playing a chapter        ShotName, PlayChapter
//   a second game            SecondGame
//   the choices              ReadCommandLine, TemporaryFolder, StartFromCheckpoint, ChooseDataFolder,
//                            ChooseDisplay, WorldOptionsFor, FolderRefused, OpenWindow, RunChosen
//   the program              main
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/frame_stats.h"
#include "app/options.h"
#include "engine/assets/asset_bundle.h"
#include "engine/core/memory_short.h"
#include "engine/engine.h"
#include "engine/media/material.h"
#include "engine/media/picture_cache.h"
#include "engine/media/render.h"
#include "engine/web/web_request.h"
#include "game/chapter_play.h"
#include "game/game_manager.h"
#include "game/lock_sandbox.h"
#include "host/host.h"
#include "host/profile.h"
#include "platform/time/get_server_time.h"
#include "ui/screen_ready.h"
#include "scenes/operation_base.h"

#ifdef QUORVAN_HAVE_DESKTOP
#include "app/window_person.h"
#include "engine/desktop/audio_device.h"
#include "engine/desktop/renderer.h"
#include "engine/desktop/window.h"
#endif

namespace {

using app::Clock;
using app::FrameStats;
using app::MsSince;
using app::Options;

// ---- statuses and drawing ------------------------------------------------------------------

// The program's exit statuses (the README's table).
constexpr int kDone = 0;
constexpr int kNotDone = 1;      // a step or a lock could not be done, or a road was stopped
constexpr int kRefused = 2;      // options it cannot take, a data folder it cannot use or lock
constexpr int kFolderInUse = 3;  // another game holds the data folder

// The lock opened by --open-lock, when one was asked for.
LockSandbox* g_sandbox = nullptr;
bool SandboxFailed() { return g_sandbox && g_sandbox->state() == LockSandbox::State::Failed; }

#ifdef QUORVAN_HAVE_DESKTOP
// Measurements and pictures of a run without a window are drawn into memory, as the window
// would draw them.
std::unique_ptr<engine::desktop::OffscreenCanvas> OffscreenFor(engine::World& world, const Options& options) {
  std::string error;
  auto canvas = engine::desktop::OffscreenCanvas::Create(world, options.width, options.height, {}, &error);
  if (!canvas) engine::LogWarning("No offscreen drawing (" + error + "); frames are measured without it");
  return canvas;
}
#endif

// ---- the runs ------------------------------------------------------------------------------

int RunHeadless(engine::World& world, const Options& options) {
  const double step = engine::World::kDefaultStep;
  const double seconds = options.frames < 0 && options.seconds < 0 ? 5 : options.seconds;
  // Both bounded on the command line, so the count fits.
  const int64_t frames = options.frames >= 0 ? options.frames : static_cast<int64_t>(seconds / step + 0.5);
  app::Drawn drawn;
#ifdef QUORVAN_HAVE_DESKTOP
  std::unique_ptr<engine::desktop::OffscreenCanvas> canvas;
  if (options.stats || !options.screenshot.empty()) canvas = OffscreenFor(world, options);
  const char* what = canvas ? "drawing included, offscreen" : "without drawing";
  if (canvas) drawn = {&canvas->renderer(), options.width, options.height};
  const std::function<void()> draw = canvas ? std::function<void()>([&] { canvas->Draw(); }) : nullptr;
#else
  const char* what = "without drawing (built without SDL2)";
  const std::function<void()> draw;
#endif
  FrameStats stats;
  bool shot = options.screenshot.empty();
  // Headless frames run faster than real time; background work (bundle loads, and for a tenth
  // of a second a frame the web transfers in flight) is waited for so that a run of N frames
  // sees the same game whatever the machine.
  // With --open-lock the frames asked for are counted once the lock is open.
  int64_t waited = 0;
  for (int64_t i = 0; i < frames && !world.quitRequested() && !SandboxFailed();
       i += (!g_sandbox || g_sandbox->state() == LockSandbox::State::Open) ? 1 : 0) {
    if (g_sandbox && g_sandbox->state() != LockSandbox::State::Open && ++waited > 60 * 60) {
      g_sandbox->Fail("the lock did not open within a minute of game time");
      break;
    }
    engine::WorkerPool::Instance().WaitIdle();
    if (auto* web = world.FindService<engine::WebRequests>()) web->WaitForTransfers(std::chrono::milliseconds(100));
    stats.RunFrame(
        world, options.stats, [&] { world.Step(1, step); }, draw, drawn);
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
  if (options.stats && canvas) app::PrintWholeFrames(canvas->renderer());
#endif
  return kDone;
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
  for (int64_t frame = 0; !world.quitRequested() && !SandboxFailed(); ++frame) {
    if (options.frames >= 0 && frame >= options.frames) break;
    if (options.seconds >= 0 && MsSince(start) >= options.seconds * 1000.0) break;
    stats.RunFrame(
        world, options.stats,
        [&] {
          window.PollEvents();
          // Under a full-screen advert the game waits, as a phone's game does behind another
          // screen; the window still draws and answers.
          if (!window.popups().holdsGame()) world.RunFrame();
        },
        [&] { window.Draw(); }, {&window.renderer(), window.width(), window.height()});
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
  if (options.stats) app::PrintWholeFrames(window.renderer());
  return kDone;
}
#endif

// ---- playing a chapter ---------------------------------------------------------------------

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
// the window when there is one. A window closed, or the program told to stop (SIGTERM,
// SIGINT), stops the road where it is, as it stops a game played by hand.
#ifdef QUORVAN_HAVE_DESKTOP
int PlayChapter(engine::World& world, const Options& options, engine::desktop::DesktopWindow* window = nullptr) {
  // Measured frames and the road's pictures are drawn, into memory when there is no window.
  std::unique_ptr<engine::desktop::OffscreenCanvas> canvas;
  if ((options.stats || !options.shots.empty()) && !window) canvas = OffscreenFor(world, options);
  const char* what =
      window ? "drawing included, in the window" : (canvas ? "drawing included, offscreen" : "without drawing");
  app::Drawn drawn;
  if (window) drawn = {&window->renderer(), window->width(), window->height()};
  else if (canvas) drawn = {&canvas->renderer(), options.width, options.height};
  const auto draw = [&] {
    if (window) window->Draw();
    if (canvas) canvas->Draw();
  };
#else
int PlayChapter(engine::World& world, const Options& options) {
  const char* what = "without drawing (built without SDL2)";
  const app::Drawn drawn;
  const auto draw = [] {};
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
    stats.RunFrame(
        world, options.stats,
        [&] {
#ifdef QUORVAN_HAVE_DESKTOP
          if (window) window->PollEvents();
#endif
          world.Step(1, engine::World::kDefaultStep);
        },
        draw, drawn);
  };
  const uint64_t writesBefore = engine::files::Writes().writes;
  auto print = [&] {
    stats.Print(what, engine::files::Writes().writes - writesBefore - stats.MeasuredWrites());
#ifdef QUORVAN_HAVE_DESKTOP
    if (window) app::PrintWholeFrames(window->renderer());
    else if (canvas) app::PrintWholeFrames(canvas->renderer());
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
      return kNotDone;
    }
#ifdef QUORVAN_HAVE_DESKTOP
    if (!window && !canvas) {
      std::fprintf(stderr, "quorvan: --shots: nothing to draw the screen with\n");
      return kNotDone;
    }
    play.SetStepDone([&](int n, const std::string& says) {
      const std::string path = (std::filesystem::path(options.shots) / ShotName(n, says)).string();
      // The screen as a person sees it once it has arrived: no fade or zoom under way and
      // every picture in (at most five seconds of game time).
      const engine::desktop::UiRenderer& shown = window ? window->renderer() : canvas->renderer();
      ScreenReady::WaitUntilSettled(
          frame, [&] { return !shown.stats().held && shown.stats().missing == 0; }, 300);
      if (window) {
        window->SaveScreenshot(path);
        return;
      }
      if (canvas->SavePng(path)) engine::desktop::WriteButtonRects(world, options.height, path + ".json");
    });
#else
    std::fprintf(stderr, "quorvan: --shots: built without SDL2, so there is no drawing\n");
    return kNotDone;
#endif
  }
  // From a checkpoint the road starts at the title of a game whose saves stand at chapter 2.
  const bool fromCheckpoint = !options.checkpoint.empty();
  std::printf("play-chapter: road %d%s\n", road, fromCheckpoint ? ", from the checkpoint at chapter 2's start" : "");
  const bool first = fromCheckpoint ? play.RunFromTheTitle() : play.Run();
  const bool done = first && (chapter < 2 || (play.RunChapter2Opening() && play.RunChapter2()));
  const int stoppedIn = first || fromCheckpoint ? 2 : 1;
  // What the files hold, read back from them: a save that could not be written shows as missing.
  std::printf("play-chapter: saved state of chapter 1\n%s\n", play.SavedState(1).c_str());
  if (chapter >= 2 && stoppedIn == 2)
    std::printf("play-chapter: saved state of chapter 2\n%s\n", play.SavedState(2).c_str());
  if (!done) {
    if (play.stopped())
      std::fprintf(stderr,
                   "quorvan: the road was stopped at the step \"%s\" of chapter %d: its window was closed, or the "
                   "program told to stop\n",
                   play.failedStep().c_str(), stoppedIn);
    else std::fprintf(stderr, "quorvan: chapter %d stopped at the step \"%s\"\n", stoppedIn, play.failedStep().c_str());
    if (options.stats) print();
    return kNotDone;
  }
  if (options.stats) print();
  if (chapter < 2) std::puts("play-chapter: chapter 1 played to chapter 2's opening");
  else std::puts("play-chapter: chapters 1 and 2 played, from the title to the notice page after chapter 2");
  return kDone;
}

// ---- a second game -------------------------------------------------------------------------

// Another game holds the data folder: one line says so (in the window too, until it is
// answered or closed), and the run ends with its own status, having touched nothing.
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

// ---- the choices ---------------------------------------------------------------------------

constexpr const char* kOutOfMemoryLine =
    "quorvan: out of memory; the game stops, and its saves hold what their last write left";

// The host's options (the phone's profile), then the program's; false when either cannot be
// taken, each refusal said in a line.
bool ReadCommandLine(int argc, char** argv, Options& options, host::HostArguments& hostArgs) {
  hostArgs = host::ParseHostArguments(std::vector<std::string>(argv + 1, argv + argc));
  for (const auto& e : hostArgs.errors) std::fprintf(stderr, "quorvan: %s\n", e.c_str());
  return hostArgs.ok() && app::ReadOptions(hostArgs.rest, options);
}

// A data folder made for this run only, removed when the run ends.
class TemporaryFolder {
 public:
  ~TemporaryFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  bool Make() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvan-lock-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    path_ = pattern;
    return true;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// --checkpoint DIR: the saves of DIR copied into the data folder, which must hold none yet, so
// the road starts where they stand and no player's saves are written over.
int StartFromCheckpoint(const Options& options) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(options.checkpoint, ec) || !fs::exists(fs::path(options.checkpoint) / "quorvan" / "data", ec)) {
    std::fprintf(stderr, "quorvan: --checkpoint: %s holds no saves (a checkpoint holds quorvan/data)\n",
                 options.checkpoint.c_str());
    return kRefused;
  }
  const fs::path saves = fs::path(options.dataDir) / "quorvan" / "data";
  if (fs::exists(saves, ec) && !fs::is_empty(saves, ec)) {
    std::fprintf(stderr,
                 "quorvan: --checkpoint: the data folder %s holds saves already; a checkpoint starts in a folder "
                 "without (leave out --data-dir for a temporary one)\n",
                 options.dataDir.c_str());
    return kRefused;
  }
  fs::copy(options.checkpoint, options.dataDir, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) {
    std::fprintf(stderr, "quorvan: --checkpoint: %s cannot be copied into %s (%s)\n", options.checkpoint.c_str(),
                 options.dataDir.c_str(), ec.message().c_str());
    return kNotDone;
  }
  return kDone;
}

// Where the saves live, said in the start line: the folder given, else a temporary one for a
// lock on its own or a road (they must not touch the player's saves), else the player's own.
// Without a place that is the player's own the game does not start, rather than save
// somewhere shared or relative.
int ChooseDataFolder(Options& options, TemporaryFolder& temporary) {
  if ((!options.openLock.empty() || options.playChapter) && options.dataDir.empty()) {
    if (!temporary.Make()) {
      std::fprintf(stderr, "quorvan: no temporary data folder could be made\n");
      return kNotDone;
    }
    options.dataDir = temporary.path();
  }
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
      return kRefused;
    }
  }
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(options.dataDir, ec);
  if (!ec) options.dataDir = absolute.lexically_normal().string();
  std::string error;
  if (!engine::files::MakeFolder(options.dataDir, &error)) {
    std::fprintf(stderr,
                 "quorvan: the data folder %s cannot be used: %s; pass --data-dir DIR to keep the saves in "
                 "another folder\n",
                 options.dataDir.c_str(), error.c_str());
    return kRefused;
  }
  return options.checkpoint.empty() ? kDone : StartFromCheckpoint(options);
}

// Whether the run has a window: asked for (not --headless), built with SDL2, and a display that
// answers; otherwise the run says why and goes on headless.
struct Display {
  bool windowed = false;
  std::string videoDriver;
};
Display ChooseDisplay(const Options& options) {
  Display d;
  d.windowed = !options.headless;
#ifndef QUORVAN_HAVE_DESKTOP
  if (d.windowed) std::puts("quorvan: built without SDL2, so there is no window; running headless");
  d.windowed = false;
#else
  if (d.windowed && !engine::desktop::DisplayNamed()) {
    std::puts("quorvan: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); running headless");
    d.windowed = false;
  }
  if (d.windowed) {
    std::string error;
    if (!engine::desktop::DisplayUsable(&error, &d.videoDriver)) {
      std::printf("quorvan: %s; running headless\n", error.c_str());
      d.windowed = false;
    }
  }
#endif
  return d;
}

engine::WorldOptions WorldOptionsFor(const Options& options, const Display& display) {
  engine::WorldOptions wo;
  wo.folders.persistentData = options.dataDir;
  // One game per data folder, for the whole run.
  wo.holdDataFolder = true;
  wo.realClock = display.windowed;
  return wo;
}

// The status to end with when the data folder cannot be held for this game (another game holds
// it); nothing while the game may go on.
std::optional<int> FolderRefused(engine::World& world, const Options& options, const Display& display) {
  const engine::FolderLock* lock = world.dataFolderLock();
  if (!lock || lock->held()) return std::nullopt;
  if (lock->state() == engine::FolderLock::State::HeldElsewhere)
    return SecondGame(world, options, display.windowed, display.videoDriver, lock->holder());
  // A folder without its one lock would let a second game cut the first one's saves back.
  std::fprintf(stderr,
               "quorvan: the data folder %s cannot be locked: %s; or pass --data-dir DIR to keep the saves in "
               "another folder\n",
               options.dataDir.c_str(), lock->error().c_str());
  return kRefused;
}

#ifdef QUORVAN_HAVE_DESKTOP
// The window, when the run has one; false when it was asked for and could not be opened.
bool OpenWindow(engine::World& world, const Options& options, const Display& display,
                std::unique_ptr<engine::desktop::DesktopWindow>& window) {
  // A picture still missing reads as what a person may pick up, never as an internal name.
  engine::desktop::UiRenderer::SetPlaceholderLabel(
      [](const engine::Graphic& g) { return OperationBase::DisplayName(*g.gameObject()); });
  if (!display.windowed) return true;
  engine::desktop::WindowOptions wopt;
  wopt.width = options.width;
  wopt.height = options.height;
  wopt.logTaps = options.logTaps;
  wopt.driver = display.videoDriver;
  std::string error;
  window = engine::desktop::DesktopWindow::Open(world, wopt, &error);
  if (!window) std::fprintf(stderr, "quorvan: %s (--headless runs without a window)\n", error.c_str());
  return window != nullptr;
}
#endif

// The run the command line asks for: a road, a lock on its own, or the game in the window or
// headless; then the lock's own failure.
#ifdef QUORVAN_HAVE_DESKTOP
int RunChosen(engine::World& world, const Options& options, engine::desktop::DesktopWindow* window) {
#else
int RunChosen(engine::World& world, const Options& options) {
#endif
  // A lock on its own opens after the title.
  std::unique_ptr<LockSandbox> sandbox;
  if (!options.openLock.empty()) {
    sandbox = std::make_unique<LockSandbox>(world, options.openLock);
    g_sandbox = sandbox.get();
  }
  world.LoadFirstScene(GameManager::BuildFirstScene);
  int status = kDone;
#ifdef QUORVAN_HAVE_DESKTOP
  if (options.playChapter) status = PlayChapter(world, options, window);
  else if (window) status = RunWindow(world, *window, options);
  else status = RunHeadless(world, options);
#else
  status = options.playChapter ? PlayChapter(world, options) : RunHeadless(world, options);
#endif
  if (SandboxFailed()) {
    std::fprintf(stderr, "quorvan: no lock %s could be opened\n", options.openLock.c_str());
    status = kNotDone;
  }
  g_sandbox = nullptr;
  return engine::memory::Stopped() ? engine::memory::kShortStatus : status;
}

}  // namespace

// ---- the program ---------------------------------------------------------------------------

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
  Options options;
  host::HostArguments hostArgs;
  if (!ReadCommandLine(argc, argv, options, hostArgs)) return kRefused;
  if (options.help) {
    app::PrintUsage();
    return kDone;
  }
  TemporaryFolder temporary;
  if (const int status = ChooseDataFolder(options, temporary); status != kDone) return status;
  const Display display = ChooseDisplay(options);

  engine::World world(WorldOptionsFor(options, display));
  // Material writes and blits are recorded for tests to read; the program reads none, and the
  // records would grow with every frame of an animated material or an image effect.
  engine::Material::SetRecordWrites(false);
  world.Service<engine::RenderPipeline>().recordBlits = false;
  if (const auto status = FolderRefused(world, options, display)) return *status;
  host::Host::Install(world, hostArgs.profile);
  // Headless, the screen is the phone's unless --size names one: a road asked for at a size
  // plays at it, drawn or not (a window or a drawing into memory takes its own size later).
  if (options.sizeGiven) {
    world.facts().screenWidth = options.width;
    world.facts().screenHeight = options.height;
  }
  engine::AssetBundle::InstallAssetResolver();
#ifdef QUORVAN_HAVE_DESKTOP
  std::unique_ptr<engine::desktop::DesktopWindow> window;
  if (!OpenWindow(world, options, display, window)) return kNotDone;
#endif
  engine::LogInfo(std::string("Quorvan started ") + (display.windowed ? "in a window" : "headless") + "; data folder " +
                  engine::Application::persistentDataPath());
  if (options.pictureBudgetBytes >= 0) engine::PictureCache::Instance().SetBudget(options.pictureBudgetBytes);
  GameManager::RegisterSceneHooks(world);
#ifdef QUORVAN_HAVE_DESKTOP
  return RunChosen(world, options, window.get());
#else
  return RunChosen(world, options);
#endif
} catch (const std::bad_alloc&) {
  // Past every piece of work that can be left undone: the saves are whole (each write is atomic).
  std::fprintf(stderr, "%s\n", kOutOfMemoryLine);
  return engine::memory::kShortStatus;
}
