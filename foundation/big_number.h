#pragma once
// Signed decimal numbers of any length, kept as their normal text: Q_SDKInt::Int (integers)
// and Q_SDKInt::Float (fractions; quotients keep 50 fractional digits). Text that is not a
// number reads as 0 with a warning. Division by zero raises std::domain_error "除零错误！".
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace Q_SDKInt {

class Float;

class Int {
 public:
  Int() = default;
  explicit Int(std::string_view text);
  explicit Int(const char* text) : Int(std::string_view(text ? text : "")) {}
  Int(int64_t value);                                   // NOLINT: integers convert implicitly
  Int(int value) : Int(static_cast<int64_t>(value)) {}  // NOLINT

  static const Int& Zero();

  const std::string& Body() const { return body_; }
  std::string ToString() const { return body_; }
  operator std::string() const { return body_; }
  // Digits without the sign; the digit at `index` from the most significant.
  size_t Length() const { return IsPositive() ? body_.size() : body_.size() - 1; }
  int Item(size_t index) const { return Digits()[index] - '0'; }
  bool IsPositive() const { return body_.front() != '-'; }
  Int Absolute() const;
  void Trim();
  Float ToFloat() const;
  // 0 when equal, 1 when this is greater, -1 otherwise.
  int CompareTo(const Int& other) const;

  friend Int operator+(const Int& a, const Int& b);
  friend Int operator-(const Int& a, const Int& b);
  friend Int operator*(const Int& a, const Int& b);
  friend Int operator/(const Int& a, const Int& b);
  friend Int operator%(const Int& a, const Int& b);
  friend Int operator-(const Int& a);
  friend bool operator==(const Int& a, const Int& b) { return a.CompareTo(b) == 0; }
  friend auto operator<=>(const Int& a, const Int& b) { return a.CompareTo(b) <=> 0; }

  // Normal integer text of `text` (an optional "-", digits without leading zeros, "0");
  // false when the text is not an integer.
  static bool Normalise(std::string_view text, std::string& out);

 protected:
  std::string_view Digits() const { return std::string_view(body_).substr(IsPositive() ? 0 : 1); }
  std::string body_ = "0";
};

class Float : public Int {
 public:
  static constexpr int DividResaultPrecision = 50;

  Float() { Rebuild(); }
  explicit Float(std::string_view text);
  explicit Float(const char* text) : Float(std::string_view(text ? text : "")) {}
  Float(int64_t value);                                     // NOLINT
  Float(int value) : Float(static_cast<int64_t>(value)) {}  // NOLINT
  Float(float value);  // NOLINT: the shortest text that reads back as the same float
  Float(double value) : Float(static_cast<float>(value)) {}  // NOLINT
  explicit Float(const Int& value) : Float(std::string_view(value.Body())) {}

  int64_t DotIndex() const { return dotIndex_; }
  const std::string& BodyNoDotNoSignal() const { return bodyNoDotNoSignal_; }
  std::string IntPart() const;
  std::string FloatPart() const;
  size_t IntPartLength() const { return IntPart().size(); }
  size_t FloatPartLength() const;
  Float Absolute() const;
  // The integer part with the sign (truncation toward zero).
  Int ToInt() const;

  friend Float operator+(const Float& a, const Float& b);
  friend Float operator-(const Float& a, const Float& b);
  friend Float operator*(const Float& a, const Float& b);
  friend Float operator/(const Float& a, const Float& b);
  friend Float operator-(const Float& a);
  friend bool operator==(const Float& a, const Float& b) { return Compare(a, b) == 0; }
  friend auto operator<=>(const Float& a, const Float& b) { return Compare(a, b) <=> 0; }

  static bool Normalise(std::string_view text, std::string& out);

 private:
  static int Compare(const Float& a, const Float& b);
  // The digits with the sign and without the point, scaled to `n` fractional digits.
  Int Scaled(size_t n) const;
  static Float FromScaled(const Int& value, size_t n);
  void Rebuild();

  int64_t dotIndex_ = 1;
  std::string bodyNoDotNoSignal_ = "0";
};

// ---- mixed forms: the other operand read through its text as the same type --------------
template <class N>
concept Number = std::is_arithmetic_v<N> && !std::is_same_v<N, bool>;

template <class N>
std::string NumberText(N v) {
  if constexpr (std::is_floating_point_v<N>) return Float(static_cast<float>(v)).Body();
  else return std::to_string(v);
}

#define Q_SDKINT_MIXED(T, OP)                       \
  template <Number N>                               \
  T operator OP(const T& a, N b) {                  \
    return a OP T(std::string_view(NumberText(b))); \
  }                                                 \
  template <Number N>                               \
  T operator OP(N a, const T& b) {                  \
    return T(std::string_view(NumberText(a))) OP b; \
  }
#define Q_SDKINT_MIXED_CMP(T, OP)                   \
  template <Number N>                               \
  bool operator OP(const T& a, N b) {               \
    return a OP T(std::string_view(NumberText(b))); \
  }                                                 \
  template <Number N>                               \
  bool operator OP(N a, const T& b) {               \
    return T(std::string_view(NumberText(a))) OP b; \
  }
// The formatter gives no stable layout for this list of macro calls.
// clang-format off
#define Q_SDKINT_MIXED_ALL(T)                                                                      \
  Q_SDKINT_MIXED(T, -) Q_SDKINT_MIXED(T, *) Q_SDKINT_MIXED(T, /) Q_SDKINT_MIXED(T, +)              \
  Q_SDKINT_MIXED_CMP(T, ==) Q_SDKINT_MIXED_CMP(T, !=) Q_SDKINT_MIXED_CMP(T, <)                     \
  Q_SDKINT_MIXED_CMP(T, >) Q_SDKINT_MIXED_CMP(T, <=) Q_SDKINT_MIXED_CMP(T, >=)
// clang-format on
Q_SDKINT_MIXED_ALL(Int)
Q_SDKINT_MIXED(Int, %)
Q_SDKINT_MIXED_ALL(Float)
#undef Q_SDKINT_MIXED_ALL
#undef Q_SDKINT_MIXED_CMP
#undef Q_SDKINT_MIXED

// A text joined with a number, in operand order.
inline std::string operator+(const std::string& text, const Int& v) { return text + v.Body(); }
inline std::string operator+(const Int& v, const std::string& text) { return v.Body() + text; }
inline std::string operator+(const char* text, const Int& v) { return std::string(text) + v.Body(); }
inline std::string operator+(const Int& v, const char* text) { return v.Body() + text; }

}  // namespace Q_SDKInt
