// The maker's Android classes: answers from the profile, scripted answers of people and
// servers, and the messages they send back.
#include <functional>

#include "tests/host/probe.h"

namespace {

using host::AndroidJavaClass;
using host::AndroidJavaObject;
using host::HostProfile;
using host::JavaException;
using Json = nlohmann::ordered_json;

class SimulationsTest : public HostTest {
 protected:
  AndroidJavaObject Activity() {
    return AndroidJavaClass("com.quorvan.engine.GamePlayer").GetStatic<AndroidJavaObject>("currentActivity");
  }
  // Makes a new AppUtils object for each alert; tests find the calls in the log by class name, so
  // it does not matter which object made them. An empty second text gives an alert with one
  // button.
  void Alert(const std::string& second = "取消") {
    AndroidJavaObject(host::AppUtilsSim::kName).Call("ShowAlert", Activity(), "标题", "内容", "确定", second);
  }
};

// ---- com.quorvan.sdk.AppUtils ---------------------------------------------------------------

TEST_F(SimulationsTest, AppUtilsAnswersFromAChangedProfile) {
  // One profile change and one question whose answer must follow from it. The change runs before
  // the phone is installed, the question after.
  struct Case {
    const char* what;
    std::function<void(HostProfile&)> change;
    std::function<std::string(AndroidJavaObject&, AndroidJavaObject&)> ask;
    std::string expected;
  };
  using O = AndroidJavaObject;
  // Answers are compared as text, so numbers and truth values go through std::to_string: 37
  // becomes "37", true "1" and false "0".
  const Case cases[] = {
      {"package", [](HostProfile& p) { p.packageName = "com.a.b"; },
       [](O& u, O& a) { return u.Call<std::string>("packageName", a); }, "com.a.b"},
      {"activity package", [](HostProfile& p) { p.packageName = "com.a.b"; },
       [](O&, O& a) { return a.Call<std::string>("getPackageName"); }, "com.a.b"},
      {"version", [](HostProfile& p) { p.versionName = "4.5.6"; },
       [](O& u, O& a) { return u.Call<std::string>("appVer", a); }, "4.5.6"},
      {"version code", [](HostProfile& p) { p.versionCode = 37; },
       [](O& u, O& a) { return std::to_string(u.Call<int>("versionCode", a)); }, "37"},
      {"uuid", [](HostProfile& p) { p.uuid = "u-1"; }, [](O& u, O&) { return u.Call<std::string>("GetUUID"); }, "u-1"},
      {"android id", [](HostProfile& p) { p.androidId = "aid"; },
       [](O& u, O&) { return u.Call<std::string>("getAndroidID"); }, "aid"},
      {"imei with the phone-state permission",
       [](HostProfile& p) {
         p.imei = "111";
         // The IMEI is only given out with this permission granted. The call after the loop asks
         // without it and must be refused.
         p.grantedPermissions.push_back("android.permission.READ_PHONE_STATE");
       },
       [](O& u, O&) { return u.Call<std::string>("getIMEI"); }, "111"},
      {"declared permissions",
       [](HostProfile& p) {
         p.declaredPermissions = {"a.B", "c.D"};
       },
       [](O& u, O&) { return u.Call<std::string>("getPermisions"); }, "a.B,c.D"},
      {"installed app", [](HostProfile& p) { p.installedApps = {"com.taptap"}; },
       [](O& u, O&) { return std::to_string(u.Call<bool>("isAppInstalled", "com.taptap")); }, "1"},
      {"app not installed", [](HostProfile& p) { p.installedApps = {"com.taptap"}; },
       [](O& u, O&) { return std::to_string(u.Call<bool>("isAppInstalled", "com.other")); }, "0"},
      {"free space", [](HostProfile& p) { p.freeSpace = 123; },
       [](O& u, O&) { return u.Call<std::string>("getInternalFreeSpace"); }, "123"},
      {"internal path from the package", [](HostProfile& p) { p.packageName = "com.x"; },
       [](O& u, O& a) { return u.Call<std::string>("GetInternalPath", a); }, "/data/user/0/com.x/files"},
      {"apk path", [](HostProfile& p) { p.apkPath = "/x.apk"; },
       [](O& u, O&) { return u.Call<std::string>("GetAPKPath"); }, "/x.apk"},
      {"notifications off", [](HostProfile& p) { p.notificationsEnabled = false; },
       [](O& u, O& a) { return std::to_string(u.Call<bool>("IsNotificationOpen", a)); }, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostProfile p;
    c.change(p);
    // Each round installs over the phone of the round before, without a restart; the handles are
    // then made anew for the new phone.
    Install(p);
    AndroidJavaObject utils(host::AppUtilsSim::kName);
    auto activity = Activity();
    EXPECT_EQ(c.ask(utils, activity), c.expected);
  }

  // A default profile does not grant the phone-state permission, so the same question that was
  // answered in the table now throws.
  Install(HostProfile{});
  try {
    AndroidJavaObject(host::AppUtilsSim::kName).Call<std::string>("getIMEI");
    ADD_FAILURE() << "the IMEI needs the phone-state permission";
  } catch (const JavaException& e) {
    EXPECT_EQ(e.javaClass(), "java.lang.SecurityException");
  }
}

TEST_F(SimulationsTest, AScriptedAlertAnswerArrivesAtQSdkOnTheMainThreadInTheNextFrame) {
  auto& h = Install();
  auto* sdk = Receiver("Q_SDK");
  world().Step();
  // Scripted answers are used up in order, one per alert. The three alerts below take "2", then
  // the empty text, which means that no answer comes, and then, with the script used up, the
  // profile's "1".
  h.appUtils().ScriptAlertAnswer("2");
  h.appUtils().ScriptAlertAnswer("");
  int64_t frame = engine::Time::frameCount();
  Alert();
  Alert();  // scripted to stay unanswered
  Alert();  // the profile's answer
  EXPECT_TRUE(sdk->got.empty()) << "nothing arrives in the frame of the call";
  world().Step();
  // Three alerts but two messages, as the unanswered one sends nothing.
  ASSERT_EQ(sdk->got.size(), 2u);
  EXPECT_EQ(sdk->got[0].method, "AlertCallBack");
  EXPECT_EQ(sdk->got[0].text, "2");
  EXPECT_EQ(sdk->got[0].frame, frame + 1);
  EXPECT_TRUE(sdk->got[0].onMainThread);
  EXPECT_EQ(sdk->got[1].text, "1");

  auto calls = h.CallsTo(host::AppUtilsSim::kName, "ShowAlert");
  ASSERT_EQ(calls.size(), 3u);
  // Argument 0 is the activity, so the title is at index 1 and the second button at index 4.
  EXPECT_EQ(calls[0].args[1].AsString(), "标题");
  EXPECT_EQ(calls[0].args[4].AsString(), "取消");

  // With the profile's answer "2", a one-button alert still answers with its one button.
  h.UpdateProfile([](HostProfile& p) { p.answers.alert = "2"; });
  Alert("");
  Alert();
  world().Step();
  // The list was not cleared, so the two new answers follow the two old ones at index 2 and 3.
  ASSERT_EQ(sdk->got.size(), 4u);
  EXPECT_EQ(sdk->got[2].text, "1");
  EXPECT_EQ(sdk->got[3].text, "2");
  EXPECT_EQ(h.MessagesTo("Q_SDK", "AlertCallBack").size(), 4u);
}

// Stands in for someone holding the phone: it keeps what it is asked together with the function
// that answers it, and answers nothing by itself. The test calls those functions when it wants the
// person to act.
class ScriptedPerson : public host::Person {
 public:
  std::vector<host::AlertRequest> alerts;
  // Entry n answers the alert at entry n of the requests.
  std::vector<host::AlertAnswer> alertAnswers;
  std::vector<std::vector<std::string>> asked;
  // Only the latest request can be answered through this; a new one replaces it.
  host::PermissionAnswer permissionAnswer;
  bool ShowAlert(const host::AlertRequest& r, host::AlertAnswer answer) override {
    alerts.push_back(r);
    alertAnswers.push_back(std::move(answer));
    // True says that the person takes the dialog, so no answer comes until the stored function is
    // called.
    return true;
  }
  bool RequestPermissions(const std::vector<std::string>& names, host::PermissionAnswer answer) override {
    asked.push_back(names);
    permissionAnswer = std::move(answer);
    return true;
  }
};

TEST_F(SimulationsTest, APersonAnswersDialogsLaterAndScriptsStillComeFirst) {
  auto& h = Install();
  ScriptedPerson person;
  h.SetPerson(&person);
  auto* sdk = Receiver("Q_SDK");
  // A script goes before the person: the first alert takes this "1", and only the second one
  // reaches the person.
  h.appUtils().ScriptAlertAnswer("1");
  Alert();
  Alert();
  // Three frames are given so that a dialog answered without the person would have had time to
  // show up.
  world().Step(3);
  ASSERT_EQ(sdk->got.size(), 1u) << "the scripted answer; the person has not pressed anything yet";
  ASSERT_EQ(person.alerts.size(), 1u);
  EXPECT_EQ(person.alerts[0].firstButton, "确定");
  person.alertAnswers[0]("2");
  // Answering only queues the message; it reaches the object in the next frame, like a scripted
  // one.
  EXPECT_EQ(sdk->got.size(), 1u);
  world().Step();
  ASSERT_EQ(sdk->got.size(), 2u);
  EXPECT_EQ(sdk->got[1].text, "2");

  h.UpdateProfile([](HostProfile& p) {
    p.declaredPermissions = {"p.A", "p.B"};
    // With nothing granted, both permissions have to be asked for.
    p.grantedPermissions = {};
  });
  AndroidJavaObject(host::AppUtilsSim::kName).Call("requestPermissions", "p.A,p.B");
  // Two names in one call make one question with both names, not two questions.
  ASSERT_EQ(person.asked.size(), 1u);
  EXPECT_EQ(person.asked[0], (std::vector<std::string>{"p.A", "p.B"}));
  EXPECT_FALSE(host::Permission::HasUserAuthorizedPermission("p.A"));
  // A permission answer changes the phone at once, with no frame in between, unlike the messages
  // sent to scene objects.
  person.permissionAnswer({{"p.A", host::PermissionOutcome::Granted}, {"p.B", host::PermissionOutcome::Denied}});
  EXPECT_TRUE(host::Permission::HasUserAuthorizedPermission("p.A"));
  EXPECT_FALSE(host::Permission::HasUserAuthorizedPermission("p.B"));

  // An answer given after the phone is gone is dropped.
  AndroidJavaObject(host::AppUtilsSim::kName).Call("requestPermissions", "p.B");
  // A copy of the answer function is kept past the restart, as a dialog answered too late would
  // do. Calling it must neither touch the ended world nor grant anything in the new one.
  auto late = person.permissionAnswer;
  h.SetPerson(nullptr);
  Restart();
  late({{"p.B", host::PermissionOutcome::Granted}});
  EXPECT_FALSE(host::Host::Of(world()).HasUserAuthorizedPermission("p.B"));
}

TEST_F(SimulationsTest, PermissionRequestsFollowTheDeviceRules) {
  HostProfile p;
  // One permission for each way an answer is found: already granted, decided by a script, and left
  // to the profile. The fourth name in the request is not declared and is denied, although the
  // profile would grant it.
  p.declaredPermissions = {"p.Granted", "p.Scripted", "p.Default"};
  p.grantedPermissions = {"p.Granted"};
  p.answers.permission = host::PermissionOutcome::Granted;
  auto& h = Install(p);
  h.appUtils().ScriptPermissionOutcome("p.Scripted", host::PermissionOutcome::DeniedAndDontAskAgain);
  AndroidJavaObject utils(host::AppUtilsSim::kName);
  // The stray space and the empty entry are deliberate: " p.Granted" is trimmed, and the gap in
  // ",," gives no answer, so five comma-separated parts lead to four answers.
  utils.Call("requestPermissions", " p.Granted,p.Scripted,,p.Default,p.Undeclared");
  using O = host::PermissionOutcome;
  std::vector<std::pair<std::string, O>> expected = {{"p.Granted", O::Granted},
                                                     {"p.Undeclared", O::Denied},
                                                     {"p.Scripted", O::DeniedAndDontAskAgain},
                                                     {"p.Default", O::Granted}};
  auto answers = h.appUtils().permissionAnswers();
  // Both lists are sorted, so the test does not depend on the order in which the answers are
  // recorded. The sorting works on a copy and leaves the phone's record alone.
  std::sort(answers.begin(), answers.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(answers, expected);
  EXPECT_TRUE(host::Permission::HasUserAuthorizedPermission("p.Default"));
  EXPECT_FALSE(host::Permission::HasUserAuthorizedPermission("p.Undeclared"));

  // Refused for good: the phone answers without asking again.
  ScriptedPerson person;
  // A person is set just to show that nobody is asked: the earlier refusal for good is answered
  // again from memory and added to the record.
  h.SetPerson(&person);
  utils.Call("requestPermissions", "p.Scripted");
  EXPECT_TRUE(person.asked.empty());
  EXPECT_EQ(h.appUtils().permissionAnswers().back(),
            (std::pair<std::string, O>{"p.Scripted", O::DeniedAndDontAskAgain}));
  // The person is a local object and must be unset before it goes out of scope.
  h.SetPerson(nullptr);
}

TEST_F(SimulationsTest, PrivacyDialogLoadingWebClipboardAndExit) {
  auto& h = Install();
  auto* sdk = Receiver("Q_SDK");
  AndroidJavaObject utils(host::AppUtilsSim::kName);
  auto activity = Activity();
  // Used up by the first dialog. A refusal sends no message, which is why two dialogs give a
  // single PrivacyCall below.
  h.appUtils().ScriptPrivacyAnswer(false);
  utils.Call("ShowPrivacyDialog", "t", "c", "p", "OK");  // refused: no answer
  utils.Call("ShowPrivacyDialog", "t", "c", "p", "OK");  // the profile agrees
  utils.Call("showProgressDialog", "", "Please Wait...");
  EXPECT_TRUE(h.appUtils().loadingShown());
  utils.Call("hideProgressDialog");
  EXPECT_FALSE(h.appUtils().loadingShown());
  utils.Call("ShowWeb", "https://example.invalid/terms");
  utils.Call("CopyTextToClipboard", activity, "复制");
  utils.Call("InitSelfCrash");
  world().Step();
  // Of the calls made in this test, only the accepted dialog sends something to the object.
  EXPECT_EQ(sdk->Methods(), std::vector<std::string>{"PrivacyCall"});
  EXPECT_EQ(h.appUtils().openedPages(), std::vector<std::string>{"https://example.invalid/terms"});
  EXPECT_EQ(h.appUtils().clipboard(), "复制");
  EXPECT_TRUE(h.appUtils().crashHandlerInstalled());
  // Checked before the call, so that the request seen afterwards can only come from exitGame.
  EXPECT_FALSE(world().quitRequested());
  utils.Call("exitGame");
  EXPECT_TRUE(world().quitRequested());
}

// ---- com.quorvan.taptap.TapTapLogin ---------------------------------------------------------

TEST_F(SimulationsTest, TapTapAnswersTheAntiAddictionStepToTheTapTapObject) {
  // The script holds codes to be given one per call; when it is empty, the code comes from the
  // profile or, without network, from the fixed network error.
  struct Case {
    const char* what;
    std::function<void(HostProfile&)> change;
    std::vector<std::string> script;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"the profile's code", [](HostProfile&) {}, {}, {"500"}},
      {"a changed profile's code", [](HostProfile& p) { p.answers.antiAddiction = "1030"; }, {}, {"1030"}},
      {"no network", [](HostProfile& p) { p.SetNetwork(false); }, {}, {host::TapTapLoginSim::kNetworkErrorCode}},
      {"scripted codes, one per step", [](HostProfile&) {}, {"9002", "500"}, {"9002", "500"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostProfile p;
    c.change(p);
    auto& h = Install(p);
    auto* tap = Receiver("TapTap");
    for (const auto& code : c.script) h.tapTap().ScriptAntiAddictionCode(code);
    AndroidJavaClass sdk(host::TapTapLoginSim::kName);
    // A call made before the start must be dropped, neither answered later nor allowed to use up a
    // script. The last case proves it: it still gets "9002" and "500" from the two calls after the
    // start.
    sdk.CallStatic("TapTapAnti", "0123456789abcdef0123456789abcdef");
    world().Step();
    EXPECT_TRUE(tap->got.empty()) << "no answer before the store is started";
    sdk.CallStatic("TapTapInit", "client-id");
    EXPECT_TRUE(h.tapTap().initialised());
    // One call for each expected code; a single frame then delivers all the answers in the order
    // of the calls.
    for (size_t i = 0; i < c.expected.size(); ++i) sdk.CallStatic("TapTapAnti", "0123456789abcdef0123456789abcdef");
    world().Step();
    ASSERT_EQ(tap->got.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(tap->got[i].method, "AntiState");
      EXPECT_EQ(tap->got[i].text, c.expected[i]);
    }
    sdk.CallStatic("leaveGame");
    EXPECT_TRUE(h.tapTap().inBackground());
    sdk.CallStatic("enterGame");
    EXPECT_FALSE(h.tapTap().inBackground());
    // Ends the round with a new world, so the next one starts with a store not yet started and
    // without the old receiver.
    Restart();
  }
}

// ---- com.quorvan.paysdk.QuorvanIAP ----------------------------------------------------------

TEST_F(SimulationsTest, PaymentsAnswerOnPaySucFromTheProfileOrTheScript) {
  // Init says whether the payment class is started before the order; the script runs on the
  // simulation before either.
  struct Case {
    const char* what;
    std::function<void(HostProfile&)> change;
    bool init;
    std::string order;
    std::function<void(host::QuorvanIAPSim&)> script;
    std::string expected;  // the answer's text
  };
  // The product id is text in the order but a number in the answer: "5" becomes 5.
  const std::string order = R"({"productId":"5","productName":"金币","price":"6"})";
  auto none = [](HostProfile&) {};
  auto noScript = [](host::QuorvanIAPSim&) {};
  // The answer leaves out what it cannot give: a product id that is not a number drops out while
  // the payment still succeeds with 0, and an order that is not JSON gives -4. The order number is
  // there in both cases. Only the raw script replaces the answer as a whole.
  const Case cases[] = {
      {"paid", none, true, order, noScript, R"({"payResult":0,"productId":5,"orderID":"QV00000001"})"},
      {"the profile's failure", [](HostProfile& p) { p.answers.payResult = 6; }, true, order, noScript,
       R"({"payResult":6,"productId":5,"orderID":"QV00000001"})"},
      {"no network", [](HostProfile& p) { p.SetNetwork(false); }, true, order, noScript,
       R"({"payResult":-3,"productId":5,"orderID":"QV00000001"})"},
      {"not started", none, false, order, noScript, R"({"payResult":-2,"productId":5,"orderID":"QV00000001"})"},
      {"an unreadable order", none, true, "{", noScript, R"({"payResult":-4,"orderID":"QV00000001"})"},
      {"a product id that is not a number", none, true, R"({"productId":"gold"})", noScript,
       R"({"payResult":0,"orderID":"QV00000001"})"},
      {"a scripted result", none, true, order, [](host::QuorvanIAPSim& s) { s.ScriptPayResult(1); },
       R"({"payResult":1,"productId":5,"orderID":"QV00000001"})"},
      {"a scripted raw answer", none, true, order, [](host::QuorvanIAPSim& s) { s.ScriptRawAnswer("not json"); },
       "not json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostProfile p;
    c.change(p);
    auto& h = Install(p);
    auto* iap = Receiver("QuorvanIAP");
    c.script(h.payment());
    AndroidJavaClass pay(host::QuorvanIAPSim::kName);
    if (c.init) pay.CallStatic("init", "2021000000000000", "", "private-key");
    pay.CallStatic("Pay", c.order);
    world().Step();
    // Exactly one answer is expected, including for orders that fail: a refusal comes as a message
    // and not as an exception.
    ASSERT_EQ(iap->got.size(), 1u);
    EXPECT_EQ(iap->got[0].method, "OnPaySuc");
    EXPECT_EQ(iap->got[0].text, c.expected);
    // Order numbers start again with the new world, which is why each case can expect QV00000001.
    Restart();
  }
}

// ---- the advert class -----------------------------------------------------------------------

TEST_F(SimulationsTest, AdvertReadinessFollowsTheProfileAndTheScript) {
  struct Case {
    const char* what;
    std::function<void(HostProfile&)> change;
    std::function<void(host::AdAndroidSim&)> script;
    bool init;
    bool reward, interstitial;
  };
  auto none = [](HostProfile&) {};
  auto noScript = [](host::AdAndroidSim&) {};
  // Starting the class, the network and the profile's fill act on both kinds at once; SetReady
  // acts on the one it names, so the last case keeps the rewarded video ready.
  const Case cases[] = {
      {"ready", none, noScript, true, true, true},
      {"not started", none, noScript, false, false, false},
      {"no fill in the profile", [](HostProfile& p) { p.answers.advertsReady = false; }, noScript, true, false, false},
      {"no network", [](HostProfile& p) { p.SetNetwork(false); }, noScript, true, false, false},
      {"one kind scripted", none, [](host::AdAndroidSim& s) { s.SetReady(host::AdKind::Interstitial, false); }, true,
       true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostProfile p;
    c.change(p);
    auto& h = Install(p);
    // Set before init, so the last case also shows that starting the class does not undo a
    // scripted readiness.
    c.script(h.advert());
    AndroidJavaClass ad(host::AdAndroidSim::kDefaultName);
    if (c.init) ad.CallStatic("init", "{}");
    EXPECT_EQ(ad.CallStatic<bool>("isRewardVideoReady"), c.reward);
    EXPECT_EQ(ad.CallStatic<bool>("isInterstitialReady"), c.interstitial);
    Restart();
  }
}

TEST_F(SimulationsTest, ShownAdvertsAnswerNativeCallBack) {
  auto& h = Install();
  auto* cb = Receiver("NativeCallBack");
  AndroidJavaClass ad(host::AdAndroidSim::kDefaultName);
  try {
    // A bad configuration fails in the call itself and sends no message: only one InitCallBack
    // arrives below, from the second init.
    ad.CallStatic("init", "not json");
    ADD_FAILURE() << "a configuration that is not JSON fails in the call";
  } catch (const JavaException& e) {
    EXPECT_EQ(e.javaClass(), "org.json.JSONException");
  }
  ad.CallStatic("init", R"({"appId":"x"})");
  EXPECT_EQ(h.advert().config(), R"({"appId":"x"})");
  world().Step();
  EXPECT_EQ(cb->Methods(), std::vector<std::string>{"InitCallBack"});
  // Removes the start message, so the list compared at the end holds only what the adverts sent.
  cb->got.clear();

  // Two scripted outcomes for three rewarded shows: the third finds the script empty and follows
  // the profile.
  h.advert().ScriptRewardOutcome(host::RewardOutcome::Closed);
  h.advert().ScriptRewardOutcome(host::RewardOutcome::NoAnswer);
  ad.CallStatic("showRewardVideo");  // closed early
  ad.CallStatic("showRewardVideo");  // no answer
  ad.CallStatic("showRewardVideo");  // the profile: rewarded
  // Methods are looked up by name, so this spelling has to match the one the simulated class
  // answers to.
  ad.CallStatic("showInterteristal");
  ad.CallStatic("showBanner");
  EXPECT_TRUE(h.advert().bannerShown());
  ad.CallStatic("hideBanner");
  EXPECT_FALSE(h.advert().bannerShown());
  // Makes the next show fail to find an advert, although the earlier ones had one.
  h.advert().SetReady(host::AdKind::RewardVideo, false);
  ad.CallStatic("showRewardVideo");
  ad.CallStatic("OnExit");
  world().Step();
  // Closed early gives RewardClose alone, no answer gives nothing, and the rewarded show gives
  // RewardCallBack and then RewardClose. The interstitial adds its own close, the banner calls add
  // nothing, and the last two calls bring a single AdLog between them.
  EXPECT_EQ(cb->Methods(),
            (std::vector<std::string>{"RewardClose", "RewardCallBack", "RewardClose", "InterstitialClose", "AdLog"}));

  // An adapter bound by another class name finds that class only once it exists.
  EXPECT_THROW(AndroidJavaClass("com.vendor.OtherAds"), JavaException);
  // Adds a second advert class under another name; before this call, a handle for that name
  // throws.
  h.AddAdvertClass("com.vendor.OtherAds");
  AndroidJavaClass other("com.vendor.OtherAds");
  EXPECT_FALSE(other.CallStatic<bool>("isBannerReady")) << "each class is started on its own";
}

}  // namespace
