// The mediation network on the simulated SDK: start-up timing, shows and their outcomes,
// one adapter per process, and the settings or network it needs.
#include "tests/platform/ad_fixture.h"

namespace {

using ad_testing::AdFixture;
using host::RewardOutcome;
using Q_SDK::ADTYPE;
using Q_SDK::EventCenter;
using Q_SDK::EventCenterName;

// Tests here drive the façade from AdManager while a simulated SDK answers on its own thread. An
// answer reaches the game's callbacks in a later Step(), so a test normally scripts an outcome,
// shows, lets the SDK finish and then steps.
class MediationTest : public AdFixture {
 protected:
  void StartAndRegister(host::HostProfile profile = host::HostProfile{}) {
    Start(std::move(profile));
    // The registration is called by hand, after Start() has made the world it works in.
    TopOnRegister::OnAfterSceneLoad();
  }
  AdManager& ads() { return *AdManager::Instance(); }
  // A show from outside a frame: its callbacks have run on the SDK's thread once it is idle.
  void ShowAndSettle(std::function<void(bool)> cb) {
    ads().ShowRewardAd(std::move(cb), ADTYPE::A_Auto);
    // Waiting here leaves the SDK's answer queued but not delivered, so a test can check the state
    // before and after its next Step().
    sdk().WaitIdle();
  }
};

TEST_F(MediationTest, NothingIsReadyInTheFirstSecondThenEachPlacementLoadsAfterItIsAdded) {
  StartAndRegister();
  ASSERT_NE(ads().AdCtr(), nullptr) << "the service layer made the façade";
  EXPECT_NE(ads().AdCtr()->m_AdDic->Get(ADTYPE::A_Auto), nullptr);
  EXPECT_TRUE(sdk().started());
  EXPECT_TRUE(sdk().debugLog());
  EXPECT_EQ(sdk().appId(), "a5f0c3e1d2b4a");
  // 0.9 s and then 0.2 s bracket the one-second mark, with room for frame rounding on both sides.
  Seconds(0.9);
  EXPECT_FALSE(ads().IsRewardAdOk(ADTYPE::A_Auto));
  EXPECT_TRUE(sdk().CallsTo("AddRewardedPlacement").empty()) << "not loading yet";
  Seconds(0.2);
  ASSERT_EQ(sdk().CallsTo("AddRewardedPlacement").size(), 1u);
  EXPECT_EQ(sdk().CallsTo("AddRewardedPlacement")[0].args[0], "b5f0c3e1d2b4d");
  EXPECT_FALSE(ads().IsRewardAdOk(ADTYPE::A_Auto)) << "added, still loading";
  Seconds(2);
  EXPECT_TRUE(ads().IsRewardAdOk(ADTYPE::A_Auto));
  EXPECT_FALSE(ads().IsInterAdOk(ADTYPE::A_Auto)) << "the interstitial was added at 2 s";
  // At 3.1 s the interstitial has been loading for about 1.1 s, and at 4.1 s for about 2.1 s. The
  // rewarded video, added near 1 s, was ready after the same two seconds.
  Seconds(1);
  EXPECT_TRUE(ads().IsInterAdOk(ADTYPE::A_Auto));
}

TEST_F(MediationTest, ARewardedVideoEndsAsTheSdkSays) {
  struct Case {
    const char* what;
    RewardOutcome outcome;
    std::vector<bool> paid;
    int closes;
  };
  // The paid list holds the value of each callback, so comparing it checks both how often the game
  // was paid and with what. An early close or a failure does not call back with false; the
  // callback is simply not called.
  const Case cases[] = {
      {"reward then close", RewardOutcome::Rewarded, {true}, 1},
      {"closed early: only the close", RewardOutcome::Closed, {}, 1},
      {"a play failure sends nothing", RewardOutcome::PlayFailed, {}, 0},
      {"no answer", RewardOutcome::NoAnswer, {}, 0},
      {"two rewards, two payments", RewardOutcome::RewardedTwice, {true, true}, 1},
  };
  StartAndRegister();
  int closes = 0;
  AdManager::OnAdClose = [&] { ++closes; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Seconds(6.5);  // loaded again, and past the interstitial spacing
    ASSERT_TRUE(ads().IsRewardAdOk(ADTYPE::A_Auto));
    // One close handler serves all the cases, so its counter starts again before each show.
    closes = 0;
    std::vector<bool> paid;
    sdk().ScriptRewarded(c.outcome);
    ShowAndSettle([&](bool ok) { paid.push_back(ok); });
    ASSERT_EQ(sdk().CallsTo("ShowRewarded").back().args[1], R"({"Scenario":""})");
    EXPECT_TRUE(paid.empty()) << "the SDK has answered, the game has not yet";
    Step();
    EXPECT_EQ(paid, c.paid);
    EXPECT_EQ(closes, c.closes);
    // This holds for the failed and unanswered shows too: any show uses up the loaded video.
    EXPECT_FALSE(ads().IsRewardAdOk(ADTYPE::A_Auto)) << "shown: loading the next one";
  }
}

TEST_F(MediationTest, AShowWithinAFramePaysInTheNextFrame) {
  StartAndRegister();
  // The rewarded video is added at about 1 s and takes about 2 s to load, so 3.5 s is enough.
  Seconds(3.5);
  int paid = 0;
  int64_t paidFrame = 0, shownFrame = 0;
  auto* runner = Q_SDK::DelayCallAction::Instance();
  runner->NextFrame([&] {
    shownFrame = world().time().frameCount;
    ads().ShowRewardAd(
        [&](bool) {
          ++paid;
          paidFrame = world().time().frameCount;
        },
        ADTYPE::A_Auto);
  });
  // Two frames would do for the show and its payment. The third would expose a second payment.
  Step(3);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(paidFrame, shownFrame + 1) << "the SDK answers within the frame; the game pays in the next";
}

TEST_F(MediationTest, TheRewardFlagOfTheCloseChangesNothing) {
  StartAndRegister();
  std::vector<std::string> events;
  auto* owner = engine::GameObject::Create("Listener");
  // RewardComplete is listened to only to prove that it is not sent, even when the close carries a
  // true reward flag.
  for (auto name : {EventCenterName::RewardComplete, EventCenterName::RewardClose})
    EventCenter::AddEvent(owner, name,
                          [&events, name](const std::any&) { events.push_back(engine::EnumToString(name)); });
  // The adapter is called directly, without a show, and the events arrive within the call, so no
  // Step() is needed.
  TopOnAdAdapter::Adapter->OnRewardedClosed("b5f0c3e1d2b4d", true, "{}");
  TopOnAdAdapter::Adapter->OnRewardedClosed("b5f0c3e1d2b4d", false, "{}");
  EXPECT_EQ(events, (std::vector<std::string>{"RewardClose", "RewardClose"}));
}

TEST_F(MediationTest, CreatingTheAdapterTwiceGivesTheSameOneAndStartsTheSdkOnce) {
  StartAndRegister();
  auto first = TopOnAdAdapter::Create();
  auto second = TopOnAdAdapter::Create();
  EXPECT_EQ(first, second);
  EXPECT_EQ(sdk().startCount(), 1);
  TopOnRegister::OnAfterSceneLoad();
  EXPECT_EQ(sdk().startCount(), 1);
  // A second start would have added the placement again by now. The single call shows that neither
  // Create() nor the repeated registration scheduled another one.
  Seconds(3);
  EXPECT_EQ(sdk().CallsTo("AddRewardedPlacement").size(), 1u);
}

TEST_F(MediationTest, WithoutItsSettingsTheNetworkIsNeverReady) {
  // The file must go before the world starts, because the settings are read during registration.
  std::filesystem::remove(dir_.path() / "resources" / "TopOnAsset.json");
  engine::LogCapture log;
  StartAndRegister();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "请检查 TopOnAsset 配置文件"));
  EXPECT_NE(ads().AdCtr()->m_AdDic->Get(ADTYPE::A_Auto), nullptr) << "still registered";
  // Ten seconds is well past the roughly 4 s that both placements need when the settings are
  // present.
  Seconds(10);
  EXPECT_FALSE(ads().IsRewardAdOk(ADTYPE::A_Auto));
  EXPECT_FALSE(ads().IsInterAdOk(ADTYPE::A_Auto));
  EXPECT_FALSE(sdk().started());
}

TEST_F(MediationTest, WithoutNetworkNothingLoadsUntilItComesBack) {
  host::HostProfile offline;
  offline.SetNetwork(false);
  StartAndRegister(offline);
  Seconds(10);
  EXPECT_FALSE(ads().IsRewardAdOk(ADTYPE::A_Auto));
  int paid = 0;
  // With nothing loaded the callback is not called at all, not even with false, so a caller cannot
  // count on an answer to each show.
  ShowAndSettle([&](bool) { ++paid; });
  Step(2);
  EXPECT_EQ(paid, 0);
  phone().UpdateProfile([](host::HostProfile& p) { p.SetNetwork(true); });
  Seconds(2.5);
  EXPECT_TRUE(ads().IsRewardAdOk(ADTYPE::A_Auto));
}

TEST_F(MediationTest, TheNativeReceiverTurnsMessagesIntoEvents) {
  StartAndRegister();
  int paid = 0, closes = 0;
  AdManager::OnAdClose = [&] { ++closes; };
  // No time has passed, so no video is loaded, yet the façade keeps the callback and the native
  // reward message below pays it.
  ads().ShowRewardAd([&](bool) { ++paid; }, ADTYPE::A_Auto);
  host::SendToGame("NativeCallBack", "RewardCallBack", "1");
  host::SendToGame("NativeCallBack", "RewardClose", "");
  host::SendToGame("NativeCallBack", "InterstitialClose", "");
  Step();
  EXPECT_EQ(paid, 1);
  // Rewarded and interstitial closes both end in OnAdClose, which gives two.
  EXPECT_EQ(closes, 2);
}

TEST_F(MediationTest, TheAndroidAdapterForwardsToItsClassOnAndroidOnly) {
  Start();
  AdAndroid adapter;
  EXPECT_EQ(adapter.Init("{}", host::AdAndroidSim::kDefaultName), &adapter);
  EXPECT_TRUE(phone().advert().initialised());
  EXPECT_TRUE(adapter.IsRewardAdReady(ADTYPE::A_Auto));
  adapter.ShowBannerAd(ADTYPE::A_Auto);
  EXPECT_TRUE(phone().advert().bannerShown());
  adapter.HideBannerAd();
  EXPECT_FALSE(phone().advert().bannerShown());
  // A class that cannot be found does not make Init() return null. The adapter comes back unusable
  // and answers false, whereas off Android Init() does return null.
  AdAndroid missing;
  engine::LogCapture log;
  EXPECT_EQ(missing.Init("{}", "com.vendor.Missing"), &missing) << "a failure is logged, the adapter returned";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "==[com.vendor.Missing]==:  ")) << "tagged with the class";
  EXPECT_FALSE(missing.IsRewardAdReady(ADTYPE::A_Auto));
  // The platform changes after the first adapter was initialised. That it then answers false shows
  // the platform is looked at on each query, not just in Init().
  world().facts().platform = engine::RuntimePlatform::LinuxPlayer;
  AdAndroid desktop;
  EXPECT_EQ(desktop.Init("{}", host::AdAndroidSim::kDefaultName), nullptr);
  EXPECT_FALSE(adapter.IsRewardAdReady(ADTYPE::A_Auto)) << "off Android every query is false";
}

}  // namespace
