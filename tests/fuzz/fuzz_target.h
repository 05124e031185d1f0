#pragma once
// One harness per parser of outside bytes, registered under its name: a fuzzer's entry runs
// its one harness, and the replay driver runs a harness's corpus through it in every build, so
// an input that once failed stays a test.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "tests/fuzz/fuzz_registry.h"

namespace fuzz {

// The bytes as text.
inline std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// A world on the manual clock with its own data folder, made once per process and kept;
// the game's log goes nowhere unless QUORVAN_FUZZ_LOG is set (a fuzzer runs millions of
// inputs, most of them logged as bad).
const std::filesystem::path& DataFolder();

// A world a harness keeps for the whole process (the shared one above is one): it checks its
// bookkeeping after every frame it runs and after every input (CheckWorlds), and a broken
// invariant fails the run, so an input that corrupts a world is kept as one that crashes.
engine::World* KeepWorld(engine::WorldOptions options);
// The self-check of every kept world; each harness's entry runs it after the input.
void CheckWorlds();

// Fails the run (abort, so the fuzzer keeps the input) with the reason on stderr.
[[noreturn]] void Fail(std::string_view why);
inline void Check(bool condition, std::string_view why) {
  if (!condition) Fail(why);
}

// Writes `bytes` to `path` as they are.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
// Whether `path` holds exactly `bytes`.
bool Holds(const std::filesystem::path& path, std::string_view bytes);

}  // namespace fuzz

// The harness's body, then the kept worlds' self-check.
#define QUORVAN_FUZZ_TARGET(name)                                                            \
  static int name##_Body(const uint8_t* data, size_t size);                                  \
  static int name##_Fuzz(const uint8_t* data, size_t size) {                                 \
    const int result = name##_Body(data, size);                                              \
    fuzz::CheckWorlds();                                                                     \
    return result;                                                                           \
  }                                                                                          \
  [[maybe_unused]] static const bool name##_registered = fuzz::Register(#name, name##_Fuzz); \
  static int name##_Body(const uint8_t* data, size_t size)
