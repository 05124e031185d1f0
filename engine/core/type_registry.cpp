/*
 * Keeps the table of component classes and answers lookups by name or by type index. Register
 * fills both indexes, while types_ owns the entries. Field, method and IsA queries then climb from
 * a type to its bases, resolving each base through the registry.
 */
#include "engine/core/type_registry.h"

#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

// Looked up on each call, so a derived class may be registered before its base.
const TypeInfo* TypeInfo::base() const { return baseType_ ? TypeRegistry::Instance().Find(*baseType_) : nullptr; }

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base())
    if (t == &other) return true;
  return false;
}

// The nearest match wins, so a derived field hides a base field of the same name.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const auto& f : t->fields_)
      if (f.name == name) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const auto& m : t->methods_)
      if (m.name == name) return &m;
  return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base()) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  // The chain was gathered from derived to base, so it is walked backwards.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& f : (*it)->fields_) out.push_back(&f);
  return out;
}

TypeRegistry& TypeRegistry::Instance() {
  // Built on first use, so registrations run by static initialisers can rely on it.
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::TypeOf(const Component& c) const { return Find(c.RegistryType()); }

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

const TypeInfo* TypeRegistry::Register(std::unique_ptr<TypeInfo> info) {
  if (const TypeInfo* existing = Find(info->name_)) {
    // The same class under the same name again is accepted silently.
    if (existing->type_ != info->type_)
      LogFault(FaultKind::Program, "TypeRegistry",
               "Type registry: two classes registered under the name " + info->name_ + "; the second is ignored");
    return existing;
  }
  // Taken before the move; the entry's address stays the same when ownership passes to types_.
  const TypeInfo* added = info.get();
  byName_.emplace(added->name_, added);
  byType_.emplace(added->type_, added);  // a class registered under two names keeps the first
  types_.push_back(std::move(info));
  return added;
}

namespace detail {
std::string_view UnqualifiedName(std::string_view qualified) {
  auto pos = qualified.rfind("::");
  // Skips both colons: "engine::Transform" gives "Transform".
  return pos == std::string_view::npos ? qualified : qualified.substr(pos + 2);
}
}  // namespace detail

}  // namespace engine
