#pragma once
// The game's logging front over engine::Log. Information lines print only in a developer
// build or while the stored switch "ForceOpenLog" is on; warnings and errors always print.
// Safe to call from any thread.
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/static_state.h"

namespace engine {
class Object;
}

// What a fault line of this project's own reports; the kind alone fixes the level, so one
// fault has one level everywhere. Where one of the game's fixed lines gives a fault its level, the kind
// follows it (an empty slot in a template's list is an error, so is a failed delete of a save file).
enum class FaultKind {
  Template,  // a template's wiring is broken (an empty slot, a list too short, a missing part): error
  Content,   // authored data (tables, texts, settings, bundled assets) lacks a row or a value: warning
  Input,     // outside bytes (files, answers, the phone, the player's text) do not read: warning
  Program,   // the game's own code broke its contract (called too early, a hook left unset): error
};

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
  // go through i, w and e.
  static void Fault(FaultKind kind, std::string_view who, std::string_view what);
  // The same naming an object by its name and its key (either may be empty), said every time:
  // where the game says a fault each time it meets it.
  static void Fault(FaultKind kind, std::string_view who, std::string_view object, std::string_view key,
                    std::string_view what);
  // The same naming an object of the world and its key (either may be empty), said once per
  // object and text while the object lives. Main thread only.
  static void Fault(FaultKind kind, const engine::Object& object, std::string_view who, std::string_view key,
                    std::string_view what);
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
