// A fuzzer's entry point: every harness is linked in, and this one runs the harness its build
// names (QUORVAN_FUZZ_HARNESS), so each harness compiles once for all the fuzzers and the replay.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fuzz_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Entry entry = [] {
    const fuzz::Entry found = fuzz::Find(QUORVAN_FUZZ_HARNESS);
    if (!found) {
      std::fprintf(stderr, "no harness named %s\n", QUORVAN_FUZZ_HARNESS);
      std::abort();
    }
    return found;
  }();
  return entry(data, size);
}
