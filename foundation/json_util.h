#pragma once
// The game's one JSON mapper: plain structs list their members once,
//
//   struct Config_RoleInfo { std::string ID; int Sex = 0; std::vector<std::string> Tags; };
//   QUORVAN_JSON_FIELDS(Config_RoleInfo, ID, Sex, Tags);
//   struct Archive_X : Archive_Base { std::optional<std::string> note; };
//   QUORVAN_JSON_FIELDS_DERIVED(Archive_X, Archive_Base, note);   // base members first
//
// (at global scope, after the struct), and JsonUtil reads and writes them:
// - written compact, members in the listed order; an unset optional is written as null;
// - read leniently: unknown members are ignored, a missing member keeps the value the
//   struct's constructor gives (so texts and lists empty, numbers 0), null gives the empty
//   value; a number where a text is expected becomes its text; a text where a number is
//   expected becomes the number when it parses (C locale) and 0 with a warning otherwise;
// - or, for stores read and rewritten whole (saves), keeping (JsonUtil::FromJsonKeeping):
//   a member or element whose value the type cannot take exactly, and every member the type
//   does not know, is left out of what is read and noted with its place in a JsonKept, from
//   which JsonUtil::PutBack writes it back as it was; nothing is converted.
// The warnings of a read are said once per cause, naming the first few members.
// Supported member types: std::string, bool, integers, floating point, enums (written as
// numbers, read from numbers or from their names), std::optional<T>, std::vector<T>,
// std::map / ordered map with text keys, Quorvan::Core::Json, and listed structs.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/bounded_json.h"
#include "engine/core/type_registry.h"

namespace Quorvan::Core {

using Json = nlohmann::ordered_json;

// What a keeping read left out, by place, to be written back as it was. Each value is kept as
// its text in the file (`raw`, filled once the read is done, from `node`).
struct JsonKept {
  struct Member {
    std::string name;
    std::string raw;
    const Json* node = nullptr;
  };
  // A member of a struct whose value the struct cannot take: written back while the member
  // still holds `fallback`, what the struct held instead.
  struct Field {
    std::string name;
    Json fallback;
    std::string raw;
    const Json* node = nullptr;
  };
  // An element of a list: `before` is the number of elements read before it.
  struct Element {
    size_t before = 0;
    std::string raw;
    const Json* node = nullptr;
  };
  std::vector<Member> members;    // of this object: unknown, or of a type its map cannot take
  std::vector<Field> fields;      // of this struct
  std::vector<Element> elements;  // of this list
  std::vector<JsonKept> below;    // kept deeper, under members of this object
  std::string name;               // the member of the parent's object this one is under
  // Members this version does not know inside objects inside lists, which cannot be put back.
  bool lostInLists = false;

  bool empty() const { return members.empty() && fields.empty() && elements.empty() && below.empty(); }
  // Fills every `raw` from `text`, which `root` was read from, and forgets the nodes.
  // `exact` false (the text named a member twice) gives each value's compact text instead.
  void ResolveRaw(std::string_view text, const Json& root, bool exact);
};

// Collects what did not fit while reading; the path names the member ("rows[2].ID").
class JsonReadContext {
 public:
  // A redacted context never puts the data's own texts into its warnings (identity data).
  explicit JsonReadContext(std::string_view source, bool redacted = false) : source_(source), redacted_(redacted) {}
  // The text quoted for a warning, or a stand-in when the context is redacted.
  std::string Quote(std::string_view text) const {
    return redacted_ ? std::string("(hidden)") : "\"" + std::string(text) + "\"";
  }
  // `member` must outlive its frame (a name in the document read, or a literal).
  void Push(std::string_view member);
  void PushIndex(size_t index);
  void Pop();
  // A value that did not fit: `cause` groups the warnings ("expected a text"), `detail` says
  // what was there ("got a list").
  void Warn(std::string_view cause, std::string_view detail);
  // The warnings, one line per cause with its first few members (a cause met once reads
  // "<source> <member>: <cause>, <detail>").
  std::vector<std::string> warnings() const;
  // Writes the collected warnings to the log, one line each.
  void Flush() const;

  // Keeping reads (see JsonUtil::FromJsonKeeping).
  enum class KeptKind { Unknown, Untaken, InList };
  struct KeptNote {
    KeptKind kind;
    size_t count = 0;
    std::vector<std::string> examples;  // the first few members, with what they hold
  };
  void StartKeeping(JsonKept* kept) { kept_ = kept; }
  bool keeping() const { return kept_ != nullptr; }
  bool atRoot() const { return frames_.empty(); }
  // The member `name` of the object read now is left out: unknown to its type, or holding
  // `value` that its map cannot take (`why` says what it holds).
  void KeepMember(std::string_view name, const Json& value, KeptKind kind, std::string_view why);
  // The member `name` of the struct read now holds `value` that it cannot take; the struct
  // keeps `fallback`.
  void KeepField(std::string_view name, const Json& value, Json fallback, std::string_view why);
  // An element of the list read now, after `before` elements were read.
  void KeepElement(size_t index, size_t before, const Json& value, std::string_view why);
  // Whether a note of that kind still names members (so its text is worth making).
  bool WantsExample(KeptKind kind) const;
  const std::vector<KeptNote>& keptNotes() const { return kept_notes_; }

 private:
  struct Frame {
    std::string_view name;
    size_t index = 0;
    bool isIndex = false;
    JsonKept* kept = nullptr;  // made when something below is kept
  };
  std::string Where(std::string_view last = {}) const;
  // The kept record of the value read now; null inside a list, which cannot hold one.
  JsonKept* KeptHere();
  // The same, with the note of what is kept (or lost, inside a list) made.
  JsonKept* KeptFor(KeptKind kind, std::string_view member, std::string_view why);
  void Note(KeptKind kind, std::string_view member, std::string_view why);

  struct Group {
    std::string cause;
    size_t count = 0;
    std::vector<std::pair<std::string, std::string>> examples;  // where, what was there
  };
  std::string source_;
  bool redacted_ = false;
  std::vector<Frame> frames_;
  std::vector<Group> groups_;
  JsonKept* kept_ = nullptr;
  std::vector<KeptNote> kept_notes_;
};

// The member list of a struct, made by QUORVAN_JSON_FIELDS.
template <class T>
struct JsonFields {
  static constexpr bool defined = false;
};

template <class T, class Enable = void>
struct JsonCodec;

namespace json_detail {
template <class T>
concept Mapped = JsonFields<T>::defined;

std::string NumberText(const Json& v);
std::string FloatText(double d);
std::optional<long long> ParseInteger(std::string_view text);
std::optional<double> ParseFloat(std::string_view text);
const char* KindName(const Json& v);

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace json_detail

// Each codec reads leniently as described at the top, and says with Accepts whether a keeping
// read takes a value as it is: a leaf only of its own JSON type (and range), a container of
// its kind or null, a struct whose members it knows all fit.
template <>
struct JsonCodec<std::string> {
  static constexpr const char* kExpected = "a text";
  static bool Accepts(const Json& v) { return v.is_string(); }
  static Json Write(const std::string& v) { return v; }
  static void Read(const Json& v, std::string& out, JsonReadContext& ctx) {
    if (v.is_string()) out = v.get<std::string>();
    else if (v.is_null()) out.clear();
    else if (v.is_number()) out = json_detail::NumberText(v);
    else if (v.is_boolean()) out = v.get<bool>() ? "True" : "False";
    else {
      ctx.Warn("expected a text", std::string("got ") + json_detail::KindName(v));
      out.clear();
    }
  }
};

template <>
struct JsonCodec<bool> {
  static constexpr const char* kExpected = "a boolean";
  static bool Accepts(const Json& v) { return v.is_boolean(); }
  static Json Write(bool v) { return v; }
  static void Read(const Json& v, bool& out, JsonReadContext& ctx) {
    if (v.is_boolean()) out = v.get<bool>();
    else if (v.is_null()) out = false;
    else if (v.is_number()) out = v.get<double>() != 0;
    else if (v.is_string()) {
      const auto& s = v.get_ref<const std::string&>();
      if (s == "true" || s == "True" || s == "1") out = true;
      else if (s == "false" || s == "False" || s == "0" || s.empty()) out = false;
      else {
        ctx.Warn("expected a boolean", "got the text " + ctx.Quote(s));
        out = false;
      }
    } else {
      ctx.Warn("expected a boolean", std::string("got ") + json_detail::KindName(v));
      out = false;
    }
  }
};

template <class N>
struct JsonCodec<N, std::enable_if_t<std::is_integral_v<N> && !std::is_same_v<N, bool>>> {
  static constexpr const char* kExpected = "a whole number in its range";
  static bool Accepts(const Json& v) {
    return v.is_number_integer() && (v.is_number_unsigned() ? std::in_range<N>(v.get<unsigned long long>())
                                                            : std::in_range<N>(v.get<long long>()));
  }
  static Json Write(N v) { return v; }
  static void Read(const Json& v, N& out, JsonReadContext& ctx) {
    if (v.is_number_integer() && !Accepts(v)) {
      // Wrapping would store a different number.
      ctx.Warn("a number out of range", v.dump());
      out = 0;
    } else if (v.is_number_unsigned()) out = static_cast<N>(v.get<unsigned long long>());
    else if (v.is_number_integer()) out = static_cast<N>(v.get<long long>());
    else if (v.is_number_float()) out = Truncate(v.get<double>(), ctx);
    else if (v.is_boolean()) out = v.get<bool>() ? 1 : 0;
    else if (v.is_null()) out = 0;
    else if (v.is_string()) {
      const auto& s = v.get_ref<const std::string&>();
      if (auto i = json_detail::ParseInteger(s)) {
        if (std::in_range<N>(*i)) out = static_cast<N>(*i);
        else {
          ctx.Warn("a number out of range", ctx.Quote(s));
          out = 0;
        }
      } else if (auto d = json_detail::ParseFloat(s)) out = Truncate(*d, ctx);
      else {
        if (!s.empty()) ctx.Warn("expected a number", "got the text " + ctx.Quote(s));
        out = 0;
      }
    } else {
      ctx.Warn("expected a number", std::string("got ") + json_detail::KindName(v));
      out = 0;
    }
  }
  // The whole part of `d`, or 0 with a warning when N cannot hold it (casting would be
  // undefined behaviour).
  static N Truncate(double d, JsonReadContext& ctx) {
    const double t = std::trunc(d);
    const double limit = std::ldexp(1.0, std::numeric_limits<N>::digits);  // one past the largest
    const double lowest = std::is_signed_v<N> ? -limit : 0.0;
    if (!std::isfinite(t) || t < lowest || t >= limit) {
      ctx.Warn("a number out of range", json_detail::FloatText(d));
      return 0;
    }
    return static_cast<N>(t);
  }
};

template <class F>
struct JsonCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static constexpr const char* kExpected = "a number";
  static bool Accepts(const Json& v) { return v.is_number(); }
  static Json Write(F v) { return std::isfinite(v) ? Json(v) : Json(0.0); }
  static void Read(const Json& v, F& out, JsonReadContext& ctx) {
    if (v.is_number()) out = static_cast<F>(v.get<double>());
    else if (v.is_boolean()) out = v.get<bool>() ? 1 : 0;
    else if (v.is_null()) out = 0;
    else if (v.is_string()) {
      const auto& s = v.get_ref<const std::string&>();
      if (auto d = json_detail::ParseFloat(s)) out = static_cast<F>(*d);
      else {
        if (!s.empty()) ctx.Warn("expected a number", "got the text " + ctx.Quote(s));
        out = 0;
      }
    } else {
      ctx.Warn("expected a number", std::string("got ") + json_detail::KindName(v));
      out = 0;
    }
  }
};

template <class E>
struct JsonCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  using U = std::underlying_type_t<E>;
  static constexpr const char* kExpected = "one of its names or numbers";
  static bool Accepts(const Json& v) {
    if (v.is_string()) return engine::EnumFromString<E>(v.get<std::string>()).has_value();
    return JsonCodec<U>::Accepts(v);
  }
  static Json Write(E v) { return static_cast<long long>(static_cast<U>(v)); }
  static void Read(const Json& v, E& out, JsonReadContext& ctx) {
    if (v.is_string()) {
      if (auto e = engine::EnumFromString<E>(v.get<std::string>())) {
        out = *e;
        return;
      }
    }
    U raw{};
    JsonCodec<U>::Read(v, raw, ctx);
    out = static_cast<E>(raw);
  }
};

template <>
struct JsonCodec<Json> {
  static constexpr const char* kExpected = "any value";
  static bool Accepts(const Json&) { return true; }
  static Json Write(const Json& v) { return v; }
  static void Read(const Json& v, Json& out, JsonReadContext&) { out = v; }
};

template <class T>
struct JsonCodec<std::optional<T>> {
  static constexpr const char* kExpected = JsonCodec<T>::kExpected;
  static bool Accepts(const Json& v) { return v.is_null() || JsonCodec<T>::Accepts(v); }
  static Json Write(const std::optional<T>& v) { return v ? JsonCodec<T>::Write(*v) : Json(nullptr); }
  static void Read(const Json& v, std::optional<T>& out, JsonReadContext& ctx) {
    if (v.is_null()) {
      out.reset();
      return;
    }
    T value{};
    JsonCodec<T>::Read(v, value, ctx);
    out = std::move(value);
  }
};

namespace json_detail {
// What a value that a codec does not accept holds, for the notes of a keeping read; for a
// struct, what its first member that does not fit holds.
template <class T>
std::string Refusal(const Json& v) {
  if constexpr (Mapped<T>) {
    if (v.is_object()) {
      std::string why;
      static const T probe{};
      JsonFields<T>::Visit(probe, [&](const char* name, const auto& member) {
        using M = std::remove_cvref_t<decltype(member)>;
        if (!why.empty()) return;
        if (auto it = v.find(name); it != v.end() && !JsonCodec<M>::Accepts(*it))
          why = std::string(name) + ": " + Refusal<M>(*it);
      });
      if (!why.empty()) return why;
    }
  }
  return std::string(KindName(v)) + " where " + JsonCodec<T>::kExpected + " belongs";
}
}  // namespace json_detail

template <class T>
struct JsonCodec<std::vector<T>> {
  static constexpr const char* kExpected = "a list";
  static bool Accepts(const Json& v) { return v.is_array() || v.is_null(); }
  static Json Write(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& item : v) a.push_back(JsonCodec<T>::Write(item));
    return a;
  }
  static void Read(const Json& v, std::vector<T>& out, JsonReadContext& ctx) {
    out.clear();
    if (v.is_null()) return;
    if (!v.is_array()) {
      ctx.Warn("expected a list", std::string("got ") + json_detail::KindName(v));
      return;
    }
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      if (ctx.keeping() && !JsonCodec<T>::Accepts(v[i])) {
        ctx.KeepElement(i, out.size(), v[i],
                        ctx.WantsExample(JsonReadContext::KeptKind::Untaken) ? json_detail::Refusal<T>(v[i]) : "");
        continue;
      }
      ctx.PushIndex(i);
      T item{};
      JsonCodec<T>::Read(v[i], item, ctx);
      out.push_back(std::move(item));
      ctx.Pop();
    }
  }
};

// The maps with text keys; `Set` adds or replaces one entry.
template <class M, class Set>
struct JsonMapCodec {
  using V = typename M::mapped_type;
  static constexpr const char* kExpected = "an object";
  static bool Accepts(const Json& v) { return v.is_object() || v.is_null(); }
  static void Read(const Json& v, M& out, JsonReadContext& ctx) {
    out.clear();
    if (v.is_null()) return;
    if (!v.is_object()) {
      ctx.Warn("expected an object", std::string("got ") + json_detail::KindName(v));
      return;
    }
    if constexpr (requires { out.reserve(v.size()); }) out.reserve(v.size());
    for (const auto& [k, item] : v.items()) {
      if (ctx.keeping() && !JsonCodec<V>::Accepts(item)) {
        ctx.KeepMember(k, item, JsonReadContext::KeptKind::Untaken,
                       ctx.WantsExample(JsonReadContext::KeptKind::Untaken) ? json_detail::Refusal<V>(item) : "");
        continue;
      }
      ctx.Push(k);
      V value{};
      JsonCodec<V>::Read(item, value, ctx);
      Set{}(out, k, std::move(value));
      ctx.Pop();
    }
  }
};
namespace json_detail {
struct SetByIndex {
  template <class M, class V>
  void operator()(M& m, const std::string& k, V&& v) const {
    m[k] = std::forward<V>(v);
  }
};
}  // namespace json_detail
template <class M>
struct JsonIndexedMapCodec : JsonMapCodec<M, json_detail::SetByIndex> {
  using V = typename M::mapped_type;
  static Json Write(const M& m) {
    Json o = Json::object();
    for (const auto& [k, val] : m) o[k] = JsonCodec<V>::Write(val);
    return o;
  }
};
template <class V>
struct JsonCodec<std::map<std::string, V>> : JsonIndexedMapCodec<std::map<std::string, V>> {};
template <class V>
struct JsonCodec<std::unordered_map<std::string, V>> : JsonIndexedMapCodec<std::unordered_map<std::string, V>> {};
template <class V>
struct JsonCodec<nlohmann::ordered_map<std::string, V>> : JsonIndexedMapCodec<nlohmann::ordered_map<std::string, V>> {};

namespace json_detail {
// Whether every member of `v` that the struct knows fits it.
template <class T>
bool StructAccepts(const Json& v) {
  if (v.is_null()) return true;
  if (!v.is_object()) return false;
  bool fits = true;
  static const T probe{};
  JsonFields<T>::Visit(probe, [&](const char* name, auto& member) {
    if (!fits) return;
    auto it = v.find(name);
    fits = it == v.end() || JsonCodec<std::remove_cvref_t<decltype(member)>>::Accepts(*it);
  });
  return fits;
}
}  // namespace json_detail

template <json_detail::Mapped T>
struct JsonCodec<T> {
  static constexpr const char* kExpected = "an object of its members";
  static bool Accepts(const Json& v) { return json_detail::StructAccepts<T>(v); }
  static Json Write(const T& obj) {
    Json o = Json::object();
    JsonFields<T>::Visit(obj, [&](const char* name, const auto& member) {
      o[name] = JsonCodec<std::remove_cvref_t<decltype(member)>>::Write(member);
    });
    return o;
  }
  static void Read(const Json& v, T& obj, JsonReadContext& ctx) {
    if (v.is_null()) return;
    if (!v.is_object()) {
      ctx.Warn("expected an object", std::string("got ") + json_detail::KindName(v));
      return;
    }
    if (ctx.keeping()) {
      // One pass over the members: each is a member of the struct or one it does not know.
      for (const auto& item : v.items()) {
        const std::string& name = item.key();
        const Json& value = item.value();
        bool known = false;
        JsonFields<T>::Visit(obj, [&](const char* field, auto& member) {
          if (known || name != field) return;
          known = true;
          using M = std::remove_cvref_t<decltype(member)>;
          if (JsonCodec<M>::Accepts(value)) {
            ctx.Push(field);
            JsonCodec<M>::Read(value, member, ctx);
            ctx.Pop();
          } else {
            ctx.KeepField(field, value, JsonCodec<M>::Write(member),
                          ctx.WantsExample(JsonReadContext::KeptKind::Untaken) ? json_detail::Refusal<M>(value) : "");
          }
        });
        if (!known) ctx.KeepMember(name, value, JsonReadContext::KeptKind::Unknown, "");
      }
      return;
    }
    JsonFields<T>::Visit(obj, [&](const char* name, auto& member) {
      auto it = v.find(name);
      if (it == v.end()) return;
      ctx.Push(name);
      JsonCodec<std::remove_cvref_t<decltype(member)>>::Read(*it, member, ctx);
      ctx.Pop();
    });
  }
};

class JsonUtil {
 public:
  // Parses `json` into a new T; nothing for empty or unparsable text, or text nested deeper
  // than engine::kMaxJsonDepth (all logged, with `fileName` naming the source). Members that do not fit are logged as
  // warnings and read as described above; they do not fail the whole read.
  template <class T>
  static std::optional<T> FromJson(std::string_view json, std::string_view fileName = {}) {
    if (json.empty()) {
      WarnEmptyInput();
      return std::nullopt;
    }
    if (!engine::JsonNestingWithin(json)) {
      WarnTooDeep(fileName);
      return std::nullopt;
    }
    Json parsed;
    try {
      parsed = Json::parse(json);
    } catch (const std::exception& ex) {
      WarnParseFailure(fileName, ex.what());
      return std::nullopt;
    }
    return FromJsonValue<T>(parsed, fileName);
  }

  // The same for data that must not reach the log (identity data): failures are logged
  // without the parser's message or any of the data's texts.
  template <class T>
  static std::optional<T> FromJsonPrivate(std::string_view json, std::string_view fileName = {}) {
    if (json.empty()) {
      WarnEmptyInput();
      return std::nullopt;
    }
    if (!engine::JsonNestingWithin(json)) {
      WarnTooDeep(fileName);
      return std::nullopt;
    }
    Json parsed = Json::parse(json, nullptr, false);
    if (parsed.is_discarded()) {
      WarnParseFailure(fileName, "the text is not valid JSON");
      return std::nullopt;
    }
    return FromJsonValue<T>(parsed, fileName, true);
  }

  template <class T>
  static std::optional<T> FromJsonValue(const Json& value, std::string_view fileName = {}, bool redacted = false) {
    JsonReadContext ctx(fileName, redacted);
    T result{};
    if constexpr (json_detail::Mapped<T>) {
      if (!value.is_object()) {
        WarnParseFailure(fileName, std::string("expected an object, got ") + json_detail::KindName(value));
        return std::nullopt;
      }
    }
    JsonCodec<T>::Read(value, result, ctx);
    ctx.Flush();
    return result;
  }

  // Compact JSON of `obj`, members in their listed order; indented only when prettyPrint is
  // set and isforceFormatNone is not. Raises std::runtime_error when the text cannot be
  // written (a text member that is not UTF-8).
  template <class T>
  static std::string ToJson(const T& obj, bool prettyPrint = false, std::string_view fileName = {},
                            bool isforceFormatNone = false) {
    try {
      return ToJsonValue(obj).dump(prettyPrint && !isforceFormatNone ? 2 : -1);
    } catch (const std::exception& ex) {
      throw std::runtime_error("[" + std::string(fileName) + "]--对象转成json字符串 异常--" + ex.what());
    }
  }
  // A missing object gives "" with a warning.
  template <class T>
  static std::string ToJson(const T* obj, bool prettyPrint = false, std::string_view fileName = {},
                            bool isforceFormatNone = false) {
    if (!obj) {
      WarnMissingObject();
      return {};
    }
    return ToJson(*obj, prettyPrint, fileName, isforceFormatNone);
  }

  template <class T>
  static Json ToJsonValue(const T& obj) {
    return JsonCodec<T>::Write(obj);
  }

  // Reads `value` as T keeping what T cannot take (see the top of this file): nothing when
  // `value` is not T's kind of container at all (logged). What was left out goes into `kept`
  // (raw texts still to be resolved) and is counted in the notes of `ctx`; nothing is logged
  // for it here, so the caller says it once per cause.
  template <class T>
  static std::optional<T> FromJsonKeeping(const Json& value, JsonKept& kept, JsonReadContext& ctx,
                                          std::string_view fileName = {}) {
    const bool object = json_detail::Mapped<T> || requires { typename T::mapped_type; };
    if (object ? !value.is_object() : !value.is_array()) {
      WarnParseFailure(fileName, std::string("expected ") + (object ? "an object" : "a list") + ", got " +
                                     json_detail::KindName(value));
      return std::nullopt;
    }
    ctx.StartKeeping(&kept);
    T result{};
    JsonCodec<T>::Read(value, result, ctx);
    return result;
  }

  // Puts what a keeping read left out back into `value`, the same object as written now: kept
  // members where `value` has none of that name (a member the game has written since stays
  // as the game wrote it), kept struct members where the member still holds what was read in
  // their place, kept elements among the list's elements as they stood. Raw values go in as
  // engine::RawJson, for engine::WriteJsonCompact.
  static void PutBack(Json& value, const JsonKept& kept);

  // Whether `rewritten` (an object read from `original` and written back) keeps all of it:
  // every member and element of `original` that the object reads is there with the same value.
  // Members the object does not know (ignored by design), members added with their defaults,
  // and nulls that read as empty do not count as changes. Linear: members are compared in
  // order while both objects list them alike.
  static bool KeepsAll(const Json& original, const Json& rewritten);

  // Whether `original` has members, in objects nested in objects, that `rewritten` (the object
  // read from it, written back) lacks: what a newer version wrote and this one does not know.
  static bool HasUnknownMembers(const Json& original, const Json& rewritten);

 private:
  static void WarnEmptyInput();
  static void WarnParseFailure(std::string_view fileName, std::string_view what);
  static void WarnTooDeep(std::string_view fileName);
  static void WarnMissingObject();
};

// A dictionary stored as two parallel lists, for writers without dictionary support.
template <class TKey, class TValue>
class SerializationDictionary {
 public:
  std::vector<TKey> keys;
  std::vector<TValue> values;
  std::map<TKey, TValue> target;

  SerializationDictionary() = default;
  explicit SerializationDictionary(std::map<TKey, TValue> t) : target(std::move(t)) {}
  virtual ~SerializationDictionary() = default;
  std::map<TKey, TValue>& ToDictionary() { return target; }

  virtual void OnBeforeSerialize() {
    keys.clear();
    values.clear();
    for (const auto& [k, v] : target) {
      keys.push_back(k);
      values.push_back(v);
    }
  }
  // Pairs keys and values up to the shorter list; a repeated key raises.
  virtual void OnAfterDeserialize() {
    std::map<TKey, TValue> result;
    const size_t n = std::min(keys.size(), values.size());
    for (size_t i = 0; i < n; ++i) {
      if (!result.emplace(keys[i], values[i]).second)
        throw std::invalid_argument("An item with the same key has already been added.");
    }
    target = std::move(result);
  }
};

template <class T>
class SerializationList {
 public:
  std::vector<T> target;
  SerializationList() = default;
  explicit SerializationList(std::vector<T> t) : target(std::move(t)) {}
  std::vector<T>& ToList() { return target; }
};

}  // namespace Quorvan::Core

// ---- member lists ---------------------------------------------------------------------------
#define QUORVAN_JSON_PARENS ()
#define QUORVAN_JSON_EXPAND(...) \
  QUORVAN_JSON_EXPAND3(QUORVAN_JSON_EXPAND3(QUORVAN_JSON_EXPAND3(QUORVAN_JSON_EXPAND3(__VA_ARGS__))))
#define QUORVAN_JSON_EXPAND3(...) \
  QUORVAN_JSON_EXPAND2(QUORVAN_JSON_EXPAND2(QUORVAN_JSON_EXPAND2(QUORVAN_JSON_EXPAND2(__VA_ARGS__))))
#define QUORVAN_JSON_EXPAND2(...) \
  QUORVAN_JSON_EXPAND1(QUORVAN_JSON_EXPAND1(QUORVAN_JSON_EXPAND1(QUORVAN_JSON_EXPAND1(__VA_ARGS__))))
#define QUORVAN_JSON_EXPAND1(...) __VA_ARGS__
#define QUORVAN_JSON_FOR_EACH(macro, ...) \
  __VA_OPT__(QUORVAN_JSON_EXPAND(QUORVAN_JSON_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define QUORVAN_JSON_FOR_EACH_HELPER(macro, a1, ...) \
  macro(a1) __VA_OPT__(QUORVAN_JSON_FOR_EACH_AGAIN QUORVAN_JSON_PARENS(macro, __VA_ARGS__))
#define QUORVAN_JSON_FOR_EACH_AGAIN() QUORVAN_JSON_FOR_EACH_HELPER
#define QUORVAN_JSON_VISIT_MEMBER(m) f(#m, obj.m);

// Lists the members of a struct for the mapper, in the order they are written.
#define QUORVAN_JSON_FIELDS(Type, ...)                              \
  template <>                                                       \
  struct Quorvan::Core::JsonFields<Type> {                          \
    static constexpr bool defined = true;                           \
    template <class Obj, class F>                                   \
    static void Visit(Obj& obj, F&& f) {                            \
      QUORVAN_JSON_FOR_EACH(QUORVAN_JSON_VISIT_MEMBER, __VA_ARGS__) \
    }                                                               \
  }

// The same for a struct whose base has its own list: the base's members come first.
#define QUORVAN_JSON_FIELDS_DERIVED(Type, Base, ...)                                \
  template <>                                                                       \
  struct Quorvan::Core::JsonFields<Type> {                                          \
    static constexpr bool defined = true;                                           \
    template <class Obj, class F>                                                   \
    static void Visit(Obj& obj, F&& f) {                                            \
      using BaseRef = std::conditional_t<std::is_const_v<Obj>, const Base&, Base&>; \
      Quorvan::Core::JsonFields<Base>::Visit(static_cast<BaseRef>(obj), f);         \
      QUORVAN_JSON_FOR_EACH(QUORVAN_JSON_VISIT_MEMBER, __VA_ARGS__)                 \
    }                                                                               \
  }
