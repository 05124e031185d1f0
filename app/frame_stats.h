#pragma once
// Frame times per screen and for the whole run (`--stats`): the frame, its game update and its
// drawing, the files it wrote (saves, the settings store) and the overdraw (pixels written for
// each pixel of the screen). Frames that write are measured apart from the others: each step
// saves on the main thread, so their times are the disk's as much as the game's.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"

namespace engine::desktop {
class UiRenderer;
}

namespace app {

using Clock = std::chrono::steady_clock;
inline double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// What a frame was drawn with: the renderer and its screen's size, or nothing.
struct DrawnWith {
  const engine::desktop::UiRenderer* renderer = nullptr;
  int width = 0, height = 0;
};
// Asked once the frame has run, never before: the frame's own events may resize the window,
// which makes it a new renderer and frees the old one. Empty: the frames are not drawn.
using Drawn = std::function<DrawnWith()>;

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

  // Runs one frame, `update` (the game's frame, its input included) then `draw` (none: not
  // drawn), and with `keep` adds it under the screen it showed: the one `drawn` says it drew
  // once the frame is done, else the tree's top screen.
  void RunFrame(engine::World& world, bool keep, const std::function<void()>& update, const std::function<void()>& draw,
                const Drawn& drawn);
  void Add(const std::string& screen, const Frame& f);
  // The table, then the picture cache and the peak memory; `unmeasured` counts the writes made
  // in frames the caller did not measure.
  void Print(const char* what, uint64_t unmeasured = 0) const;
  uint64_t MeasuredWrites() const;

 private:
  void PrintFrames(const char* what, uint64_t unmeasured) const;
  static void PrintMemory();
  static std::vector<Frame> Pick(const std::vector<Frame>& frames, bool saved);
  static void Row(const std::string& name, const std::vector<Frame>& frames);

  std::vector<std::pair<std::string, std::vector<Frame>>> screens_;
  std::vector<Frame> all_;
};

// The screen a frame shows, by name: without a drawing, the last open window, lock, panel or
// pop-up in the tree's order.
std::string TopScreen(engine::World& world);
// With one: the screen of the frontmost picture that covers a third of the screen or more (the
// main window's small buttons over a panel or a lock leave it to them), else of the frontmost.
std::string TopScreen(const engine::desktop::UiRenderer& drawn, int width, int height);
// For --stats: a frame drawn with a shown picture still missing is a screen seen half built;
// the frames that waited for their pictures showed the frame before instead.
void PrintWholeFrames(const engine::desktop::UiRenderer& drawn);

}  // namespace app
