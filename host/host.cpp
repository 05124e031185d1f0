/*
 * Stands in for the Android phone around the game: it copies a profile into the world's facts and
 * answers calls to Java from simulated classes. NewObject and Invoke both go through Dispatch,
 * which finds the class, picks a member by its arguments, logs the call and runs the body.
 * Messages the other way are queued for the main thread and logged on delivery. The class map and
 * armed failures have no lock and belong to the main thread, while a mutex guards both logs.
 * Callbacks that may outlive the host reach it through the shared cell alive_, which the
 * destructor sets to null.
 */
#include "host/host.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>

#include "engine/core/dispatcher.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "host/sim_mediation.h"
#include "host/simulations.h"

namespace host {
namespace {

// Object ids are unique in the process, so handles of an earlier world never pass for
// objects of a later one.
uint64_t NextObjectId() {
  // The first id is 1, which leaves 0 free to mean "no object" in the call log.
  static std::atomic<uint64_t> next{0};
  return ++next;
}

// Turns a dotted name into the JNI form used in error texts: "java.lang.String" becomes
// "Ljava/lang/String;".
std::string JniClassName(std::string_view className) {
  std::string s(className);
  std::replace(s.begin(), s.end(), '.', '/');
  return "L" + s + ";";
}

// Describes the arguments as passed, for the text of a failed lookup. An object shows its own
// class, and a null shows as a plain object because it carries no type.
std::string SignatureOf(const JavaArgs& args, JavaType result) {
  std::string s = "(";
  for (const auto& a : args) {
    if (a.isObject()) s += JavaDescriptor(JavaType::Object, a.AsObject()->className());
    else if (a.isNull()) s += JavaDescriptor(JavaType::Object);
    else s += JavaDescriptor(a.type());
  }
  return s + ")" + JavaDescriptor(result);
}

}  // namespace

// ---- messages from the Java side ------------------------------------------------------------

void SendToGame(std::string objectName, std::string method, std::string text) {
  engine::MainThread::Post([objectName = std::move(objectName), method = std::move(method), text = std::move(text)] {
    // The world is looked up at delivery, not when the message is sent, so a message goes to
    // whichever world is current by then and is dropped when there is none.
    engine::World* world = engine::World::Current();
    if (!world) return;
    bool received = world->SendMessage(objectName, method, text);
    // FindService is used rather than Host::Of, which would make a host just to log the message.
    // The entry is added after SendMessage returns, as `received` is its result.
    if (Host* h = world->FindService<Host>())
      h->RecordMessage({objectName, method, text, received, world->time().frameCount});
  });
}

bool Permission::HasUserAuthorizedPermission(std::string_view permission) {
  engine::World* world = engine::World::Current();
  // Without a running world the answer is "not granted", unlike Host::Current, which throws.
  return world && Host::Of(*world).HasUserAuthorizedPermission(permission);
}

// ---- the host -------------------------------------------------------------------------------

Host::Host(engine::World& world) : world_(world), alive_(std::make_shared<Host*>(this)) {
  // The system's address opener shows the page to the person holding the phone.
  world.facts().openURL = [alive = alive_](const std::string& url) {
    // As on a phone, an empty address opens nothing: no blank page stands in the player's way.
    if (url.empty()) {
      engine::LogInfo("The phone's address opener was given no address: nothing is opened");
      return;
    }
    // The world keeps this callback, which may be called after the host is gone. It therefore
    // holds the shared cell, which reads null from then on, and not the host itself.
    if (Host* h = *alive)
      if (Person* p = h->person()) p->ShowWeb(url);
  };
  RegisterClass(std::make_shared<GamePlayerSim>(*this));
  RegisterClass(std::make_shared<ActivitySim>(*this));
  RegisterClass(std::make_shared<ApplicationSim>(*this));
  // These six are held both by a member and by the class map. Removing or replacing a class by
  // name changes what the bridge finds, while accessors such as appUtils() go on returning the
  // object made here.
  appUtils_ = std::make_shared<AppUtilsSim>(*this);
  tapTap_ = std::make_shared<TapTapLoginSim>(*this);
  payment_ = std::make_shared<QuorvanIAPSim>(*this);
  advert_ = std::make_shared<AdAndroidSim>(*this);
  analytics_ = std::make_shared<AnalyticsSim>(*this);
  crashReports_ = std::make_shared<CrashReportSim>();
  RegisterClass(appUtils_);
  RegisterClass(tapTap_);
  RegisterClass(payment_);
  RegisterClass(advert_);
  RegisterClass(analytics_);
  RegisterClass(crashReports_);
  mediation_ = std::make_unique<MediationSdk>(*this);
  activity_ = std::make_shared<JavaInstance>(kGameActivityClass, NextObjectId());
  application_ = std::make_shared<JavaInstance>(kApplicationClass, NextObjectId());
}

Host::~Host() {
  *alive_ = nullptr;
  mediation_.reset();  // its thread ends before the rest of the phone goes
  // The process's own time zone comes back with the phone gone.
  if (savedTimeZone_) {
    // The outer optional says a profile changed TZ; the inner one is empty when TZ had not been
    // set before. In that case the variable is removed, since an empty TZ is not the same as an
    // unset one.
    if (*savedTimeZone_) setenv("TZ", savedTimeZone_->value().c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
}

// Installing again on a world that has a host keeps that host, with its logs and classes, and only
// replaces the profile.
Host& Host::Install(engine::World& world, HostProfile profile) {
  Host& h = Of(world);
  h.SetProfile(std::move(profile));
  return h;
}

Host& Host::Of(engine::World& world) { return world.Service<Host>(); }

Host& Host::Current() {
  engine::World* world = engine::World::Current();
  if (!world) throw JavaException("java.lang.IllegalStateException", "no player is running");
  return Of(*world);
}

void Host::SetProfile(HostProfile profile) {
  profile_ = std::move(profile);
  ApplyFacts();
}

// The change is made on the stored profile in place, and all facts are then applied again,
// whichever fields it touched.
void Host::UpdateProfile(const std::function<void(HostProfile&)>& change) {
  change(profile_);
  ApplyFacts();
}

void Host::ApplyFacts() {
  // Overwrites these facts from the profile each time, so a value set directly on the world lasts
  // until the next profile change.
  auto& f = world_.facts();
  f.platform = engine::RuntimePlatform::Android;
  f.isEditor = false;
  f.systemLanguage = profile_.systemLanguage;
  f.reachability = profile_.network;
  f.screenWidth = profile_.screenWidth;
  f.screenHeight = profile_.screenHeight;
  f.screenDpi = profile_.screenDpi;
  f.deviceModel = profile_.deviceModel;
  f.deviceUniqueIdentifier = profile_.androidId;
  f.version = profile_.versionName;
  f.identifier = profile_.packageName;
  f.clockOffsetSeconds = profile_.clockOffsetSeconds;
  objectStorage_->SetFolder(profile_.objectStorageFolder);
  ApplyTimeZone();
}

void Host::ApplyTimeZone() {
  // An empty zone changes nothing: the zone in force stays, be it the process's own or one from an
  // earlier profile.
  if (profile_.timeZone.empty()) return;
  // Saved once, before the first change. Saving again on a second profile would record the phone's
  // zone as the process's own.
  if (!savedTimeZone_) {
    const char* tz = std::getenv("TZ");
    // Both arms have the type optional<string>, so the outer optional is filled even when TZ is
    // unset. That is how the destructor tells "was unset" from "never changed".
    savedTimeZone_ = tz ? std::optional<std::string>(tz) : std::nullopt;
  }
  // Local time through the C library follows the phone from here on.
  setenv("TZ", profile_.timeZone.c_str(), 1);
  // Makes the C library read the changed TZ again; the destructor does the same after restoring
  // it.
  tzset();
}

// ---- classes --------------------------------------------------------------------------------

AdAndroidSim& Host::AddAdvertClass(const std::string& className) {
  auto sim = std::make_shared<AdAndroidSim>(*this, className);
  // Taken before the pointer is moved into the map. The map is then the owner, so the reference
  // holds only while this class stays registered under its name.
  AdAndroidSim& ref = *sim;
  RegisterClass(std::move(sim));
  return ref;
}

void Host::RegisterClass(std::shared_ptr<JavaClass> cls) {
  if (!cls) return;
  std::string name = cls->name();
  classes_[name] = std::move(cls);
}

void Host::RemoveClass(std::string_view className) {
  // The map compares with std::less<>, so find takes the string_view without building a string;
  // the erase then goes by iterator.
  auto it = classes_.find(className);
  if (it != classes_.end()) classes_.erase(it);
}

// The pointer is not owning and can end with RemoveClass or a replacement, which is why Dispatch
// takes a shared_ptr from the map instead.
JavaClass* Host::FindClass(std::string_view className) const {
  auto it = classes_.find(className);
  return it == classes_.end() ? nullptr : it->second.get();
}

bool Host::IsInstanceOf(const JavaRef& object, std::string_view className) const {
  if (!object) return false;
  JavaClass* cls = FindClass(object->className());
  // A registered class decides through IsA. For an unregistered one no ancestry is known, so it
  // matches just its own name or an empty name, which stands for any object.
  return cls ? cls->IsA(className) : className.empty() || className == object->className();
}

// ---- the bridge -----------------------------------------------------------------------------

void Host::RequireClass(const std::string& className) {
  // A class that is found leaves no log entry; a missing one is logged with its error before the
  // throw.
  if (FindClass(className)) return;
  std::string error = "java.lang.ClassNotFoundException: " + className;
  Record({JavaCallKind::FindClass, className, "", {}, 0, error, world_.time().frameCount});
  throw JavaException("java.lang.ClassNotFoundException", className);
}

JavaRef Host::NewObject(const std::string& className, JavaArgs args) {
  JavaRef made;
  // The constructor's object comes back through `made`, since a body can return only a JavaValue.
  Dispatch(JavaCallKind::NewObject, className, nullptr, "<init>", std::move(args), JavaType::Void, &made);
  return made;
}

JavaValue Host::Invoke(JavaCallKind kind, const std::string& className, const JavaRef& self, std::string_view member,
                       JavaArgs args, JavaType wanted) {
  return Dispatch(kind, className, self, member, std::move(args), wanted, nullptr);
}

JavaValue Host::Dispatch(JavaCallKind kind, const std::string& className, const JavaRef& self, std::string_view member,
                         JavaArgs args, JavaType wanted, JavaRef* made) {
  // The arguments are copied into the log entry because matching and the body still need them.
  JavaCall call{kind, className, std::string(member), args, self ? self->id() : 0, "", world_.time().frameCount};
  // Logs the call with its error and throws. The return type exists only so that the checks below
  // can say `return fail(...)`; moving `call` away is harmless because nothing runs after the
  // throw.
  auto fail = [&](const std::string& javaClass, const std::string& message) -> JavaValue {
    call.error = javaClass + ": " + message;
    Record(std::move(call));
    throw JavaException(javaClass, message);
  };

  // Checked before the class map and the armed failures are touched, as neither has a lock. The
  // refusal can still be logged from another thread because Record takes the log mutex.
  if (!engine::MainThread::IsMainThread())
    return fail("java.lang.IllegalStateException", "the bridge was called off the main thread");
  if (kind == JavaCallKind::Call && !self)
    return fail("java.lang.NullPointerException",
                "Attempt to invoke method '" + std::string(member) + "' on a null object reference");
  // Held for the call, so a body that replaces its own class does not pull it away.
  auto entry = classes_.find(className);
  if (entry == classes_.end()) return fail("java.lang.ClassNotFoundException", className);
  std::shared_ptr<JavaClass> cls = entry->second;

  if (kind == JavaCallKind::GetStatic) {
    const JavaClass::Field* field = cls->FindField(member);
    // The type has to be exactly the one asked for; a field of the right name but another type is
    // reported as missing, as in JNI.
    if (!field || field->type != wanted)
      return fail("java.lang.NoSuchFieldError", "no static field with name='" + std::string(member) + "' signature='" +
                                                    JavaDescriptor(wanted) + "' in class " + JniClassName(className));
    // Field reads end here, so FailNextCall has no effect on them. A field without a getter gives
    // an empty value. The read is logged after the getter has run.
    JavaValue v = field->get ? field->get() : JavaValue();
    Record(std::move(call));
    return v;
  }

  // Constructors are looked up as non-static members named "<init>", so false is right for them as
  // well.
  const bool wantStatic = kind == JavaCallKind::CallStatic;
  const JavaClass::Member* found = nullptr;
  // The first fitting member wins, so the order of overloads counts. With one overload taking a
  // String and a later one taking an object, a single null argument fits both and picks the String
  // one.
  for (const auto& m : cls->members()) {
    if (m.name != member || m.isStatic != wantStatic) continue;
    // A caller that wants Void accepts any result type; otherwise the type must be equal.
    // Constructors skip the test.
    if (kind != JavaCallKind::NewObject && wanted != JavaType::Void && m.result != wanted) continue;
    if (m.params.size() != args.size()) continue;
    bool match = true;
    for (size_t i = 0; i < args.size() && match; ++i) {
      const JavaParam& p = m.params[i];
      const JavaValue& a = args[i];
      // Null fits a String or an object parameter but no other type. An object must also be an
      // instance of the parameter's class, and the remaining types must be equal, with no widening
      // between them.
      if (p.type == JavaType::String) match = a.isNull() || a.isString();
      else if (p.type == JavaType::Object)
        match = a.isNull() || (a.isObject() && IsInstanceOf(a.AsObject(), p.objectClass));
      else match = !a.isNull() && a.type() == p.type;
    }
    if (match) {
      found = &m;
      break;
    }
  }
  if (!found) {
    std::string what = kind == JavaCallKind::NewObject ? "constructor" : wantStatic ? "static method" : "method";
    return fail("java.lang.NoSuchMethodError",
                "no " + what + " with name='" + std::string(member) + "' signature='" +
                    SignatureOf(args, kind == JavaCallKind::NewObject ? JavaType::Void : wanted) + "' in class " +
                    JniClassName(className));
  }

  // Looked at only after a member was found, so a call with a wrong name or arguments gets its own
  // error and leaves the failure armed. Each failure is used once: two armed for one member hit
  // its next two calls, in the order they were added.
  for (auto it = failures_.begin(); it != failures_.end(); ++it) {
    if (it->className == className && it->member == member) {
      // Copied because the erase destroys the entry whose texts are thrown.
      Failure f = *it;
      failures_.erase(it);
      return fail(f.javaClass, f.message);
    }
  }

  JavaRef target = self;
  if (kind == JavaCallKind::NewObject) {
    // The object exists before its constructor body runs, so the body can use it as its target and
    // the log entry carries its id.
    target = std::make_shared<JavaInstance>(className, NextObjectId());
    call.instanceId = target->id();
    if (made) *made = target;
  }
  // The call is logged before its body runs, so calls it makes follow it in the log.
  size_t index;
  {
    // The lock ends with this block, before the body runs. A body may call the bridge again, and
    // taking this non-recursive mutex twice on one thread would be undefined.
    std::lock_guard<std::mutex> lock(logMutex_);
    calls_.push_back(call);
    index = calls_.size() - 1;
  }
  try {
    // A member registered without a body is a valid call that returns an empty value.
    return found->body ? found->body(JavaInvocation{args, target}) : JavaValue();
  } catch (const JavaException& e) {
    std::lock_guard<std::mutex> lock(logMutex_);
    calls_[index].error = e.what();
    // A constructor that threw must not hand out its half-made object, so the reference given out
    // above is taken back.
    if (made) made->reset();
    throw;
  }
}

// Names are not checked here. A failure for a class or member that is not called simply stays in
// the list.
void Host::FailNextCall(std::string className, std::string member, std::string javaClass, std::string message) {
  failures_.push_back({std::move(className), std::move(member), std::move(javaClass), std::move(message)});
}

// ---- logs -----------------------------------------------------------------------------------

void Host::Record(JavaCall call) {
  std::lock_guard<std::mutex> lock(logMutex_);
  calls_.push_back(std::move(call));
}

// Returns a copy taken under the lock, so the caller can walk it while further calls are logged.
std::vector<JavaCall> Host::Calls() const {
  std::lock_guard<std::mutex> lock(logMutex_);
  return calls_;
}

std::vector<JavaCall> Host::CallsTo(std::string_view className, std::string_view member) const {
  std::lock_guard<std::mutex> lock(logMutex_);
  std::vector<JavaCall> out;
  for (const auto& c : calls_)
    if (c.className == className && c.member == member) out.push_back(c);
  return out;
}

// Empties the call log alone; delivered messages and armed failures stay.
void Host::ClearCalls() {
  std::lock_guard<std::mutex> lock(logMutex_);
  calls_.clear();
}

std::vector<DeliveredMessage> Host::Messages() const {
  std::lock_guard<std::mutex> lock(logMutex_);
  return messages_;
}

// An empty `method`, the default, matches all messages to the object.
std::vector<DeliveredMessage> Host::MessagesTo(std::string_view objectName, std::string_view method) const {
  std::lock_guard<std::mutex> lock(logMutex_);
  std::vector<DeliveredMessage> out;
  for (const auto& m : messages_)
    if (m.objectName == objectName && (method.empty() || m.method == method)) out.push_back(m);
  return out;
}

void Host::RecordMessage(DeliveredMessage message) {
  std::lock_guard<std::mutex> lock(logMutex_);
  messages_.push_back(std::move(message));
}

// ---- device state ---------------------------------------------------------------------------

void Host::ApplyPermissionOutcomes(const std::vector<std::pair<std::string, PermissionOutcome>>& outcomes) {
  // A plain denial falls through both branches and changes nothing, so the permission can be asked
  // for again. A grant also lifts an earlier refusal for good.
  for (const auto& [name, outcome] : outcomes) {
    if (outcome == PermissionOutcome::Granted) {
      if (!profile_.IsGranted(name)) profile_.grantedPermissions.push_back(name);
      refusedForGood_.erase(name);
    } else if (outcome == PermissionOutcome::DeniedAndDontAskAgain) {
      refusedForGood_.insert(name);
    }
  }
}

bool Host::IsRefusedForGood(std::string_view permission) const {
  return refusedForGood_.find(permission) != refusedForGood_.end();
}

void Host::RunWhileAlive(const std::weak_ptr<Host*>& token, std::function<void(Host&)> fn) {
  if (!fn) return;
  auto run = [token, fn = std::move(fn)] {
    // Tested when `run` executes, not when it is queued, since the host may go in between. Both
    // tests are needed: the address opener also holds the cell, so lock() can succeed after the
    // host is gone, and the null inside then stops the call.
    if (auto p = token.lock(); p && *p) fn(**p);
  };
  // On the main thread `fn` has finished before this returns, so a caller there must be ready for
  // its effects at once.
  if (engine::MainThread::IsMainThread()) run();
  else engine::MainThread::Post(std::move(run));
}

}  // namespace host
