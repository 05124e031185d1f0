/*
 * Walks UTF-8 text one sequence at a time to count characters, cut a prefix or measure UTF-16
 * length, and encodes single code points. The walking methods share Decode, so they agree on where
 * a character ends and on how malformed bytes count.
 */
#include "foundation/text_count.h"

#include <cstdint>

namespace {

// The length in bytes of the well-formed sequence at `i` and whether it lies outside the
// basic plane; a malformed start gives one byte.
struct Step {
  size_t bytes;
  bool supplementary;
};

// `i` must lie inside the text, as its byte is read unchecked. The step is at least one byte, so
// the callers' loops always advance.
Step Decode(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  // The bounds test comes first, so a sequence cut off by the end of the text is malformed, not
  // read past.
  const auto cont = [&](size_t k) { return k < s.size() && (b(k) & 0xC0) == 0x80; };
  const uint8_t c = b(i);
  if (c < 0x80) return {1, false};
  // C0 and C1 could only start overlong forms, so the range begins at C2.
  if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) return {2, false};
  if (c >= 0xE0 && c <= 0xEF && cont(i + 1) && cont(i + 2)) {
    const uint8_t c1 = b(i + 1);
    // Overlong forms and surrogates are not characters.
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F)) return {1, false};
    return {3, false};
  }
  if (c >= 0xF0 && c <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
    const uint8_t c1 = b(i + 1);
    // F0 with a second byte below 90 would be overlong; F4 with one above 8F would pass 10FFFF.
    if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F)) return {1, false};
    return {4, true};
  }
  return {1, false};
}

}  // namespace

size_t TextCount::CodePoints(std::string_view utf8) {
  size_t n = 0;
  for (size_t i = 0; i < utf8.size(); i += Decode(utf8, i).bytes) ++n;
  return n;
}

std::string TextCount::FirstCodePoints(std::string_view utf8, size_t count) {
  size_t i = 0;
  for (size_t n = 0; n < count && i < utf8.size(); ++n) i += Decode(utf8, i).bytes;
  // Decode never steps past the end, so `i` is a valid cut; a count of 0 gives "".
  return std::string(utf8.substr(0, i));
}

std::string TextCount::AsciiLower(std::string text) {
  // Bytes of multi-byte characters lie outside A-Z and stay unchanged, whatever the locale.
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

size_t TextCount::Utf16Units(std::string_view utf8) {
  size_t n = 0;
  for (size_t i = 0; i < utf8.size();) {
    const Step step = Decode(utf8, i);
    // U+1F600 takes four bytes here and counts as two units, a surrogate pair.
    n += step.supplementary ? 2 : 1;
    i += step.bytes;
  }
  return n;
}

std::string TextCount::FromCodePoint(int code) {
  std::string out;
  if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return out;
  const auto c = static_cast<uint32_t>(code);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // For U+20AC the three bytes are E2 82 AC: the top 4 bits, then 6 and 6.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}
