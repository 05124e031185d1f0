// The network choice: the preference list, the weighted draw with its run limit, the
// interstitial spacing, and the advert configuration's checks.
#include "tests/platform/ad_fixture.h"

namespace {

using ad_testing::AdFixture;
using ad_testing::FakeAdapter;
using ad_testing::ScriptedRandom;
using Q_SDK::AdRandomCtr;
using Q_SDK::ADTYPE;

// Checks which network the controller picks for a request: by configured weights under A_Config,
// by a preference list that depends on the language under A_Auto, or by readiness when those give
// nothing. The tests register fake networks, feed the random source scripted numbers and read
// which fakes were asked to show. The configuration lists are static members of AdRandomCtr, so a
// test that depends on them calls InitRandomConfig itself. This text gives the two "cn" networks
// equal weight and has no interstitial part, which one test relies on.
constexpr const char* kTwoNetworks = R"({"cn": {"key": ["A_TTAd", "A_GDT"], "value": [1, 1]},
                                        "other": {"key": ["A_Admob"], "value": [1]}})";

class AdChoiceTest : public AdFixture {
 protected:
  void SetUp() override {
    AdFixture::SetUp();
    Start();
    ctr.Init();
    // The lambda reads the member `random` at each draw, so a test can assign a new script later
    // without installing the source again.
    AdRandomCtr::SetRandomSource([this](int lo, int hi) { return random(lo, hi); });
  }
  // Who showed an advert, in order.
  const std::vector<std::string>& Shows() const { return order; }
  // One flag sets both reward and interstitial readiness, while banners stay off. The fake's name
  // is the enum text, so the shared `order` list reads as a sequence of networks, and `fakes`
  // keeps them in the order of registration for access by index.
  std::shared_ptr<FakeAdapter> Ready(ADTYPE type, bool reward = true) {
    auto a = AddFake(type, ctr);
    a->reward = reward;
    a->inter = reward;
    a->name = engine::EnumToString(type);
    a->order = &order;
    fakes.emplace_back(a->name, a);
    return a;
  }

  Q_SDK::AdCtr ctr;
  ScriptedRandom random;
  std::vector<std::pair<std::string, std::shared_ptr<FakeAdapter>>> fakes;
  std::vector<std::string> order;
};

// Draws over TTAd and GDT of weight 100 each: 1..99 hit TTAd, 101..199 GDT.
TEST_F(AdChoiceTest, WeightedDraws) {
  struct Case {
    const char* what;
    const char* config;
    // The numbers are used up across all requests of the case, not per request. Once they run out,
    // a draw returns the low end of its range.
    std::vector<int> randoms;
    int requests;
    std::vector<std::string> shows;
  };
  // In the first row the weights 1 and 1 become 100 and 100, so the draw covers 0 to 200 and 150
  // lies strictly inside the second half, A_GDT. Draws of 0 and 100 lie on range ends and match no
  // network; the two numbers after them then settle the random item. The row with weights of 0
  // needs only those two numbers, since no weighted draw comes first.
  const Case cases[] = {
      {"a draw inside a range", kTwoNetworks, {150}, 1, {"A_GDT"}},
      {"limit 2: the third draw of one network goes to another, the fourth counts from one",
       kTwoNetworks,
       // draw TT, TT, TT -> excluded draw over A_Auto 10, A_GDT 30, A_Config 10: 20 hits GDT; then TT
       {1, 1, 1, 20, 1},
       4,
       {"A_TTAd", "A_TTAd", "A_GDT", "A_TTAd"}},
      {"a draw of 0 hits nothing: a random item, here the second", kTwoNetworks, {0, 0, 0}, 1, {"A_GDT"}},
      {"a draw of 0 hits nothing: a random item, here the first", kTwoNetworks, {0, 0, 1}, 1, {"A_TTAd"}},
      {"a draw on the end of a range hits nothing", kTwoNetworks, {100, 0, 1}, 1, {"A_TTAd"}},
      {"weights summing to 0 fall to the random item without a draw",
       R"({"cn": {"key": ["A_TTAd", "A_GDT"], "value": [0, 0]}, "other": {"key": [], "value": []}})",
       {0, 0},
       1,
       {"A_GDT"}},
      {"configured networks that are not registered: the first ready one",
       R"({"cn": {"key": ["A_VIVO"], "value": [5]}, "other": {"key": [], "value": []}})",
       {},
       1,
       {"A_TTAd"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes.clear();
    order.clear();
    ctr.Init();
    Ready(ADTYPE::A_TTAd);
    Ready(ADTYPE::A_GDT);
    // Set after the fakes are registered, with the position back at 0 and the record of ranges
    // empty, so the first number goes to the first draw of this case.
    random = ScriptedRandom{c.randoms, 0, {}};
    AdRandomCtr::InitRandomConfig(std::string(c.config));
    for (int i = 0; i < c.requests; ++i) ctr.ShowRewardAd(ADTYPE::A_Config);
    EXPECT_EQ(Shows(), c.shows);
  }
}

TEST_F(AdChoiceTest, TheRunCounterIsResetAfterTheLimit) {
  Ready(ADTYPE::A_TTAd);
  Ready(ADTYPE::A_GDT);
  AdRandomCtr::InitRandomConfig(std::string(kTwoNetworks));
  // Three requests use four numbers: the third draws A_TTAd again, which is over the limit of 2,
  // and the 20 feeds the second draw that leaves A_TTAd out. The counter then goes back to A_Auto
  // and 0 and doesn't start at 1 for A_GDT.
  random = ScriptedRandom{{1, 1, 1, 20}, 0, {}};
  for (int i = 0; i < 3; ++i) ctr.ShowRewardAd(ADTYPE::A_Config);
  EXPECT_EQ(ctr.lookCount.type, ADTYPE::A_Auto);
  EXPECT_EQ(ctr.lookCount.count, 0);
  EXPECT_EQ(random.asked.front(), std::make_pair(0, 200)) << "weights are the configured ones times 100";
}

TEST_F(AdChoiceTest, ThePreferencePathSkipsANetworkDrawnTwiceInARowInItsFirstPass) {
  auto tt = Ready(ADTYPE::A_TTAd);
  auto gdt = Ready(ADTYPE::A_GDT);
  // Set by hand to the state after two draws of A_TTAd in a row, so the test needs no weights and
  // no script.
  ctr.lookCount = {ADTYPE::A_TTAd, 2};
  ctr.ShowRewardAd(ADTYPE::A_Auto);
  EXPECT_EQ(Shows(), std::vector<std::string>{"A_GDT"}) << "TTAd leads the list but waits";
  // With A_GDT off, the network that was passed over is the only one ready. It must be shown now,
  // as the skip may delay a network but not leave the request without an advert.
  gdt->reward = false;
  ctr.ShowRewardAd(ADTYPE::A_Auto);
  EXPECT_EQ(Shows(), (std::vector<std::string>{"A_GDT", "A_TTAd"})) << "the second pass takes it";
  ctr.lookCount = {ADTYPE::A_TTAd, 1};
  gdt->reward = true;
  ctr.ShowRewardAd(ADTYPE::A_Auto);
  // One call came from the second request and one from this one. A_GDT is ready again here, so the
  // second call shows that a count of 1 leaves the list order alone.
  EXPECT_EQ(tt->calls.size(), 2u) << "drawn once: no skip";
}

TEST_F(AdChoiceTest, ThePreferenceListFollowsTheSystemLanguage) {
  Ready(ADTYPE::A_TTAd);
  Ready(ADTYPE::A_Admob);
  ctr.ShowRewardAd(ADTYPE::A_Auto);
  // Both fakes are ready for both requests, so the language alone decides. It changes without a
  // new Init, which means the list has to be chosen at each request.
  world().facts().systemLanguage = engine::SystemLanguage::English;
  ctr.ShowRewardAd(ADTYPE::A_Auto);
  EXPECT_EQ(fakes[0].second->calls.size(), 1u) << "Chinese: TTAd first";
  EXPECT_EQ(fakes[1].second->calls.size(), 1u) << "other languages: Admob first";
}

TEST_F(AdChoiceTest, AnUnregisteredNetworkFallsBackToTheObjectUnderAuto) {
  auto live = Ready(ADTYPE::A_Auto);
  // The direct query for an unregistered type is false; the fallback to A_Auto belongs to the show
  // request below. In the query's result, `names` holds the ready network's name followed by a
  // comma.
  EXPECT_FALSE(Q_SDK::AdReward::IsRewardAdReady(ctr.m_AdDic.get(), ADTYPE::A_VungleAd).ok);
  ctr.ShowRewardAd(ADTYPE::A_VungleAd);
  EXPECT_EQ(live->calls, std::vector<std::string>{"reward"});
  EXPECT_EQ(Q_SDK::AdReward::IsRewardAdReady(ctr.m_AdDic.get(), ADTYPE::A_Auto).names, "A_Auto,");
}

TEST_F(AdChoiceTest, InterstitialsStartAtLeastSixSecondsApartOnTheGameClock) {
  auto live = Ready(ADTYPE::A_Auto);
  // Half a second is less than the spacing, so this shows that the first interstitial isn't
  // measured from the start of the clock.
  Seconds(0.5);
  ASSERT_TRUE(ctr.IsInterAdReady(ADTYPE::A_Auto)) << "the first one is not held back";
  ctr.ShowInterstitialAd(ADTYPE::A_Auto);
  EXPECT_EQ(live->calls.size(), 1u);
  Seconds(5);
  EXPECT_FALSE(ctr.IsInterAdReady(ADTYPE::A_Auto)) << "5 s later";
  // The fake itself is still ready, so the unchanged call count shows that the show request
  // applies the spacing too, not just the query.
  ctr.ShowInterstitialAd(ADTYPE::A_Auto);
  EXPECT_EQ(live->calls.size(), 1u);
  Seconds(1);
  EXPECT_TRUE(ctr.IsInterAdReady(ADTYPE::A_Auto)) << "6 s later";
  ctr.ShowInterstitialAd(ADTYPE::A_Auto);
  EXPECT_EQ(live->calls.size(), 2u);
}

TEST_F(AdChoiceTest, AConfigurationWithoutInterstitialsShowsTheFirstReadyNetwork) {
  auto live = Ready(ADTYPE::A_Auto);
  // This text has no "InterstitialAd" part, so both interstitial lists are empty and A_Config has
  // nothing to draw from.
  AdRandomCtr::InitRandomConfig(std::string(kTwoNetworks));
  EXPECT_TRUE(AdRandomCtr::cnInterstitialAd.empty());
  EXPECT_TRUE(AdRandomCtr::otherInterstitialAd.empty());
  ctr.ShowInterstitialAd(ADTYPE::A_Config);
  EXPECT_EQ(live->calls, std::vector<std::string>{"interstitial"});
}

TEST_F(AdChoiceTest, BannersShowOnTheFirstReadyNetworkOfAShuffledList) {
  // AddFake is used directly because Ready doesn't switch banners on.
  auto a = AddFake(ADTYPE::A_Auto, ctr);
  ctr.ShowBannerAd(ADTYPE::A_Auto);
  EXPECT_TRUE(a->calls.empty()) << "not ready";
  a->banner = true;
  ctr.ShowBannerAd(ADTYPE::A_Auto);
  EXPECT_EQ(a->calls, std::vector<std::string>{"banner"});
  // The source records each range it is asked for even without a script, so the count shows that
  // the shuffle draws from it.
  EXPECT_GE(random.asked.size(), 5u) << "the list order comes from the one source";
}

TEST_F(AdChoiceTest, TheBuiltInConfigurationIsRead) {
  // Passing no text selects the shipped configuration. Weight() is the configured number times
  // 100, so the 300 below comes from a 3.
  AdRandomCtr::InitRandomConfig(std::nullopt);
  ASSERT_EQ(AdRandomCtr::cn.size(), 3u);
  EXPECT_EQ(AdRandomCtr::cn[0].adtype, ADTYPE::A_TTAd);
  EXPECT_EQ(AdRandomCtr::cn[0].Weight(), 300);
  EXPECT_EQ(AdRandomCtr::cn[2].item, 2);
  EXPECT_FALSE(AdRandomCtr::cnInterstitialAd.empty());
  EXPECT_EQ(AdRandomCtr::InterstitialAdWaitTime, 180);
}

TEST_F(AdChoiceTest, AMalformedConfigurationIsRefusedWholeWithTheDefaultLimits) {
  struct Case {
    const char* what;
    const char* text;
    const char* reason;
  };
  // In the last row the two main lists are well formed, yet a fault in the interstitial part alone
  // must still refuse the whole text.
  const Case cases[] = {
      {"unreadable", "{not json", "not valid JSON"},
      {"not an object", "[1, 2]", "not a JSON object"},
      {"no cn", R"({"other": {"key": [], "value": []}})", "\"cn\" is missing"},
      {"no other", R"({"cn": {"key": [], "value": []}})", "\"other\" is missing"},
      {"fewer weights than names",
       R"({"cn": {"key": ["A_TTAd", "A_GDT"], "value": [1]}, "other": {"key": [], "value": []}})",
       "gives 1 weights for 2 networks"},
      {"a name that is no network", R"({"cn": {"key": ["A_Nope"], "value": [1]}, "other": {"key": [], "value": []}})",
       "no advert network"},
      {"a bad interstitial part",
       R"({"cn": {"key": [], "value": []}, "other": {"key": [], "value": []}, "InterstitialAd": {"cn": {"key": ["X"], "value": [1]}}})",
       "\"InterstitialAd\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A valid configuration is loaded first, with limits 7 and 9 and filled lists. The empty lists
    // and limits of 2 checked later can then only come from the refused load, which must not leave
    // old values standing.
    AdRandomCtr::InitRandomConfig(
        std::string(R"({"cn": {"key": ["A_TTAd"], "value": [1]}, "other": {"key": ["A_Admob"], "value": [2]},
        "oneAdPlayMaxCount": 7, "InterstitialAd": {"cn": {"key": ["A_TTAd"], "value": [1]}, "other": {"key": [], "value": []}, "oneAdPlayMaxCount": 9}})"));
    ASSERT_EQ(AdRandomCtr::oneAdPlayMaxCount, 7);
    engine::LogCapture log;
    AdRandomCtr::InitRandomConfig(std::string(c.text));
    std::vector<std::string> errors;
    for (const std::string& line : log.Texts(engine::LogLevel::Warning))
      if (line.rfind("AdRandomCtr: ", 0) == 0) errors.push_back(line);
    // One refusal gives one warning with this prefix, and nothing at error level.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_NE(errors[0].find("advert configuration"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    EXPECT_TRUE(AdRandomCtr::cn.empty());
    EXPECT_TRUE(AdRandomCtr::other.empty());
    EXPECT_TRUE(AdRandomCtr::cnInterstitialAd.empty());
    EXPECT_EQ(AdRandomCtr::oneAdPlayMaxCount, 2);
    EXPECT_EQ(AdRandomCtr::oneAdPlayMaxCountInterstitialAd, 2);
  }
}

TEST_F(AdChoiceTest, AMissingResourceStillGivesTheFaçadeItsControllerAndSubscriptions) {
  // Removed before Facade() runs, because making the façade is what reads the resource. The
  // refusal is reported as an input fault, and the set-up goes on to the controller and the event
  // subscriptions.
  std::filesystem::remove(dir_.path() / "resources" / "adsdkconfig.json");
  engine::LogCapture log;
  AdManager& ads = Facade();
  EXPECT_TRUE(log.HasFault(FaultKind::Input, "AdRandomCtr", "the advert configuration adsdkconfig is refused"));
  EXPECT_NE(ads.AdCtr(), nullptr);
  EXPECT_EQ(Q_SDK::EventCenter::ListenerCount("RewardComplete"), 1u);
  EXPECT_TRUE(AdRandomCtr::cn.empty());
}

TEST_F(AdChoiceTest, TheUncalledDrawsKeepTheirRules) {
  std::vector<Q_SDK::ItemRandomObject> list(3);
  for (int i = 0; i < 3; ++i) {
    list[i].SetWeight(i * 10);
    list[i].name = "n" + std::to_string(i);
  }
  auto chosen = AdRandomCtr::GetRandomList(&list, 2);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->size(), 2u);
  // A count of 0 gives the whole list, just as the full count does; only a null list gives no
  // result.
  EXPECT_EQ(AdRandomCtr::GetRandomList(&list, 0)->size(), 3u);
  EXPECT_EQ(AdRandomCtr::GetRandomList(&list, 3)->size(), 3u);
  // The item type is written out because it can't be deduced from nullptr.
  EXPECT_FALSE(AdRandomCtr::GetRandomList<Q_SDK::ItemRandomObject>(nullptr, 1));
  std::vector<Q_SDK::ItemRandomObject> zero(2);
  EXPECT_EQ(AdRandomCtr::GetRandomItem2(zero).name, zero[0].name) << "weights of 0: the first item";
}

}  // namespace
