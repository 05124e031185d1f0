/*
 * Keeps one process-wide check handler behind a mutex, and turns a failed check into a logged
 * fault followed by a call to that handler.
 */
#include "engine/core/check.h"

#include <mutex>

namespace engine {
namespace {
std::mutex& HandlerMutex() {
  static std::mutex m;
  return m;
}
CheckHandler& Handler() {
  static CheckHandler handler;
  return handler;
}
}  // namespace

CheckHandler SetCheckHandler(CheckHandler handler) {
  std::lock_guard<std::mutex> lock(HandlerMutex());
  CheckHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

bool CheckFailed(std::string_view who, std::string_view what, SourceLocation where) {
  Fault(FaultKind::Program, who, what, where);
  CheckHandler handler;
  {
    // Copied out so the handler runs unlocked: it may call SetCheckHandler itself without
    // deadlocking.
    std::lock_guard<std::mutex> lock(HandlerMutex());
    handler = Handler();
  }
  if (handler) handler(who, what, where);
  return false;
}

}  // namespace engine
