#pragma once
// The registry of component classes: name, base, factory, the fields templates may set and
// the methods data may call. Data reaches code only through it.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {

class Component;
class GameObject;
class TypeInfo;
using Json = nlohmann::ordered_json;

// Where a field value is read from data; faults are reported, never thrown.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  virtual void Report(std::string_view message) = 0;
};

// Maps objects of an original tree to their copies while a tree is duplicated.
class RemapContext {
 public:
  virtual ~RemapContext() = default;
  // The copy of `original`, or `original` itself when it lies outside the copied tree.
  virtual Object* Remap(Object* original) = 0;
};

// ---- enum name tables ---------------------------------------------------------------------
template <class E>
struct EnumTable {
  static constexpr bool defined = false;
};

// Declares the names of an enum's values; use at global scope.
#define QUORVAN_ENUM_NAMES(E, ...)                                                   \
  template <>                                                                        \
  struct engine::EnumTable<E> {                                                      \
    [[maybe_unused]] static constexpr bool defined = true;                           \
    static const std::vector<std::pair<E, std::string_view>>& Entries() {            \
      static const std::vector<std::pair<E, std::string_view>> entries{__VA_ARGS__}; \
      return entries;                                                                \
    }                                                                                \
  }

template <class E>
std::string EnumToString(E value) {
  if constexpr (EnumTable<E>::defined) {
    for (const auto& [v, n] : EnumTable<E>::Entries())
      if (v == value) return std::string(n);
  }
  return std::to_string(static_cast<long long>(value));
}

template <class E>
std::optional<E> EnumFromString(std::string_view text) {
  if constexpr (EnumTable<E>::defined) {
    for (const auto& [v, n] : EnumTable<E>::Entries())
      if (n == text) return v;
  }
  return std::nullopt;
}

// ---- field codecs -------------------------------------------------------------------------
// FieldCodec<M> reads a value of type M from data and copies it between duplicated objects.
// Further kinds (object references, assets, records, persistent calls) specialise it where
// they are defined.
template <class M, class Enable = void>
struct FieldCodec;

template <class M>
struct PlainCopy {
  static void Copy(const M& src, M& dst, RemapContext&) { dst = src; }
};

template <>
struct FieldCodec<bool> : PlainCopy<bool> {
  static bool Read(bool& out, const Json& v, ReadContext& ctx) {
    if (v.is_boolean()) return out = v.get<bool>(), true;
    if (v.is_number_integer()) return out = v.get<long long>() != 0, true;
    ctx.Report("expected a boolean");
    return false;
  }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> : PlainCopy<M> {
  static bool Read(M& out, const Json& v, ReadContext& ctx) {
    if (v.is_number_integer() || v.is_number_unsigned()) return out = static_cast<M>(v.get<long long>()), true;
    if (v.is_number_float()) return out = static_cast<M>(v.get<double>()), true;
    if (v.is_boolean()) return out = v.get<bool>() ? 1 : 0, true;
    ctx.Report("expected an integer");
    return false;
  }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_floating_point_v<M>>> : PlainCopy<M> {
  static bool Read(M& out, const Json& v, ReadContext& ctx) {
    if (v.is_number()) return out = static_cast<M>(v.get<double>()), true;
    ctx.Report("expected a number");
    return false;
  }
};

template <>
struct FieldCodec<std::string> : PlainCopy<std::string> {
  static bool Read(std::string& out, const Json& v, ReadContext& ctx) {
    if (v.is_string()) return out = v.get<std::string>(), true;
    if (v.is_null()) return out.clear(), true;
    if (v.is_number() || v.is_boolean()) return out = v.dump(), true;
    ctx.Report("expected a text");
    return false;
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCopy<E> {
  static bool Read(E& out, const Json& v, ReadContext& ctx) {
    if (v.is_number_integer()) return out = static_cast<E>(v.get<long long>()), true;
    if (v.is_string()) {
      if (auto e = EnumFromString<E>(v.get<std::string>())) return out = *e, true;
      ctx.Report("unknown enum value \"" + v.get<std::string>() + "\"");
      return false;
    }
    ctx.Report("expected an enum name or number");
    return false;
  }
};

template <class T>
struct FieldCodec<std::vector<T>, std::void_t<decltype(&FieldCodec<T>::Read)>> {
  static bool Read(std::vector<T>& out, const Json& v, ReadContext& ctx) {
    if (!v.is_array()) {
      ctx.Report("expected an array");
      return false;
    }
    std::vector<T> values;
    values.reserve(v.size());
    bool ok = true;
    for (const auto& item : v) {
      T value{};
      ok = FieldCodec<T>::Read(value, item, ctx) && ok;
      values.push_back(std::move(value));
    }
    out = std::move(values);
    return ok;
  }
  static void Copy(const std::vector<T>& src, std::vector<T>& dst, RemapContext& remap) {
    // std::vector<bool> hands out proxies, not references: plain values are copied whole.
    if constexpr (std::is_same_v<T, bool>) {
      dst = src;
    } else {
      dst.resize(src.size());
      for (size_t i = 0; i < src.size(); ++i) FieldCodec<T>::Copy(src[i], dst[i], remap);
    }
  }
};

// ---- assets a field holds --------------------------------------------------------------------
class Asset;
// The assets a field's value holds (an asset reference, or a list of them), for whoever looks
// ahead at what a component may show: the pictures of a frame animation or of a lock's states.
// Specialised for asset references beside their codec (engine/core/asset.h).
template <class M, class = void>
struct FieldAssets {
  static constexpr bool defined = false;
};
template <class T>
struct FieldAssets<std::vector<T>, std::enable_if_t<FieldAssets<T>::defined>> {
  static constexpr bool defined = true;
  template <class F>
  static void Visit(const std::vector<T>& list, const F& visit) {
    for (const T& e : list) FieldAssets<T>::Visit(e, visit);
  }
};

// ---- descriptors --------------------------------------------------------------------------
struct FieldInfo {
  std::string name;
  std::function<bool(Component&, const Json&, ReadContext&)> read;
  std::function<void(const Component& src, Component& dst, RemapContext&)> copy;
  // Visits the assets the field holds; unset for fields that hold none.
  std::function<void(const Component&, const std::function<void(const Asset&)>&)> assets;
};

enum class ArgKind { None, Int, Float, String, Bool, Object };
using MethodArg = std::variant<std::monostate, int, float, std::string, bool, Object*>;

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const MethodArg&)> invoke;
};

namespace detail {
struct TypeRegistryAccess {
  template <class T, class Base>
  static void Init(TypeInfo& info, std::string_view name, std::string_view file);
};
}  // namespace detail

class TypeInfo {
 public:
  const std::string& name() const { return name_; }
  // The source file that registers the class (its path as the compiler named it).
  const std::string& file() const { return file_; }
  std::type_index typeIndex() const { return type_; }
  const TypeInfo* base() const;
  bool IsA(const TypeInfo& other) const;
  bool IsInstance(const Component& c) const { return isInstance_ && isInstance_(c); }
  bool CanCreate() const { return static_cast<bool>(create_); }
  // Adds a component of this type to `go`; null for types that cannot be created.
  Component* Create(GameObject& go) const { return create_ ? create_(go) : nullptr; }

  const std::vector<FieldInfo>& ownFields() const { return fields_; }
  const std::vector<MethodInfo>& ownMethods() const { return methods_; }
  // Looks through this type and its bases, nearest first.
  const FieldInfo* FindField(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name) const;
  // Every field, base classes first.
  std::vector<const FieldInfo*> AllFields() const;

 private:
  friend class TypeRegistry;
  friend struct detail::TypeRegistryAccess;
  template <class T>
  friend class TypeBuilder;
  std::string name_;
  std::string file_;
  std::type_index type_ = typeid(void);
  std::optional<std::type_index> baseType_;
  std::function<Component*(GameObject&)> create_;
  std::function<bool(const Component&)> isInstance_;
  std::vector<FieldInfo> fields_;
  std::vector<MethodInfo> methods_;
};

class TypeRegistry {
 public:
  static TypeRegistry& Instance();
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  template <class T>
  const TypeInfo* Of() const {
    return Find(std::type_index(typeid(T)));
  }
  // The registered type of a live component: its exact class, or null when that class is
  // not registered.
  const TypeInfo* TypeOf(const Component& c) const;
  std::vector<const TypeInfo*> All() const;

  // Registration of a second class under one name is refused and logged.
  const TypeInfo* Register(std::unique_ptr<TypeInfo> info);

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
  };
  std::vector<std::unique_ptr<TypeInfo>> types_;  // in registration order
  std::unordered_map<std::string, const TypeInfo*, NameHash, std::equal_to<>> byName_;
  std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  template <class... Items>
  void Add(Items&&... items) {
    (AddOne(std::forward<Items>(items)), ...);
  }

 private:
  void AddOne(FieldInfo f) { info_.fields_.push_back(std::move(f)); }
  void AddOne(MethodInfo m) { info_.methods_.push_back(std::move(m)); }
  TypeInfo& info_;
};

namespace detail {

std::string_view UnqualifiedName(std::string_view qualified);

template <class Self, class C, class M>
FieldInfo MakeField(const char* name, M C::*member) {
  FieldInfo f;
  f.name = name;
  f.read = [member](Component& c, const Json& v, ReadContext& ctx) {
    return FieldCodec<M>::Read(static_cast<Self&>(c).*member, v, ctx);
  };
  f.copy = [member](const Component& src, Component& dst, RemapContext& remap) {
    FieldCodec<M>::Copy(static_cast<const Self&>(src).*member, static_cast<Self&>(dst).*member, remap);
  };
  if constexpr (FieldAssets<M>::defined)
    f.assets = [member](const Component& c, const std::function<void(const Asset&)>& visit) {
      FieldAssets<M>::Visit(static_cast<const Self&>(c).*member, visit);
    };
  return f;
}

template <class A>
struct ArgTraits;
template <>
struct ArgTraits<int> {
  static constexpr ArgKind kind = ArgKind::Int;
  static int Get(const MethodArg& a) {
    if (auto p = std::get_if<int>(&a)) return *p;
    if (auto p = std::get_if<float>(&a)) return static_cast<int>(*p);
    if (auto p = std::get_if<bool>(&a)) return *p ? 1 : 0;
    return 0;
  }
};
template <>
struct ArgTraits<float> {
  static constexpr ArgKind kind = ArgKind::Float;
  static float Get(const MethodArg& a) {
    if (auto p = std::get_if<float>(&a)) return *p;
    if (auto p = std::get_if<int>(&a)) return static_cast<float>(*p);
    return 0.0f;
  }
};
template <>
struct ArgTraits<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  static bool Get(const MethodArg& a) {
    if (auto p = std::get_if<bool>(&a)) return *p;
    if (auto p = std::get_if<int>(&a)) return *p != 0;
    return false;
  }
};
template <>
struct ArgTraits<std::string> {
  static constexpr ArgKind kind = ArgKind::String;
  static std::string Get(const MethodArg& a) {
    if (auto p = std::get_if<std::string>(&a)) return *p;
    return {};
  }
};
template <class O>
  requires std::is_base_of_v<Object, O>
struct ArgTraits<O*> {
  static constexpr ArgKind kind = ArgKind::Object;
  static O* Get(const MethodArg& a) {
    if (auto p = std::get_if<Object*>(&a)) return dynamic_cast<O*>(*p);
    return nullptr;
  }
};

template <class Self, class C, class R>
MethodInfo MakeMethod(const char* name, R (C::*fn)()) {
  return MethodInfo{name, ArgKind::None, [fn](Component& c, const MethodArg&) { (static_cast<Self&>(c).*fn)(); }};
}

template <class Self, class C, class R, class A>
MethodInfo MakeMethod(const char* name, R (C::*fn)(A)) {
  using Arg = std::remove_cvref_t<A>;
  return MethodInfo{name, ArgTraits<Arg>::kind,
                    [fn](Component& c, const MethodArg& a) { (static_cast<Self&>(c).*fn)(ArgTraits<Arg>::Get(a)); }};
}

template <class T, class Base>
const TypeInfo* RegisterComponent(std::string_view name, void (*build)(TypeBuilder<T>&),
                                  SourceLocation where = SourceLocation::current());

}  // namespace detail

#define QUORVAN_CONCAT_INNER(a, b) a##b
#define QUORVAN_CONCAT(a, b) QUORVAN_CONCAT_INNER(a, b)

// Registers a component class with its base and the fields and methods data may reach:
//   QUORVAN_COMPONENT(OperationItem, OperationBase, FIELD(m_SoundName), METHOD(DoCompleteTween));
// Use once, at namespace scope beside the class's definition. Listed members must be public.
#define QUORVAN_COMPONENT_NAMED(T, NAME, Base, ...)                                                     \
  static const ::engine::TypeInfo* QUORVAN_CONCAT(quorvanRegisteredType_, __COUNTER__) =                \
      ::engine::detail::RegisterComponent<T, Base>(NAME, [](::engine::TypeBuilder<T>& quorvanBuilder) { \
        using Self = T;                                                                                 \
        static_cast<void>(sizeof(Self));                                                                \
        quorvanBuilder.Add(__VA_ARGS__);                                                                \
      })
#define QUORVAN_COMPONENT(T, Base, ...) \
  QUORVAN_COMPONENT_NAMED(T, ::engine::detail::UnqualifiedName(#T), Base __VA_OPT__(, ) __VA_ARGS__)

#define QUORVAN_FIELD(m) ::engine::detail::MakeField<Self>(#m, &Self::m)
// A field data writes under another key than the member's name.
#define QUORVAN_FIELD_AS(key, m) ::engine::detail::MakeField<Self>(key, &Self::m)
#define QUORVAN_METHOD(m) ::engine::detail::MakeMethod<Self>(#m, &Self::m)
#ifndef FIELD
#define FIELD(m) QUORVAN_FIELD(m)
#endif
#ifndef METHOD
#define METHOD(m) QUORVAN_METHOD(m)
#endif

}  // namespace engine
