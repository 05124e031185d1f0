#pragma once
// JSON from outside bytes, with its nesting bounded before anything is built. The JSON
// library builds, copies and frees documents recursively, so a document nested a hundred
// thousand deep overflows the stack; every reader of files and replies parses through here.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Far deeper than anything the game writes or reads (its deepest documents nest about ten
// levels), far shallower than what the stack can take.
inline constexpr int kMaxJsonDepth = 256;

// Whether `text` nests its arrays and objects no deeper than `maxDepth`. One linear pass
// over brackets outside strings, without recursion and without building anything; it does
// not check that the text is otherwise valid JSON.
bool JsonNestingWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

// Whether an object of `text` names one member twice. The parser keeps one of the two (the
// library's own rule), so a file rewritten after such a read loses the other. `text` must
// have passed JsonNestingWithin; for text that is not JSON, what was seen before the fault.
bool JsonHasDuplicateKeys(std::string_view text);

// The library's parser run over `text`, a discarded value when it is not JSON. Built for the
// two document types only, in bounded_json.cpp: there the parser is the engine's own optimised
// copy, where an inline one would be linked from whichever object came first, in a test
// program its unoptimised copy, several times slower.
template <class J>
J ParseJsonText(std::string_view text);
extern template nlohmann::json ParseJsonText<nlohmann::json>(std::string_view);
extern template nlohmann::ordered_json ParseJsonText<nlohmann::ordered_json>(std::string_view);

// Parses `text` as JSON when its nesting is within `maxDepth`; otherwise, or when it is not
// JSON, a discarded value (`is_discarded()`), and `error` (when given) says which. Never
// throws on bad input.
template <class J = nlohmann::ordered_json>
J ParseJsonBounded(std::string_view text, std::string* error = nullptr, int maxDepth = kMaxJsonDepth) {
  if (!JsonNestingWithin(text, maxDepth)) {
    if (error) *error = "it nests deeper than " + std::to_string(maxDepth) + " levels";
    return J(J::value_t::discarded);
  }
  J parsed = ParseJsonText<J>(text);
  if (parsed.is_discarded() && error) *error = "it is not valid JSON";
  return parsed;
}

}  // namespace engine
