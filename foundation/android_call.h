#pragma once
// The one guard around a call into the phone's Java side. The phone is asked only on Android
// and on the main thread (the bridge is not safe from other threads); a call the phone fails
// (a class it lacks, a method that throws) is logged naming the caller and the operation, and
// the game goes on with the fallback.
//   return AndroidCall::Ask("AdAndroid", "isBannerReady", false, [&] { return ads.CallStatic<bool>(...); });
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/log.h"

// Each call takes its caller's place (a defaulted argument), so a failure logged names the call.
class AndroidCall {
 public:
  // On Android and on the main thread; a call from another thread is a fault of the caller.
  static bool Allowed(std::string_view who, std::string_view operation,
                      engine::SourceLocation where = engine::SourceLocation::current());
  static void Failed(std::string_view who, std::string_view operation, std::string_view why,
                     engine::SourceLocation where = engine::SourceLocation::current());

  template <class T, class F>
  static T Ask(std::string_view who, std::string_view operation, T fallback, F&& call,
               engine::SourceLocation where = engine::SourceLocation::current()) {
    if (!Allowed(who, operation, where)) return fallback;
    try {
      return std::forward<F>(call)();
    } catch (const std::exception& e) {
      Failed(who, operation, e.what(), where);
      return fallback;
    }
  }

  template <class F>
  static void Run(std::string_view who, std::string_view operation, F&& call,
                  engine::SourceLocation where = engine::SourceLocation::current()) {
    if (!Allowed(who, operation, where)) return;
    try {
      std::forward<F>(call)();
    } catch (const std::exception& e) {
      Failed(who, operation, e.what(), where);
    }
  }

  // The same where the game fixes its own line for a failed call: `failed` gets the error's
  // message (a Java exception's own message).
  template <class F, class Failed>
  static void Run(std::string_view who, std::string_view operation, F&& call, Failed&& failed,
                  engine::SourceLocation where = engine::SourceLocation::current()) {
    if (!Allowed(who, operation, where)) return;
    try {
      std::forward<F>(call)();
    } catch (const std::exception& e) {
      std::forward<Failed>(failed)(MessageOf(e));
    }
  }
  static std::string MessageOf(const std::exception& e);
};
