/*
 * Holds the parts of the JSON mapper that need no template: placing what a read could not fit, and
 * merging kept values into an object written later. The codecs push and pop a frame for each
 * member or element they enter, so a warning or a kept value takes its place from the frames open
 * at that moment. A keeping read stores only pointers into the parsed document; ResolveRaw must
 * turn them into text while that document is alive and unchanged, and PutBack can use the records
 * only after that. The remaining functions compare two documents and turn numbers into text and
 * back.
 */
#include "foundation/json_util.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/core/json_text.h"
#include "foundation/number_text.h"
#include "engine/core/log.h"
#include "foundation/log.h"

namespace Quorvan::Core {

namespace {
// How many members a line names before it counts the rest.
constexpr size_t kExamples = 3;

// `count` is how many were met, `examples` just the first of them: a, b and c with a count of 5
// give "a, b, c and 2 more".
std::string Names(const std::vector<std::string>& examples, size_t count) {
  std::string out;
  for (const auto& e : examples) {
    if (!out.empty()) out += ", ";
    out += e;
  }
  if (count > examples.size()) out += " and " + std::to_string(count - examples.size()) + " more";
  return out;
}
}  // namespace

void JsonReadContext::Push(std::string_view member) { frames_.push_back({member, 0, false, nullptr}); }
void JsonReadContext::PushIndex(size_t index) { frames_.push_back({{}, index, true, nullptr}); }
void JsonReadContext::Pop() {
  if (!frames_.empty()) frames_.pop_back();
}

// Frames for rows, index 2 and ID give "rows[2].ID". `last` adds a part that has no frame of its
// own, such as a member that is left out and so never entered.
std::string JsonReadContext::Where(std::string_view last) const {
  std::string where;
  auto add = [&](std::string_view p) {
    if (!where.empty() && p.front() != '[') where += '.';
    where += p;
  };
  for (const auto& f : frames_) add(f.isIndex ? "[" + std::to_string(f.index) + "]" : std::string(f.name));
  if (!last.empty()) add(last);
  return where.empty() ? std::string("the top") : where;
}

void JsonReadContext::Warn(std::string_view cause, std::string_view detail) {
  auto it = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return g.cause == cause; });
  if (it == groups_.end()) it = groups_.insert(groups_.end(), Group{std::string(cause), 0, {}});
  // The count goes on after the examples stop, which is how warnings() knows how many it leaves
  // unnamed.
  ++it->count;
  if (it->examples.size() < kExamples) it->examples.emplace_back(Where(), std::string(detail));
}

std::vector<std::string> JsonReadContext::warnings() const {
  std::vector<std::string> lines;
  const std::string source = source_.empty() ? std::string("json") : source_;
  for (const auto& g : groups_) {
    if (g.count == 1) {
      lines.push_back(source + " " + g.examples[0].first + ": " + g.cause + ", " + g.examples[0].second);
      continue;
    }
    // A cause met twice reads, for example, "json: expected a text at ID (got a list), Name (got
    // an object)".
    std::vector<std::string> named;
    for (const auto& [where, what] : g.examples) named.push_back(where + " (" + what + ")");
    lines.push_back(source + ": " + g.cause + " at " + Names(named, g.count));
  }
  return lines;
}

// The groups are not cleared, so a second call logs the same lines again.
void JsonReadContext::Flush() const {
  for (const auto& w : warnings()) Log::w(w);
}

// Makes records only along a path where something is kept, and each frame remembers its own for
// the next value kept there. Adding a record may move its earlier siblings in the vector, but
// their frames are popped by then, so no frame points at a moved one.
JsonKept* JsonReadContext::KeptHere() {
  JsonKept* at = kept_;
  for (auto& f : frames_) {
    // Deeper records are found again by member name, and a list element has none.
    if (f.isIndex) return nullptr;
    // Made top-down, so no record deeper than this one exists yet when it is added.
    if (!f.kept) {
      at->below.emplace_back();
      at->below.back().name = std::string(f.name);
      f.kept = &at->below.back();
    }
    at = f.kept;
  }
  return at;
}

void JsonReadContext::Note(KeptKind kind, std::string_view member, std::string_view why) {
  auto it = std::find_if(kept_notes_.begin(), kept_notes_.end(), [&](const KeptNote& n) { return n.kind == kind; });
  if (it == kept_notes_.end()) it = kept_notes_.insert(kept_notes_.end(), KeptNote{kind, 0, {}});
  ++it->count;
  if (it->examples.size() < kExamples)
    it->examples.push_back(Where(member) + (why.empty() ? std::string() : " (" + std::string(why) + ")"));
}

bool JsonReadContext::WantsExample(KeptKind kind) const {
  for (const auto& n : kept_notes_)
    if (n.kind == kind) return n.examples.size() < kExamples;
  // No note of this kind exists yet, so the first example is still wanted.
  return true;
}

// Null tells the caller to store nothing. The value is then counted under InList in place of the
// kind passed, so the notes tell lost values from kept ones.
JsonKept* JsonReadContext::KeptFor(KeptKind kind, std::string_view member, std::string_view why) {
  JsonKept* here = KeptHere();
  if (!here) {
    // Inside a list there is no place to put it back.
    kept_->lostInLists = true;
    Note(KeptKind::InList, member, why);
    return nullptr;
  }
  Note(kind, member, why);
  return here;
}

void JsonReadContext::KeepMember(std::string_view name, const Json& value, KeptKind kind, std::string_view why) {
  if (JsonKept* here = KeptFor(kind, name, why)) here->members.push_back({std::string(name), {}, &value});
}

void JsonReadContext::KeepField(std::string_view name, const Json& value, Json fallback, std::string_view why) {
  if (JsonKept* here = KeptFor(KeptKind::Untaken, name, why))
    here->fields.push_back({std::string(name), std::move(fallback), {}, &value});
}

// `index` only names the element in the note, while `before` places it. Reading [7,"x","y",9] as
// integers keeps "x" (index 1) and "y" (index 2) both with `before` 1.
void JsonReadContext::KeepElement(size_t index, size_t before, const Json& value, std::string_view why) {
  if (JsonKept* here = KeptFor(KeptKind::Untaken, "[" + std::to_string(index) + "]", why))
    here->elements.push_back({before, {}, &value});
}

// ---- kept values --------------------------------------------------------------------------

void JsonKept::ResolveRaw(std::string_view text, const Json& root, bool exact) {
  // slots[i] receives the text of nodes[i]. The whole tree is gathered first, so the source text
  // is handed over in a single call.
  std::vector<std::string*> slots;
  std::vector<const Json*> nodes;
  auto collect = [&](auto&& self, JsonKept& k) -> void {
    auto take = [&](std::string& raw, const Json*& node) {
      // A cleared node means the text is already filled in, so resolving again leaves it alone.
      if (!node) return;
      slots.push_back(&raw);
      nodes.push_back(node);
      node = nullptr;
    };
    for (auto& m : k.members) take(m.raw, m.node);
    for (auto& f : k.fields) take(f.raw, f.node);
    for (auto& e : k.elements) take(e.raw, e.node);
    for (auto& deeper : k.below) self(self, deeper);
  };
  collect(collect, *this);
  if (exact) {
    auto texts = engine::RawJsonTexts(text, root, nodes);
    for (size_t i = 0; i < slots.size(); ++i) *slots[i] = std::move(texts[i]);
    return;
  }
  // A value that cannot be written becomes null, so that `raw` still holds valid JSON.
  for (size_t i = 0; i < slots.size(); ++i)
    if (!engine::WriteJsonCompact(*nodes[i], *slots[i])) *slots[i] = "null";
}

namespace {

// Finds members of one object by name, in order while the names come in its own order and
// through an index otherwise, so a walk over two objects of N members takes N steps.
class MemberFinder {
 public:
  explicit MemberFinder(const Json::object_t& members) : members_(members) {}
  // The position of `name`, or npos.
  size_t Find(std::string_view name) {
    // A miss leaves next_ where it is: with members a, b, c and the names a, x, b asked for, b is
    // still found at the first test.
    if (next_ < members_.size() && members_.begin()[next_].first == name) return next_++;
    if (members_.size() <= 8) {
      for (size_t i = 0; i < members_.size(); ++i)
        if (members_.begin()[i].first == name) return Found(i);
      return npos;
    }
    // Built at the first name out of order and then reused. Its keys are views of the members'
    // names, so no member may be added or renamed while the finder lives.
    if (!index_) {
      index_ = std::make_unique<std::unordered_map<std::string_view, size_t>>();
      index_->reserve(members_.size());
      for (size_t i = 0; i < members_.size(); ++i) index_->emplace(members_.begin()[i].first, i);
    }
    auto it = index_->find(name);
    return it == index_->end() ? npos : Found(it->second);
  }
  static constexpr size_t npos = static_cast<size_t>(-1);

 private:
  size_t Found(size_t at) {
    next_ = at + 1;
    return at;
  }
  const Json::object_t& members_;
  size_t next_ = 0;
  std::unique_ptr<std::unordered_map<std::string_view, size_t>> index_;
};

}  // namespace

// Matches records to `value` by name, deeper ones first. A value that is neither an object nor a
// list stays untouched.
void JsonUtil::PutBack(Json& value, const JsonKept& kept) {
  if (value.is_object()) {
    auto& members = *value.get_ptr<Json::object_t*>();
    std::vector<std::pair<std::string, Json>> added;
    {
      MemberFinder find(members);
      // A record whose member is gone from `value` is skipped together with everything below it.
      for (const auto& below : kept.below)
        if (const size_t at = find.Find(below.name); at != MemberFinder::npos)
          PutBack(members.begin()[at].second, below);
      for (const auto& f : kept.fields) {
        const size_t at = find.Find(f.name);
        if (at == MemberFinder::npos) added.emplace_back(f.name, engine::RawJson(f.raw));
        else if (members.begin()[at].second == f.fallback) members.begin()[at].second = engine::RawJson(f.raw);
      }
      for (const auto& m : kept.members)
        if (find.Find(m.name) == MemberFinder::npos) added.emplace_back(m.name, engine::RawJson(m.raw));
    }
    // Appended once every name is looked up: the finder holds views of the names.
    auto& list = static_cast<Json::object_t::Container&>(members);
    // Goes to the underlying vector, which skips the search for an equal key that the ordered
    // map's own emplace makes; each name was looked up above and found absent.
    for (auto& [name, v] : added) list.emplace_back(std::move(name), std::move(v));
    return;
  }
  if (value.is_array() && !kept.elements.empty()) {
    auto& items = *value.get_ptr<Json::array_t*>();
    // Needs the kept elements in rising order of `before`, as reading leaves them. Two elements
    // with `before` 1 go into [7,9] between 7 and 9, in their old order.
    Json::array_t merged;
    merged.reserve(items.size() + kept.elements.size());
    size_t e = 0;
    for (size_t j = 0; j < items.size(); ++j) {
      for (; e < kept.elements.size() && kept.elements[e].before <= j; ++e)
        merged.push_back(engine::RawJson(kept.elements[e].raw));
      merged.push_back(std::move(items[j]));
    }
    // Elements whose place lies at or past the end of the list, which may have become shorter, go
    // last.
    for (; e < kept.elements.size(); ++e) merged.push_back(engine::RawJson(kept.elements[e].raw));
    items = std::move(merged);
  }
}

// {"a":1,"z":5} is kept by {"a":1}, since a member that is absent is passed over, but not by
// {"a":2}.
bool JsonUtil::KeepsAll(const Json& original, const Json& rewritten) {
  if (original.is_null()) return true;
  if (original.is_object()) {
    if (!rewritten.is_object()) return false;
    const auto& now = *rewritten.get_ptr<const Json::object_t*>();
    MemberFinder find(now);
    for (const auto& [k, v] : original.items()) {
      const size_t at = find.Find(k);
      if (at != MemberFinder::npos && !KeepsAll(v, now.begin()[at].second)) return false;
    }
    return true;
  }
  if (original.is_array()) {
    // Elements are compared by position, so a list that grew or shrank counts as changed.
    if (!rewritten.is_array() || rewritten.size() != original.size()) return false;
    for (size_t i = 0; i < original.size(); ++i)
      if (!KeepsAll(original[i], rewritten[i])) return false;
    return true;
  }
  // The library compares numbers by value, so 1 and 1.0 are equal here.
  return original == rewritten;
}

// Goes down through objects only: {"a":{"z":5}} against {"a":{}} gives true, while an unknown
// member inside a list goes unnoticed.
bool JsonUtil::HasUnknownMembers(const Json& original, const Json& rewritten) {
  if (!original.is_object() || !rewritten.is_object()) return false;
  const auto& now = *rewritten.get_ptr<const Json::object_t*>();
  MemberFinder find(now);
  for (const auto& [k, v] : original.items()) {
    const size_t at = find.Find(k);
    if (at == MemberFinder::npos || HasUnknownMembers(v, now.begin()[at].second)) return true;
  }
  return false;
}

namespace json_detail {

std::string NumberText(const Json& v) {
  // Tested first because is_number_integer() is true for unsigned values too, and one above the
  // signed maximum would come out negative.
  if (v.is_number_unsigned()) return std::to_string(v.get<unsigned long long>());
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  return v.dump();  // shortest round-trip form, C locale
}

// JSON has no form for infinity or NaN, and dump() would show them as null.
std::string FloatText(double d) { return std::isfinite(d) ? Json(d).dump() : std::string("(not finite)"); }

std::optional<long long> ParseInteger(std::string_view text) { return NumberText::Read<long long>(text, kSavedNumber); }

std::optional<double> ParseFloat(std::string_view text) {
  return NumberText::Read<double>(text, NumberRule::Spaces | NumberRule::PlusSign);
}

// The article is part of each name because callers build phrases such as "got a list" from it.
const char* KindName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "a list";
    case Json::value_t::string: return "a text";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::binary: return "binary data";
    default: return "a number";
  }
}

}  // namespace json_detail

void JsonUtil::WarnEmptyInput() { Log::w("--------JsonUtil.FormJson json string is NULL--------"); }
// The game's own line, on the engine's log at information level (printed in every build).
void JsonUtil::WarnParseFailure(std::string_view fileName, std::string_view what) {
  engine::LogInfo(std::string(fileName) + "-----json字符串序列化为对象 异常-----" + std::string(what));
}
void JsonUtil::WarnTooDeep(std::string_view fileName) {
  WarnParseFailure(fileName, "the text nests deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels");
}
void JsonUtil::WarnMissingObject() { Log::w("--------JsonUtil.ToJson object is NULL--------"); }

}  // namespace Quorvan::Core
