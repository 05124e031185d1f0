// The bridge to the Android utility class: answers from the phone's profile (and from a
// changed one), the fixed answers off Android, a missing class or failing call falling
// back to them, and the toolbox reaching the phone through it.
#include "foundation/android_java_class_mgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "foundation/platform.h"
#include "foundation/tools.h"
#include "host/host.h"
#include "host/simulations.h"
#include "platform/qsdk.h"
#include "tests/support/temp_world.h"

namespace {

using Q_SDK::Tools;

// Each test starts and ends with the static state of the bridge and the toolbox cleared, so that
// nothing remembered from one test's phone can answer in the next.
class AndroidJavaClassMgrTest : public ::testing::Test, public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    AndroidJavaClassMgr::ResetStatics();
    Tools::ResetCaches();
    Q_SDK::QSDKSetting::Create(true);  // no channel setting in this world
  }
  void TearDown() override {
    AndroidJavaClassMgr::ResetStatics();
    Tools::ResetCaches();
    QSDK::ResetStatics();
  }
  static AndroidJavaClassMgr& Bridge() { return AndroidJavaClassMgr::Instance(); }
  // Installs a simulated phone in the test's world, with the default profile unless change edits
  // it first. A test that doesn't call this stays off Android, which the fixed-answer test below
  // depends on.
  host::Host& Phone(const std::function<void(host::HostProfile&)>& change = nullptr) {
    host::HostProfile p;
    if (change) change(p);
    return host::Host::Install(world(), p);
  }
};

// One question to the bridge with its answer turned into text, so that strings and booleans fit
// one table. The label finds the answer expected on a phone; offAndroid is the answer expected
// without one.
struct Query {
  const char* label;
  std::function<std::string()> ask;
  std::string offAndroid;
};

std::vector<Query> Queries() {
  // Nothing is asked while the table is built: each lambda asks when it is run. Capturing b by
  // reference binds the bridge itself and not this local name, so the lambdas stay usable after
  // the function returns.
  auto& b = AndroidJavaClassMgr::Instance();
  // Captured by copy below, since this local is gone by the time the questions are asked.
  auto yesNo = [](bool v) { return std::string(v ? "true" : "false"); };
  return {
      {"GetPackageName", [&b] { return b.GetPackageName(); }, ""},
      {"GetPackageName2", [&b] { return b.GetPackageName2(); }, ""},
      {"GetAppVer", [&b] { return b.GetAppVer(); }, ""},
      {"GetAppVersionCode", [&b] { return b.GetAppVersionCode(); }, ""},
      {"GetUUID", [&b] { return b.GetUUID(); }, ""},
      {"GetPermisions", [&b] { return b.GetPermisions(); }, ""},
      {"GetAPKPath", [&b] { return b.GetAPKPath(); }, ""},
      {"GetFreeSpace", [&b] { return b.GetFreeSpace(); }, "100"},
      {"GetAndroidID", [&b] { return b.GetAndroidID(); }, ""},
      {"IsMessageNotificationServiceOpen", [&b, yesNo] { return yesNo(b.IsMessageNotificationServiceOpen()); }, "true"},
      {"isAppInstalled", [&b, yesNo] { return yesNo(b.isAppInstalled("com.taptap")); }, "false"},
  };
}

TEST_F(AndroidJavaClassMgrTest, AnswersFollowTheHostProfile) {
  auto& phone = Phone();
  // A changed profile: every answer is asked again, none is the built-in one.
  phone.UpdateProfile([](host::HostProfile& p) {
    p.packageName = "com.quorvan.game.huawei";
    // A build of a store channel without a name of its own: the package decides.
    p.channel = "Store";
    p.versionName = "2.7.1";
    p.versionCode = 37;
    p.uuid = "uuid-1";
    // The bridge gives this list back as one string, joined by commas without spaces.
    p.declaredPermissions = {"android.permission.INTERNET", "android.permission.CAMERA"};
    p.apkPath = "/data/app/x/base.apk";
    p.freeSpace = 512;
    p.androidId = "aid-9";
    p.notificationsEnabled = false;
    p.installedApps = {"com.taptap"};
  });
  // Keyed by the labels of Queries(). The lookup with at() throws for a label that is missing
  // here, so a question added to the table needs an entry here too.
  const std::map<std::string, std::string> expected = {
      {"GetPackageName", "com.quorvan.game.huawei"},
      {"GetPackageName2", "com.quorvan.game.huawei"},
      {"GetAppVer", "2.7.1"},
      {"GetAppVersionCode", "37"},
      {"GetUUID", "uuid-1"},
      {"GetPermisions", "android.permission.INTERNET,android.permission.CAMERA"},
      {"GetAPKPath", "/data/app/x/base.apk"},
      {"GetFreeSpace", "512"},
      {"GetAndroidID", "aid-9"},
      {"IsMessageNotificationServiceOpen", "false"},
      {"isAppInstalled", "true"},
  };
  for (const auto& q : Queries()) EXPECT_EQ(q.ask(), expected.at(q.label)) << q.label;
  // One utility instance serves every call.
  EXPECT_EQ(phone.CallsTo(AndroidJavaClassMgr::kAppUtilsClass, "<init>").size(), 1u);
  // Looked up before the toolbox asks for the version below, so the one call seen here is the
  // table's own. Its single argument is the game activity.
  const auto ver = phone.CallsTo(AndroidJavaClassMgr::kAppUtilsClass, "appVer");
  ASSERT_EQ(ver.size(), 1u);
  ASSERT_EQ(ver[0].args.size(), 1u);
  EXPECT_EQ(ver[0].args[0].AsObject()->className(), host::kGameActivityClass);

  // The toolbox reaches the phone through the bridge.
  EXPECT_EQ(Tools::GetAppVersion(), "2.7.1");
  EXPECT_EQ(Tools::GetAppVersionCode(), "37");
  EXPECT_EQ(Tools::GetChannelID(), Q_SDK::ChannelID::C_HuaWei);
  EXPECT_TRUE(Tools::isAppInstalled("com.taptap"));
  EXPECT_FALSE(Tools::IsNotificationOpen());
  EXPECT_EQ(Tools::GetDiskFreeSpace(), 512);
}

TEST_F(AndroidJavaClassMgrTest, OffAndroidTheFixedAnswersComeWithoutACall) {
  // No phone is installed in this test, and everything below rests on that.
  ASSERT_FALSE(Q_SDK::Platform::IsAndroid());
  for (const auto& q : Queries()) EXPECT_EQ(q.ask(), q.offAndroid) << q.label;
  Bridge().ShowAlert("t", "m", "1", "2");
  Bridge().ExitGame();
  EXPECT_TRUE(Bridge().GetCurrentActivity().isNull());
  // ExitGame does nothing here, while the last test shows the same request quitting the world once
  // a phone is installed.
  EXPECT_FALSE(world().quitRequested());
  EXPECT_TRUE(host::Host::Of(world()).Calls().empty());
}

TEST_F(AndroidJavaClassMgrTest, AMissingClassOrFailingCallGivesTheFixedAnswer) {
  auto& phone = Phone();
  {
    // This capture ends with the block, so the fault looked for after the classes are removed
    // can't be one that was logged here.
    engine::LogCapture log;
    // Arms one failure only. The first question falls back to the empty string and the second gets
    // 1.0.0 from the default profile, so a failure must not be remembered as the answer.
    phone.FailNextCall(AndroidJavaClassMgr::kAppUtilsClass, "appVer");
    EXPECT_EQ(Bridge().GetAppVer(), "");
    EXPECT_TRUE(log.HasFault(FaultKind::Input, "AndroidJavaClassMgr", "GetAppVer failed"));
    EXPECT_EQ(Bridge().GetAppVer(), "1.0.0");  // only that call failed
  }
  // The package name comes from the activity: without the player class there is none.
  phone.RemoveClass(AndroidJavaClassMgr::kAppUtilsClass);
  phone.RemoveClass(AndroidJavaClassMgr::kPlayerClass);
  // The bridge has already reached the utility class above. It has to look the classes up again
  // for their removal to show.
  Bridge().Forget();
  engine::LogCapture log;
  for (const auto& q : Queries()) EXPECT_EQ(q.ask(), q.offAndroid) << q.label;
  EXPECT_TRUE(log.HasFault(FaultKind::Input, "AndroidJavaClassMgr", "ClassNotFoundException"));
}

TEST_F(AndroidJavaClassMgrTest, EmptyPackageNameAndOtherThreadsAskNothing) {
  auto& phone = Phone();
  // An empty name is answered with false by the bridge itself; the next line proves that the phone
  // was not asked.
  EXPECT_FALSE(Bridge().isAppInstalled(""));
  EXPECT_TRUE(phone.CallsTo(AndroidJavaClassMgr::kAppUtilsClass, "isAppInstalled").empty());
  std::string fromThread = "unset";
  engine::LogCapture log;
  // The join comes before the result is read, so the string needs no lock. It starts as "unset" to
  // tell an empty answer from no answer at all.
  std::thread([&] { fromThread = Bridge().GetAppVer(); }).join();
  EXPECT_EQ(fromThread, "");
  // A call from the wrong thread is a Program fault, whereas a missing class or a failing call is
  // an Input fault.
  EXPECT_TRUE(log.HasFault(FaultKind::Program, "AndroidJavaClassMgr", "GetAppVer called off the main thread"));
  EXPECT_TRUE(phone.CallsTo(AndroidJavaClassMgr::kAppUtilsClass, "appVer").empty());
}

TEST_F(AndroidJavaClassMgrTest, NativeAlertAnswerReachesTheChosenCallback) {
  auto& phone = Phone();
  ASSERT_NE(QSDK::Instance(), nullptr);
  // The scripted "2" picks the second button, so only the second callback may run: first stays 0
  // and second becomes 1.
  phone.appUtils().ScriptAlertAnswer("2");
  int first = 0, second = 0;
  Tools::ShowNativeAlert(
      "Title", "Message", "Yes", "No", [&] { ++first; }, [&] { ++second; });
  const auto calls = phone.CallsTo(AndroidJavaClassMgr::kAppUtilsClass, "ShowAlert");
  ASSERT_EQ(calls.size(), 1u);
  // Five arguments: an object first, then title, message and the two button texts in the order
  // given.
  ASSERT_EQ(calls[0].args.size(), 5u);
  EXPECT_TRUE(calls[0].args[0].isObject());
  EXPECT_EQ(calls[0].args[1].AsString(), "Title");
  EXPECT_EQ(calls[0].args[2].AsString(), "Message");
  EXPECT_EQ(calls[0].args[3].AsString(), "Yes");
  EXPECT_EQ(calls[0].args[4].AsString(), "No");
  // The callbacks are counted only after the world has stepped, which gives the phone's answer
  // time to arrive.
  world().Step(2);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  Tools::ExitGame();
  EXPECT_TRUE(world().quitRequested());
}

}  // namespace
