/*
 * Does decimal arithmetic on digit texts, the way it is done on paper, so the length of a number
 * is bound by memory and not by a machine type. The Mag helpers work on unsigned digits, and the
 * Int operators choose the helper and the sign. Float has no digit arithmetic of its own: it
 * scales both operands to whole Ints with Scaled, uses the Int operators and puts the point back
 * with FromScaled. Results pass through Normalise again, and comparison relies on that normal
 * form: no leading zeros, no "-0", no trailing zeros in a fraction.
 */
#include "foundation/big_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "foundation/log.h"
#include "foundation/number_text.h"

namespace Q_SDKInt {
namespace {

// Takes the spaces around a number's text (as NumberText takes them), a leading "+" and then
// a "-" off `text`; true when the "-" was there.
bool TakeSign(std::string_view& text) {
  // The order fixes what is accepted: "+-5" reads as -5, but "-+5" leaves "+5" behind, which the
  // digit check then refuses.
  text = Quorvan::Core::NumberText::TrimSpaces(text, Quorvan::Core::NumberRule::Spaces);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  return negative;
}

// True for an empty text. Float::Normalise needs this for ".5" and "5.", where one side of the
// point is empty.
bool AllDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ---- magnitudes: digit texts without sign or leading zeros ----
int CompareMag(std::string_view a, std::string_view b) {
  // Without leading zeros the longer text is the larger number, so "10" beats "9" although it
  // sorts first as text. At equal length, text order is number order.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Keeps one digit at least: "007" gives "7", while "000" and the empty text both give "0".
std::string StripZeros(std::string s) {
  const size_t first = s.find_first_not_of('0');
  if (first == std::string::npos) return "0";
  s.erase(0, first);
  return s;
}

std::string AddMag(std::string_view a, std::string_view b) {
  std::string out;
  out.reserve(std::max(a.size(), b.size()) + 1);
  int carry = 0;
  // Runs from the last digit to the first. The carry in the condition adds the extra leading
  // digit: 95 + 7 writes 2, 0, 1 and is reversed to "102".
  for (size_t i = 0; i < a.size() || i < b.size() || carry; ++i) {
    int d = carry;
    if (i < a.size()) d += a[a.size() - 1 - i] - '0';
    if (i < b.size()) d += b[b.size() - 1 - i] - '0';
    out += static_cast<char>('0' + d % 10);
    carry = d / 10;
  }
  std::reverse(out.begin(), out.end());
  return StripZeros(std::move(out));
}

// a >= b
std::string SubMag(std::string_view a, std::string_view b) {
  std::string out;
  out.reserve(a.size());
  int borrow = 0;
  // With a >= b the last borrow is 0; a smaller a would lose it and give a wrong result. 102 - 7
  // writes 5, 9, 0, which reverses to "095" and is stripped to "95".
  for (size_t i = 0; i < a.size(); ++i) {
    int d = a[a.size() - 1 - i] - '0' - borrow;
    if (i < b.size()) d -= b[b.size() - 1 - i] - '0';
    borrow = d < 0;
    if (d < 0) d += 10;
    out += static_cast<char>('0' + d);
  }
  std::reverse(out.begin(), out.end());
  return StripZeros(std::move(out));
}

std::string MulMag(std::string_view a, std::string_view b) {
  if (a == "0" || b == "0") return "0";
  // One cell per digit, lowest first. A product has at most as many digits as both factors
  // together, so the carry loop below stays inside. 12 * 34 adds 48 and 36 shifted by one cell,
  // leaving 8, 0, 4, 0, which becomes "408".
  std::vector<int> acc(a.size() + b.size(), 0);
  for (size_t i = 0; i < b.size(); ++i) {
    const int db = b[b.size() - 1 - i] - '0';
    int carry = 0;
    for (size_t j = 0; j < a.size(); ++j) {
      const int v = acc[i + j] + db * (a[a.size() - 1 - j] - '0') + carry;
      acc[i + j] = v % 10;
      carry = v / 10;
    }
    for (size_t k = i + a.size(); carry; ++k) {
      const int v = acc[k] + carry;
      acc[k] = v % 10;
      carry = v / 10;
    }
  }
  std::string out;
  for (auto it = acc.rbegin(); it != acc.rend(); ++it) out += static_cast<char>('0' + *it);
  return StripZeros(std::move(out));
}

// Long division; b is not "0".
std::string DivMag(std::string_view a, std::string_view b) {
  std::string quotient, rest = "0";
  quotient.reserve(a.size());
  for (char c : a) {
    // A rest of "0" is replaced, not extended, since CompareMag needs texts without leading zeros.
    rest = rest == "0" ? std::string(1, c) : rest + c;
    rest = StripZeros(std::move(rest));
    int digit = 0;
    // The rest was below b before the new digit, so at most nine subtractions follow and `digit`
    // stays a single digit. A b of "0" would never end this loop. 100 / 7 yields 0, 1, 4 and so
    // "14".
    while (CompareMag(rest, b) >= 0) {
      rest = SubMag(rest, b);
      ++digit;
    }
    quotient += static_cast<char>('0' + digit);
  }
  return StripZeros(std::move(quotient));
}

// A magnitude with its sign: zero has none.
std::string WithSign(std::string mag, bool negative) { return negative && mag != "0" ? "-" + mag : mag; }

Int Signed(std::string mag, bool negative) { return Int(std::string_view(WithSign(std::move(mag), negative))); }

}  // namespace

// ---- Int ----------------------------------------------------------------------------------
bool Int::Normalise(std::string_view text, std::string& out) {
  const bool negative = TakeSign(text);
  // On failure `out` is left untouched, so the caller has to supply its own fallback.
  if (!AllDigits(text)) return false;
  out = WithSign(StripZeros(std::string(text)), negative);
  return true;
}

Int::Int(std::string_view text) {
  if (!Normalise(text, body_)) {
    Log::Fault(FaultKind::Input, "Q_SDKInt", "not an integer: \"" + std::string(text) + "\"; read as 0");
    body_ = "0";
  }
}

// to_string already gives the normal form, so no Normalise is needed. The smallest int64_t works
// too, as nothing is negated.
Int::Int(int64_t value) : body_(std::to_string(value)) {}

const Int& Int::Zero() {
  static const Int zero;
  return zero;
}

Int Int::Absolute() const { return Int(Digits()); }
void Int::Trim() {
  std::string out;
  body_ = Normalise(body_, out) ? out : "0";
}

Float Int::ToFloat() const { return Float(std::string_view(body_)); }

// Zero carries no sign and counts as positive, so differing signs settle the order at once. For
// two negatives the magnitude result is turned round: -5 against -3 gives -1.
int Int::CompareTo(const Int& other) const {
  const bool pa = IsPositive(), pb = other.IsPositive();
  if (pa != pb) return pa ? 1 : -1;
  const int mag = CompareMag(Digits(), other.Digits());
  return pa ? mag : -mag;
}

Int operator+(const Int& a, const Int& b) {
  const bool pa = a.IsPositive(), pb = b.IsPositive();
  if (pa == pb) return Signed(AddMag(a.Digits(), b.Digits()), !pa);
  // Signs differ: the larger magnitude decides the sign.
  const int c = CompareMag(a.Digits(), b.Digits());
  // Equal magnitudes of opposite sign cancel to zero. The branches below pass the larger one
  // first, as SubMag requires: 5 + (-8) becomes 8 - 5 with the sign of b, so -3.
  if (c == 0) return Int();
  if (c > 0) return Signed(SubMag(a.Digits(), b.Digits()), !pa);
  return Signed(SubMag(b.Digits(), a.Digits()), !pb);
}

// Passing IsPositive() as the negative flag flips the sign; WithSign keeps zero as "0".
Int operator-(const Int& a) { return Signed(std::string(a.Digits()), a.IsPositive()); }
Int operator-(const Int& a, const Int& b) { return a + (-b); }

Int operator*(const Int& a, const Int& b) {
  return Signed(MulMag(a.Digits(), b.Digits()), a.IsPositive() != b.IsPositive());
}

Int operator/(const Int& a, const Int& b) {
  // Checked before the zero dividend, so 0 / 0 throws as well. It also keeps DivMag from getting a
  // zero divisor.
  if (b.Body() == "0") throw std::domain_error("除零错误！");
  if (a.Body() == "0") return Int();
  // Dividing magnitudes truncates toward zero: -7 / 2 is -3, and -1 / 2 is 0 without a sign.
  return Signed(DivMag(a.Digits(), b.Digits()), a.IsPositive() != b.IsPositive());
}

// Since the quotient truncates, the remainder takes the sign of a: -7 % 2 is -7 - (-6) = -1. A
// zero b throws from the division.
Int operator%(const Int& a, const Int& b) { return a - (a / b) * b; }

// ---- Float --------------------------------------------------------------------------------
bool Float::Normalise(std::string_view text, std::string& out) {
  const bool negative = TakeSign(text);
  const size_t dot = text.find('.');
  std::string_view intDigits = text.substr(0, dot);
  std::string_view fracDigits = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  // One side of the point may be empty but not both: ".5" becomes "0.5" and "5." becomes "5",
  // while "." is refused. A second point ends up in fracDigits and fails the digit check.
  if (intDigits.empty() && fracDigits.empty()) return false;
  if (!AllDigits(intDigits) || !AllDigits(fracDigits)) return false;
  while (!fracDigits.empty() && fracDigits.back() == '0') fracDigits.remove_suffix(1);
  std::string result = StripZeros(std::string(intDigits));
  if (!fracDigits.empty()) result += "." + std::string(fracDigits);
  out = WithSign(std::move(result), negative);
  return true;
}

Float::Float(std::string_view text) {
  if (!Normalise(text, body_)) {
    Log::Fault(FaultKind::Input, "Q_SDKInt", "not a number: \"" + std::string(text) + "\"; read as 0");
    body_ = "0";
  }
  Rebuild();
}

Float::Float(int64_t value) : Float(std::string_view(std::to_string(value))) {}

Float::Float(float value) {
  char buf[128];
  std::string text = "0";
  // Infinity and NaN keep the text "0" and are not logged. Fixed notation is needed because
  // Normalise refuses an exponent.
  if (std::isfinite(value)) {
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec == std::errc()) text.assign(buf, end);
  }
  Normalise(text, body_);
  Rebuild();
}

void Float::Rebuild() {
  const std::string_view digits = Digits();
  const size_t first = digits.find_first_of("123456789");
  if (first == std::string_view::npos) {
    dotIndex_ = 1;
    bodyNoDotNoSignal_ = "0";
    return;
  }
  const size_t dot = digits.find('.');
  if (dot == std::string_view::npos) dotIndex_ = static_cast<int64_t>(digits.size() - first);
  else dotIndex_ = static_cast<int64_t>(dot) - static_cast<int64_t>(first) + (first > dot ? 1 : 0);
  std::string rest(digits.substr(first));
  rest.erase(std::remove(rest.begin(), rest.end(), '.'), rest.end());
  bodyNoDotNoSignal_ = StripZeros(std::move(rest));
}

std::string Float::IntPart() const {
  const std::string_view d = Digits();
  const std::string part(d.substr(0, d.find('.')));
  return part.empty() ? "0" : part;
}

std::string Float::FloatPart() const {
  const std::string_view d = Digits();
  const size_t dot = d.find('.');
  return dot == std::string_view::npos ? "0" : std::string(d.substr(dot + 1));
}

size_t Float::FloatPartLength() const {
  const std::string part = FloatPart();
  // FloatPart answers "0" for a whole number. A real fraction cannot be "0", because trailing
  // zeros are cut, so the text is a sure sign of no fraction.
  return part == "0" ? 0 : part.size();
}

Float Float::Absolute() const { return Float(Digits()); }
// The sign is put back by hand because IntPart drops it; -0.5 gives "-0", which the Int
// constructor turns into "0".
Int Float::ToInt() const { return Int(std::string_view((IsPositive() ? "" : "-") + IntPart())); }

Int Float::Scaled(size_t n) const {
  std::string digits = IntPart();
  const size_t own = FloatPartLength();
  // Skipped for whole numbers, whose "0" from FloatPart would add a digit and multiply the value
  // by ten.
  if (own > 0) digits += FloatPart();
  // n must not be smaller than the number's own fraction length, or the unsigned difference wraps
  // round. 1.5 with n = 3 becomes "15" plus two zeros, 1500.
  digits.append(n - own, '0');
  return Int(std::string_view((IsPositive() ? "" : "-") + digits));
}

Float Float::FromScaled(const Int& value, size_t n) {
  std::string mag(value.Absolute().Body());
  // Pads so that a digit remains before the point: 5 with n = 2 becomes "005" and then "0.05".
  // With n = 0 the point lands at the end, which Normalise accepts.
  if (mag.size() <= n) mag.insert(0, n - mag.size() + 1, '0');
  mag.insert(mag.size() - n, ".");
  return Float(std::string_view((value.IsPositive() ? "" : "-") + mag));
}

int Float::Compare(const Float& a, const Float& b) {
  const size_t n = std::max(a.FloatPartLength(), b.FloatPartLength());
  return a.Scaled(n).CompareTo(b.Scaled(n));
}

Float operator+(const Float& a, const Float& b) {
  const size_t n = std::max(a.FloatPartLength(), b.FloatPartLength());
  return Float::FromScaled(a.Scaled(n) + b.Scaled(n), n);
}
Float operator-(const Float& a) {
  return Float(std::string_view(a.IsPositive() && a.Body() != "0" ? "-" + a.Body() : std::string(a.Absolute().Body())));
}
Float operator-(const Float& a, const Float& b) { return a + (-b); }
Float operator*(const Float& a, const Float& b) {
  const size_t n = std::max(a.FloatPartLength(), b.FloatPartLength());
  // Each factor carries n fractional digits, so the product carries 2n: 1.5 * 0.25 is 150 * 25 =
  // 3750 with four places, 0.375.
  return Float::FromScaled(a.Scaled(n) * b.Scaled(n), 2 * n);
}
Float operator/(const Float& a, const Float& b) {
  const size_t n = std::max(a.FloatPartLength(), b.FloatPartLength());
  // The extra scale on the left survives the division, because the shared n cancels out, and
  // becomes the quotient's 50 places. Further digits are cut, not rounded, so 2 / 3 ends in 6. A
  // zero b throws from the Int division.
  const Int left = a.Scaled(n + Float::DividResaultPrecision);
  return Float::FromScaled(left / b.Scaled(n), Float::DividResaultPrecision);
}

}  // namespace Q_SDKInt
