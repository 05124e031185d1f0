/*
 * Turns the command line into an Options in one pass and prints the usage list. The loop compares
 * each argument with the known options; one that takes a value pulls in the next argument, and
 * numbers are checked against their bounds before they are stored. The first failure is printed to
 * stderr and ends the reading with false, so the Options may be partly filled by then. Checks
 * between options wait until the loop is done, so the order of options on the command line does
 * not matter to them.
 */
#include "app/options.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "foundation/number_text.h"

namespace app {
namespace {

// Every option, one line each: `--help` prints them, the README's table lists the same, and
// docs/OPTIONS.md says what each does in full.
struct OptionLine {
  const char* option;
  const char* says;
};
// Only the help text comes from this table: a new option also needs its branch in ReadOptions, or
// its line in TextOf. --profile and --profile-set are listed for the reader but have no branch
// there, as the host takes them out first.
constexpr OptionLine kOptionLines[] = {
    {"--size WxH", "the screen's size in pixels, windowed or headless (720x1280; 64 to 8192)"},
    {"--headless", "no window: a manual clock of 1/60 s per frame, the log printed"},
    {"--frames N", "run N frames, then stop"},
    {"--seconds S", "run S seconds, then stop (headless: after 5 s when neither is given)"},
    {"--data-dir DIR", "keep the settings and saves in DIR (also QUORVAN_DATA_DIR)"},
    {"--stats", "at the end: frame times per screen, the picture cache, the peak memory"},
    {"--screenshot FILE", "save the screen as a PNG, and its reachable buttons as FILE.json"},
    {"--after-seconds S", "when --screenshot takes its picture (3)"},
    {"--log-taps", "log the object under each tap of the window"},
    {"--mute", "no sound"},
    {"--picture-budget MB", "memory the decoded pictures may keep (20 screens' worth, at least 32 MB)"},
    {"--profile FILE", "the simulated phone's profile (see content/host/profile.json)"},
    {"--profile-set PATH=VALUE", "change one member of the phone's profile"},
    {"--open-lock NAME", "after the title, open the lock template NAME on its own"},
    {"--play-chapter 1|2", "play chapter 1, or chapters 1 and 2, by script (docs/ROADS.md)"},
    {"--road 2", "with --play-chapter: the second road (tutorial skipped, other endings)"},
    {"--shots DIR", "with --play-chapter: a PNG of the screen after each step, in DIR"},
    {"--checkpoint DIR", "with --play-chapter 2: start from the saves in DIR (tests/checkpoints/)"},
    {"--help", "this list, one line each"},
};

// The result is false every time, so a caller can print the reason and fail in one return
// statement.
bool Refuse(const std::string& why) {
  std::fprintf(stderr, "quorvan: %s\n", why.c_str());
  return false;
}

// A number of the command line, checked before it is converted: finite, within [0, high],
// whole where `whole` asks; anything else is refused with the bounds it takes.
std::optional<double> NumberIn(const char* option, const std::string& text, double high, bool whole) {
  const auto read = Quorvan::Core::NumberText::Read<double>(text);
  // The order matters: `read` is tested before it is dereferenced, and infinities and NaN are out
  // before the comparisons. With `whole`, 2.5 is refused because its floor is 2, while 3 passes.
  const bool ok = read && std::isfinite(*read) && *read >= 0 && *read <= high && (!whole || std::floor(*read) == *read);
  if (ok) return read;
  char bound[32];
  // "%.0f" writes the bound without decimals or an exponent, so the frame limit reads 1000000000.
  std::snprintf(bound, sizeof bound, "%.0f", high);
  Refuse(std::string(option) + " takes " + (whole ? "a whole number" : "a number") + " from 0 to " + bound +
         ", not \"" + text + "\"");
  return std::nullopt;
}

// Where the value of an option that takes a text goes; null for any other option.
std::string* TextOf(Options& o, const std::string& option) {
  // The pointer leads into the caller's Options, so writing through it sets the member itself. An
  // option added here gets the missing-value and empty-text checks of ReadOptions with no branch
  // of its own.
  if (option == "--data-dir") return &o.dataDir;
  if (option == "--screenshot") return &o.screenshot;
  if (option == "--open-lock") return &o.openLock;
  if (option == "--shots") return &o.shots;
  if (option == "--checkpoint") return &o.checkpoint;
  return nullptr;
}

// Options that cannot act together are refused, never ignored: the run would not do what its
// command line says.
bool Combinable(const Options& o) {
  if (o.playChapter) {
    if (!o.screenshot.empty())
      return Refuse(
          "--screenshot does not combine with --play-chapter (its road runs as long as it needs): "
          "--shots DIR takes a picture after each step");
    if (o.framesGiven || o.secondsGiven)
      return Refuse("--frames and --seconds do not combine with --play-chapter: the road runs to its end");
    if (!o.openLock.empty()) return Refuse("--open-lock does not combine with --play-chapter");
  } else {
    // The flag is tested, not the value: road is 1 by default, so only roadGiven can tell that
    // "--road 1" was typed.
    if (o.roadGiven) return Refuse("--road needs --play-chapter");
    if (!o.shots.empty()) return Refuse("--shots needs --play-chapter (a single picture is --screenshot FILE)");
  }
  // This also covers a run with no --play-chapter, where playChapter is 0.
  if (!o.checkpoint.empty() && o.playChapter != 2)
    return Refuse("--checkpoint needs --play-chapter 2: the checkpoints stand at chapter 2's start");
  if (o.afterGiven && o.screenshot.empty()) return Refuse("--after-seconds needs --screenshot FILE");
  if (o.logTaps && o.headless) return Refuse("--log-taps logs the window's taps: it does not combine with --headless");
  return true;
}

}  // namespace

void PrintUsage() {
  std::puts("usage: quorvan [OPTION]...  (a portrait window where a display is present, else headless)");
  // The column is 24 wide, the length of the longest entry, "--profile-set PATH=VALUE"; a longer
  // one would push its text out of line.
  for (const OptionLine& line : kOptionLines) std::printf("  %-24s %s\n", line.option, line.says);
  std::puts("Each option in full: docs/OPTIONS.md; the exit statuses: the README.");
}

// `args` must not include the program's name, which would be refused as an unknown option. An
// option given twice is read twice, and the later value stands.
bool ReadOptions(const std::vector<std::string>& args, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    // The reference stays on the option's own element while `value` moves `i` forward, so messages
    // built from `a` still name the option.
    const std::string& a = args[i];
    // Steps `i` onto the value, so the loop's own increment then passes over it. Whatever comes
    // next is taken, even another option: "--data-dir --mute" names a folder "--mute" and leaves
    // the sound on.
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        Refuse(std::string(what) + " needs a value");
        return nullptr;
      }
      return &args[++i];
    };
    // The value of `option` as a number within [0, high].
    auto number = [&](const char* option, double high, bool whole) -> std::optional<double> {
      const std::string* v = value(option);
      // An empty result means the reason is already printed, whether the value was missing or out
      // of bounds; callers just return false.
      return v ? NumberIn(option, *v, high, whole) : std::nullopt;
    };
    // The value of `option` as one of the two words "1" and "2".
    auto oneOrTwo = [&](const char* option, const char* refusal) -> int {
      const std::string* v = value(option);
      if (!v) return 0;
      // The comma runs Refuse for its message and then yields 0, the mark of failure, which
      // neither accepted word can give.
      if (*v != "1" && *v != "2") return Refuse(refusal), 0;
      return *v == "1" ? 1 : 2;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      const auto n = number("--frames", static_cast<double>(kMaxFrames), true);
      // This tests that a number was read, not that it is nonzero: "--frames 0" is accepted and
      // stored as 0, distinct from the default -1.
      if (!n) return false;
      o.frames = static_cast<int64_t>(*n);
      o.framesGiven = true;
    } else if (a == "--seconds") {
      const auto s = number("--seconds", kMaxSeconds, false);
      if (!s) return false;
      o.seconds = *s;
      o.secondsGiven = true;
    } else if (a == "--after-seconds") {
      const auto s = number("--after-seconds", kMaxSeconds, false);
      if (!s) return false;
      o.screenshotAfter = *s;
      o.afterGiven = true;
    } else if (a == "--picture-budget") {
      const auto mb = number("--picture-budget", static_cast<double>(kMaxPictureBudgetMb), false);
      if (!mb) return false;
      // Fractions of a megabyte count: 1.5 becomes 1572864 bytes. The upper bound of 2^20 MB gives
      // 2^40 bytes, well within int64_t.
      o.pictureBudgetBytes = static_cast<int64_t>(*mb * 1024 * 1024);
    } else if (std::string* text = TextOf(o, a)) {
      const std::string* v = value(a.c_str());
      if (!v) return false;
      // An empty name would read as the option left out, and the run go elsewhere untold.
      if (v->empty()) return Refuse(a + " needs a name, not an empty text");
      *text = *v;
    } else if (a == "--size") {
      const std::string* v = value("--size");
      if (!v) return false;
      const size_t x = v->find('x');
      const auto w = Quorvan::Core::NumberText::Read<int32_t>(std::string_view(*v).substr(0, x));
      // Without an "x", x + 1 would wrap round to 0 and the whole text would be read again as the
      // height, making "720" a 720x720 screen. With "720x1280", x is 3 and the height is read from
      // position 4.
      const auto h = x == std::string::npos
                         ? std::nullopt
                         : Quorvan::Core::NumberText::Read<int32_t>(std::string_view(*v).substr(x + 1));
      // Both sides must have been read before they are dereferenced, hence the two null tests
      // first. Width and height are stored only when both pass.
      if (!w || !h || *w < 64 || *h < 64 || *w > 8192 || *h > 8192)
        return Refuse("--size takes WxH, each 64 to 8192 (not \"" + *v + "\")");
      o.width = *w;
      o.height = *h;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--play-chapter") {
      o.playChapter = oneOrTwo("--play-chapter", "--play-chapter knows chapters 1 and 2 only");
      if (!o.playChapter) return false;
    } else if (a == "--road") {
      o.road = oneOrTwo("--road", "--road knows roads 1 and 2 only");
      if (!o.road) return false;
      o.roadGiven = true;
    } else if (a == "--log-taps") {
      o.logTaps = true;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--help" || a == "-h") {
      // Returns at once, so later arguments are not read and Combinable is not asked. A bad option
      // before --help is still refused.
      o.help = true;
      return true;
    } else {
      // The reason goes to stderr, the usage list after it to stdout.
      Refuse("unknown option " + a);
      PrintUsage();
      return false;
    }
  }
  return Combinable(o);
}

}  // namespace app
