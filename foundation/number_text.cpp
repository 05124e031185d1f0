/*
 * Reads and writes numbers with std::from_chars and std::to_chars. Read hands its text to Prepare,
 * which cuts away what the rules forgive, then parses the rest and uses the returned end pointer
 * to tell whether anything was left over. TrimSpaces is the part of that cutting which other
 * readers can call too.
 */
#include "foundation/number_text.h"

#include <charconv>
#include <cmath>
#include <type_traits>

namespace Quorvan::Core {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Prepare(std::string_view text, NumberRule rules, bool whole) {
  text = NumberText::TrimSpaces(text, rules);
  // from_chars takes a minus but no plus, so the plus goes here: "+5" becomes "5", while "+-5"
  // keeps its plus and is refused.
  if (Has(rules, NumberRule::PlusSign) && text.size() > 1 && text.front() == '+' && text[1] != '-')
    text.remove_prefix(1);
  // "12.0" becomes "12", ".5" becomes empty and so holds nothing, and "1.2.3" stays whole, so it
  // is refused unless Prefix lets it read as 1.
  if (whole && Has(rules, NumberRule::WholePart)) {
    const auto dot = text.find('.');
    if (dot != std::string_view::npos && text.find('.', dot + 1) == std::string_view::npos) text = text.substr(0, dot);
  }
  return text;
}

}  // namespace

std::string_view NumberText::TrimSpaces(std::string_view text, NumberRule rules) {
  if (Has(rules, NumberRule::Spaces) || Has(rules, NumberRule::LeadingSpaces))
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  if (Has(rules, NumberRule::Spaces)) {
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  }
  return text;
}

template <class N>
std::optional<N> NumberText::Read(std::string_view text, NumberRule rules) {
  text = Prepare(text, rules, std::is_integral_v<N>);
  if (text.empty()) return std::nullopt;
  N value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number out of range sets ec, so Prefix does not rescue it; with Prefix "12abc" gives 12.
  if (ec != std::errc() || (end != text.data() + text.size() && !Has(rules, NumberRule::Prefix))) return std::nullopt;
  if constexpr (std::is_floating_point_v<N>) {
    if (!std::isfinite(value) && !Has(rules, NumberRule::NonFinite)) return std::nullopt;
  }
  return value;
}

// Read's body is in this file, so a further number type needs a line here and its extern twin in
// the header.
template std::optional<int32_t> NumberText::Read<int32_t>(std::string_view, NumberRule);
template std::optional<int64_t> NumberText::Read<int64_t>(std::string_view, NumberRule);
template std::optional<long long> NumberText::Read<long long>(std::string_view, NumberRule);
template std::optional<float> NumberText::Read<float>(std::string_view, NumberRule);
template std::optional<double> NumberText::Read<double>(std::string_view, NumberRule);

std::string NumberText::Write(int64_t value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : "0";
}

std::string NumberText::Write(double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : "0";
}

std::string NumberText::Write(float value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : "0";
}

std::string NumberText::Write(double value, int decimals) {
  // The largest double has 309 digits before the point; with sign and point that leaves room for
  // 89 decimals, past which to_chars fails for it and "0" comes back.
  char buf[400];  // the widest double in fixed notation with a few decimals
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
  return ec == std::errc() ? std::string(buf, end) : "0";
}

}  // namespace Quorvan::Core
