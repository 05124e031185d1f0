/*
 * Carries calls from the typed Java handles to the current host and converts the values they pass.
 * A handle packs its arguments into JavaValue objects, goes through the detail functions to
 * Host::Current(), and a non-void result is read back by one of the As functions, which give a
 * zero instead of throwing on a type mismatch. Classes derived from JavaClass fill its member and
 * field tables through the Define functions.
 */
#include "host/java.h"

#include <algorithm>
#include <sstream>

#include "engine/core/dispatcher.h"
#include "host/host.h"
#include "host/java_class.h"

namespace host {

std::string JavaDescriptor(JavaType type, std::string_view objectClass) {
  switch (type) {
    case JavaType::Void: return "V";
    case JavaType::Boolean: return "Z";
    case JavaType::Int: return "I";
    case JavaType::Long: return "J";
    case JavaType::Float: return "F";
    case JavaType::Double: return "D";
    case JavaType::String: return "Ljava/lang/String;";
    case JavaType::Object: {
      // JNI separates package names with slashes, so "java.lang.Object" becomes
      // "Ljava/lang/Object;". An empty class name gives that same result.
      std::string name(objectClass.empty() ? "java.lang.Object" : objectClass);
      std::replace(name.begin(), name.end(), '.', '/');
      return "L" + name + ";";
    }
  }
  return "V";
}

// ---- JavaValue ------------------------------------------------------------------------------

JavaValue::JavaValue(const AndroidJavaObject& object) {
  if (object.ref()) v_ = object.ref();
}

// The case numbers are positions in the variant's type list, so reordering that list breaks this
// switch and the one in ToString. Null (index 0) and a reference (index 7) both take the default.
JavaType JavaValue::type() const {
  switch (v_.index()) {
    case 1: return JavaType::Boolean;
    case 2: return JavaType::Int;
    case 3: return JavaType::Long;
    case 4: return JavaType::Float;
    case 5: return JavaType::Double;
    case 6: return JavaType::String;
    default: return JavaType::Object;
  }
}

bool JavaValue::AsBool() const {
  auto p = std::get_if<bool>(&v_);
  return p && *p;
}
int32_t JavaValue::AsInt() const {
  auto p = std::get_if<int32_t>(&v_);
  return p ? *p : 0;
}
int64_t JavaValue::AsLong() const {
  if (auto p = std::get_if<int64_t>(&v_)) return *p;
  // An int widens to a long, because the integral constructor stores anything up to four bytes as
  // int32_t: JavaValue(5).AsLong() gives 5. AsInt() does not narrow, so it reads a long as 0.
  if (auto p = std::get_if<int32_t>(&v_)) return *p;
  return 0;
}
float JavaValue::AsFloat() const {
  auto p = std::get_if<float>(&v_);
  return p ? *p : 0.0f;
}
double JavaValue::AsDouble() const {
  if (auto p = std::get_if<double>(&v_)) return *p;
  if (auto p = std::get_if<float>(&v_)) return *p;
  return 0.0;
}
std::string JavaValue::AsString() const {
  auto p = std::get_if<std::string>(&v_);
  return p ? *p : std::string();
}
JavaRef JavaValue::AsObject() const {
  auto p = std::get_if<JavaRef>(&v_);
  return p ? *p : JavaRef();
}

std::string JavaValue::ToString() const {
  std::ostringstream out;
  switch (v_.index()) {
    case 0: return "null";
    case 1: return AsBool() ? "true" : "false";
    case 2: return std::to_string(AsInt());
    case 3: return std::to_string(AsLong()) + "L";
    // A stream drops trailing zeros where std::to_string prints six decimals: 1.5f gives "1.5f"
    // and the double 2.0 gives "2".
    case 4: out << AsFloat() << "f"; return out.str();
    case 5: out << AsDouble(); return out.str();
    case 6: return "\"" + AsString() + "\"";
    default: {
      auto o = AsObject();
      return o->className() + "@" + std::to_string(o->id());
    }
  }
}

bool JavaValue::operator==(const JavaValue& other) const {
  // Types must match before values count, so an int 1 and a long 1 differ although AsLong() reads
  // both as 1.
  if (v_.index() != other.v_.index()) return false;
  // Objects compare by id and class name, not by pointer, so two separate JavaInstance objects
  // carrying the same pair are equal.
  if (isObject())
    return AsObject()->id() == other.AsObject()->id() && AsObject()->className() == other.AsObject()->className();
  return v_ == other.v_;
}

// ---- JavaException --------------------------------------------------------------------------

JavaException::JavaException(std::string javaClass, std::string message)
    : std::runtime_error(javaClass + ": " + message), javaClass_(std::move(javaClass)), message_(std::move(message)) {}

const char* JavaCallKindName(JavaCallKind kind) {
  switch (kind) {
    case JavaCallKind::FindClass: return "FindClass";
    case JavaCallKind::NewObject: return "NewObject";
    case JavaCallKind::CallStatic: return "CallStatic";
    case JavaCallKind::Call: return "Call";
    case JavaCallKind::GetStatic: return "GetStatic";
  }
  return "?";
}

// ---- JavaClass ------------------------------------------------------------------------------

JavaClass::JavaClass(std::string name, std::vector<std::string> supers)
    : name_(std::move(name)), supers_(std::move(supers)) {}

bool JavaClass::IsA(std::string_view className) const {
  // An empty name, as JObject() leaves it when given no class, matches every class. supers_ is
  // searched flat, so a class must also list its indirect superclasses and interfaces.
  if (className.empty() || className == name_ || className == "java.lang.Object") return true;
  return std::find(supers_.begin(), supers_.end(), className) != supers_.end();
}

// The result points into fields_, so a later DefineStaticField can invalidate it when the vector
// grows. If two fields share a name, the first one defined wins.
const JavaClass::Field* JavaClass::FindField(std::string_view name) const {
  for (const auto& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

void JavaClass::DefineConstructor(std::vector<JavaParam> params, JavaBody body) {
  members_.push_back({"<init>", false, JavaType::Void, std::move(params), std::move(body)});
}
void JavaClass::DefineStatic(std::string name, JavaType result, std::vector<JavaParam> params, JavaBody body) {
  members_.push_back({std::move(name), true, result, std::move(params), std::move(body)});
}
void JavaClass::DefineMethod(std::string name, JavaType result, std::vector<JavaParam> params, JavaBody body) {
  members_.push_back({std::move(name), false, result, std::move(params), std::move(body)});
}
void JavaClass::DefineStaticField(std::string name, JavaType type, std::function<JavaValue()> get) {
  fields_.push_back({std::move(name), type, std::move(get)});
}

// ---- the bridge's entry points ----------------------------------------------------------------

namespace detail {
namespace {
// The phone's classes belong to the main thread; another thread must not even look the
// host up, as that may make it.
Host& MainThreadHost() {
  if (!engine::MainThread::IsMainThread())
    throw JavaException("java.lang.IllegalStateException", "the bridge was called off the main thread");
  return Host::Current();
}
}  // namespace

JavaRef NewObject(const std::string& className, JavaArgs args) {
  return MainThreadHost().NewObject(className, std::move(args));
}

void FindClass(const std::string& className) { MainThreadHost().RequireClass(className); }

// self is null for static calls and field reads, so the class name travels separately. wanted
// follows the caller's template type, for example Int for Call<int32_t>.
JavaValue Invoke(JavaCallKind kind, const std::string& className, const JavaRef& self, std::string_view member,
                 JavaArgs args, JavaType wanted) {
  return MainThreadHost().Invoke(kind, className, self, member, std::move(args), wanted);
}

}  // namespace detail
}  // namespace host
