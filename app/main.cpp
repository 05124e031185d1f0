// The game's program: a portrait window where a display is present, else (and with
// --headless) the frame loop on a manual clock, printing the log. The command line is read and
// checked in app/options.*, the frame figures of --stats kept in app/frame_stats.*.
//
// Sections, in file order (each opens with a "// ----" line):
//   statuses and drawing     kDone, kNotDone, kRefused, kFolderInUse, kShortOfMemory, Say, OffscreenFor
//   stopping on a signal     OnStopSignal, CatchStopSignals, SignalName, StopOnSignal
//   the display going away   DisplayLost
//   the runs                 RunHeadless, RunWindow
//   playing a chapter        ShotName, PlayChapter
//   a second game            SecondGame
//   the choices              ReadCommandLine, TemporaryFolder, StartFromCheckpoint, ChooseDataFolder,
//                            ChooseDisplay, WorldOptionsFor, FolderRefused, OpenWindow, RunChosen
//   the program              main
#include <signal.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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
constexpr int kShortOfMemory = engine::memory::kShortStatus;  // memory ran short where the game cannot go on

// One line of the program's own on the error stream: what it holds from outside (a path with
// a newline in it) cannot split it.
void Say(const std::string& line) { std::fprintf(stderr, "quorvan: %s\n", engine::OneLine(line).c_str()); }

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

// ---- stopping on a signal ------------------------------------------------------------------

// SIGTERM, SIGINT and SIGHUP end every run alike: the frame under way ends (what its step
// saved is on disk when it returns), the run stops, one line names the signal, and the status
// is kNotDone. One ignored when the program started stays ignored (nohup, a background job); a
// second one ends the program at once, as it would have without the game's handler.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
  if (g_stopSignal != 0) {
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(signal, &plain, nullptr);
    ::raise(signal);
    return;
  }
  g_stopSignal = signal;
}

void CatchStopSignals() {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction was {};
    if (::sigaction(signal, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
    struct sigaction handler {};
    handler.sa_handler = OnStopSignal;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;
    ::sigaction(signal, &handler, nullptr);
  }
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

// Between frames: a signal that came asks the world to stop, as a closed window does.
void StopOnSignal(engine::World& world) {
  if (g_stopSignal != 0) world.RequestQuit();
}

// ---- the display going away ----------------------------------------------------------------

// The data folder made for this run alone, removed however the run ends.
std::string g_temporaryDataFolder;

#ifdef QUORVAN_HAVE_DESKTOP
// Nothing of a window can go on once its display is gone; nothing is lost either, since what
// each step saved was on disk when the step returned. One line, and the run ends.
[[noreturn]] void DisplayLost(const std::string& why) {
  Say(why + "; the game stops, and its saves hold what the last step wrote");
  if (!g_temporaryDataFolder.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(g_temporaryDataFolder, ec);
  }
  std::fflush(nullptr);
  std::_Exit(kNotDone);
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
  if (canvas) drawn = [&] { return app::DrawnWith{&canvas->renderer(), options.width, options.height}; };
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
    StopOnSignal(world);
    if (world.quitRequested()) break;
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
    StopOnSignal(world);
    if (world.quitRequested()) break;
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
        [&] { window.Draw(); },
        [&] {
          return app::DrawnWith{window.current(), window.width(), window.height()};
        });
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

// A step's picture: its number and the first words of what it did, as a file name; a moment
// inside the step adds a letter to the number ("0069a-the-clue-board.png").
std::string ShotName(int n, const std::string& says, char moment) {
  char number[16];
  std::snprintf(number, sizeof number, "%04d", n);
  std::string name = number;
  if (moment) name += moment;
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
  if (window) drawn = [&] { return app::DrawnWith{window->current(), window->width(), window->height()}; };
  else if (canvas) drawn = [&] { return app::DrawnWith{&canvas->renderer(), options.width, options.height}; };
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
    StopOnSignal(world);
    // Stopped: no frame runs after the one under way, whoever waits on frames.
    if (world.quitRequested()) return;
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
#ifdef QUORVAN_HAVE_DESKTOP
  // The road calls these after this block, so they live as long as the road does.
  std::function<void(const std::string&)> shoot;
  int momentStep = 0;
  char moment = 0;
#endif
  if (!options.shots.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.shots, ec);
    if (ec || !std::filesystem::is_directory(options.shots)) {
      Say("--shots: the folder " + options.shots + " cannot be made (" + ec.message() + ")");
      return kNotDone;
    }
#ifdef QUORVAN_HAVE_DESKTOP
    if (!window && !canvas) {
      std::fprintf(stderr, "quorvan: --shots: nothing to draw the screen with\n");
      return kNotDone;
    }
    shoot = [&](const std::string& path) {
      // The screen as a person sees it once it has arrived and come to rest: no fade or zoom
      // under way, every picture in, and its animations at their end (a line typed whole, a
      // ball landed, a bell still), for at most five seconds of game time. The renderer is
      // asked anew each time: a frame may resize the window, which makes it another.
      ScreenReady::WaitUntilSettled(
          frame,
          [&] {
            const engine::desktop::UiRenderer* shown = window ? window->current() : &canvas->renderer();
            return shown && !shown->stats().held && shown->stats().missing == 0;
          },
          300, true);
      if (window) {
        window->SaveScreenshot(path);
        return;
      }
      if (canvas->SavePng(path)) engine::desktop::WriteButtonRects(world, options.height, path + ".json");
    };
    play.SetStepDone([&](int n, const std::string& says) {
      shoot((std::filesystem::path(options.shots) / ShotName(n, says, 0)).string());
    });
    play.SetMoment([&](int n, const std::string& what) {
      moment = n == momentStep && moment < 'z' ? static_cast<char>(moment + 1) : 'a';
      momentStep = n;
      shoot((std::filesystem::path(options.shots) / ShotName(n, what, moment)).string());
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
    // Memory running short has said so in its own line, with its own status.
    if (play.stopped() && !engine::memory::Stopped())
      Say("the road was stopped at the step \"" + play.failedStep() + "\" of chapter " + std::to_string(stoppedIn) +
          ": " +
          (g_stopSignal != 0 ? std::string("the program was told to stop (") + SignalName(g_stopSignal) + ")"
                             : std::string("its window was closed")));
    else if (!play.stopped())
      Say("chapter " + std::to_string(stoppedIn) + " stopped at the step \"" + play.failedStep() + "\"");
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
  const std::string line = engine::OneLine(
      "another game" + (holder.empty() ? std::string() : " (" + holder + ")") + " is running on the data folder " +
      options.dataDir +
      "; only one game may use a data folder at a time: close that one, or pass --data-dir DIR to play on other saves");
  Say(line);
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
        StopOnSignal(world);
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
  for (const auto& e : hostArgs.errors) Say(e);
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

// --checkpoint DIR: the save files of DIR copied into the data folder's save folder, which must
// hold none yet, so the road starts where they stand and no player's saves are written over. A
// checkpoint is the save files alone, so it reads the same whatever the data folder's layout.
int StartFromCheckpoint(const Options& options) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(options.checkpoint, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  if (files.empty()) {
    Say("--checkpoint: " + options.checkpoint + " holds no saves (a checkpoint is a folder of save files)");
    return kRefused;
  }
  const fs::path saves = engine::DataLayout::In(options.dataDir, engine::DataLayout::kSaves);
  if (fs::exists(saves, ec) && !fs::is_empty(saves, ec)) {
    Say("--checkpoint: the data folder " + options.dataDir +
        " holds saves already; a checkpoint starts in a folder without (leave out --data-dir for a temporary one)");
    return kRefused;
  }
  std::string error;
  if (!engine::files::MakeFolder(saves, &error)) {
    Say("--checkpoint: the save folder " + saves.string() + " cannot be made (" + error + ")");
    return kNotDone;
  }
  for (const fs::path& file : files) {
    const auto bytes = engine::files::Read(file, engine::files::kMaxSaveBytes);
    if (bytes.status != engine::files::ReadStatus::Ok ||
        !engine::files::WriteAtomic(saves / file.filename(), bytes.bytes, &error)) {
      Say("--checkpoint: " + file.string() + " cannot be copied into " + saves.string() + " (" +
          (bytes.status == engine::files::ReadStatus::Ok ? error : bytes.error) + ")");
      return kNotDone;
    }
  }
  return kDone;
}

// Where the saves live, said in the start line: the folder given, else a temporary one for a
// lock on its own or a road (they must not touch the player's saves), else the player's own.
// Without a place that is the player's own the game does not start, rather than save
// somewhere shared or relative; an empty name names no place, and is refused as well.
int ChooseDataFolder(Options& options, TemporaryFolder& temporary) {
  if ((!options.openLock.empty() || options.playChapter) && options.dataDir.empty()) {
    if (!temporary.Make()) {
      Say("no temporary data folder could be made");
      return kNotDone;
    }
    options.dataDir = temporary.path();
    g_temporaryDataFolder = temporary.path();
  }
  if (options.dataDir.empty())
    if (const char* env = std::getenv("QUORVAN_DATA_DIR")) {
      if (!*env) {
        Say("QUORVAN_DATA_DIR is set but empty, so it names no folder for the saves; set it to a folder, or unset it "
            "for the default one (or pass --data-dir DIR)");
        return kRefused;
      }
      options.dataDir = env;
    }
  if (options.dataDir.empty()) {
    std::string why, ignored;
    options.dataDir = engine::DefaultDataFolder(&why, &ignored);
    if (!ignored.empty()) Say(ignored);
    if (options.dataDir.empty()) {
      Say(why +
          ", so there is no folder of yours for the saves; pass --data-dir DIR (or set QUORVAN_DATA_DIR) to keep them "
          "in DIR");
      return kRefused;
    }
  }
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(options.dataDir, ec);
  if (!ec) options.dataDir = absolute.lexically_normal().string();
  std::string error;
  if (!engine::files::MakeFolder(options.dataDir, &error)) {
    Say("the data folder " + options.dataDir + " cannot be used: " + error +
        "; pass --data-dir DIR to keep the saves in another folder");
    return kRefused;
  }
  return kDone;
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
  Say("the data folder " + options.dataDir + " cannot be locked: " + lock->error() +
      "; or pass --data-dir DIR to keep the saves in another folder");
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
  if (!window) Say(error + " (--headless runs without a window)");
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
    Say("no lock " + options.openLock + " could be opened");
    status = kNotDone;
  }
  // The road names the signal in the line of the step it stopped at; every other run here.
  if (g_stopSignal != 0 && !engine::memory::Stopped()) {
    if (!options.playChapter)
      Say(std::string("told to stop (") + SignalName(g_stopSignal) +
          "); the game stops, and its saves hold what the last step wrote");
    status = kNotDone;
  }
  g_sandbox = nullptr;
  return engine::memory::Stopped() ? kShortOfMemory : status;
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
  CatchStopSignals();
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
#ifdef QUORVAN_HAVE_DESKTOP
  engine::desktop::OnDisplayLost(DisplayLost);
#endif
  const Display display = ChooseDisplay(options);

  engine::World world(WorldOptionsFor(options, display));
  // Material writes and blits are recorded for tests to read; the program reads none, and the
  // records would grow with every frame of an animated material or an image effect.
  engine::Material::SetRecordWrites(false);
  world.Service<engine::RenderPipeline>().recordBlits = false;
  if (const auto status = FolderRefused(world, options, display)) return *status;
  // Into the folder this game holds, before anything of the game reads it.
  if (!options.checkpoint.empty())
    if (const int status = StartFromCheckpoint(options); status != kDone) return status;
  host::Host::Install(world, hostArgs.profile);
  // Headless, the screen is --size (720x1280 unless it names another), whether the frames are
  // drawn into memory or not: a road asked for at a size plays at it, and a run without drawing
  // plays as one with, the pictures' scale and budget (so many screens' worth) following it. A
  // window takes its own size.
  if (!display.windowed) {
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
  return kShortOfMemory;
}
