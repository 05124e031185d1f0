/*
 * Sends log lines through one process-wide sink that can be swapped at run time. Log, LogFault and
 * StopFault build a record and hand it to Say, which copies the sink under the mutex and calls the
 * copy; Fault joins its two texts and goes on to LogFault. LogCapture installs a sink of its own,
 * which keeps copies of the records in shared state, and puts the earlier sink back when it is
 * destroyed. Captures that overlap must therefore end in the reverse order of their making.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/check.h"

namespace engine {
namespace {

// Made on first use, so a line logged while other globals are still being built finds the mutex
// ready.
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}

// The source folder as the compiler names this file: a place is printed from there on.
std::string_view SourceRoot() {
  // If the compiler names this file /work/engine/core/log.cpp, the root is /work/. Any other
  // ending gives an empty view, and DefaultSink strips leading "../" instead.
  constexpr std::string_view self = __FILE__, suffix = "engine/core/log.cpp";
  return self.ends_with(suffix) ? self.substr(0, self.size() - suffix.size()) : std::string_view();
}

void DefaultSink(const LogRecord& record) {
  // Most lines hold nothing to escape, and are printed without a copy.
  std::string escaped;
  std::string_view text = record.text;
  // `escaped` is declared outside the branch because `text` views it until the line is printed. A
  // tab also leads here, though OneLine keeps it as it is.
  if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
    text = escaped = OneLine(text);
  FILE* out = record.level == LogLevel::Info ? stdout : stderr;
  // Debug and sanitized builds print where a broken template or a broken contract was said,
  // so a search from the line lands on the caller; release lines stay the text alone.
  const bool placed = kCheckedBuild && record.kind &&
                      (*record.kind == FaultKind::Program || *record.kind == FaultKind::Template) &&
                      record.where.line() > 0;
  // Lines from Log carry no kind, so they are printed without a place.
  if (placed) {
    std::string_view file = record.where.file_name();
    // A compiler cache names a source it compiles alone from the build folder ("../"), a
    // unit of several sources by the absolute include: either way the place reads from the checkout.
    if (const std::string_view root = SourceRoot(); !root.empty() && file.starts_with(root))
      file.remove_prefix(root.size());
    else
      while (file.starts_with("../")) file.remove_prefix(3);
    // The views need not end in a null character, so each is printed with its length.
    std::fprintf(out, "[%s] %.*s (at %.*s:%u)\n", LogLevelName(record.level), static_cast<int>(text.size()),
                 text.data(), static_cast<int>(file.size()), file.data(), record.where.line());
  } else {
    std::fprintf(out, "[%s] %.*s\n", LogLevelName(record.level), static_cast<int>(text.size()), text.data());
  }
  // Flushed per line, so that a line is handed on even if the process ends right after it.
  std::fflush(out);
}

// Touch this reference only while holding SinkMutex, as Say and SetLogSink do.
LogSink& Sink() {
  static LogSink sink = DefaultSink;
  return sink;
}

}  // namespace

// Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable. A backslash is not doubled, so
// an escaped line break and a typed \n look alike: the result is for reading, not for turning
// back.
std::string OneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // A tab splits nothing; every other control character is shown, not obeyed.
    if (u >= 0x20 && u != 0x7f) line.push_back(c);
    else if (c == '\t') line.push_back(c);
    else if (c == '\n') line += "\\n";
    else if (c == '\r') line += "\\r";
    else {
      static constexpr char kHex[] = "0123456789abcdef";
      line += "\\x";
      line.push_back(kHex[u >> 4]);
      line.push_back(kHex[u & 15]);
    }
  }
  return line;
}

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  // Reached only by a number outside the enum.
  return "?";
}

LogLevel FaultLevel(FaultKind kind) {
  return kind == FaultKind::Program || kind == FaultKind::Template ? LogLevel::Error : LogLevel::Warning;
}

const char* FaultKindName(FaultKind kind) {
  switch (kind) {
    case FaultKind::Template: return "template";
    case FaultKind::Content: return "content";
    case FaultKind::Input: return "input";
    case FaultKind::Program: return "program";
  }
  return "?";
}

namespace {
// The sink runs before Say returns, and the record only views its texts. A sink that keeps a line
// must copy it, as LogCapture does.
void Say(const LogRecord& record) {
  LogSink sink;
  {
    std::lock_guard<std::mutex> lock(SinkMutex());
    // A copy, so the callable stays alive if another thread replaces the sink during the call.
    sink = Sink();
  }
  // Called outside the lock so a sink may log or swap sinks itself.
  if (sink) sink(record);
}
}  // namespace

void Log(LogLevel level, std::string_view message) {
  LogRecord record;
  record.level = level;
  record.text = message;
  Say(record);
}

void LogFault(FaultKind kind, std::string_view who, std::string_view line, SourceLocation where) {
  Say(LogRecord{FaultLevel(kind), line, kind, who, where});
}

// Returns once the line is logged; ending the program is the caller's part.
void StopFault(FaultKind kind, std::string_view who, std::string_view line, SourceLocation where) {
  Say(LogRecord{LogLevel::Error, line, kind, who, where});
}

void Fault(FaultKind kind, std::string_view who, std::string_view what, SourceLocation where) {
  std::string line;
  line.reserve(who.size() + 2 + what.size());
  line.append(who).append(": ").append(what);
  // `where` is passed on by hand, since the default argument would name this line instead of the
  // caller's.
  LogFault(kind, who, line, where);
}

LogSink SetLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  LogSink previous = std::move(Sink());
  // An empty argument becomes DefaultSink, so the stored sink can be called.
  Sink() = sink ? std::move(sink) : LogSink(DefaultSink);
  return previous;
}

LogCapture::LogCapture(bool passThrough) : state_(std::make_shared<State>()) {
  state_->passThrough = passThrough;
  // The sink holds the state by this pointer and not through `this`.
  std::shared_ptr<State> state = state_;
  LogSink previous = SetLogSink([state](const LogRecord& record) {
    LogSink forward;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      state->lines.push_back(
          {record.level, std::string(record.text), record.kind, std::string(record.who), record.where});
      // A record from another thread can arrive before the constructor has stored `previous`. It
      // is kept but not forwarded, as `forward` is then empty.
      if (state->passThrough) forward = state->previous;
    }
    // Forwarded after the lock is released, so the earlier sink may itself use this capture.
    if (forward) forward(record);
  });
  // The new sink is already live, so `previous` is set under the lock that the sink reads it with.
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->previous = std::move(previous);
}

LogCapture::~LogCapture() {
  LogSink previous;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Copied and not moved out: a thread still inside the sink may yet forward to it.
    previous = state_->previous;
  }
  SetLogSink(std::move(previous));
}

// A snapshot; lines logged later do not show up in it.
std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->lines;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  std::vector<std::string> out;
  for (const auto& l : state_->lines)
    if (l.level == level) out.push_back(l.text);
  return out;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  for (const auto& l : state_->lines)
    if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
  return false;
}

// An empty fragment is found in any text, so it leaves only kind and `who` to match. Lines from
// Log have no kind and do not match.
std::vector<LogCapture::Line> LogCapture::Faults(FaultKind kind, std::string_view who,
                                                 std::string_view fragment) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  std::vector<Line> out;
  for (const auto& l : state_->lines)
    if (l.kind == kind && l.who == who && l.text.find(fragment) != std::string::npos) out.push_back(l);
  return out;
}

size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  size_t n = 0;
  for (const auto& l : state_->lines) n += l.level == level ? 1 : 0;
  return n;
}

// Drops the lines so far; capturing goes on.
void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->lines.clear();
}

}  // namespace engine
