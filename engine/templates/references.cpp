/*
 * Turns a JSON reference into a pointer to an object or one of its components. The checks run from
 * the outside in: the shape of the value, the path, the type name, then a scan of the object's
 * components.
 */
#include "engine/templates/references.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine::detail {
namespace {
std::string Demangle(const char* name) {
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, so it must be released with free; if it fails, the
  // raw name is used.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  std::string s = status == 0 && d ? d.get() : name;
  return std::string(UnqualifiedName(s));
}
}  // namespace

Object* ReadReference(const Json& v, ReadContext& ctx, bool wantComponent, bool wantObject,
                      bool (*accepts)(const Component&), const char* wantedName, bool readable) {
  if (!v.is_object() || !v.contains("ref") || !(v["ref"].is_string() || v["ref"].is_null())) {
    ctx.Report("expected an object reference {\"ref\": \"path/from/root\"}");
    return nullptr;
  }
  // An explicit null path yields null without a report, unlike the failures below.
  if (v["ref"].is_null()) return nullptr;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it.key() != "ref" && it.key() != "type") ctx.Report("unknown key \"" + it.key() + "\" in a reference");
  auto* objects = dynamic_cast<ObjectReadContext*>(&ctx);
  if (!objects) {
    ctx.Report("object references are only read inside templates");
    return nullptr;
  }
  const std::string path = v["ref"].get<std::string>();
  GameObject* go = objects->FindPath(path);
  if (!go) {
    ctx.Report("unknown path \"" + path + "\"");
    return nullptr;
  }
  const TypeInfo* type = nullptr;
  if (v.contains("type")) {
    if (!v["type"].is_string()) {
      ctx.Report("the type of a reference must be a name");
      return nullptr;
    }
    const std::string typeName = v["type"].get<std::string>();
    // Naming "GameObject" leaves `type` null, the same as giving no type at all.
    if (typeName != "GameObject") {
      type = TypeRegistry::Instance().Find(typeName);
      if (!type) {
        ctx.Report("unknown type \"" + typeName + "\" in the reference to \"" + path + "\"");
        return nullptr;
      }
    }
  }
  if (!type && !wantComponent) return go;
  // A null `accepts` marks a caller that can hold only the object itself.
  if (type && !accepts) {
    ctx.Report("a reference to an object cannot name the component type " + type->name());
    return nullptr;
  }
  // The first component in the object's order that passes both filters wins, so duplicates further
  // on are never reached.
  for (Component* c : go->components()) {
    if (type && !type->IsInstance(*c)) continue;
    if (accepts && !accepts(*c)) continue;
    return c;
  }
  (void)wantObject;
  ctx.Report("no " +
             (type       ? type->name()
              : readable ? std::string(wantedName)
                         : Demangle(wantedName)) +
             " on \"" + path + "\"");
  return nullptr;
}

}  // namespace engine::detail
