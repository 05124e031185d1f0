// The bridge: class and object handles, typed calls, the current activity, and the
// failures a caller catches.
#include <functional>
#include <thread>

#include "tests/host/probe.h"

namespace {

using host::AndroidJavaClass;
using host::AndroidJavaObject;
using host::JavaException;

constexpr const char* kUtils = "com.quorvan.sdk.AppUtils";

class BridgeTest : public HostTest {
 protected:
  // Reads the static field anew and returns a new handle at each use. Handles from two uses still
  // point at one object, which the typed-call test checks by comparing ids.
  AndroidJavaObject Activity() {
    return AndroidJavaClass("com.quorvan.engine.GamePlayer").GetStatic<AndroidJavaObject>("currentActivity");
  }
};

TEST_F(BridgeTest, FailuresReachTheCallerAsJavaExceptionsAndAreLogged) {
  auto& h = Install();
  // One failing call and what it must leave behind: the Java class of the exception, and a piece
  // of text that has to occur in its message.
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* javaClass;
    const char* fragment;  // of the message
  };
  // Both objects are made before the loop because making an object is itself logged, as "<init>";
  // made inside a case's call, it would break the count of one log entry per case.
  auto activity = Activity();
  AndroidJavaObject utils(kUtils);
  // An installed phone has this class, so it must be removed before the third case can see its
  // handle fail.
  h.RemoveClass(host::AdAndroidSim::kDefaultName);
  // Methods are matched on name, argument types and wanted result together. A string passed to
  // appVer is looked up as (Ljava/lang/String;)Ljava/lang/String; and not found, and versionCode
  // exists for an int result but not for a string one.
  const Case cases[] = {
      {"class handle of a class the phone lacks", [] { AndroidJavaClass c("com.quorvan.missing.Nope"); },
       "java.lang.ClassNotFoundException", "com.quorvan.missing.Nope"},
      {"new object of a class the phone lacks", [] { AndroidJavaObject o("com.quorvan.missing.Nope"); },
       "java.lang.ClassNotFoundException", "com.quorvan.missing.Nope"},
      {"a removed simulation", [] { AndroidJavaClass c(host::AdAndroidSim::kDefaultName); },
       "java.lang.ClassNotFoundException", "AdAndroid"},
      {"a method the class lacks", [&] { utils.Call("noSuchMethod"); }, "java.lang.NoSuchMethodError",
       "name='noSuchMethod'"},
      {"a text where the activity belongs", [&] { utils.Call<std::string>("appVer", "x"); },
       "java.lang.NoSuchMethodError", "(Ljava/lang/String;)Ljava/lang/String;"},
      {"the application where the activity belongs", [&] { utils.Call<std::string>("appVer", h.application()); },
       "java.lang.NoSuchMethodError", "appVer"},
      {"a missing argument", [&] { utils.Call<std::string>("appVer"); }, "java.lang.NoSuchMethodError", "appVer"},
      {"a result of the wrong type", [&] { utils.Call<std::string>("versionCode", activity); },
       "java.lang.NoSuchMethodError", "versionCode"},
      {"an instance method called as static", [&] { AndroidJavaClass(kUtils).CallStatic<std::string>("GetUUID"); },
       "java.lang.NoSuchMethodError", "no static method"},
      {"a static field the class lacks",
       [] { AndroidJavaClass("com.quorvan.engine.GamePlayer").GetStatic<AndroidJavaObject>("nothing"); },
       "java.lang.NoSuchFieldError", "nothing"},
      {"a call on a null object", [] { AndroidJavaObject().Call<std::string>("GetUUID"); },
       "java.lang.NullPointerException", "GetUUID"},
      {"a simulated class's own exception",
       [] { AndroidJavaClass("com.quorvan.taptap.TapTapLogin").CallStatic("TapTapInit", ""); },
       "java.lang.IllegalArgumentException", "clientId"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken afresh for each case, as the log keeps growing over the loop. The count also requires
    // that a class handle which succeeds, as in the static cases, adds no entry of its own.
    size_t before = h.Calls().size();
    try {
      c.call();
      // Records the failure without leaving the loop, so the log checks below and the remaining
      // cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const JavaException& e) {
      EXPECT_EQ(e.javaClass(), c.javaClass);
      EXPECT_NE(e.message().find(c.fragment), std::string::npos) << e.message();
      EXPECT_EQ(std::string(e.what()), e.javaClass() + ": " + e.message());
    }
    auto calls = h.Calls();
    ASSERT_EQ(calls.size(), before + 1) << "the failed call is logged once";
    EXPECT_NE(calls.back().error.find(c.javaClass), std::string::npos);
  }
}

TEST_F(BridgeTest, TheActivityAndOneUtilityObjectAnswerTypedCallsAndTheLogKeepsTheirArguments) {
  host::HostProfile p;
  p.packageName = "com.quorvan.changed";
  p.versionCode = 37;
  auto& h = Install(p);
  auto activity = Activity();
  ASSERT_FALSE(activity.isNull());
  EXPECT_EQ(activity.className(), host::kGameActivityClass);
  EXPECT_EQ(activity.Call<std::string>("getPackageName"), "com.quorvan.changed");
  // Activity() builds a second handle here; equal ids show that both refer to the same Java
  // object.
  EXPECT_EQ(Activity().ref()->id(), activity.ref()->id()) << "the activity is bound once";

  AndroidJavaObject utils(kUtils);
  EXPECT_EQ(utils.Call<int>("versionCode", activity), 37);
  EXPECT_EQ(utils.Call<std::string>("packageName", activity), "com.quorvan.changed");
  // Asking for no result matches a method that returns one, unlike asking for a result of the
  // wrong type, which throws NoSuchMethodError.
  EXPECT_NO_THROW(utils.Call("isAppInstalled", "com.taptap")) << "a caller may drop a result";
  auto app = AndroidJavaClass(kUtils).CallStatic<AndroidJavaObject>("getCurApplication");
  EXPECT_EQ(app.Call<std::string>("getPackageName"), "com.quorvan.changed");

  // The constructor is logged under the name "<init>", and its instance id is what ties the later
  // calls to this object.
  auto made = h.CallsTo(kUtils, "<init>");
  ASSERT_EQ(made.size(), 1u);
  auto code = h.CallsTo(kUtils, "versionCode");
  ASSERT_EQ(code.size(), 1u);
  EXPECT_EQ(code[0].kind, host::JavaCallKind::Call);
  EXPECT_EQ(code[0].instanceId, made[0].instanceId) << "calls name the object they were made on";
  ASSERT_EQ(code[0].args.size(), 1u);
  EXPECT_EQ(code[0].args[0], host::JavaValue(activity));
  EXPECT_FALSE(code[0].failed());
  auto installed = h.CallsTo(kUtils, "isAppInstalled");
  ASSERT_EQ(installed.size(), 1u);
  // ToString puts a string argument in quotes, hence the escaped quotes in the expected text.
  EXPECT_EQ(installed[0].args[0].ToString(), "\"com.taptap\"");
}

TEST_F(BridgeTest, ScriptedFailuresHitOnlyTheNextCallAndOffThreadCallsAreRefused) {
  auto& h = Install();
  AndroidJavaObject utils(kUtils);
  // The scripted failure is used up by one call: the first getAndroidID throws, and the same call
  // repeated below returns the profile's id.
  h.FailNextCall(kUtils, "getAndroidID", "java.lang.SecurityException", "denied");
  try {
    utils.Call<std::string>("getAndroidID");
    ADD_FAILURE() << "no exception";
  } catch (const JavaException& e) {
    EXPECT_EQ(e.javaClass(), "java.lang.SecurityException");
  }
  EXPECT_EQ(utils.Call<std::string>("getAndroidID"), h.profile().androidId);

  // Written by the worker and read only after join, so it needs no lock. The worker must catch the
  // exception itself, since one that leaves a thread's function ends the process.
  std::string offThread;
  std::thread([&] {
    try {
      utils.Call<std::string>("GetUUID");
    } catch (const JavaException& e) {
      offThread = e.javaClass();
    }
  }).join();
  EXPECT_EQ(offThread, "java.lang.IllegalStateException");
}

TEST_F(BridgeTest, HandlesKeptAcrossARestartAnswerFromTheNewWorldsPhone) {
  Install();
  AndroidJavaObject utils(kUtils);
  auto activity = Activity();
  // utils and activity were made in the world that ends here. Both are used again after the second
  // Install, and "9.9.9" can only come from the new profile.
  Restart();
  host::HostProfile p;
  p.versionName = "9.9.9";
  Install(p);
  EXPECT_EQ(utils.Call<std::string>("appVer", activity), "9.9.9");
}

}  // namespace
