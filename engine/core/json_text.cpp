/*
 * Reads JSON text into an ordered tree, finds the source text of chosen values in it, and writes
 * trees back in compact form. ReadJsonDocument checks the nesting, then lets the library's SAX
 * parser drive IndexedBuilder, which fills the document and notes repeated names. RawJsonTexts
 * walks a tree and its text in step and pairs values by their ordinal in document order, so both
 * must come from the same read. A text found that way can be wrapped by RawJson and hung in a
 * tree, and WriteValue later appends those bytes unchanged.
 */
#include "engine/core/json_text.h"

#include "engine/core/ordered_dict.h"

#include <new>
#include <charconv>
#include <unordered_map>
#include <utility>

namespace engine {

using Json = nlohmann::ordered_json;

namespace {

// Objects up to this size are searched member by member; beyond it they get an index.
constexpr size_t kIndexFrom = 8;
// No member found: a real position cannot reach the largest size_t.
constexpr size_t kNoSlot = static_cast<size_t>(-1);
// The binary subtype that marks a value kept as its text.
constexpr std::uint8_t kRawSubtype = 0x51;

// Builds the document as the library's own builder does, but gathers an object's members in a
// list of its own, where a name is looked up through an index once there are more than a few,
// and moves them into the object when it closes (the object's own list cannot move its
// members when it grows, so it would copy every one each time).
class IndexedBuilder : public nlohmann::json_sax<Json> {
  // One open container. An array appends straight to its node and uses no other field; an object
  // gathers in `members`, and its node stays empty until end_object.
  struct Frame {
    Json* node = nullptr;
    std::vector<std::pair<std::string, Json>> members;  // of an object, until it closes
    std::string key;                                    // the member whose value comes next
    size_t slot = kNoSlot;                              // where that member already is (a repeat)
    PositionIndex index;                                // of `members`, once there are more than a few
    bool indexed = false;
  };
  // Lets the index read a name by position. The lambda holds the frame by reference, so it is made
  // afresh for each call: frames move when stack_ grows.
  static auto KeyAt(const Frame& f) {
    return [&f](size_t i) { return std::string_view(f.members[i].first); };
  }

 public:
  explicit IndexedBuilder(Json& root) : root_(root) {}
  // Covers the whole document: once one object repeats a name it stays set.
  bool duplicate = false;

  bool null() override { return Put(Json(nullptr)); }
  bool boolean(bool v) override { return Put(Json(v)); }
  bool number_integer(number_integer_t v) override { return Put(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Put(Json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return Put(Json(v)); }
  bool string(string_t& v) override { return Put(Json(std::move(v))); }
  bool binary(binary_t& v) override { return Put(Json::binary(std::move(v))); }
  bool start_object(std::size_t) override { return Open(Json(Json::value_t::object)); }
  bool start_array(std::size_t) override { return Open(Json(Json::value_t::array)); }
  bool end_object() override {
    Frame& f = stack_.back();
    // The underlying vector is filled directly, which skips the name search of the ordered map's
    // own emplace. That is sound because Place has already folded repeats into one member.
    auto& members = static_cast<Json::object_t::Container&>(*f.node->get_ptr<Json::object_t*>());
    members.reserve(f.members.size());
    for (auto& [name, value] : f.members) members.emplace_back(std::move(name), std::move(value));
    stack_.pop_back();
    return true;
  }
  bool end_array() override {
    stack_.pop_back();
    return true;
  }
  // Looks the name up before its value arrives and leaves the answer in `slot` for Place. With
  // distinct names, the first eight are compared one by one; the ninth finds eight members stored,
  // adds them all to the index and searches there. From then on Place adds each new member.
  bool key(string_t& name) override {
    Frame& f = stack_.back();
    f.slot = kNoSlot;
    if (f.members.size() >= kIndexFrom) {
      if (!f.indexed) {
        for (size_t i = 0; i < f.members.size(); ++i) f.index.Add(i, KeyAt(f));
        f.indexed = true;
      }
      f.slot = f.index.Find(name, KeyAt(f));
    } else {
      for (size_t i = 0; i < f.members.size(); ++i)
        if (f.members[i].first == name) {
          f.slot = i;
          break;
        }
    }
    duplicate |= f.slot != kNoSlot;
    // Moved last, since the lookups above still read it.
    f.key = std::move(name);
    return true;
  }
  // Returning false ends the parse, and sax_parse then returns false to ReadJsonDocument, which
  // words the refusal itself.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // Stores a value as the root, as the next array item or as a member of the open object, and
  // returns where it now lives. Open needs that address as the node of the new frame.
  Json* Place(Json&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Frame& f = stack_.back();
    if (f.node->is_array()) {
      auto& items = *f.node->get_ptr<Json::array_t*>();
      items.push_back(std::move(v));
      return &items.back();
    }
    if (f.slot != kNoSlot) {
      // The last value of a repeated member wins, where the first one stood.
      Json& there = f.members[f.slot].second;
      there = std::move(v);
      return &there;
    }
    f.members.emplace_back(std::move(f.key), std::move(v));
    // Comes after the emplace_back, because the index reads the new name out of `members`.
    if (f.indexed) f.index.Add(f.members.size() - 1, KeyAt(f));
    return &f.members.back().second;
  }
  bool Put(Json&& v) {
    Place(std::move(v));
    return true;
  }
  // The parent's list does not change while a child is open, so the child's address holds.
  bool Open(Json&& v) {
    // Placed before the new frame is pushed, while the parent is still on top of the stack.
    Json* node = Place(std::move(v));
    stack_.emplace_back();
    stack_.back().node = node;
    return true;
  }

  Json& root_;
  std::vector<Frame> stack_;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The end of the string token that starts at `at` (one past its closing quote).
size_t StringEnd(std::string_view text, size_t at) {
  size_t i = at + 1;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\\') i += 2;
    else if (c == '"') return i + 1;
    else ++i;
  }
  // No closing quote was met, or an escape jumped past the end; the token is cut at the end of the
  // text.
  return text.size();
}

// Calls itself once per nesting level and stops at the first string that is not UTF-8. `out` then
// holds a partial value, which WriteJsonCompact cuts off.
bool WriteValue(const Json& v, std::string& out) {
  switch (v.type()) {
    case Json::value_t::null: out += "null"; return true;
    case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return true;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
      // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars has room
      // for any of them.
      char digits[24];
      // Unsigned values are read as such, because those above the signed maximum would not fit an
      // int64_t.
      const auto r = v.is_number_unsigned() ? std::to_chars(digits, digits + sizeof digits, v.get<std::uint64_t>())
                                            : std::to_chars(digits, digits + sizeof digits, v.get<std::int64_t>());
      out.append(digits, r.ptr);
      return true;
    }
    case Json::value_t::string: return AppendJsonString(out, v.get_ref<const std::string&>());
    case Json::value_t::binary:
      if (IsRawJson(v)) {
        const auto& bytes = v.get_binary();
        out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return true;
      }
      out += v.dump();
      return true;
    case Json::value_t::object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [key, member] : v.items()) {
        if (!first) out.push_back(',');
        first = false;
        if (!AppendJsonString(out, key)) return false;
        out.push_back(':');
        if (!WriteValue(member, out)) return false;
      }
      out.push_back('}');
      return true;
    }
    case Json::value_t::array: {
      out.push_back('[');
      bool first = true;
      for (const auto& item : v) {
        if (!first) out.push_back(',');
        first = false;
        if (!WriteValue(item, out)) return false;
      }
      out.push_back(']');
      return true;
    }
    default:
      // Floats (the library's shortest form, C locale) and the discarded value.
      out += v.dump();
      return true;
  }
}

}  // namespace

JsonDocument ReadJsonDocument(std::string_view text, std::string* error, int maxDepth) {
  JsonDocument doc;
  // Refused before a tree is built, as WriteValue recurses as deep as the tree it is given.
  if (!JsonNestingWithin(text, maxDepth)) {
    if (error) *error = "it nests deeper than " + std::to_string(maxDepth) + " levels";
    doc.value = Json(Json::value_t::discarded);
    return doc;
  }
  IndexedBuilder builder(doc.value);
  bool ok = false;
  try {
    // The `true` demands that nothing but space follows the value; the `false` refuses comments.
    ok = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true, false);
  } catch (const std::bad_alloc&) {
    // Memory, not the text: the caller must not take the file for a broken one.
    throw;
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    if (error) *error = "it is not valid JSON";
    // The builder writes straight into doc.value, so a failed parse can leave part of a tree
    // there.
    doc.value = Json(Json::value_t::discarded);
    return doc;
  }
  doc.duplicateKeys = builder.duplicate;
  return doc;
}

std::vector<std::string> RawJsonTexts(std::string_view text, const Json& root, const std::vector<const Json*>& nodes) {
  std::vector<std::string> out(nodes.size());
  if (nodes.empty()) return out;
  // A node may be asked for more than once, so it maps to all its positions in `nodes`.
  std::unordered_map<const Json*, std::vector<size_t>> asked;
  for (size_t i = 0; i < nodes.size(); ++i) asked[nodes[i]].push_back(i);

  // The place of each asked node in the tree's own order, which is the text's.
  std::vector<std::pair<size_t, const Json*>> order;
  {
    std::vector<const Json*> pending{&root};
    // Ordinals count values in document order, containers before their contents and names not at
    // all. In [1,[2],3] the outer array is 0, the 1 is 1, the inner array 2, the 2 is 3 and the 3
    // is 4. Children are pushed in reverse so that the first comes off the stack first.
    size_t ordinal = 0;
    while (!pending.empty() && order.size() < asked.size()) {
      const Json* node = pending.back();
      pending.pop_back();
      if (asked.count(node)) order.emplace_back(ordinal, node);
      ++ordinal;
      if (node->is_object()) {
        const auto& members = *node->get_ptr<const Json::object_t*>();
        for (auto it = members.rbegin(); it != members.rend(); ++it) pending.push_back(&it->second);
      } else if (node->is_array()) {
        const auto& items = *node->get_ptr<const Json::array_t*>();
        for (auto it = items.rbegin(); it != items.rend(); ++it) pending.push_back(&*it);
      }
    }
  }

  std::vector<bool> found(nodes.size(), false);
  auto give = [&](size_t at, size_t from, size_t to) {
    for (size_t i : asked[order[at].second]) {
      out[i] = std::string(text.substr(from, to - from));
      found[i] = true;
    }
  };
  struct Open {
    bool object;
    // True when the next string is a member's name, which takes no ordinal.
    bool expectKey;
    long asked;  // the entry of `order` this container is, or -1
    size_t start;
  };
  std::vector<Open> open;
  // `openAsked` counts asked containers whose closing bracket is still ahead. It keeps the scan
  // going after the last asked value has started.
  size_t next = 0, ordinal = 0, openAsked = 0;
  // Must run once for each value in the text, asked or not, or the ordinals drift from the tree's.
  // Returns the entry of `order`, or -1 when nobody asked.
  auto startValue = [&]() -> long {
    long at = -1;
    if (next < order.size() && order[next].first == ordinal) at = static_cast<long>(next++);
    ++ordinal;
    return at;
  };
  // A UTF-8 byte order mark is stepped over, as the library's parser does.
  size_t i = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (i < text.size() && (next < order.size() || openAsked > 0)) {
    const char c = text[i];
    if (IsSpace(c) || c == ':') {
      ++i;
    } else if (c == ',') {
      if (!open.empty() && open.back().object) open.back().expectKey = true;
      ++i;
    } else if (c == '{' || c == '[') {
      const long at = startValue();
      open.push_back({c == '{', c == '{', at, i});
      openAsked += at >= 0 ? 1 : 0;
      ++i;
    } else if (c == '}' || c == ']') {
      if (open.empty()) break;
      const Open closed = open.back();
      open.pop_back();
      ++i;
      if (closed.asked >= 0) {
        // `i` is already past the bracket, so the range includes it.
        give(static_cast<size_t>(closed.asked), closed.start, i);
        --openAsked;
      }
    } else if (c == '"') {
      const size_t end = StringEnd(text, i);
      if (!open.empty() && open.back().object && open.back().expectKey) {
        open.back().expectKey = false;
      } else if (const long at = startValue(); at >= 0) {
        give(static_cast<size_t>(at), i, end);
      }
      i = end;
    } else {
      size_t end = i;
      // A number, true, false or null runs to the next space, comma or closing bracket. `c` is
      // none of these, so the scan moves on by at least one character.
      while (end < text.size() && !IsSpace(text[end]) && text[end] != ',' && text[end] != ']' && text[end] != '}')
        ++end;
      if (const long at = startValue(); at >= 0) give(static_cast<size_t>(at), i, end);
      i = end;
    }
  }
  // Nodes the scan did not reach are written from the tree, so each pointer must be valid even
  // when it is not inside `root`. One that holds a string that is not UTF-8 becomes null.
  for (size_t k = 0; k < nodes.size(); ++k) {
    if (found[k]) continue;
    out[k].clear();
    if (!WriteJsonCompact(*nodes[k], out[k])) out[k] = "null";
  }
  return out;
}

// The text is not parsed here: it must be one complete JSON value, since the writer puts it out as
// it stands.
Json RawJson(std::string_view text) {
  return Json::binary(std::vector<std::uint8_t>(text.begin(), text.end()), kRawSubtype);
}

bool IsRawJson(const Json& value) {
  if (!value.is_binary()) return false;
  const auto& bytes = value.get_binary();
  return bytes.has_subtype() && bytes.subtype() == kRawSubtype;
}

bool WriteJsonCompact(const Json& value, std::string& out) {
  const size_t before = out.size();
  if (WriteValue(value, out)) return true;
  // Several members may have been written before the bad string was met; what the caller had in
  // `out` stays.
  out.resize(before);
  return false;
}

// Copies unescaped stretches in one append: `plainFrom` is the first byte not yet written and
// `flush` writes up to an index. For a, newline, b it writes a, then \n, and the last flush writes
// b. The byte 0x7f and valid multi-byte text go through unescaped.
bool AppendJsonString(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out.push_back('"');
  size_t plainFrom = 0;
  auto flush = [&](size_t upTo) { out.append(s.data() + plainFrom, upTo - plainFrom); };
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (c >= 0x20 && c != '"' && c != '\\') {
        ++i;
        continue;
      }
      flush(i);
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
          out += "\\u00";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 15]);
      }
      plainFrom = ++i;
      continue;
    }
    // A multi-byte sequence: no overlong forms, no surrogates, nothing above U+10FFFF.
    size_t len = 0;
    // The range of the second byte, narrowed for four lead bytes. E0 needs A0 or more, since less
    // would encode below U+0800; ED ends at 9F, as A0 would start the surrogates at U+D800; F0
    // needs 90, which begins U+10000; F4 ends at 8F, which reaches U+10FFFF. Leads C0 and C1 could
    // only be overlong and match no branch.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // Comes before the following bytes are read: a sequence cut short by the end of the text is
    // refused.
    if (i + len > s.size()) return false;
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    if (c1 < lo || c1 > hi) return false;
    for (size_t k = 2; k < len; ++k) {
      const auto ck = static_cast<unsigned char>(s[i + k]);
      if (ck < 0x80 || ck > 0xBF) return false;
    }
    i += len;
  }
  flush(s.size());
  out.push_back('"');
  return true;
}

}  // namespace engine
