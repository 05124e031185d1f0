#pragma once
// The program's command line: what each option asks for, read and checked whole before the
// game starts. Every number is range-checked before it is converted; options that cannot act
// together are refused, never ignored. The README's table and docs/OPTIONS.md say the same.
#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  int64_t frames = -1;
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
  int64_t pictureBudgetBytes = -1;  // the picture cache's default when not given
  std::string shots;
  std::string checkpoint;  // saves a road starts from (--checkpoint DIR)
  // Which options were given, for the combinations that cannot be played.
  bool roadGiven = false, afterGiven = false, framesGiven = false, secondsGiven = false;
  bool help = false;
};

// The bounds of the numbers: generous for any run a person or a script means, and small
// enough that nothing computed from them (frames from seconds, bytes from megabytes,
// milliseconds) leaves its type.
inline constexpr int64_t kMaxFrames = 1'000'000'000;     // over 190 days at 60 frames a second
inline constexpr double kMaxSeconds = 10'000'000;        // about 115 days
inline constexpr int64_t kMaxPictureBudgetMb = 1 << 20;  // a tebibyte

// Reads the options the host's own (--profile, --profile-set) left; false, having said why on
// stderr, when the command line cannot be taken (status 2).
bool ReadOptions(const std::vector<std::string>& args, Options& out);

// Every option, one line each (`--help`).
void PrintUsage();

}  // namespace app
