#pragma once
// The one guard around every call into game code: frame hooks, signals, persistent calls,
// routines, component hooks, scene loads, main-thread posts, worker completions. Whatever
// the callback throws is caught and logged with its owner and hook, and the caller goes on.
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/log.h"

namespace engine {

class Object;

namespace detail {
// Logs "Exception in <hook> of <owner>: <what>" for the exception being handled, at the place
// of the guard that caught it.
void ReportGuarded(std::string_view hook, const Object* owner, std::string_view ownerText,
                   SourceLocation where = SourceLocation::current()) noexcept;
}  // namespace detail

// Runs `fn`; returns false when it threw. `owner` may be null (engine modules).
template <class F>
bool Guard(std::string_view hook, const Object* owner, F&& fn,
           SourceLocation where = SourceLocation::current()) noexcept {
  try {
    std::forward<F>(fn)();
    return true;
  } catch (...) {
    detail::ReportGuarded(hook, owner, {}, where);
    return false;
  }
}

// The same for callers that know their owner only by a text (a worker's job, a tween's id).
template <class F>
bool Guard(std::string_view hook, std::string_view ownerText, F&& fn,
           SourceLocation where = SourceLocation::current()) noexcept {
  try {
    std::forward<F>(fn)();
    return true;
  } catch (...) {
    detail::ReportGuarded(hook, nullptr, ownerText, where);
    return false;
  }
}

// The same where the hook's text must be built (a routine's name, a tween's id): `makeHook`
// runs only when `fn` threw, so the steady path builds no text.
template <class H, class F>
bool GuardNamed(H&& makeHook, const Object* owner, std::string_view ownerText, F&& fn,
                SourceLocation where = SourceLocation::current()) noexcept {
  try {
    std::forward<F>(fn)();
    return true;
  } catch (...) {
    try {
      const std::string hook = makeHook();
      detail::ReportGuarded(hook, owner, ownerText, where);
    } catch (...) {
      detail::ReportGuarded("a callback", owner, ownerText, where);
    }
    return false;
  }
}

// The text of an exception caught elsewhere (a routine's stored one).
std::string DescribeException(const std::exception_ptr& error);

}  // namespace engine
