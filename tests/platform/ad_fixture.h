#pragma once
// A phone with the built resources and the advert façade, on the manual clock; networks
// are fakes unless a test registers the mediation network.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/delay_call_action.h"
#include "foundation/event_center.h"
#include "foundation/platform.h"
#include "foundation/tools.h"
#include "host/host.h"
#include "host/sim_mediation.h"
#include "host/simulations.h"
#include "platform/ads/ad_android.h"
#include "platform/ads/ad_ctr.h"
#include "platform/ads/ad_manager.h"
#include "platform/ads/native_call_back.h"
#include "platform/ads/show_ad_manager.h"
#include "platform/ads/top_on.h"
#include "platform/qsdk.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/game_state.h"
#include "tests/support/temp_world.h"

namespace ad_testing {

namespace fs = std::filesystem;

// An adapter whose readiness a test sets and whose requests it reads.
struct FakeAdapter : NullAdInterface {
  bool reward = false, inter = false, banner = false;
  std::vector<std::string> calls;
  // When set, every request of every fake sharing it is also listed there by `name`.
  std::vector<std::string>* order = nullptr;
  std::string name;
  void Note(const char* what) {
    calls.push_back(what);
    if (order) order->push_back(name);
  }
  bool IsRewardAdReady(Q_SDK::ADTYPE) override { return reward; }
  void ShowRewardAd(Q_SDK::ADTYPE) override { Note("reward"); }
  bool IsInterAdReady(Q_SDK::ADTYPE) override { return inter; }
  void ShowInterstitialAd(Q_SDK::ADTYPE) override { Note("interstitial"); }
  bool IsBannerReady(Q_SDK::ADTYPE) override { return banner; }
  void ShowBannerAd(Q_SDK::ADTYPE) override { Note("banner"); }
  void HideBannerAd() override { Note("hide banner"); }
};
struct FakeNetwork : AdBase {};

// A scripted random source: each draw takes the next number, then 0.
struct ScriptedRandom {
  std::vector<int> values;
  size_t next = 0;
  std::vector<std::pair<int, int>> asked;  // the ranges asked for
  int operator()(int lo, int hi) {
    asked.emplace_back(lo, hi);
    return next < values.size() ? values[next++] : lo;
  }
};

class AdFixture : public platform_testing::PhoneFixture {
 protected:
  // The world on a phone of `profile`; the service layer's root "Q_SDK" exists.
  void Start(host::HostProfile profile = host::HostProfile{}) {
    world_ = std::make_unique<engine::World>(testing_support::OptionsFor(dir_.path()));
    host::Host::Install(*world_, std::move(profile));
    Q_SDK::QSDKSetting::Create(true);
    QSDK::Instance();
  }
  // The façade made and initialised as the service layer does.
  AdManager& Facade() {
    if (!facadeMade_) {
      AdManager::Create();
      facadeMade_ = true;
    }
    return *AdManager::Instance();
  }
  // A fake network registered under `type`.
  std::shared_ptr<FakeAdapter> AddFake(Q_SDK::ADTYPE type, Q_SDK::AdCtr& ctr) {
    auto adapter = std::make_shared<FakeAdapter>();
    auto network = AdBase::CreateObj<FakeNetwork>(type);
    network->m_IAd = adapter;
    ctr.RegisterAd(network);
    return adapter;
  }
  std::shared_ptr<FakeAdapter> AddFake(Q_SDK::ADTYPE type) { return AddFake(type, *Facade().AdCtr()); }

  host::MediationSdk& sdk() { return phone().mediation(); }
  void Step(int frames = 1) { world_->Step(frames); }
  void Seconds(double s) { Step(static_cast<int>(s * 60 + 0.5)); }

  bool facadeMade_ = false;
};

}  // namespace ad_testing
