#include "engine/core/bounded_json.h"

#include <cstddef>
#include <iterator>
#include <new>
#include <set>
#include <vector>

namespace engine {
namespace {

// A pointer into the text, of a type no other file has: the parser instantiated over it is
// this file's alone, so no other object's copy of it can be the one linked.
struct TextByte {
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;
  const char* at = nullptr;
  reference operator*() const { return *at; }
  TextByte& operator++() {
    ++at;
    return *this;
  }
  TextByte operator++(int) {
    TextByte was = *this;
    ++at;
    return was;
  }
  bool operator==(const TextByte&) const = default;
};

// Tracks the member names of each open object; arrays push an empty set so ends pair up.
class DuplicateFinder : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool found = false;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return Open(); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    if (!open_.empty() && !open_.back().insert(name).second) found = true;
    return !found;  // one is enough
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool Open() {
    open_.emplace_back();
    return true;
  }
  bool Close() {
    if (!open_.empty()) open_.pop_back();
    return true;
  }
  std::vector<std::set<std::string>> open_;
};

}  // namespace

bool JsonHasDuplicateKeys(std::string_view text) {
  DuplicateFinder finder;
  try {
    nlohmann::json::sax_parse(text.begin(), text.end(), &finder, nlohmann::json::input_format_t::json, false);
  } catch (const std::bad_alloc&) {
    throw;  // memory, not the text
  } catch (const std::exception&) {
    return false;  // not JSON: the parse that follows refuses it
  }
  return finder.found;
}

bool JsonNestingWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;  // the escaped character cannot end the string
      else if (c == '"') inString = false;
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > maxDepth) return false;
        break;
      case ']':
      case '}':
        // An unmatched closer is the parser's to refuse; it cannot deepen anything.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return true;
}

template <class J>
J ParseJsonText(std::string_view text) {
  return J::parse(TextByte{text.data()}, TextByte{text.data() + text.size()}, nullptr, false);
}
template nlohmann::json ParseJsonText<nlohmann::json>(std::string_view);
template nlohmann::ordered_json ParseJsonText<nlohmann::ordered_json>(std::string_view);

}  // namespace engine
