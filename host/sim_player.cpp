/*
 * Defines the Java classes through which the game reaches its player, activity and application,
 * with answers taken from the host. The lambdas hold the host by reference, so it must outlive
 * these classes.
 */
#include "engine/core/log.h"
#include "host/host.h"
#include "host/simulations.h"

namespace host {

GamePlayerSim::GamePlayerSim(Host& host) : JavaClass(kGamePlayerClass) {
  // Supplied by a lambda, so the activity is read from the host when asked for and need not exist
  // at construction.
  DefineStaticField("currentActivity", JavaType::Object, [&host] { return JavaValue(host.currentActivity()); });
  // The Java side's own way of reaching a scene object.
  DefineStatic("SendToGame", JavaType::Void, {JString(), JString(), JString()}, [](const JavaInvocation& c) {
    SendToGame(c.args[0].AsString(), c.args[1].AsString(), c.args[2].AsString());
    return JavaValue();
  });
}

// The base names are listed because Android code may treat an activity as a Context.
ActivitySim::ActivitySim(Host& host)
    : JavaClass(kGameActivityClass, {kActivityClass, "android.content.ContextWrapper", "android.content.Context"}) {
  DefineMethod("getPackageName", JavaType::String, {},
               [&host](const JavaInvocation&) { return JavaValue(host.profile().packageName); });
  DefineMethod("getApplicationContext", JavaType::Object, {},
               [&host](const JavaInvocation&) { return JavaValue(host.application()); });
}

ApplicationSim::ApplicationSim(Host& host)
    : JavaClass(kApplicationClass, {"android.content.ContextWrapper", "android.content.Context"}) {
  // Reads the same profile field as the activity, so both report one package name.
  DefineMethod("getPackageName", JavaType::String, {},
               [&host](const JavaInvocation&) { return JavaValue(host.profile().packageName); });
}

}  // namespace host
