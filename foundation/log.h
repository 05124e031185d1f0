#pragma once
// The game's logging front over engine::Log. Information lines print only in a developer
// build or while the stored switch "ForceOpenLog" is on; warnings and errors always print.
// Safe to call from any thread.
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/log.h"
#include "foundation/static_state.h"

namespace engine {
class Object;
}

// The kinds of fault (the engine's: the kind fixes the level).
using FaultKind = engine::FaultKind;

class Log {
 public:
  static void i(std::string_view message);
  static void i(std::string_view tag, std::string_view message);
  static void w(std::string_view message);
  static void w(std::string_view tag, std::string_view message);
  static void e(std::string_view message);
  static void e(std::string_view tag, std::string_view message);
  // An error that prints only while the platform's debug flag is set.
  static void report(std::string_view message);

  // Any other message is printed through its stream text.
  template <class M>
    requires(!std::is_convertible_v<const M&, std::string_view>)
  static void i(const M& message) { i(Text(message)); }
  template <class M>
    requires(!std::is_convertible_v<const M&, std::string_view>)
  static void i(std::string_view tag, const M& message) { i(tag, Text(message)); }
  template <class M>
    requires(!std::is_convertible_v<const M&, std::string_view>)
  static void w(const M& message) { w(Text(message)); }
  template <class M>
    requires(!std::is_convertible_v<const M&, std::string_view>)
  static void w(std::string_view tag, const M& message) { w(tag, Text(message)); }
  template <class M>
    requires(!std::is_convertible_v<const M&, std::string_view>)
  static void e(const M& message) { e(Text(message)); }
  template <class M>
    requires(!std::is_convertible_v<const M&, std::string_view>)
  static void e(std::string_view tag, const M& message) { e(tag, Text(message)); }
  template <class M>
    requires(!std::is_convertible_v<const M&, std::string_view>)
  static void report(const M& message) { report(Text(message)); }

  // A fault of this project's own, in the one shape "<who>[ <object>][ (<key>)]: <what>";
  // `who` is the class or kind that notices it. The game's fixed log lines keep their own texts and
  // go through i, w and e. The log's record also carries the kind, `who` and the caller's place.
  static void Fault(FaultKind kind, std::string_view who, std::string_view what,
                    engine::SourceLocation where = engine::SourceLocation::current());
  // The same naming an object by its name and its key (either may be empty), said every time:
  // where the game says a fault each time it meets it.
  static void Fault(FaultKind kind, std::string_view who, std::string_view object, std::string_view key,
                    std::string_view what, engine::SourceLocation where = engine::SourceLocation::current());
  // The same naming an object of the world and its key (either may be empty), said once per
  // object and text while the object lives. Main thread only.
  static void Fault(FaultKind kind, const engine::Object& object, std::string_view who, std::string_view key,
                    std::string_view what, engine::SourceLocation where = engine::SourceLocation::current());
  // The line a fault is said as, for lines whose level one of the game's fixed lines fixes.
  static std::string FaultLine(std::string_view who, std::string_view object, std::string_view key,
                               std::string_view what);

  // Reads the stored integer "ForceOpenLog" again (above 0 is on), keeps and returns it.
  // Without a running world the switch as last known is returned.
  static bool ForceOpenLog();
  // Stores 1 or 0 under "ForceOpenLog"; takes effect for the next line.
  static void SetForceOpenLog(bool value);
  // The switch as a new process knows it (off until read; the store is left alone), and no
  // fault said yet.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(Log, ResetStatics);

  // "==[tag]==:  message"
  static std::string Tagged(std::string_view tag, std::string_view message);

  template <class M>
  static std::string Text(const M& message) {
    if constexpr (std::is_same_v<M, bool>) {
      return message ? "True" : "False";
    } else {
      std::ostringstream out;
      out << message;
      return std::move(out).str();
    }
  }
};
