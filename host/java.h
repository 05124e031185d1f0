#pragma once
// The game's view of the Java side of the phone: class and object handles with typed calls,
// the values that cross the bridge and the exception a failed call raises.
//
//   host::AndroidJavaClass player("com.quorvan.engine.GamePlayer");
//   auto activity = player.GetStatic<host::AndroidJavaObject>("currentActivity");
//   host::AndroidJavaObject utils("com.quorvan.sdk.AppUtils");
//   std::string version = utils.Call<std::string>("appVer", activity);
//
// Every call is answered by the simulated classes of the current world's `host::Host`.
// A class with no simulation, a method that does not exist or a signature that does not
// match throws `host::JavaException`, as the phone does.
#include <concepts>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace host {

class AndroidJavaObject;

// A live object on the Java side. It carries only its class name and an id, so a handle
// kept past the world that made it still resolves against the next world's classes.
class JavaInstance {
 public:
  JavaInstance(std::string className, uint64_t id) : className_(std::move(className)), id_(id) {}
  const std::string& className() const { return className_; }
  uint64_t id() const { return id_; }

 private:
  std::string className_;
  uint64_t id_;
};
using JavaRef = std::shared_ptr<const JavaInstance>;

enum class JavaType { Void, Boolean, Int, Long, Float, Double, String, Object };
// The JNI descriptor of a type ("Z", "I", "Ljava/lang/String;" ...); objects of a known
// class use that class.
std::string JavaDescriptor(JavaType type, std::string_view objectClass = {});

// One argument or result: null, a primitive, a text or an object.
class JavaValue {
 public:
  JavaValue() = default;
  JavaValue(std::nullptr_t) {}
  JavaValue(bool b) : v_(b) {}
  template <std::integral I>
    requires(!std::same_as<I, bool>)
  JavaValue(I i) {
    if constexpr (sizeof(I) <= 4) v_ = static_cast<int32_t>(i);
    else v_ = static_cast<int64_t>(i);
  }
  JavaValue(float f) : v_(f) {}
  JavaValue(double d) : v_(d) {}
  JavaValue(const char* s) {
    if (s) v_ = std::string(s);
  }
  JavaValue(std::string s) : v_(std::move(s)) {}
  JavaValue(std::string_view s) : v_(std::string(s)) {}
  JavaValue(JavaRef object) {
    if (object) v_ = std::move(object);
  }
  JavaValue(const AndroidJavaObject& object);

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  // The value's type; null reads as an object.
  JavaType type() const;
  bool isString() const { return std::holds_alternative<std::string>(v_); }
  bool isObject() const { return std::holds_alternative<JavaRef>(v_); }

  // Typed reads; a value of another type reads as the type's zero (false, 0, "", null).
  bool AsBool() const;
  int32_t AsInt() const;
  int64_t AsLong() const;
  float AsFloat() const;
  double AsDouble() const;
  std::string AsString() const;
  JavaRef AsObject() const;

  // Readable form for logs and test messages: texts quoted, objects by class and id.
  std::string ToString() const;
  bool operator==(const JavaValue& other) const;

 private:
  std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, JavaRef> v_;
};
using JavaArgs = std::vector<JavaValue>;

// What the Java side throws: the Java exception class ("java.lang.ClassNotFoundException")
// and its message. what() gives both, as the phone's log shows them.
class JavaException : public std::runtime_error {
 public:
  JavaException(std::string javaClass, std::string message);
  const std::string& javaClass() const { return javaClass_; }
  const std::string& message() const { return message_; }

 private:
  std::string javaClass_;
  std::string message_;
};

// How a call reached the Java side, as the call log records it.
enum class JavaCallKind { FindClass, NewObject, CallStatic, Call, GetStatic };
const char* JavaCallKindName(JavaCallKind kind);

struct JavaCall {
  JavaCallKind kind = JavaCallKind::Call;
  std::string className;
  std::string member;  // method or field; "<init>" for a constructor, "" for a class look-up
  JavaArgs args;
  uint64_t instanceId = 0;  // the object called, or the one made
  std::string error;        // what the call threw; empty when it succeeded
  int64_t frame = 0;        // the world's frame count at the call
  bool failed() const { return !error.empty(); }
};

namespace detail {
template <class T>
struct JavaResult;
template <>
struct JavaResult<void> {
  static constexpr JavaType type = JavaType::Void;
  static void From(const JavaValue&) {}
};
template <>
struct JavaResult<bool> {
  static constexpr JavaType type = JavaType::Boolean;
  static bool From(const JavaValue& v) { return v.AsBool(); }
};
template <>
struct JavaResult<int32_t> {
  static constexpr JavaType type = JavaType::Int;
  static int32_t From(const JavaValue& v) { return v.AsInt(); }
};
template <>
struct JavaResult<int64_t> {
  static constexpr JavaType type = JavaType::Long;
  static int64_t From(const JavaValue& v) { return v.AsLong(); }
};
template <>
struct JavaResult<float> {
  static constexpr JavaType type = JavaType::Float;
  static float From(const JavaValue& v) { return v.AsFloat(); }
};
template <>
struct JavaResult<double> {
  static constexpr JavaType type = JavaType::Double;
  static double From(const JavaValue& v) { return v.AsDouble(); }
};
template <>
struct JavaResult<std::string> {
  static constexpr JavaType type = JavaType::String;
  static std::string From(const JavaValue& v) { return v.AsString(); }
};
template <>
struct JavaResult<AndroidJavaObject> {
  static constexpr JavaType type = JavaType::Object;
  static AndroidJavaObject From(const JavaValue& v);
};

// The bridge's entry points; they resolve the current world's host.
JavaRef NewObject(const std::string& className, JavaArgs args);
void FindClass(const std::string& className);
JavaValue Invoke(JavaCallKind kind, const std::string& className, const JavaRef& self, std::string_view member,
                 JavaArgs args, JavaType wanted);
}  // namespace detail

// A handle of a Java object (a null handle when default-made).
class AndroidJavaObject {
 public:
  AndroidJavaObject() = default;
  explicit AndroidJavaObject(JavaRef ref) : ref_(std::move(ref)) {}
  // Makes a new object of the class with the constructor that takes these arguments.
  template <class... A>
  explicit AndroidJavaObject(const std::string& className, A&&... args)
      : ref_(detail::NewObject(className, JavaArgs{JavaValue(std::forward<A>(args))...})) {}

  bool isNull() const { return !ref_; }
  explicit operator bool() const { return static_cast<bool>(ref_); }
  const JavaRef& ref() const { return ref_; }
  // The object's class name; "" for a null handle.
  std::string className() const { return ref_ ? ref_->className() : std::string(); }

  template <class T = void, class... A>
  T Call(std::string_view method, A&&... args) const {
    return detail::JavaResult<T>::From(detail::Invoke(JavaCallKind::Call, className(), ref_, method,
                                                      JavaArgs{JavaValue(std::forward<A>(args))...},
                                                      detail::JavaResult<T>::type));
  }
  template <class T = void, class... A>
  T CallStatic(std::string_view method, A&&... args) const {
    return detail::JavaResult<T>::From(detail::Invoke(JavaCallKind::CallStatic, className(), nullptr, method,
                                                      JavaArgs{JavaValue(std::forward<A>(args))...},
                                                      detail::JavaResult<T>::type));
  }
  template <class T>
  T GetStatic(std::string_view field) const {
    return detail::JavaResult<T>::From(
        detail::Invoke(JavaCallKind::GetStatic, className(), nullptr, field, {}, detail::JavaResult<T>::type));
  }

 private:
  JavaRef ref_;
};

// A handle of a Java class: its static methods and fields. Making one for a class the phone
// does not have throws java.lang.ClassNotFoundException.
class AndroidJavaClass {
 public:
  explicit AndroidJavaClass(std::string className) : className_(std::move(className)) { detail::FindClass(className_); }
  const std::string& className() const { return className_; }

  template <class T = void, class... A>
  T CallStatic(std::string_view method, A&&... args) const {
    return detail::JavaResult<T>::From(detail::Invoke(JavaCallKind::CallStatic, className_, nullptr, method,
                                                      JavaArgs{JavaValue(std::forward<A>(args))...},
                                                      detail::JavaResult<T>::type));
  }
  template <class T>
  T GetStatic(std::string_view field) const {
    return detail::JavaResult<T>::From(
        detail::Invoke(JavaCallKind::GetStatic, className_, nullptr, field, {}, detail::JavaResult<T>::type));
  }

 private:
  std::string className_;
};

inline AndroidJavaObject detail::JavaResult<AndroidJavaObject>::From(const JavaValue& v) {
  return AndroidJavaObject(v.AsObject());
}

}  // namespace host
