// The one reader and writer of numbers as text: each named rule, in a table.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <optional>
#include <string>

#include "foundation/number_text.h"

namespace {

using Quorvan::Core::NumberRule;
using Quorvan::Core::NumberText;

constexpr NumberRule kExact = NumberRule::Exact;
constexpr NumberRule kSpaces = NumberRule::Spaces;
constexpr NumberRule kPlus = NumberRule::PlusSign;
constexpr NumberRule kWhole = NumberRule::WholePart;
constexpr NumberRule kLeading = NumberRule::LeadingSpaces;
constexpr NumberRule kPrefix = NumberRule::Prefix;
constexpr NumberRule kSaved = NumberRule::Spaces | NumberRule::PlusSign | NumberRule::WholePart;

template <class N>
struct Case {
  const char* text;
  NumberRule rules;
  std::optional<N> expected;
};

template <class N, size_t Count>
void ExpectAll(const Case<N> (&cases)[Count]) {
  for (const Case<N>& c : cases)
    EXPECT_EQ(NumberText::Read<N>(c.text, c.rules), c.expected)
        << "\"" << c.text << "\" with rules " << static_cast<int>(c.rules);
}

const Case<int32_t> kIntCases[] = {
    {"42", kExact, 42},
    {"-7", kExact, -7},
    {"", kExact, std::nullopt},
    {"", kSaved, std::nullopt},
    {" 42", kExact, std::nullopt},
    {" 42\n", kSpaces, 42},
    {"42\r\n", kSpaces, 42},
    {"\t", kSpaces, std::nullopt},
    {"+42", kExact, std::nullopt},
    {"+42", kPlus, 42},
    {"+", kPlus, std::nullopt},
    {"+-4", kPlus, std::nullopt},
    {"12.0", kExact, std::nullopt},
    {"12.0", kWhole, 12},
    {"-3.9", kWhole, -3},
    {"1.2.3", kWhole, std::nullopt},
    {".5", kWhole, std::nullopt},
    {" +12.5 ", kSaved, 12},
    {"12abc", kSaved, std::nullopt},
    {"0x10", kSaved, std::nullopt},
    {"2147483647", kExact, 2147483647},
    {"2147483648", kExact, std::nullopt},
    {"1e3", kExact, std::nullopt},
    {" \t42", kLeading, 42},
    {"42 ", kLeading, std::nullopt},
    {" ", kLeading, std::nullopt},
    {"3_HallPanel", kPrefix, 3},
    {"-3x", kPrefix, -3},
    {"x3", kPrefix, std::nullopt},
    {"", kPrefix, std::nullopt},
    {"99999999999_", kPrefix, std::nullopt},
};

TEST(NumberText, WholeNumbersFollowTheirNamedRules) { ExpectAll(kIntCases); }

const Case<double> kFloatCases[] = {
    {"1.5", kExact, 1.5},
    {"-0.25", kExact, -0.25},
    {"1e3", kExact, 1000.0},
    {"1,5", kExact, std::nullopt},  // never the machine's decimal comma
    {" 2.5\n", kSpaces, 2.5},
    {"+2.5", kPlus, 2.5},
    {"inf", kExact, std::nullopt},
    {"nan", kSpaces, std::nullopt},
    {"1e999", kExact, std::nullopt},
    {"", kSpaces, std::nullopt},
};

TEST(NumberText, FloatsFollowTheirNamedRules) {
  ExpectAll(kFloatCases);
  auto inf = NumberText::Read<float>("inf", NumberRule::NonFinite);
  ASSERT_TRUE(inf.has_value());
  EXPECT_TRUE(std::isinf(*inf));
}

TEST(NumberText, WritesTheShortestCLocaleTextWhateverTheMachineLocale) {
  // A locale with a decimal comma, where one is installed, must change nothing.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C"})
    if (std::setlocale(LC_ALL, name)) break;
  EXPECT_EQ(NumberText::Write(0.1f), "0.1");
  EXPECT_EQ(NumberText::Write(2.5), "2.5");
  EXPECT_EQ(NumberText::Write(int64_t{-9000000000}), "-9000000000");
  EXPECT_EQ(NumberText::Read<float>(NumberText::Write(0.3f)), 0.3f);
  EXPECT_EQ(NumberText::Read<double>("0.5"), 0.5);
  EXPECT_EQ(NumberText::Write(2.0 / 3.0, 2), "0.67") << "a fixed number of decimals, rounded";
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberText, WritesAFixedNumberOfDecimals) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {{0.5, 3, "0.500"},     {2.0 / 3.0, 2, "0.67"}, {-1.005, 1, "-1.0"},
               {99.999, 2, "100.00"}, {12.5, 0, "12"},        {1e20, 1, "100000000000000000000.0"},
               {0.25, -1, "0"}};
  for (const auto& c : cases) EXPECT_EQ(NumberText::Write(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

}  // namespace
