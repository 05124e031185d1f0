// The service layer's root: one start-up however often it is called, its order on the
// phone's call log, the channel rules, the Android messages, the network refresh and the
// back key.
#include <gtest/gtest.h>

#include "engine/ui/event_system.h"
#include "foundation/event_center.h"
#include "host/simulations.h"
#include "platform/ads/ad_manager.h"
#include "platform/purchase/iap_manager.h"
#include "platform/time/get_server_time.h"
#include "platform/time/time_mgr.h"
#include "tests/platform/platform_fixture.h"

namespace {

using engine::LogLevel;
using platform_testing::PlatformFixture;

class QsdkTest : public PlatformFixture {
 protected:
  // Adds one for each captured line that holds the text, however often the text occurs within that
  // line, so a result of 1 means exactly one line was written.
  size_t Count(const engine::LogCapture& log, LogLevel level, std::string_view text) {
    size_t n = 0;
    for (const auto& t : log.Texts(level)) n += t.find(text) != std::string::npos;
    return n;
  }
};

TEST_F(QsdkTest, ThreeInitCallsStartTheLayerOnce) {
  host::Host& h = MakeWorld();
  engine::LogCapture log;
  QSDK* sdk = QSDK::Instance();
  ASSERT_NE(sdk, nullptr);
  for (int i = 0; i < 3; ++i) sdk->Init();
  // The crash-handler request comes half a second after the start. Without this wait the checks
  // below would find no InitSelfCrash call.
  Advance(1.0);
  EXPECT_EQ(QSDK::InitWorkCount(), 1);
  EXPECT_EQ(Count(log, LogLevel::Info, "==QSDK init1"), 1u);
  EXPECT_EQ(h.CallsTo(host::AppUtilsSim::kName, "InitSelfCrash").size(), 1u) << "one crash-handler request";
  EXPECT_TRUE(h.appUtils().crashHandlerInstalled());
  // One listener pair: a rewarded video's network is logged once.
  Q_SDK::EventCenter::SendEvent(Q_SDK::EventCenterName::PlayVideoName, std::any(std::string("A_TopOn")));
  // Both events go through the shared event centre. If each Init call had added its own listeners,
  // three calls would log each network three times instead of once.
  Q_SDK::EventCenter::SendEvent(Q_SDK::EventCenterName::PlayInterstitialName, std::any(std::string("A_TopOn")));
  EXPECT_EQ(Count(log, LogLevel::Info, "QSDK====播放激励 A_TopOn 广告"), 1u);
  EXPECT_EQ(Count(log, LogLevel::Info, "QSDK====播放插页 A_TopOn 广告"), 1u);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_EQ(engine::Screen::sleepTimeout(), -1);
  EXPECT_TRUE(Q_SDK::GetServerTime::HaveNetWork);
  engine::GameObject* root = engine::GameObject::Find("Q_SDK");
  ASSERT_NE(root, nullptr);
  // The child's name is streamed into the check, so a failure tells which manager is absent under
  // the root.
  for (const char* child : {"IAPManager", "TimeMgr", "AdManager"}) EXPECT_NE(root->FindChild(child), nullptr) << child;
}

TEST_F(QsdkTest, ThePhoneSeesTheStartInOrder) {
  host::Host& h = MakeWorld();
  engine::LogCapture log;
  QSDK::Instance()->Init();
  Advance(1.0);
  std::vector<std::string> seen;
  for (const auto& c : h.Calls()) {
    // Class lookups, constructors and reads of the current activity accompany the real calls.
    // Dropping them leaves just the service calls whose order matters here.
    if (c.kind == host::JavaCallKind::FindClass || c.member == "<init>" || c.member == "currentActivity") continue;
    if (seen.empty() || seen.back() != c.member) seen.push_back(c.className + "." + c.member);
  }
  const std::vector<std::string> expected = {
      std::string(host::AnalyticsSim::kName) + ".init",    // analytics
      std::string(host::CrashReportSim::kName) + ".init",  // crash reports
      std::string(host::AppUtilsSim::kName) + ".appVer",   // the version line
      std::string(host::AppUtilsSim::kName) + ".versionCode",
      std::string(host::AppUtilsSim::kName) + ".InitSelfCrash",  // 0.5 s later
  };
  // The whole sequence is compared, so an additional service call during this first second fails
  // the test just as a missing or swapped one does.
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(h.analytics().appId(), "DEV-ANALYTICS-GOOGLEPLAY");
  EXPECT_EQ(h.analytics().channelId(), "C_GooglePlay");
  EXPECT_EQ(h.crashReports().appId(), "dev-crash-googleplay");
  // The log lines of the steps, in order.
  std::vector<std::string> lines;
  // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
  // Lines with other beginnings are left out, so unrelated logging does not disturb the order
  // check.
  for (const auto& l : log.Lines())
    if (l.text.rfind("==QSDK init1", 0) == 0 || l.text.rfind("====渠道: ", 0) == 0 || l.text.rfind("====版本:", 0) == 0)
      lines.push_back(l.text);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"==QSDK init1", "====渠道: C_GooglePlay --渠道ID:40", "====版本:1.0.0_1"}));
}

// The installed channel wins over the resource, and an empty, missing or unreadable resource falls
// back to GooglePlay. A name outside the known channels keeps its text but gets the ID C_Other:
// "Store" installed over a GooglePlay resource gives the name "Store" with C_Other.
TEST_F(QsdkTest, ChannelRules) {
  struct Case {
    const char* resource;  // nullptr: no resource
    const char* installed;
    const char* channel;
    Q_SDK::ChannelID id;
  } cases[] = {
      {R"({"channelName": ""})", "", "GooglePlay", Q_SDK::ChannelID::C_GooglePlay},
      {nullptr, "", "GooglePlay", Q_SDK::ChannelID::C_GooglePlay},
      {"not json", "", "GooglePlay", Q_SDK::ChannelID::C_GooglePlay},
      {R"({"channelName": "TapTap"})", "", "TapTap", Q_SDK::ChannelID::C_TapTap},
      {R"({"channelName": "TapTap"})", "GooglePlay", "GooglePlay", Q_SDK::ChannelID::C_GooglePlay},
      {R"({"channelName": "GooglePlay"})", "TapTap", "TapTap", Q_SDK::ChannelID::C_TapTap},
      {R"({"channelName": "GooglePlay"})", "Store", "Store", Q_SDK::ChannelID::C_Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.resource ? c.resource : "(none)") + " / " + c.installed);
    // The resource outlives a row, so each row either writes its own or removes the one before it.
    // Otherwise the row without a resource would read its predecessor's text.
    if (c.resource) WriteResource("QSDK/QSDKSetting.json", c.resource);
    else RemoveResource("QSDK/QSDKSetting.json");
    host::HostProfile profile;
    profile.channel = c.installed;
    MakeWorld(profile);
    engine::LogCapture log;
    // The capture has to exist before the setting is created, because the warning about a faulty
    // resource is counted further down.
    Q_SDK::QSDKSetting::Create(true);
    EXPECT_EQ(QSDK::ChannelName(), c.channel);
    EXPECT_EQ(Q_SDK::Tools::GetChannelID(), c.id);
    EXPECT_EQ(Q_SDK::Platform::IsGooglePlay(), c.id == Q_SDK::ChannelID::C_GooglePlay);
    // An empty channel name in valid JSON is not a fault: it falls back to GooglePlay without a
    // warning. The null test stands first because building a std::string from a null pointer is
    // undefined.
    const bool faulty = !c.resource || std::string(c.resource) == "not json";
    EXPECT_EQ(Count(log, LogLevel::Warning, "配置文件错误!") > 0, faulty);
    // The path is built from the channel's name, not its ID, so the "Store" row expects
    // QSDK/Android/Store/AnalyzeAsset although its ID is C_Other.
    EXPECT_EQ(Q_SDK::ChannelAssetPath("AnalyzeAsset"), std::string("QSDK/Android/") + c.channel + "/AnalyzeAsset");
  }
  MakeBareWorld();
  EXPECT_FALSE(Q_SDK::ChannelAssetPath("AnalyzeAsset")) << "a platform without a name loads nothing";
}

TEST_F(QsdkTest, AndroidMessages) {
  host::HostProfile profile;
  profile.answers.alert = "";  // the test answers
  MakeWorld(profile);
  QSDK::Instance();
  std::vector<std::string> got;
  Q_SDK::Tools::ShowNativeAlert(
      "t", "m", "a", "b", [&] { got.push_back("first"); }, [&] { got.push_back("second"); });
  bool privacy = false;
  QSDK::ShowPrivacy(
      Q_SDK::PrivacyData{}, [&] { privacy = true; }, false);
  std::vector<std::pair<bool, std::string>> unzips;
  QSDK::OnUnZipCallBack = [&](bool ok, const std::string& msg) { unzips.emplace_back(ok, msg); };
  std::string idfa;
  Q_SDK::EventCenter::AddEvent(QSDK::Instance(), Q_SDK::EventCenterName::IDFA, [&](const std::any& a) {
    // The pointer form of any_cast yields null for another type instead of throwing. A payload
    // that is not a std::string therefore leaves idfa empty, and the comparison below reports it.
    if (auto* s = std::any_cast<std::string>(&a)) idfa = *s;
  });
  // Four answers go in but just two callbacks are expected, the second before the first. Two of
  // the answers must therefore run nothing, and no callback may run twice.
  for (const char* answer : {"2", "0", "1", "x"}) host::SendToGame("Q_SDK", "AlertCallBack", answer);
  host::SendToGame("Q_SDK", "PrivacyCall", "");
  host::SendToGame("Q_SDK", "UnZipCallBack", "1");
  host::SendToGame("Q_SDK", "UnZipCallBack", "0");
  host::SendToGame("Q_SDK", "IdafCallBack", "ABC-123");
  Step(2);
  EXPECT_EQ(got, (std::vector<std::string>{"second", "first"}));
  EXPECT_TRUE(privacy);
  // The agreement must also be stored as 1, not only reported to the callback. The default of 0
  // makes an absent key fail the check.
  EXPECT_EQ(engine::Settings::GetInt("GamePrivacyOk", 0), 1);
  EXPECT_EQ(unzips, (std::vector<std::pair<bool, std::string>>{{true, ""}, {false, ""}}));
  EXPECT_EQ(idfa, "ABC-123");
  // The identifier has to arrive in two places: with the event's listener and in the static that
  // other code reads.
  EXPECT_EQ(Q_SDK::Tools::IOSADFA, "ABC-123");
  // Catches a message whose method found no receiver, and names that method.
  for (const auto& m : phone().MessagesTo("Q_SDK")) EXPECT_TRUE(m.received) << m.method;
}

TEST_F(QsdkTest, NetworkFlagFollowsTheNetworkWithoutAnAlert) {
  host::Host& h = MakeWorld();
  QSDK::Instance()->Init();
  Step();
  EXPECT_TRUE(Q_SDK::GetServerTime::HaveNetWork);
  h.UpdateProfile([](host::HostProfile& p) { p.SetNetwork(false); });
  // The flag is not expected to change together with the profile. The wait gives the periodic
  // refresh time to notice, once for the loss and once for the return.
  Advance(3.2);
  EXPECT_FALSE(Q_SDK::GetServerTime::HaveNetWork);
  h.UpdateProfile([](host::HostProfile& p) { p.SetNetwork(true); });
  Advance(3.2);
  EXPECT_TRUE(Q_SDK::GetServerTime::HaveNetWork);
  // StartNetWorkCheck is left untouched in this test, so losing the network may change the flag
  // but must not raise a dialog.
  EXPECT_TRUE(h.CallsTo(host::AppUtilsSim::kName, "ShowAlert").empty());
  EXPECT_FALSE(QSDK_Factory::alertIsShow);
}

TEST_F(QsdkTest, NetworkAlertWhenSwitchedOnFollowsTheLanguageOnce) {
  struct Case {
    engine::SystemLanguage language;
    const char* title;
    const char* button;
  } cases[] = {{engine::SystemLanguage::ChineseTraditional, "网络错误", "退出游戏"},
               {engine::SystemLanguage::Japanese, "ネットワークエラー", "クローズ"},
               {engine::SystemLanguage::English, "Network error", "Exit"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    host::HostProfile profile;
    profile.systemLanguage = c.language;
    profile.SetNetwork(false);
    profile.answers.alert = "";
    host::Host& h = MakeWorld(profile);
    QSDK* sdk = QSDK::Instance();
    // The alert depends on this switch. Init is not called here, so the instance alone must be
    // enough for the check to run.
    sdk->StartNetWorkCheck = true;
    // The flag test sees a change within 3.2 s. Seven seconds cover more than two such spans, so
    // an alert repeated at each check would be recorded more than once.
    Advance(7);
    const auto alerts = h.CallsTo(host::AppUtilsSim::kName, "ShowAlert");
    // This must be an ASSERT because the lines below index the first alert.
    ASSERT_EQ(alerts.size(), 1u) << "once per run";
    EXPECT_EQ(alerts[0].args[1].AsString(), c.title);
    EXPECT_EQ(alerts[0].args[3].AsString(), c.button);
    // The empty last argument leaves the alert with a single button, the one that quits.
    EXPECT_EQ(alerts[0].args[4].AsString(), "");
    // The answer is handed over directly and no frame is stepped afterwards, so the quit call must
    // be made within the callback itself.
    QSDK::AlertCallBack("1");
    EXPECT_EQ(h.CallsTo(host::AppUtilsSim::kName, "exitGame").size(), 1u) << "its button quits";
  }
}

TEST_F(QsdkTest, BackKeyGoesToTheAdvertLayerAndDoesNotCloseTheGame) {
  MakeWorld();
  QSDK::Instance()->Init();
  Step();
  auto* es = engine::EventSystem::current();
  // Press and release are queued in separate frames, so the layer sees a full key stroke. The
  // frames after the release give a delayed quit the chance to show up.
  es->QueueKey(engine::KeyCode::Escape, true);
  Step();
  es->QueueKey(engine::KeyCode::Escape, false);
  Step(3);
  // There are two ways to close the game, a quit request to the engine and exitGame on the phone.
  // Both have to stay unused.
  EXPECT_FALSE(world().quitRequested());
  EXPECT_TRUE(phone().CallsTo(host::AppUtilsSim::kName, "exitGame").empty());
}

TEST_F(QsdkTest, WebPagesGoToThePhonesWebView) {
  host::Host& h = MakeWorld();
  QSDK::ShowWeb("https://quorvan.example/terms");
  ASSERT_EQ(h.CallsTo(host::AppUtilsSim::kName, "ShowWeb").size(), 1u);
  EXPECT_EQ(h.appUtils().openedPages(), (std::vector<std::string>{"https://quorvan.example/terms"}));
  // The switch happens in the same world, so the call recorded for the first page stays in the
  // log. A count that is still 1 proves the second page never reached the phone.
  world().facts().isEditor = true;
  QSDK::ShowWeb("https://quorvan.example/privacy");
  EXPECT_EQ(h.CallsTo(host::AppUtilsSim::kName, "ShowWeb").size(), 1u) << "the editor logs the address";
}

TEST_F(QsdkTest, PlatformFlagsOfTheAndroidEdition) {
  MakeWorld();
  using P = Q_SDK::Platform;
  EXPECT_TRUE(P::IsAndroid());
  EXPECT_TRUE(P::IsRuntimeAndroid());
  EXPECT_FALSE(P::IsiOS());
  EXPECT_FALSE(P::IsEditor());
  EXPECT_FALSE(P::IsWebGL());
  EXPECT_TRUE(P::IsBugly());
  EXPECT_TRUE(P::IsTalkingData());
  EXPECT_FALSE(P::IsUmeng() || P::IsBeacon() || P::IsBrenn() || P::IsVMRQuick() || P::IsVmr || P::IsBrenn_overseas);
  // The enum's default is VMR although the IsVmr flag just above is false: the two are separate
  // values, and one cannot be derived from the other.
  EXPECT_EQ(P::GetPlatformEnum(), Q_SDK::PlatformEnum::VMR);
  engine::LogCapture log;
  P::SetPlatformEnum(Q_SDK::PlatformEnum::Brenn_cn);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "==设置PlatformEnum:Brenn_cn"));
  Q_SDK::PrivacyData privacy;
  EXPECT_EQ(privacy.Title, "title");
  EXPECT_EQ(privacy.Content, "content");
  EXPECT_EQ(privacy.BtnText, "OK");
  EXPECT_TRUE(QSDK::CheckSupportASTC());
}

}  // namespace
