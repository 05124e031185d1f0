#pragma once
// The engine's log: three levels and one replaceable sink. Safe to call from any thread.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

void Log(LogLevel level, std::string_view message);
inline void LogInfo(std::string_view m) { Log(LogLevel::Info, m); }
inline void LogWarning(std::string_view m) { Log(LogLevel::Warning, m); }
inline void LogError(std::string_view m) { Log(LogLevel::Error, m); }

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
  };
  explicit LogCapture(bool passThrough = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  std::vector<std::string> Texts(LogLevel level) const;
  // True when some line of the level contains `fragment`.
  bool Contains(LogLevel level, std::string_view fragment) const;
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
