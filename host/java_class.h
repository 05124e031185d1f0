#pragma once
// A simulated Java class: its name, the classes it counts as, and the constructors, methods
// and static fields the game may reach, each with a signature checked like JNI checks it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/java.h"

namespace host {

// One declared parameter; an object parameter may name the class its argument must be.
struct JavaParam {
  JavaType type = JavaType::String;
  std::string objectClass;
};
inline JavaParam JString() { return {JavaType::String, {}}; }
inline JavaParam JBool() { return {JavaType::Boolean, {}}; }
inline JavaParam JInt() { return {JavaType::Int, {}}; }
inline JavaParam JLong() { return {JavaType::Long, {}}; }
inline JavaParam JObject(std::string className = {}) { return {JavaType::Object, std::move(className)}; }

constexpr const char* kActivityClass = "android.app.Activity";

// What a body receives: the arguments (already checked against the parameters) and, for
// instance methods, the object called.
struct JavaInvocation {
  const JavaArgs& args;
  const JavaRef& self;
};
using JavaBody = std::function<JavaValue(const JavaInvocation&)>;

class JavaClass {
 public:
  struct Member {
    std::string name;  // "<init>" for constructors
    bool isStatic = false;
    JavaType result = JavaType::Void;
    std::vector<JavaParam> params;
    JavaBody body;
  };
  struct Field {
    std::string name;
    JavaType type = JavaType::Object;
    std::function<JavaValue()> get;
  };

  // `supers`: further class names an object of this class counts as (its superclasses
  // and interfaces), for object parameters.
  explicit JavaClass(std::string name, std::vector<std::string> supers = {});
  virtual ~JavaClass() = default;
  JavaClass(const JavaClass&) = delete;
  JavaClass& operator=(const JavaClass&) = delete;

  const std::string& name() const { return name_; }
  bool IsA(std::string_view className) const;

  const std::vector<Member>& members() const { return members_; }
  const Field* FindField(std::string_view name) const;

 protected:
  void DefineConstructor(std::vector<JavaParam> params, JavaBody body = {});
  void DefineStatic(std::string name, JavaType result, std::vector<JavaParam> params, JavaBody body);
  void DefineMethod(std::string name, JavaType result, std::vector<JavaParam> params, JavaBody body);
  void DefineStaticField(std::string name, JavaType type, std::function<JavaValue()> get);

 private:
  std::string name_;
  std::vector<std::string> supers_;
  std::vector<Member> members_;
  std::vector<Field> fields_;
};

}  // namespace host
