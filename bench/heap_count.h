#pragma once
// Heap allocations made by the program so far, for benchmarks whose target is a steady frame
// that allocates nothing. Linking bench/heap_count.cpp replaces the global operator new.
namespace bench_support {
long long HeapAllocations();
}  // namespace bench_support
