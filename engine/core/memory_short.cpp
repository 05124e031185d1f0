#include "engine/core/memory_short.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine::memory {
namespace {
std::atomic<bool> g_stopped{false};
std::atomic<uint64_t> g_shortfalls{0};
}  // namespace

namespace {
const char* g_uncaughtLine = nullptr;

[[noreturn]] void Terminate() {
  if (const std::exception_ptr error = std::current_exception()) {
    try {
      std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
      // Nothing that allocates: the line is given as it is, the status says the rest.
      if (g_uncaughtLine) {
        std::fputs(g_uncaughtLine, stderr);
        std::fputc('\n', stderr);
      }
      std::fflush(stdout);
      std::_Exit(kShortStatus);
    } catch (...) {
    }
  }
  std::abort();
}
}  // namespace

void StopWhenUncaught(const char* line) {
  g_uncaughtLine = line;
  std::set_terminate(Terminate);
}

uint64_t Shortfalls() { return g_shortfalls.load(); }
void NoteShortfall() { ++g_shortfalls; }

void StopShort(const std::string& what) {
  if (g_stopped.exchange(true)) return;
  try {
    LogError("Out of memory while " + what + "; the game cannot go on and stops (status " +
             std::to_string(kShortStatus) + "); the saves hold what they held after their last write");
  } catch (...) {
    // Not even the line could be made: the status still says it.
  }
  if (World* world = World::Current()) world->RequestQuit();
}

bool Stopped() { return g_stopped.load(); }

void Reset() { g_stopped = false; }

}  // namespace engine::memory
