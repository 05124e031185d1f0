#pragma once
// Object and component references in templates, {"ref": "path/from/root", "type": "Name"},
// and inline records of registered plain structs.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

namespace engine {

// The reading side of a template instantiation: finds objects by path from the template's
// root and keeps the path of the value being read for reports.
class ObjectReadContext : public ReadContext {
 public:
  // The copy's object at `path` ("" is the root), or null (not reported here).
  virtual GameObject* FindPath(std::string_view path) = 0;
  virtual void PushPath(std::string_view segment) = 0;
  virtual void PopPath() = 0;
};

// Keeps a path segment for reports while a nested value is read.
class ReadPathScope {
 public:
  ReadPathScope(ReadContext& ctx, std::string_view segment) : ctx_(dynamic_cast<ObjectReadContext*>(&ctx)) {
    if (ctx_) ctx_->PushPath(segment);
  }
  ~ReadPathScope() {
    if (ctx_) ctx_->PopPath();
  }
  ReadPathScope(const ReadPathScope&) = delete;
  ReadPathScope& operator=(const ReadPathScope&) = delete;

 private:
  ObjectReadContext* ctx_;
};

namespace detail {
// Resolves {"ref": path, "type": name}: the object at the path, or its component that is
// an instance of `type` (when given) and passes `accepts`. `wantComponent` false gives the
// object itself when no type is named. Faults are reported, naming the wanted class by
// `wantedName` (a compiler's type name unless `readable`); null then.
Object* ReadReference(const Json& v, ReadContext& ctx, bool wantComponent, bool wantObject,
                      bool (*accepts)(const Component&), const char* wantedName, bool readable = false);

template <class T>
bool AcceptsComponent(const Component& c) {
  if constexpr (std::is_same_v<T, Component>) return (void)c, true;
  else return dynamic_cast<const T*>(&c) != nullptr;
}
}  // namespace detail

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static bool Read(Ref<T>& out, const Json& v, ReadContext& ctx) {
    out.Reset();
    if (v.is_null()) return true;
    Object* o = nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      o = detail::ReadReference(v, ctx, false, true, nullptr, "GameObject");
    } else if constexpr (std::is_same_v<T, Object>) {
      o = detail::ReadReference(v, ctx, false, true, &detail::AcceptsComponent<Component>, "Object");
    } else {
      static_assert(std::is_base_of_v<Component, T>, "references hold objects or components");
      o = detail::ReadReference(v, ctx, true, false, &detail::AcceptsComponent<T>, typeid(T).name());
    }
    if (!o) return false;
    out = Ref<T>(dynamic_cast<T*>(o));
    return static_cast<bool>(out);
  }
  static void Copy(const Ref<T>& src, Ref<T>& dst, RemapContext& remap) {
    T* original = src.Get();
    dst = original ? Ref<T>(dynamic_cast<T*>(remap.Remap(original))) : Ref<T>();
  }
};

// ---- references to classes built above the holder ------------------------------------------
// A class name given as a template argument.
template <size_t N>
struct ClassName {
  char text[N]{};
  constexpr ClassName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

// A reference held by a class that may not include the class it names: held as a base `B` the
// holder knows, and read from templates exactly as a Ref to the class registered under `Name`
// would be (the same component chosen, the same reports), so the holder's folder needs only
// the base.
template <class B, ClassName Name>
class NamedRef : public Ref<B> {
 public:
  using Ref<B>::Ref;
  NamedRef(const Ref<B>& other) : Ref<B>(other) {}
  // The component as the named class, for code that includes it (null when it is not one).
  template <class T>
  T* As() const {
    return ComponentAs<T>(this->Get());
  }
};

namespace detail {
template <ClassName Name>
bool AcceptsNamed(const Component& c) {
  const TypeInfo* type = TypeRegistry::Instance().Find(std::string_view(Name.text));
  return type && type->IsInstance(c);
}
}  // namespace detail

template <class B, ClassName Name>
struct FieldCodec<NamedRef<B, Name>> {
  static bool Read(NamedRef<B, Name>& out, const Json& v, ReadContext& ctx) {
    out.Reset();
    if (v.is_null()) return true;
    Object* o = detail::ReadReference(v, ctx, true, false, &detail::AcceptsNamed<Name>, Name.text, true);
    if (!o) return false;
    out = NamedRef<B, Name>(dynamic_cast<B*>(o));
    return static_cast<bool>(out);
  }
  static void Copy(const NamedRef<B, Name>& src, NamedRef<B, Name>& dst, RemapContext& remap) {
    B* original = src.Get();
    dst = original ? NamedRef<B, Name>(dynamic_cast<B*>(remap.Remap(original))) : NamedRef<B, Name>();
  }
};

// ---- records --------------------------------------------------------------------------------
// A plain struct whose fields templates set by name, written inline as a JSON object:
//   struct ItemCost { std::string item; int count = 1; };
//   QUORVAN_RECORD(ItemCost, FIELD(item), FIELD(count));
// at global scope beside the struct. Fields may be of any kind a component field may be.
template <class S>
struct RecordField {
  std::string name;
  std::function<bool(S&, const Json&, ReadContext&)> readFn;
  std::function<void(const S&, S&, RemapContext&)> copyFn;
};

template <class S>
struct RecordInfo {
  std::vector<RecordField<S>> fields;
  template <class... F>
  void Add(F&&... f) {
    (fields.push_back(std::forward<F>(f)), ...);
  }
  const RecordField<S>* Find(std::string_view name) const {
    for (const auto& f : fields)
      if (f.name == name) return &f;
    return nullptr;
  }
};

template <class S>
struct RecordTraits {
  static constexpr bool defined = false;
};

namespace detail {
// FIELD(m) inside QUORVAN_RECORD: the field of a record rather than of a component.
template <class Self, class C, class M>
  requires(!std::is_base_of_v<Component, Self>)
RecordField<Self> MakeField(const char* name, M C::*member) {
  RecordField<Self> f;
  f.name = name;
  f.readFn = [member](Self& s, const Json& v, ReadContext& ctx) { return FieldCodec<M>::Read(s.*member, v, ctx); };
  f.copyFn = [member](const Self& src, Self& dst, RemapContext& remap) {
    FieldCodec<M>::Copy(src.*member, dst.*member, remap);
  };
  return f;
}
}  // namespace detail

#define QUORVAN_RECORD(S, ...)                         \
  template <>                                          \
  struct engine::RecordTraits<S> {                     \
    static constexpr bool defined = true;              \
    static const ::engine::RecordInfo<S>& Info() {     \
      static const ::engine::RecordInfo<S> info = [] { \
        using Self = S;                                \
        ::engine::RecordInfo<S> i;                     \
        i.Add(__VA_ARGS__);                            \
        return i;                                      \
      }();                                             \
      return info;                                     \
    }                                                  \
  }

template <class S>
struct FieldCodec<S, std::enable_if_t<RecordTraits<S>::defined>> {
  static bool Read(S& out, const Json& v, ReadContext& ctx) {
    if (!v.is_object()) {
      ctx.Report("expected a record (an object of fields)");
      return false;
    }
    bool ok = true;
    const auto& info = RecordTraits<S>::Info();
    for (auto it = v.begin(); it != v.end(); ++it) {
      const RecordField<S>* f = info.Find(it.key());
      if (!f) {
        ctx.Report("unknown record field \"" + it.key() + "\"");
        ok = false;
        continue;
      }
      ReadPathScope scope(ctx, "." + it.key());
      ok = f->readFn(out, it.value(), ctx) && ok;
    }
    return ok;
  }
  static void Copy(const S& src, S& dst, RemapContext& remap) {
    for (const auto& f : RecordTraits<S>::Info().fields) f.copyFn(src, dst, remap);
  }
};

}  // namespace engine
