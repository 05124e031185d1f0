#pragma once
// Heap allocations made by the program so far, for benchmarks and tests whose target is a
// steady frame that allocates nothing; and allocations that fail on demand, for tests of what
// running out of memory does. Linking tests/support/heap_count.cpp replaces the global
// operator new. Builds with a sanitizer keep the sanitizer's own allocator, and there nothing
// is counted or failed.
#include <cstddef>

namespace testing_support {
// Whether allocations are counted (and can be failed) in this build.
bool HeapCounting();
long long HeapAllocations();

// Makes operator new throw std::bad_alloc as an exhausted heap does, until Stop (or the end of
// the object's life).
class FailingAllocations {
 public:
  // The `nth` allocation from now on this thread fails (1: the next one); the others go on.
  static FailingAllocations NthHere(long nth);
  // Every allocation of at least `bytes`, on any thread, fails.
  static FailingAllocations FromSize(size_t bytes);
  // Every allocation on any thread but this one fails (the workers' decoding, say).
  static FailingAllocations OffThisThread();
  ~FailingAllocations() { Stop(); }
  FailingAllocations(FailingAllocations&& other) noexcept : armed_(other.armed_) { other.armed_ = false; }
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
  void Stop();
  // How many allocations have failed since it was armed.
  static long Failed();

 private:
  FailingAllocations() = default;
  bool armed_ = true;
};
}  // namespace testing_support
