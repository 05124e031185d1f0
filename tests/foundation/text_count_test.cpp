// Text lengths in code points and UTF-16 units, broken UTF-8 included.
#include <gtest/gtest.h>

#include "foundation/text_count.h"

namespace {

// Each row gives both counts. They differ only for characters beyond U+FFFF, which take two UTF-16
// units. In malformed text each byte counts as one, so the three bytes of an encoded surrogate
// give 3 and 3.
TEST(TextCount, CodePointsAndUtf16Units) {
  struct Row {
    const char* what;
    std::string_view text;
    size_t codePoints, utf16;
  };
  for (const Row& row : {
           Row{"empty", "", 0, 0},
           Row{"ASCII", "Skip", 4, 4},
           Row{"markup counts as written", "<b>窗</b>", 8, 8},
           Row{"Chinese, three bytes each", "窗户呢?", 4, 4},
           Row{"two-byte letters", "é ü", 3, 3},
           Row{"outside the basic plane counts twice in UTF-16", "a😀b", 3, 4},
           Row{"a lone continuation byte is one character",
               "a\x80"
               "b",
               3, 3},
           Row{"a cut-off sequence counts byte by byte", "\xE7\xAA", 2, 2},
           Row{"an overlong form is not one character", "\xC0\xAF", 2, 2},
           Row{"an encoded surrogate is not one character", "\xED\xA0\x80", 3, 3},
           Row{"beyond U+10FFFF is not one character", "\xF4\x90\x80\x80", 4, 4},
       }) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(TextCount::CodePoints(row.text), row.codePoints);
    EXPECT_EQ(TextCount::Utf16Units(row.text), row.utf16);
    // Every prefix by code points is whole characters, and the whole text at its count.
    EXPECT_EQ(TextCount::FirstCodePoints(row.text, row.codePoints), row.text);
    // Asking for more code points than there are returns the whole text.
    EXPECT_EQ(TextCount::FirstCodePoints(row.text, row.codePoints + 3), row.text);
    if (row.codePoints > 0)
      EXPECT_EQ(TextCount::CodePoints(TextCount::FirstCodePoints(row.text, row.codePoints - 1)), row.codePoints - 1);
  }
  EXPECT_EQ(TextCount::FirstCodePoints("窗户呢？", 2), "窗户") << "never half a character";
  // The limit is in code points, not bytes or UTF-16 units: the emoji is four bytes and two units
  // but uses up one of the two.
  EXPECT_EQ(TextCount::FirstCodePoints("a😀b", 2), "a😀");
  EXPECT_EQ(TextCount::FirstCodePoints("abc", 0), "");
}

}  // namespace
