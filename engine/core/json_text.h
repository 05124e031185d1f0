#pragma once
// JSON text of the stores that are read and rewritten whole (saves, the settings store): a
// reader in one linear pass, the exact text of any value it read, and a compact writer that
// puts such text back as it was. The library's ordered object looks members up one by one, so
// its own parser takes N^2 steps for an object of N members; these stores reach 10^5.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/bounded_json.h"

namespace engine {

struct JsonDocument {
  // The document; discarded when the text is not JSON or nests deeper than the bound.
  nlohmann::ordered_json value;
  // An object named a member twice: the last value is read, in the first one's place (as the
  // library's parser does), and the next write would lose the other.
  bool duplicateKeys = false;
};

// Reads `text` in one pass: the nesting bound first (as ParseJsonBounded), then the document,
// each object's members checked for repeats through an index once it has more than a few.
// `error`, when given, says why a text is refused. Never throws on bad input.
JsonDocument ReadJsonDocument(std::string_view text, std::string* error = nullptr, int maxDepth = kMaxJsonDepth);

// The text each of `nodes` (values inside `root`) stands as in `text`, byte for byte, in the
// order asked; `root` must be ReadJsonDocument's value of `text` without repeated members (with
// them, or for a node not found, the node's own compact text). One pass over the tree and one
// over the text, whatever the number of nodes.
std::vector<std::string> RawJsonTexts(std::string_view text, const nlohmann::ordered_json& root,
                                      const std::vector<const nlohmann::ordered_json*>& nodes);

// A value kept as the text it was read as: held in a tree as binary data of its own subtype,
// which only WriteJsonCompact writes (as the text itself).
nlohmann::ordered_json RawJson(std::string_view text);
bool IsRawJson(const nlohmann::ordered_json& value);

// Appends `value` as compact JSON, byte for byte what the library's dump() writes, with raw
// values written as their text. False (and `out` as it was) when a text is not UTF-8, which the
// library refuses too.
bool WriteJsonCompact(const nlohmann::ordered_json& value, std::string& out);
// Appends `text` as a JSON string exactly as the library writes it; false for text that is not
// UTF-8 (`out` then holds part of it).
bool AppendJsonString(std::string& out, std::string_view text);

}  // namespace engine
