#pragma once
// Whether this test program runs under AddressSanitizer, and the tables of phone shapes it then
// plays: their two extremes, the tallest and the widest. A play under the sanitizers costs
// several times a plain one, every shape runs the same code, and the plain tests hold them all.
#include <vector>

namespace testing_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitized = true;
#else
inline constexpr bool kAddressSanitized = false;
#endif
#else
inline constexpr bool kAddressSanitized = false;
#endif

template <class Shape>
std::vector<Shape> ShapesToPlay(std::vector<Shape> all, Shape tallest, Shape widest) {
  if (!kAddressSanitized) return all;
  return {tallest, widest};
}

}  // namespace testing_support
