#pragma once
// Heap allocations made by the program so far, for benchmarks and tests whose target is a
// steady frame that allocates nothing. Linking tests/support/heap_count.cpp replaces the
// global operator new. Builds with a sanitizer keep the sanitizer's own allocator, and there
// nothing is counted.
namespace test_support {
// Whether allocations are counted in this build.
bool HeapCounting();
long long HeapAllocations();
}  // namespace test_support
