#pragma once
// The engine's assertions. An invariant that does not hold is said as a Program fault with the
// place of the check, then handed to the check handler: by default nothing more, so a broken
// invariant never stops a player's game; the tests install one that fails the running test.
#include <functional>
#include <string_view>

#include "engine/core/log.h"

namespace engine {

using CheckHandler = std::function<void(std::string_view who, std::string_view what, const SourceLocation& where)>;

// Replaces the handler and returns the previous one; an empty handler only logs.
CheckHandler SetCheckHandler(CheckHandler handler);

// Says the broken invariant and calls the handler; always false, so a check reads as a value.
bool CheckFailed(std::string_view who, std::string_view what, SourceLocation where = SourceLocation::current());

// Whether this is a checked build (debug and sanitized builds: the build defines
// QUORVAN_VALIDATE), whose log lines of program and template faults say the place of the check.
// (The tests check the world and the renderer after every frame in every build.)
#if defined(QUORVAN_VALIDATE) || !defined(NDEBUG)
inline constexpr bool kCheckedBuild = true;
#else
inline constexpr bool kCheckedBuild = false;
#endif

}  // namespace engine

// True when `condition` holds; otherwise says `what` (any text expression, made only then) as a
// fault of `who` at this line and answers false.
#define QUORVAN_CHECK(condition, who, what) ((condition) ? true : ::engine::CheckFailed((who), (what)))
