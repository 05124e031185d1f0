#include "tests/support/heap_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/pool.h"  // QUORVAN_SANITIZED

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

long long test_support::HeapAllocations() { return g_allocations.load(std::memory_order_relaxed); }

#ifdef QUORVAN_SANITIZED
bool test_support::HeapCounting() { return false; }
#else
bool test_support::HeapCounting() { return true; }

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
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
