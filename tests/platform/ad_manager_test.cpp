// The advert façade: the reward contract, the callback queue across threads, the wait-time
// timer and the forwarding to the controller.
#include <thread>

#include "tests/platform/ad_fixture.h"

namespace {

using ad_testing::AdFixture;
using Q_SDK::ADTYPE;
using Q_SDK::EventCenter;
using Q_SDK::EventCenterName;

// Drives the advert façade through a whole advert: a show request goes to a fake network, the
// advert's end comes back as an event, often from another thread, and the stored callbacks run
// from a queue when the next frame is stepped. Tests therefore step the world between sending an
// event and checking its effect. SetUp starts the world but leaves the façade uninitialised; the
// first Facade() call in a test does that. OnRewardClose and OnAdClose are static members and are
// set through the class.
class AdManagerTest : public AdFixture {
 protected:
  void SetUp() override {
    AdFixture::SetUp();
    Start();
  }
  // The event sent from a thread of its own, as an advert SDK does.
  static void SendFromSdkThread(std::initializer_list<EventCenterName> names) {
    // One thread sends all the names in the order given, and the join means that each event has
    // been sent before the test goes on. A check made right after it sees the state before the
    // queue has drained.
    std::thread sdk([names] {
      for (auto name : names) EventCenter::SendEvent(name);
    });
    sdk.join();
  }
};

TEST_F(AdManagerTest, BeforeInitEveryQueryIsFalseAndEveryShowDoesNothing) {
  // Taken without Facade(), so the object exists but has no controller and no subscriptions yet.
  AdManager* ads = AdManager::Instance();
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ(ads->AdCtr(), nullptr);
  EXPECT_FALSE(ads->IsRewardAdOk(ADTYPE::A_Auto));
  EXPECT_FALSE(ads->IsInterAdOk(ADTYPE::A_Auto));
  EXPECT_FALSE(ads->IsBannerReady());
  bool ran = false;
  ads->ShowRewardAd([&](bool) { ran = true; }, ADTYPE::A_Auto);
  // Callbacks normally run a frame late, so two frames are stepped to tell a dropped callback from
  // a delayed one.
  Step(2);
  EXPECT_FALSE(ran);
  EXPECT_EQ(EventCenter::ListenerCount("RewardComplete"), 0u);
}

TEST_F(AdManagerTest, InitMakesTheControllerTheReceiverAndTheSubscriptions) {
  AdManager& ads = Facade();
  ASSERT_NE(ads.AdCtr(), nullptr);
  EXPECT_EQ(ads.AdCtr()->m_AdDic->Count(), 0u) << "the stub networks register nothing";
  EXPECT_NE(NativeCallBack::Instance(), nullptr);
  EXPECT_EQ(NativeCallBack::Instance()->gameObject()->parent()->name(), "Q_SDK");
  // Exactly one listener each: with two, a single event would be handled twice, and a reward could
  // be paid twice.
  for (const char* name : {"RewardComplete", "RewardClose", "InterstitialClose"})
    EXPECT_EQ(EventCenter::ListenerCount(name), 1u) << name;
  EXPECT_FALSE(Q_SDK::AdRandomCtr::cn.empty()) << "the built-in configuration is read";
}

TEST_F(AdManagerTest, ReadinessIsTrueExactlyWhenARegisteredNetworkIsReady) {
  // AddFake registers through Facade(), which initialises the façade once and then returns the
  // same object, so the queries below reach the controller that holds this fake.
  auto a = AddFake(ADTYPE::A_Auto);
  EXPECT_FALSE(Facade().IsRewardAdOk(ADTYPE::A_Auto));
  a->reward = true;
  EXPECT_TRUE(Facade().IsRewardAdOk(ADTYPE::A_Auto));
}

TEST_F(AdManagerTest, ARewardBeforeAnyShowLogsThatThereIsNoCallback) {
  Facade();
  engine::LogCapture log;
  Q_SDK::Tools::ResetCaches();
  Log::SetForceOpenLog(true);
  // Sent from the main thread this time. It still has to wait for the next frame, so the sender's
  // thread makes no difference to the queue.
  EventCenter::SendEvent(EventCenterName::RewardComplete);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "激励发放奖励回调")) << "only queued";
  Step();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "====:激励发放奖励回调! 无回调函数"));
}

TEST_F(AdManagerTest, TheRewardCallbackRunsOnTheMainThreadAFrameAfterEachEventAlwaysWithTrue) {
  auto a = AddFake(ADTYPE::A_Auto);
  a->reward = true;
  std::vector<bool> given;
  bool offMain = false;
  Facade().ShowRewardAd(
      [&](bool ok) {
        given.push_back(ok);
        // Recorded inside the callback and checked at the end, because only the callback itself
        // can tell which thread it runs on.
        if (!engine::MainThread::IsMainThread()) offMain = true;
      },
      ADTYPE::A_Auto);
  EXPECT_EQ(a->calls, std::vector<std::string>{"reward"}) << "started within the call";
  SendFromSdkThread({EventCenterName::RewardComplete});
  EXPECT_TRUE(given.empty()) << "never inside the call or on the SDK's thread";
  Step();
  EXPECT_EQ(given, std::vector<bool>{true});
  // No new show comes in between: the first reward doesn't use the callback up, so a second event
  // runs it again.
  SendFromSdkThread({EventCenterName::RewardComplete});
  Step();
  EXPECT_EQ(given, (std::vector<bool>{true, true})) << "two rewards, two payments";
  EXPECT_FALSE(offMain);
}

TEST_F(AdManagerTest, ASecondShowReplacesTheStoredCallback) {
  auto a = AddFake(ADTYPE::A_Auto);
  a->reward = true;
  int first = 0, second = 0;
  Facade().ShowRewardAd([&](bool) { ++first; }, ADTYPE::A_Auto);
  Facade().ShowRewardAd([&](bool) { ++second; }, ADTYPE::A_Auto);
  // Two shows but one reward event: only the callback given last is stored, so the first one never
  // runs.
  SendFromSdkThread({EventCenterName::RewardComplete});
  Step();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(AdManagerTest, TheCallbackStaysStoredWhenNothingIsReadyAndRunsForALaterReward) {
  auto a = AddFake(ADTYPE::A_Auto);
  int paid = 0;
  Facade().ShowRewardAd([&](bool) { ++paid; }, ADTYPE::A_Auto);
  EXPECT_TRUE(a->calls.empty()) << "nothing ready: nothing shown";
  Step(3);
  EXPECT_EQ(paid, 0) << "nothing reported";
  a->reward = true;
  // This request takes no callback. It starts the advert with the one stored by the earlier call,
  // although that call found nothing ready.
  Facade().ShowRewardAd2();
  EXPECT_EQ(a->calls, std::vector<std::string>{"reward"});
  EventCenter::SendEvent(EventCenterName::RewardComplete);
  Step();
  EXPECT_EQ(paid, 1) << "the callback is kept until replaced";
}

TEST_F(AdManagerTest, RewardAndCloseOfOneFrameRunInArrivalOrder) {
  Facade();
  std::vector<std::string> order;
  AdManager::OnRewardClose = [&] { order.push_back("reward close"); };
  AdManager::OnAdClose = [&] { order.push_back("ad close"); };
  // No network is registered, so nothing is shown; the call serves only to store the reward
  // callback, and the events do the rest.
  Facade().ShowRewardAd([&](bool) { order.push_back("reward"); }, ADTYPE::A_Auto);
  SendFromSdkThread({EventCenterName::RewardComplete, EventCenterName::RewardClose});
  EXPECT_TRUE(order.empty());
  Step();
  // Two events give three entries, since a reward close runs OnRewardClose first and then
  // OnAdClose.
  EXPECT_EQ(order, (std::vector<std::string>{"reward", "reward close", "ad close"}));
}

TEST_F(AdManagerTest, AnEarlyCloseRunsOnlyTheCloseCallbacks) {
  Facade();
  int paid = 0, closed = 0;
  AdManager::OnAdClose = [&] { ++closed; };
  Facade().ShowRewardAd([&](bool) { ++paid; }, ADTYPE::A_Auto);
  // A close without a reward event, as when the player leaves early: the stored reward callback
  // must not run.
  SendFromSdkThread({EventCenterName::RewardClose});
  Step();
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(closed, 1);
}

TEST_F(AdManagerTest, TheInterstitialCloseCallbackRunsBeforeTheAdvertClosedCallbackAndAShowWithoutOneClearsIt) {
  auto a = AddFake(ADTYPE::A_Auto);
  a->inter = true;
  std::vector<std::string> order;
  AdManager::OnAdClose = [&] { order.push_back("ad close"); };
  Facade().ShowInterstitialAd([&] { order.push_back("interstitial close"); }, ADTYPE::A_Auto);
  EXPECT_EQ(a->calls, std::vector<std::string>{"interstitial"});
  SendFromSdkThread({EventCenterName::InterstitialClose});
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"interstitial close", "ad close"}));
  // Only one frame has passed since the first interstitial, well inside the six-second spacing.
  // The stored close callback is cleared all the same, so an old one can't run for a later advert.
  Facade().ShowInterstitialAd(ADTYPE::A_Auto);
  EXPECT_FALSE(Facade().OnAdInterstitialClose);
}

TEST_F(AdManagerTest, TheWaitTimeTimerStandsStillAtTimeScaleZeroWhileTheQueueStillDrains) {
  auto a = AddFake(ADTYPE::A_Auto);
  a->inter = true;
  AdManager& ads = Facade();
  ads.SetInterstitialAdWaitTime(1);
  world().SetTimeScale(0);
  int paid = 0;
  ads.ShowRewardAd([&](bool) { ++paid; }, ADTYPE::A_Auto);
  // At time scale 0 these 180 frames add nothing to the one-second wait, though the frames
  // themselves still run.
  Seconds(3);
  EXPECT_FALSE(ads.isInterstitialWaitTimeOK);
  EXPECT_FALSE(ads.IsInterAd_WaitTimeOk());
  EventCenter::SendEvent(EventCenterName::RewardComplete);
  Step();
  EXPECT_EQ(paid, 1) << "the queue drains at time scale 0";
  world().SetTimeScale(1);
  // 1.2 seconds are 72 frames, a little over the wait of 1 second, so the check doesn't hang on
  // the exact frame.
  Seconds(1.2);
  EXPECT_TRUE(ads.isInterstitialWaitTimeOK);
  EXPECT_TRUE(ads.IsInterAd_WaitTimeOk());
  // Showing through this method starts the wait afresh, which is why the second call below adds
  // nothing.
  ads.ShowInterstitialAd_WaitTime(nullptr);
  EXPECT_EQ(a->calls, std::vector<std::string>{"interstitial"});
  EXPECT_FALSE(ads.isInterstitialWaitTimeOK) << "the timer runs again";
  ads.ShowInterstitialAd_WaitTime(nullptr);
  EXPECT_EQ(a->calls.size(), 1u) << "not again before the timer ran out";
}

TEST_F(AdManagerTest, AWaitTimeOfZeroNeverRunsOut) {
  auto a = AddFake(ADTYPE::A_Auto);
  a->inter = true;
  AdManager& ads = Facade();
  // A wait of 0 doesn't mean ready at once: after ten seconds the flag is still false, and the log
  // line gives 0 as the time left while the query refuses.
  ads.SetInterstitialAdWaitTime(0);
  Seconds(10);
  EXPECT_FALSE(ads.isInterstitialWaitTimeOK);
  Log::SetForceOpenLog(true);
  engine::LogCapture log;
  EXPECT_FALSE(ads.IsInterAd_WaitTimeOk());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "====插页剩余等待时间==== 0"));
}

TEST_F(AdManagerTest, TheDefaultTimerFirstRunsOutAfterThreeMinutesOfPlay) {
  AdManager& ads = Facade();
  // 179 and then 2 more seconds put one check on each side of 180.
  Seconds(179);
  EXPECT_FALSE(ads.isInterstitialWaitTimeOK);
  Seconds(2);
  EXPECT_TRUE(ads.isInterstitialWaitTimeOK);
  EXPECT_FLOAT_EQ(ads.interstitialAdWaitTime, 5);
}

TEST_F(AdManagerTest, HidingTheBannerWithNoneShownLogsAndAsksEveryNetwork) {
  auto a = AddFake(ADTYPE::A_Auto);
  auto b = AddFake(ADTYPE::A_GDT);
  Log::SetForceOpenLog(true);
  engine::LogCapture log;
  // Neither fake has a banner ready or shown, yet both get the request, so hiding doesn't depend
  // on readiness.
  Facade().HideBannerAd();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "====隐藏 底部横条广告===="));
  EXPECT_EQ(a->calls, std::vector<std::string>{"hide banner"});
  EXPECT_EQ(b->calls, std::vector<std::string>{"hide banner"});
}

TEST_F(AdManagerTest, ThePlayEventsNameTheNetworkObjectBeforeItShows) {
  auto a = AddFake(ADTYPE::A_Auto);
  a->reward = a->inter = true;
  std::vector<std::string> seen;
  auto* owner = engine::GameObject::Create("Listener");
  for (auto name : {EventCenterName::PlayVideoName, EventCenterName::PlayInterstitialName, EventCenterName::PlayAd})
    EventCenter::AddEvent(owner, name, [&seen, name](const std::any& arg) {
      // The pointer form of any_cast gives null when the event carries no string, where the value
      // form would throw. PlayAd comes without a name and is therefore listed without a colon.
      auto text = std::any_cast<std::string>(&arg);
      seen.push_back(engine::EnumToString(name) + (text ? ":" + *text : ""));
    });
  // A null callback is accepted for a reward show.
  Facade().ShowRewardAd(nullptr, ADTYPE::A_Auto);
  Facade().ShowInterstitialAd(ADTYPE::A_Auto);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"PlayVideoName:A_Auto", "PlayAd", "PlayInterstitialName:A_Auto", "PlayAd"}));
}

}  // namespace
