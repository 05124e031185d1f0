/*
 * Cuts a text into units that follow one another without gaps, each a rich-text tag or one visible
 * character, so that the other functions can count and cut by visible position without splitting a
 * code point or a tag. The append functions need the units made from the same text, as these hold
 * offsets into it.
 */
#include "engine/tween/text_units.h"

#include <cctype>

namespace engine {

std::vector<TextUnit> SplitTextUnits(std::string_view text, bool richText) {
  std::vector<TextUnit> units;
  units.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (richText && text[i] == '<' && i + 1 < text.size()) {
      const unsigned char first = static_cast<unsigned char>(text[i + 1]);
      const size_t close = text.find('>', i + 1);
      const size_t nextOpen = text.find('<', i + 1);
      if ((std::isalpha(first) || first == '/' || first == '#') && close != std::string_view::npos &&
          (nextOpen == std::string_view::npos || nextOpen > close)) {
        units.push_back({i, close - i + 1, true});
        i = close + 1;
        continue;
      }
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0xC3 means 2. A stray or invalid byte counts as one unit, so
    // the scan always moves on.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + len > text.size()) len = text.size() - i;
    units.push_back({i, len, false});
    i += len;
  }
  return units;
}

int CountVisible(const std::vector<TextUnit>& units) {
  int n = 0;
  for (const auto& u : units) n += u.tag ? 0 : 1;
  return n;
}

int VisibleLength(std::string_view text, bool richText) { return CountVisible(SplitTextUnits(text, richText)); }

void AppendVisiblePrefix(std::string_view text, const std::vector<TextUnit>& units, int n, std::string& out) {
  int shown = 0;
  for (const auto& u : units) {
    if (!u.tag) {
      if (shown == n) break;
      ++shown;
    }
    out.append(text.substr(u.begin, u.length));
  }
}

// Picks up where AppendVisiblePrefix stops: for "a<b>c" and n = 1 that gives "a<b>" and this gives
// "c".
void AppendFromVisible(std::string_view text, const std::vector<TextUnit>& units, int n, std::string& out) {
  int seen = 0;
  for (const auto& u : units) {
    if (u.tag) continue;
    if (seen == n) {
      out.append(text.substr(u.begin));
      return;
    }
    ++seen;
  }
}

}  // namespace engine
