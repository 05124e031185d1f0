#pragma once
// Numbers as text, in the C locale whatever the machine's locale: the one place that reads
// and writes them for saves, settings, tables and platform answers. Each leniency a caller
// needs is a named rule; a reader takes the rules it allows and nothing else.
//   NumberText::Read<int32_t>(" 12.0", NumberRule::Spaces | NumberRule::WholePart) == 12
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Quorvan::Core {

enum class NumberRule : uint8_t {
  Exact = 0,               // the whole text is the number: "-12", "1.5", "1e3"
  Spaces = 1 << 0,         // white space (newlines too) around the number is ignored
  PlusSign = 1 << 1,       // a leading "+" is allowed
  WholePart = 1 << 2,      // whole numbers: a text with exactly one "." keeps what lies before it
  NonFinite = 1 << 3,      // floats: "inf" and "nan" are numbers too
  LeadingSpaces = 1 << 4,  // white space before the number is ignored, after it is not (as C's strtol)
  Prefix = 1 << 5,         // the number the text starts with; what follows it is not read
};

constexpr NumberRule operator|(NumberRule a, NumberRule b) {
  return static_cast<NumberRule>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
// Numbers the game wrote itself (saves, settings, chapter values): white space around them
// and a leading "+" are taken.
inline constexpr NumberRule kSavedNumber = NumberRule::Spaces | NumberRule::PlusSign;
constexpr bool Has(NumberRule rules, NumberRule r) {
  return (static_cast<uint8_t>(rules) & static_cast<uint8_t>(r)) != 0;
}

class NumberText {
 public:
  // The number the text holds under the rules, or nothing (an empty text holds nothing; a
  // value out of the type's range holds nothing).
  template <class N>
  static std::optional<N> Read(std::string_view text, NumberRule rules = NumberRule::Exact);
  // The text without the white space the rules (Spaces, LeadingSpaces) let a reader ignore; for
  // readers of numbers past the built-in types, so they take space as Read does.
  static std::string_view TrimSpaces(std::string_view text, NumberRule rules);

  // The shortest text that reads back as the same value.
  static std::string Write(int64_t value);
  static std::string Write(double value);
  static std::string Write(float value);
  // `value` rounded to exactly `decimals` digits after the point ("%.2f" in the C locale);
  // a value that is not finite as its name ("inf", "-inf", "nan").
  static std::string Write(double value, int decimals);
};

extern template std::optional<int32_t> NumberText::Read<int32_t>(std::string_view, NumberRule);
extern template std::optional<int64_t> NumberText::Read<int64_t>(std::string_view, NumberRule);
extern template std::optional<long long> NumberText::Read<long long>(std::string_view, NumberRule);
extern template std::optional<float> NumberText::Read<float>(std::string_view, NumberRule);
extern template std::optional<double> NumberText::Read<double>(std::string_view, NumberRule);

}  // namespace Quorvan::Core
