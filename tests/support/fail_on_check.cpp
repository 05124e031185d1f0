// Every test program fails the running test on a broken engine invariant (QUORVAN_CHECK), such
// as the world's and the renderer's self-checks after each frame find.
#include <gtest/gtest.h>

#include "engine/core/check.h"

namespace {
[[maybe_unused]] const bool kInstalled = [] {
  engine::SetCheckHandler([](std::string_view who, std::string_view what, const engine::SourceLocation& where) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "engine check failed: " << who << ": " << what;
  });
  return true;
}();
}  // namespace
