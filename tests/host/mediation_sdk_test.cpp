// The mediation SDK: its calls, its placements on the phone's clock, and its callbacks on
// its own thread.
#include <mutex>
#include <thread>

#include "host/sim_mediation.h"
#include "tests/host/probe.h"

namespace {

using host::MediationError;
using host::RewardOutcome;

// Records every callback with the thread it came on.
class Recorder : public host::MediationRewardedListener, public host::MediationInterstitialListener {
 public:
  // Returns a copy made under the lock, so a test can compare it while the SDK's thread is still
  // free to add names.
  std::vector<std::string> Names() {
    std::lock_guard<std::mutex> lock(mutex_);
    return names_;
  }
  std::vector<std::thread::id> Threads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
  }
  // Empties both lists together, which keeps them the same length. Callers let the SDK go idle
  // first; otherwise a callback still on its way could land after the clearing and show up in the
  // next comparison.
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    names_.clear();
    threads_.clear();
  }

  void OnRewardedLoaded(const std::string&) override { Note("loaded"); }
  // Appends the error code, so a test can tell why a load failed: "load failed -2" without
  // network, "load failed -3" without fill.
  void OnRewardedLoadFailed(const std::string&, const MediationError& e) override { Note("load failed " + e.code); }
  void OnRewardedPlayStart(const std::string&, const std::string&) override { Note("start"); }
  void OnRewardedPlayEnd(const std::string&, const std::string&) override { Note("end"); }
  void OnRewardedPlayFailed(const std::string&, const MediationError&, const std::string&) override { Note("failed"); }
  void OnRewardedClicked(const std::string&, const std::string&) override { Note("clicked"); }
  void OnRewardedReward(const std::string&, const std::string&) override { Note("reward"); }
  // The flag is folded into the name, so comparing names also checks whether the SDK reported the
  // reward at closing.
  void OnRewardedClosed(const std::string&, bool rewarded, const std::string&) override {
    Note(rewarded ? "closed rewarded" : "closed");
  }
  // Interstitial names start with "i ", which keeps the two kinds apart in the one list when both
  // are shown in the same test.
  void OnInterstitialLoaded(const std::string&) override { Note("i loaded"); }
  void OnInterstitialLoadFailed(const std::string&, const MediationError&) override { Note("i load failed"); }
  void OnInterstitialShown(const std::string&, const std::string&) override { Note("i shown"); }
  void OnInterstitialShowFailed(const std::string&, const MediationError&, const std::string&) override {
    Note("i failed");
  }
  void OnInterstitialClicked(const std::string&, const std::string&) override { Note("i clicked"); }
  void OnInterstitialClosed(const std::string&, const std::string&) override { Note("i closed"); }
  void OnInterstitialVideoStart(const std::string&, const std::string&) override { Note("i video start"); }
  void OnInterstitialVideoEnd(const std::string&, const std::string&) override { Note("i video end"); }
  void OnInterstitialVideoFailed(const std::string&, const MediationError&) override { Note("i video failed"); }

 private:
  // Stores name and thread under one lock, so entry n of one list belongs to entry n of the other.
  void Note(std::string name) {
    std::lock_guard<std::mutex> lock(mutex_);
    names_.push_back(std::move(name));
    threads_.push_back(std::this_thread::get_id());
  }
  // Guards both lists: callbacks write them on the SDK's thread while the test reads them on its
  // own.
  std::mutex mutex_;
  std::vector<std::string> names_;
  std::vector<std::thread::id> threads_;
};

class MediationSdkTest : public HostTest {
 protected:
  // Installs a phone and brings its SDK up with one placement of each kind. The listeners are set
  // before the placements are added, so that the outcome of the first load has someone to go to.
  // The reference belongs to the phone just installed; after a Restart, call this again for a new
  // one.
  host::MediationSdk& Started(host::HostProfile profile = {}) {
    auto& sdk = Install(std::move(profile)).mediation();
    sdk.Start("app", "key");
    sdk.SetRewardedListener(recorder);
    sdk.SetInterstitialListener(recorder);
    sdk.AddRewardedPlacement("r1");
    sdk.AddInterstitialPlacement("i1");
    return sdk;
  }
  // Turns seconds into frames at 60 a second and steps the world by them, without real waiting.
  // Adding 0.5 rounds to the nearest frame, as the cast alone would cut a product such as 173.99
  // down to 173; 2.9 s gives 174 frames.
  void Seconds(double s) { world().Step(static_cast<int>(s * 60 + 0.5)); }
  // The fixture is the owner of the recorder, because the SDK does not keep its listeners alive.
  // It lasts for a whole test, so tests that restart the world have to clear it between rounds.
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(MediationSdkTest, PlacementsLoadAfterTheProfilesDelayAndEveryCallbackComesOnTheSdksThread) {
  host::HostProfile p;
  // Three seconds are 180 frames. The first wait stops at 174 and the second reaches 186, so the
  // two readiness checks fall on either side of the delay.
  p.advertLoadSeconds = 3;
  auto& sdk = Started(p);
  Seconds(2.9);
  EXPECT_FALSE(sdk.RewardedReady("r1"));
  Seconds(0.2);
  EXPECT_TRUE(sdk.RewardedReady("r1"));
  EXPECT_TRUE(sdk.InterstitialReady("i1"));
  EXPECT_FALSE(sdk.RewardedReady("other")) << "a placement never added";
  sdk.ShowRewarded("r1", {{"Scenario", ""}});
  sdk.ShowInterstitial("i1", {});
  // Callbacks run on the SDK's own thread; without waiting for it to go idle, the names could be
  // read before they have all arrived.
  sdk.WaitIdle();
  EXPECT_EQ(recorder->Names(),
            (std::vector<std::string>{"loaded", "i loaded", "start", "reward", "end", "closed rewarded", "i shown",
                                      "i video start", "i video end", "i closed"}));
  for (auto id : recorder->Threads()) {
    EXPECT_EQ(id, sdk.threadId());
    EXPECT_NE(id, std::this_thread::get_id());
  }
  EXPECT_FALSE(sdk.RewardedReady("r1")) << "shown: the next one loads";
  // Showing used up the loaded advert, and the next load takes the profile's delay again: 186
  // frames are enough for its 180.
  Seconds(3.1);
  EXPECT_TRUE(sdk.RewardedReady("r1"));
  const auto shows = sdk.CallsTo("ShowRewarded");
  ASSERT_EQ(shows.size(), 1u);
  // The second argument of the show is logged as JSON text.
  EXPECT_EQ(shows[0].args, (std::vector<std::string>{"r1", R"({"Scenario":""})"}));
}

TEST_F(MediationSdkTest, AShowEndsAsScriptedOrAsTheProfileSays) {
  // An empty script leaves the outcome to the profile; a set one must win over it.
  struct Case {
    const char* what;
    std::optional<RewardOutcome> script;
    RewardOutcome profile;
    std::vector<std::string> callbacks;
  };
  // Each scripted case names a different outcome in the profile, so a script that was ignored
  // would give other callbacks. With two rewards scripted over a profile that closes early, for
  // instance, the list would be just "start" and "closed".
  const Case cases[] = {
      {"profile: rewarded", std::nullopt, RewardOutcome::Rewarded, {"start", "reward", "end", "closed rewarded"}},
      {"profile: closed early", std::nullopt, RewardOutcome::Closed, {"start", "closed"}},
      {"scripted: play failure", RewardOutcome::PlayFailed, RewardOutcome::Rewarded, {"failed"}},
      {"scripted: no answer", RewardOutcome::NoAnswer, RewardOutcome::Rewarded, {"start"}},
      {"scripted: two rewards",
       RewardOutcome::RewardedTwice,
       RewardOutcome::Closed,
       {"start", "reward", "reward", "end", "closed rewarded"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::HostProfile p;
    p.answers.rewardedVideo = c.profile;
    auto& sdk = Started(p);
    if (c.script) sdk.ScriptRewarded(*c.script);
    // Long enough for the profile's default load delay, which these cases leave unchanged. The
    // load callbacks this brings are cleared before the show.
    Seconds(2.1);
    sdk.WaitIdle();
    recorder->Clear();
    sdk.ShowRewarded("r1", {});
    sdk.WaitIdle();
    EXPECT_EQ(recorder->Names(), c.callbacks);
    recorder->Clear();
    Restart();
  }
}

TEST_F(MediationSdkTest, APersonSeesTheAdvertAndItClosesWhenTheyCloseIt) {
  // The person holding the phone, who keeps each advert open until told to close it.
  struct Watcher : host::Person {
    // Holds the closing function of each advert in the order shown. Entries stay after use, so the
    // third advert of the test is found at index 2.
    std::vector<std::pair<AdvertKind, std::function<void(bool)>>> open;
    bool ShowAdvert(AdvertKind kind, std::function<void(bool)> closed) override {
      open.emplace_back(kind, std::move(closed));
      // Answering true takes the advert over: the SDK then waits for closed to be called instead
      // of finishing the show by itself.
      return true;
    }
  } person;
  auto& sdk = Started();
  // The host is given the address of a local object, so the test has to unset the person before it
  // returns.
  host::Host::Of(world()).SetPerson(&person);
  Seconds(2.1);
  sdk.WaitIdle();
  recorder->Clear();
  sdk.ShowInterstitial("i1", {});
  sdk.ShowRewarded("r1", {});
  Seconds(1);
  sdk.WaitIdle();
  EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"i shown", "start"})) << "nothing closes before the person";
  ASSERT_EQ(person.open.size(), 2u);
  EXPECT_EQ(person.open[0].first, host::Person::AdvertKind::Interstitial);
  EXPECT_EQ(person.open[1].first, host::Person::AdvertKind::Rewarded);
  recorder->Clear();
  // The argument says whether the advert was watched to its end. False for the rewarded one gives
  // a bare "closed", with neither "reward" nor "end".
  person.open[0].second(true);
  person.open[1].second(false);
  sdk.WaitIdle();
  EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"i video start", "i video end", "i closed", "closed"}))
      << "closed early: no reward";
  // The closing functions were called on the test's thread, yet the listener must still hear of it
  // on the SDK's.
  for (auto id : recorder->Threads()) EXPECT_EQ(id, sdk.threadId());
  // The rewarded placement was used up by the first show and has to load again before it can be
  // shown a second time.
  Seconds(2.1);
  sdk.WaitIdle();
  recorder->Clear();
  sdk.ShowRewarded("r1", {});
  sdk.WaitIdle();
  ASSERT_EQ(person.open.size(), 3u);
  person.open[2].second(true);
  sdk.WaitIdle();
  EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"start", "reward", "end", "closed rewarded"}));
  host::Host::Of(world()).SetPerson(nullptr);
}

TEST_F(MediationSdkTest, WithoutNetworkLoadsFailAndRetryAndShowsFail) {
  host::HostProfile p;
  p.SetNetwork(false);
  auto& sdk = Started(p);
  Seconds(2.1);
  sdk.WaitIdle();
  EXPECT_FALSE(sdk.RewardedReady("r1"));
  // One failure for each placement, so at most one attempt apiece has been reported after 2.1 s.
  EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"load failed -2", "i load failed"}));
  recorder->Clear();
  sdk.ShowRewarded("r1", {});
  sdk.ShowInterstitial("i1", {});
  sdk.WaitIdle();
  EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"failed", "i failed"}));
  // Only the profile changes here. Neither placement is added again, so the readiness below comes
  // from the SDK's own retry.
  host::Host::Of(world()).UpdateProfile([](host::HostProfile& q) { q.SetNetwork(true); });
  Seconds(2.1);
  EXPECT_TRUE(sdk.RewardedReady("r1"));
}

TEST_F(MediationSdkTest, WithoutFillNothingLoads) {
  host::HostProfile p;
  p.answers.advertsReady = false;
  auto& sdk = Started(p);
  Seconds(5);
  sdk.WaitIdle();
  EXPECT_FALSE(sdk.RewardedReady("r1"));
  EXPECT_FALSE(sdk.InterstitialReady("i1"));
  // Only the first name is compared, since retries within the five seconds may add further
  // failures.
  EXPECT_EQ(recorder->Names().front(), "load failed -3");
}

TEST_F(MediationSdkTest, NothingLoadsOrCallsBackBeforeTheSdkIsStarted) {
  auto& sdk = Install().mediation();
  sdk.SetRewardedListener(recorder);
  sdk.AddRewardedPlacement("r1");
  Seconds(5);
  EXPECT_FALSE(sdk.RewardedReady("r1"));
  sdk.ShowRewarded("r1", {});
  sdk.WaitIdle();
  EXPECT_TRUE(recorder->Names().empty());
  // The four are SetRewardedListener, AddRewardedPlacement, RewardedReady and ShowRewarded;
  // waiting for idle is not counted.
  EXPECT_EQ(sdk.Calls().size(), 4u) << "every call is recorded";
}

TEST_F(MediationSdkTest, AListenerThatIsGoneIsNotCalled) {
  auto& sdk = Started();
  Seconds(2.1);
  sdk.WaitIdle();
  // The weak pointer shows whether reset() dropped the last owner. If the SDK held a shared one,
  // the recorder would live on and the rest of the test would prove nothing.
  std::weak_ptr<Recorder> gone = recorder;
  recorder.reset();
  ASSERT_TRUE(gone.expired()) << "the SDK keeps no listener alive";
  sdk.ShowRewarded("r1", {});
  sdk.WaitIdle();
  Seconds(1);
  ASSERT_FALSE(sdk.Calls().empty());
  EXPECT_EQ(sdk.Calls().back().method, "ShowRewarded") << "the show went on without a listener to tell";
}

}  // namespace
