/*
 * Replaces the global operator new and delete with versions over malloc and free that count
 * requests and can make chosen ones fail. Each factory sets its counters and thread state first
 * and stores g_mode last; the operators then ask ShouldFail on every request until Stop sets the
 * mode back to None. The mode is shared by the whole program, so a second arming replaces the
 * first. With QUORVAN_SANITIZED defined the operators are left out, so the count stays 0 and
 * nothing is made to fail.
 */
#include "tests/support/heap_count.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include "engine/core/pool.h"  // QUORVAN_SANITIZED

namespace {
std::atomic<long long> g_allocations{0};

// What fails: nothing, the nth allocation of one thread, every one from a size, or every one
// off one thread.
enum class Mode { None, Nth, FromSize, OffThread };
std::atomic<Mode> g_mode{Mode::None};
std::atomic<long> g_failed{0};
std::atomic<size_t> g_fromSize{0};
thread_local long t_countdown = 0;  // Nth: allocations of this thread left before the failing one
thread_local bool t_armed = false;  // Nth: this is the thread
// Not atomic, so it must be written before g_mode: a thread reads it only after loading OffThread
// from there.
std::thread::id g_spared;           // OffThread: the thread whose allocations go on

#ifndef QUORVAN_SANITIZED
bool ShouldFail(std::size_t size) {
  switch (g_mode.load()) {
    case Mode::None: return false;
    case Mode::Nth:
      // NthHere(3) counts 3 to 2, 1, 0: the third request fails, then the thread disarms and later
      // ones succeed. Other threads stop at t_armed.
      if (!t_armed || --t_countdown != 0) return false;
      t_armed = false;
      return true;
    case Mode::FromSize: return size >= g_fromSize.load(std::memory_order_relaxed);
    case Mode::OffThread: return std::this_thread::get_id() != g_spared;
  }
  return false;
}
#endif
}  // namespace

long long testing_support::HeapAllocations() { return g_allocations.load(std::memory_order_relaxed); }

testing_support::FailingAllocations testing_support::FailingAllocations::NthHere(long nth) {
  g_failed = 0;
  t_countdown = nth;
  t_armed = true;
  g_mode = Mode::Nth;
  return FailingAllocations();
}

testing_support::FailingAllocations testing_support::FailingAllocations::FromSize(size_t bytes) {
  g_failed = 0;
  g_fromSize = bytes;
  g_mode = Mode::FromSize;
  return FailingAllocations();
}

testing_support::FailingAllocations testing_support::FailingAllocations::OffThisThread() {
  g_failed = 0;
  g_spared = std::this_thread::get_id();
  g_mode = Mode::OffThread;
  return FailingAllocations();
}

void testing_support::FailingAllocations::Stop() {
  // A repeated call does nothing, so it cannot switch off a mode armed since.
  if (!armed_) return;
  armed_ = false;
  g_mode = Mode::None;
  t_armed = false;
}

// Still readable after Stop; the next arming resets it.
long testing_support::FailingAllocations::Failed() { return g_failed.load(); }

#ifdef QUORVAN_SANITIZED
bool testing_support::HeapCounting() { return false; }
#else
bool testing_support::HeapCounting() { return true; }

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (ShouldFail(size)) {
    g_failed.fetch_add(1);
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which would look like exhausted memory, so an empty request takes
  // one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (ShouldFail(size)) {
    g_failed.fetch_add(1);
    return nullptr;
  }
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif
