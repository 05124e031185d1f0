/*
 * Builds, runs and copies the calls that templates attach to events. Reading resolves an entry's
 * target first, then looks the method up on that target, and only then reads the argument, because
 * the method decides what kind of value is expected. An entry that fails any step is reported or
 * refused while the rest of the list is still read. Running a call resolves its references again,
 * so nothing depends on objects outliving the list. SetActive on an object is the one call with no
 * registered method behind it, and a null method pointer marks it.
 */
#include "engine/templates/event.h"

#include <exception>

#include "engine/core/guard.h"
#include "engine/core/log.h"

namespace engine {
namespace {
const char* ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "an integer";
    case ArgKind::Float: return "a number";
    case ArgKind::String: return "a text";
    case ArgKind::Bool: return "a boolean";
    case ArgKind::Object: return "an object reference";
  }
  return "?";
}

// The object's own methods that data may call.
bool IsObjectMethod(std::string_view m) { return m == "SetActive"; }

// The kind is stored before anything can fail, and Invoke later uses it to pick between `arg` and
// `objectArg`. Returns false only for a value of the wrong kind or a reference that gives no
// object; a surplus argument is reported but the call is kept.
bool ReadArg(const Json* v, ArgKind kind, PersistentCall& call, ReadContext& ctx) {
  call.argKind = kind;
  call.arg = std::monostate{};
  if (kind == ArgKind::None) {
    if (v && !v->is_null()) ctx.Report("the method " + call.methodName + " takes no argument; the argument is ignored");
    return true;
  }
  // An object argument has no case below: `arg` stays empty and `objectArg` is left as the caller
  // made it.
  if (!v || v->is_null()) {
    // A missing argument calls with the type's zero, as an unset one does.
    switch (kind) {
      case ArgKind::Int: call.arg = 0; break;
      case ArgKind::Float: call.arg = 0.0f; break;
      case ArgKind::String: call.arg = std::string(); break;
      case ArgKind::Bool: call.arg = false; break;
      default: break;
    }
    return true;
  }
  bool ok = true;
  switch (kind) {
    case ArgKind::Int:
      // Any JSON number is accepted and the fraction is cut off, so 3.7 gives 3 and -3.7 gives -3.
      if (v->is_number()) call.arg = static_cast<int>(v->get<double>());
      else ok = false;
      break;
    case ArgKind::Float:
      if (v->is_number()) call.arg = v->get<float>();
      else ok = false;
      break;
    case ArgKind::String:
      if (v->is_string()) call.arg = v->get<std::string>();
      else ok = false;
      break;
    case ArgKind::Bool:
      // Integers count as booleans too: 0 is false and 2 is true, but 1.0 is a floating-point
      // number and is refused.
      if (v->is_boolean()) call.arg = v->get<bool>();
      else if (v->is_number_integer()) call.arg = v->get<long long>() != 0;
      else ok = false;
      break;
    case ArgKind::Object: {
      ReadPathScope scope(ctx, ".arg");
      Object* o = detail::ReadReference(*v, ctx, false, true, &detail::AcceptsComponent<Component>, "Object");
      call.objectArg = o;
      return o != nullptr;
    }
    case ArgKind::None: break;
  }
  if (!ok) ctx.Report("the method " + call.methodName + " takes " + ArgKindName(kind));
  return ok;
}
}  // namespace

void PersistentCall::Invoke() const {
  Object* t = target.Get();
  if (!t) return;
  Guard("persistent call " + methodName, t, [&] {
    // Without a registered method only SetActive on an object does anything; an argument that
    // holds no bool counts as false.
    if (!method) {
      if (auto* go = dynamic_cast<GameObject*>(t); go && methodName == "SetActive") {
        const bool* b = std::get_if<bool>(&arg);
        go->SetActive(b && *b);
      }
      return;
    }
    auto* c = dynamic_cast<Component*>(t);
    if (!c) return;
    // The object argument is kept as a reference and turned into a pointer only here, at the
    // moment of the call.
    if (argKind == ArgKind::Object) method->invoke(*c, MethodArg(objectArg.Get()));
    else method->invoke(*c, arg);
  });
}

// `out` is untouched when this returns false. The kind comes from the method and is not compared
// with `arg`, so the caller must pass a value that suits the method.
bool PersistentCall::Make(Component* target, std::string_view method, PersistentCall& out, MethodArg arg) {
  const TypeInfo* type = target ? target->GetTypeInfo() : nullptr;
  const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
  if (!m) {
    LogFault(FaultKind::Template, "PersistentCall",
             "No registered method " + std::string(method) + " on " + (target ? target->TypeName() : "null"));
    return false;
  }
  out = PersistentCall{};
  out.target = target;
  out.methodName = std::string(method);
  out.method = m;
  out.argKind = m->arg;
  // A raw pointer goes into the reference field, which keeps `arg` free of object pointers.
  if (auto* o = std::get_if<Object*>(&arg)) out.objectArg = *o;
  else out.arg = std::move(arg);
  return true;
}

// Replaces the list, and null simply empties it. False means at least one entry was dropped; the
// good ones are still in `out`, in their order.
bool PersistentCallCodec::Read(std::vector<PersistentCall>& out, const Json& v, ReadContext& ctx) {
  out.clear();
  if (v.is_null()) return true;
  if (!v.is_array()) {
    ctx.Report("expected a list of calls [{\"target\": ..., \"method\": ...}]");
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < v.size(); ++i) {
    ReadPathScope scope(ctx, "[" + std::to_string(i) + "]");
    const Json& entry = v[i];
    if (!entry.is_object() || !entry.contains("target") || !entry.contains("method") || !entry["method"].is_string()) {
      ctx.Report("expected a call {\"target\": {\"ref\": ...}, \"method\": \"Name\"}");
      ok = false;
      continue;
    }
    for (auto it = entry.begin(); it != entry.end(); ++it)
      if (it.key() != "target" && it.key() != "method" && it.key() != "arg")
        ctx.Report("unknown key \"" + it.key() + "\" in a call");
    PersistentCall call;
    call.methodName = entry["method"].get<std::string>();
    Object* target;
    {
      // This scope ends with its block, so later reports about the method carry the entry's path
      // and not the target's.
      ReadPathScope targetScope(ctx, ".target");
      target = detail::ReadReference(entry["target"], ctx, false, true, &detail::AcceptsComponent<Component>, "Object");
    }
    if (!target) {
      ok = false;
      continue;
    }
    const MethodInfo* method = nullptr;
    if (auto* c = dynamic_cast<Component*>(target)) {
      const TypeInfo* type = c->GetTypeInfo();
      method = type ? type->FindMethod(call.methodName) : nullptr;
    } else if (auto* go = dynamic_cast<GameObject*>(target)) {
      // SetActive is settled before the search, so a component that registers the same name does
      // not take the call from the object.
      if (!IsObjectMethod(call.methodName)) {
        // Without a type the first component that has the method takes the call.
        for (Component* comp : go->components()) {
          const TypeInfo* type = comp->GetTypeInfo();
          if (type && (method = type->FindMethod(call.methodName))) {
            target = comp;
            break;
          }
        }
      }
    }
    const Json* arg = entry.contains("arg") ? &entry["arg"] : nullptr;
    // If no component matched, `target` is still the object and `method` is null, which is valid
    // only for SetActive.
    if (!method && !(dynamic_cast<GameObject*>(target) && IsObjectMethod(call.methodName))) {
      ctx.Report("unknown method \"" + call.methodName + "\" on " +
                 (dynamic_cast<Component*>(target) ? static_cast<Component*>(target)->TypeName() : target->name()));
      ok = false;
      continue;
    }
    call.target = target;
    call.method = method;
    // A null method can only be SetActive by now, hence Bool. With no "arg" it reads as false, so
    // such a call deactivates the object.
    if (!ReadArg(arg, method ? method->arg : ArgKind::Bool, call, ctx)) {
      ok = false;
      continue;
    }
    out.push_back(std::move(call));
  }
  return ok;
}

// Copies everything first, then redirects the live references through `remap`. The method pointer
// is shared, as it describes a type and not an instance.
void PersistentCallCodec::Copy(const std::vector<PersistentCall>& src, std::vector<PersistentCall>& dst,
                               RemapContext& remap) {
  dst = src;
  for (auto& c : dst) {
    if (Object* t = c.target.Get()) c.target = remap.Remap(t);
    if (Object* o = c.objectArg.Get()) c.objectArg = remap.Remap(o);
  }
}

}  // namespace engine
