#pragma once
// The process's resident memory, from the kernel's own count (0 where there is none), for
// tests that show a run stays in bounded memory.
#include <cstddef>
#include <fstream>
#include <string>

namespace testing_support {

// AddressSanitizer holds freed memory in quarantine (256 MiB by default) beside its own
// records, so a bounded run looks larger there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

inline size_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word == "VmRSS:") {
      size_t kb = 0;
      status >> kb;
      return kb * 1024;
    }
  return 0;
}

}  // namespace testing_support
