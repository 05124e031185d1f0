#pragma once
// Lengths of UTF-8 text as other counts see it: code points (what a reader counts) and UTF-16
// units (what timings per character were tuned on: a character outside the basic plane counts
// twice). A byte that does not start a well-formed sequence counts as one replacement
// character, so broken text still gets a length.
#include <cstddef>
#include <string>
#include <string_view>

class TextCount {
 public:
  static size_t CodePoints(std::string_view utf8);
  static size_t Utf16Units(std::string_view utf8);
  // One code point as UTF-8; nothing for a code outside Unicode or a surrogate.
  static std::string FromCodePoint(int code);
  // The first `count` code points of the text (all of it when it is shorter), never cutting
  // a character in two.
  static std::string FirstCodePoints(std::string_view utf8, size_t count);
  // The text with A-Z made a-z; every other byte kept (the ids that name pictures are ASCII).
  static std::string AsciiLower(std::string text);
};
