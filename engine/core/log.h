#pragma once
// The engine's log: three levels and one replaceable sink. A fault also carries its kind,
// who noticed it and where in the source it was said, so sinks and tests read it as a record
// rather than parse its text. Safe to call from any thread.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace engine {

// The place of a call, taken as a defaulted argument. It is SourceLocation where the
// standard library has it; clang with an older libstdc++ lacks it, and gets the same from the
// compiler's builtins.
#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          const char* function = __builtin_FUNCTION(), unsigned line = __builtin_LINE(),
                                          unsigned column = __builtin_COLUMN()) noexcept {
    SourceLocation here;
    here.file_ = file;
    here.function_ = function;
    here.line_ = line;
    here.column_ = column;
    return here;
  }
  constexpr SourceLocation() noexcept = default;
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }
  constexpr unsigned line() const noexcept { return line_; }
  constexpr unsigned column() const noexcept { return column_; }

 private:
  const char* file_ = "";
  const char* function_ = "";
  unsigned line_ = 0;
  unsigned column_ = 0;
};
#endif

enum class LogLevel { Info, Warning, Error };

// What a fault reports; the kind alone fixes the level, so one fault has one level everywhere.
// Where one of the game's fixed lines gives a fault its level, the kind follows it (an empty
// slot in a template's list is an error, so is a failed delete of a save file).
enum class FaultKind {
  Template,  // a template's wiring is broken (an empty slot, a list too short, a missing part): error
  Content,   // authored data (tables, texts, settings, bundled assets) lacks a row or a value: warning
  Input,     // outside bytes (files, answers, the phone, the player's text) do not read: warning
  Program,   // the code broke its contract (called too early, a hook left unset, a broken invariant): error
};

LogLevel FaultLevel(FaultKind kind);
const char* FaultKindName(FaultKind kind);

// One line as a sink gets it. `kind` is set for a fault only; its `who` and `where` then say
// who noticed it and the call that said it.
struct LogRecord {
  LogLevel level = LogLevel::Info;
  std::string_view text;
  std::optional<FaultKind> kind;
  std::string_view who;
  SourceLocation where;
};

using LogSink = std::function<void(const LogRecord&)>;

// `text` as one line: a line break or another control character in it (a path that holds a
// newline) is written as its escape (\n, \x1b), so outside text can neither split a line of the
// log nor forge one. The printed log writes every line so.
std::string OneLine(std::string_view text);

void Log(LogLevel level, std::string_view message);
inline void LogInfo(std::string_view m) { Log(LogLevel::Info, m); }
inline void LogWarning(std::string_view m) { Log(LogLevel::Warning, m); }
inline void LogError(std::string_view m) { Log(LogLevel::Error, m); }

// A fault whose line is given whole, at its kind's level. The printed line is `line` alone;
// the kind, `who` and the place go in the record.
void LogFault(FaultKind kind, std::string_view who, std::string_view line,
              SourceLocation where = SourceLocation::current());
// A fault in the shape "<who>: <what>".
void Fault(FaultKind kind, std::string_view who, std::string_view what,
           SourceLocation where = SourceLocation::current());
// A fault the program cannot go on from (start-up stops on it), its line given whole: at error
// level whatever its kind, as such a fault always is; the record keeps the kind, `who` and
// the place.
void StopFault(FaultKind kind, std::string_view who, std::string_view line,
               SourceLocation where = SourceLocation::current());

// Replaces the sink and returns the previous one. An empty sink restores the default,
// which writes information to stdout and the rest to stderr.
LogSink SetLogSink(LogSink sink);

const char* LogLevelName(LogLevel level);

// Collects every line logged while it lives (tests read them); lines still reach the
// previous sink when `passThrough` is set.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
    std::optional<FaultKind> kind;  // set for a fault
    std::string who;
    SourceLocation where;
  };
  explicit LogCapture(bool passThrough = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  std::vector<std::string> Texts(LogLevel level) const;
  // True when some line of the level contains `fragment`.
  bool Contains(LogLevel level, std::string_view fragment) const;
  // The faults of `kind` said by `who` whose line contains `fragment`: a test that looks for a
  // fault names what it is and who says it, not a piece of its text alone.
  std::vector<Line> Faults(FaultKind kind, std::string_view who, std::string_view fragment = {}) const;
  bool HasFault(FaultKind kind, std::string_view who, std::string_view fragment = {}) const {
    return !Faults(kind, who, fragment).empty();
  }
  size_t Count(LogLevel level) const;
  void Clear();

 private:
  // Shared with the sink: a thread that took the sink before it was swapped back may still
  // write after the capture is gone.
  struct State {
    std::mutex mutex;
    std::vector<Line> lines;
    LogSink previous;
    bool passThrough = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace engine
