#pragma once
// Readable names for the cases of a table: CTest lists each case by what it is, and a failing
// case prints that text rather than its raw bytes. A case type says what it is with an
// `operator<<` (GoogleTest prints the parameter with it); `NamedCases` turns the same text into
// the case's name:
//
//   std::ostream& operator<<(std::ostream& os, const StartCase& c) { return os << c.what; }
//   INSTANTIATE_TEST_SUITE_P(Chapters, StartTest, ::testing::ValuesIn(kCases), testing_support::NamedCases{});
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <string_view>

namespace testing_support {

// "bundles missing: 5" -> "bundles_missing_5": letters and digits kept, every other run one '_'.
inline std::string CaseName(std::string_view text) {
  std::string name;
  for (char ch : text) {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      name += ch;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "unnamed" : name;
}

// The text a case prints, as its test name.
template <class Case>
std::string CaseName(const Case& c) {
  std::ostringstream text;
  text << c;
  return CaseName(std::string_view(text.str()));
}

struct NamedCases {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return CaseName(info.param);
  }
};

}  // namespace testing_support
