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
//   expected becomes the number when it parses (C locale) and 0 with a warning otherwise.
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

// Collects what did not fit while reading; the path names the member ("rows[2].ID").
class JsonReadContext {
 public:
  // A redacted context never puts the data's own texts into its warnings (identity data).
  explicit JsonReadContext(std::string_view source, bool redacted = false) : source_(source), redacted_(redacted) {}
  // The text quoted for a warning, or a stand-in when the context is redacted.
  std::string Quote(std::string_view text) const {
    return redacted_ ? std::string("(hidden)") : "\"" + std::string(text) + "\"";
  }
  void Push(std::string_view member);
  void PushIndex(size_t index);
  void Pop();
  void Warn(std::string_view what);
  const std::vector<std::string>& warnings() const { return warnings_; }
  // Writes the collected warnings to the log, one line each.
  void Flush() const;

 private:
  std::string source_;
  bool redacted_ = false;
  std::vector<std::string> path_;
  std::vector<std::string> warnings_;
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

template <>
struct JsonCodec<std::string> {
  static Json Write(const std::string& v) { return v; }
  static void Read(const Json& v, std::string& out, JsonReadContext& ctx) {
    if (v.is_string()) out = v.get<std::string>();
    else if (v.is_null()) out.clear();
    else if (v.is_number()) out = json_detail::NumberText(v);
    else if (v.is_boolean()) out = v.get<bool>() ? "True" : "False";
    else {
      ctx.Warn(std::string("expected a text, got ") + json_detail::KindName(v));
      out.clear();
    }
  }
};

template <>
struct JsonCodec<bool> {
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
        ctx.Warn("expected a boolean, got the text " + ctx.Quote(s));
        out = false;
      }
    } else {
      ctx.Warn(std::string("expected a boolean, got ") + json_detail::KindName(v));
      out = false;
    }
  }
};

template <class N>
struct JsonCodec<N, std::enable_if_t<std::is_integral_v<N> && !std::is_same_v<N, bool>>> {
  static Json Write(N v) { return v; }
  static void Read(const Json& v, N& out, JsonReadContext& ctx) {
    if (v.is_number_integer() && !(v.is_number_unsigned() ? std::in_range<N>(v.get<unsigned long long>())
                                                           : std::in_range<N>(v.get<long long>()))) {
      // Wrapping would store a different number.
      ctx.Warn("the number " + v.dump() + " is out of range");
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
          ctx.Warn("the number " + ctx.Quote(s) + " is out of range");
          out = 0;
        }
      } else if (auto d = json_detail::ParseFloat(s)) out = Truncate(*d, ctx);
      else {
        if (!s.empty()) ctx.Warn("expected a number, got the text " + ctx.Quote(s));
        out = 0;
      }
    } else {
      ctx.Warn(std::string("expected a number, got ") + json_detail::KindName(v));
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
      ctx.Warn("the number " + json_detail::FloatText(d) + " is out of range");
      return 0;
    }
    return static_cast<N>(t);
  }
};

template <class F>
struct JsonCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static Json Write(F v) { return std::isfinite(v) ? Json(v) : Json(0.0); }
  static void Read(const Json& v, F& out, JsonReadContext& ctx) {
    if (v.is_number()) out = static_cast<F>(v.get<double>());
    else if (v.is_boolean()) out = v.get<bool>() ? 1 : 0;
    else if (v.is_null()) out = 0;
    else if (v.is_string()) {
      const auto& s = v.get_ref<const std::string&>();
      if (auto d = json_detail::ParseFloat(s)) out = static_cast<F>(*d);
      else {
        if (!s.empty()) ctx.Warn("expected a number, got the text " + ctx.Quote(s));
        out = 0;
      }
    } else {
      ctx.Warn(std::string("expected a number, got ") + json_detail::KindName(v));
      out = 0;
    }
  }
};

template <class E>
struct JsonCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  using U = std::underlying_type_t<E>;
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
  static Json Write(const Json& v) { return v; }
  static void Read(const Json& v, Json& out, JsonReadContext&) { out = v; }
};

template <class T>
struct JsonCodec<std::optional<T>> {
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

template <class T>
struct JsonCodec<std::vector<T>> {
  static Json Write(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& item : v) a.push_back(JsonCodec<T>::Write(item));
    return a;
  }
  static void Read(const Json& v, std::vector<T>& out, JsonReadContext& ctx) {
    out.clear();
    if (v.is_null()) return;
    if (!v.is_array()) {
      ctx.Warn(std::string("expected a list, got ") + json_detail::KindName(v));
      return;
    }
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      ctx.PushIndex(i);
      T item{};
      JsonCodec<T>::Read(v[i], item, ctx);
      out.push_back(std::move(item));
      ctx.Pop();
    }
  }
};

template <class M>
struct JsonMapCodec {
  using V = typename M::mapped_type;
  static Json Write(const M& m) {
    Json o = Json::object();
    for (const auto& [k, val] : m) o[k] = JsonCodec<V>::Write(val);
    return o;
  }
  static void Read(const Json& v, M& out, JsonReadContext& ctx) {
    out.clear();
    if (v.is_null()) return;
    if (!v.is_object()) {
      ctx.Warn(std::string("expected an object, got ") + json_detail::KindName(v));
      return;
    }
    for (const auto& [k, item] : v.items()) {
      ctx.Push(k);
      V value{};
      JsonCodec<V>::Read(item, value, ctx);
      out[k] = std::move(value);
      ctx.Pop();
    }
  }
};
template <class V>
struct JsonCodec<std::map<std::string, V>> : JsonMapCodec<std::map<std::string, V>> {};
template <class V>
struct JsonCodec<std::unordered_map<std::string, V>> : JsonMapCodec<std::unordered_map<std::string, V>> {};
template <class V>
struct JsonCodec<nlohmann::ordered_map<std::string, V>> : JsonMapCodec<nlohmann::ordered_map<std::string, V>> {};

template <json_detail::Mapped T>
struct JsonCodec<T> {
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
      ctx.Warn(std::string("expected an object, got ") + json_detail::KindName(v));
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
  // than engine::kMaxJsonDepth (all logged, with `fileName` naming the source). Members that do not fit are logged as warnings and read
  // as described above; they do not fail the whole read.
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

  // Whether `rewritten` (an object read from `original` and written back) keeps all of it:
  // every member and element of `original` that the object reads is there with the same value.
  // Members the object does not know (ignored by design), members added with their defaults,
  // and nulls that read as empty do not count as changes.
  static bool KeepsAll(const Json& original, const Json& rewritten) {
    if (original.is_null()) return true;
    if (original.is_object()) {
      if (!rewritten.is_object()) return false;
      for (const auto& [k, v] : original.items()) {
        auto it = rewritten.find(k);
        if (it != rewritten.end() && !KeepsAll(v, *it)) return false;
      }
      return true;
    }
    if (original.is_array()) {
      if (!rewritten.is_array() || rewritten.size() != original.size()) return false;
      for (size_t i = 0; i < original.size(); ++i)
        if (!KeepsAll(original[i], rewritten[i])) return false;
      return true;
    }
    return original == rewritten;
  }

  // Whether `original` has members, in objects nested in objects, that `rewritten` (the object
  // read from it, written back) lacks: what a newer version wrote and this one does not know.
  static bool HasUnknownMembers(const Json& original, const Json& rewritten) {
    if (!original.is_object() || !rewritten.is_object()) return false;
    for (const auto& [k, v] : original.items()) {
      auto it = rewritten.find(k);
      if (it == rewritten.end() || HasUnknownMembers(v, *it)) return true;
    }
    return false;
  }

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
#define QUORVAN_JSON_FIELDS(Type, ...)                     \
  template <>                                              \
  struct Quorvan::Core::JsonFields<Type> {                 \
    static constexpr bool defined = true;                  \
    template <class Obj, class F>                          \
    static void Visit(Obj& obj, F&& f) {                   \
      QUORVAN_JSON_FOR_EACH(QUORVAN_JSON_VISIT_MEMBER, __VA_ARGS__) \
    }                                                      \
  }

// The same for a struct whose base has its own list: the base's members come first.
#define QUORVAN_JSON_FIELDS_DERIVED(Type, Base, ...)                           \
  template <>                                                                  \
  struct Quorvan::Core::JsonFields<Type> {                                     \
    static constexpr bool defined = true;                                      \
    template <class Obj, class F>                                              \
    static void Visit(Obj& obj, F&& f) {                                       \
      using BaseRef = std::conditional_t<std::is_const_v<Obj>, const Base&, Base&>; \
      Quorvan::Core::JsonFields<Base>::Visit(static_cast<BaseRef>(obj), f);    \
      QUORVAN_JSON_FOR_EACH(QUORVAN_JSON_VISIT_MEMBER, __VA_ARGS__)            \
    }                                                                          \
  }
