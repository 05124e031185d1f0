#pragma once
// Splitting a text into what a reader sees: UTF-8 code points, and rich-text tags that count
// as no visible character.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextUnit {
  size_t begin = 0;
  size_t length = 0;
  bool tag = false;
};

// Tags are "<...>" whose first character is a letter, '/' or '#', with no '<' inside.
std::vector<TextUnit> SplitTextUnits(std::string_view text, bool richText);
int CountVisible(const std::vector<TextUnit>& units);
// The number of visible characters of a text (code points, tags excluded when `richText`).
int VisibleLength(std::string_view text, bool richText = true);
// Appends `text` up to and including its `n`-th visible character, with every tag met before
// the next visible one.
void AppendVisiblePrefix(std::string_view text, const std::vector<TextUnit>& units, int n, std::string& out);
// Appends `text` from its visible character number `n` (0-based) on.
void AppendFromVisible(std::string_view text, const std::vector<TextUnit>& units, int n, std::string& out);

}  // namespace engine
