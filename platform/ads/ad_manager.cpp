/*
 * Gives the game one entry point for adverts and carries their results back to it. Requests store
 * the caller's callback and go on to the AdCtr that Init creates; events for a finished reward or
 * a closed advert come back through EventCenter. Their handlers put work in a queue guarded by a
 * mutex, and Update runs it, so callbacks run in the frame step and not inside the event. Update
 * also counts down the wait for timed interstitials and ticks the networks.
 */
#include "platform/ads/ad_manager.h"

#include <iomanip>
#include <sstream>

#include "foundation/event_center.h"
#include "foundation/log.h"
#include "platform/ads/ad_random_ctr.h"
#include "platform/ads/native_call_back.h"

using Q_SDK::ADTYPE;

namespace {
// Stream formatting drops trailing zeros: 12.5 gives "12.5", where std::to_string would give
// "12.500000".
std::string Seconds(float s) {
  std::ostringstream out;
  out << s;
  return out.str();
}
}  // namespace

void AdManager::Create() {
  if (AdManager* ad = Instance()) ad->Init();
}

void AdManager::Init() {
  isInterstitialWaitTimeOK = false;
  NativeCallBack::Create();
  // Set up before the controller exists, since its weighted draws read the lists and limits of
  // AdRandomCtr.
  Q_SDK::AdRandomCtr::InitRandomConfig(std::nullopt);
  m_AdCtr = std::make_shared<Q_SDK::AdCtr>();
  m_AdCtr->Init();
  using Q_SDK::EventCenter;
  using Q_SDK::EventCenterName;
  // The handlers capture this, so the manager must outlive their registration; it is also passed
  // as the owner of each.
  EventCenter::AddEvent(this, EventCenterName::RewardComplete, [this](const std::any& a) { OnRewardComplete(a); });
  EventCenter::AddEvent(this, EventCenterName::RewardClose, [this](const std::any& a) { OnAdRewardClose(a); });
  EventCenter::AddEvent(this, EventCenterName::InterstitialClose,
                        [this](const std::any& a) { OnInterstitialClose(a); });
}

bool AdManager::IsRewardAdOk(ADTYPE type) { return m_AdCtr && m_AdCtr->IsRewardAdReady(type); }

void AdManager::ShowRewardAd(std::function<void(bool)> action, ADTYPE type) {
  // One slot holds the callback: a new request replaces the earlier one, even if no advert can be
  // shown.
  OnAdRewarded = std::move(action);
  if (m_AdCtr) m_AdCtr->ShowRewardAd(type);
}

void AdManager::ShowRewardAdConfig(std::function<void(bool)> action) {
  OnAdRewarded = std::move(action);
  if (m_AdCtr) m_AdCtr->ShowRewardAdConfig();
}

void AdManager::ShowRewardAd2() {
  // Leaves OnAdRewarded alone, so a callback from an earlier request is the one that gets the
  // reward.
  if (m_AdCtr) m_AdCtr->ShowRewardAd(ADTYPE::A_Auto);
}

bool AdManager::IsInterAdOk(ADTYPE type) { return m_AdCtr && m_AdCtr->IsInterAdReady(type); }

void AdManager::ShowInterstitialAd(std::function<void()> closeCallBack, ADTYPE type) {
  OnAdInterstitialClose = std::move(closeCallBack);
  if (m_AdCtr) m_AdCtr->ShowInterstitialAd(type);
}

// The null callback clears any close callback left by an earlier request.
void AdManager::ShowInterstitialAd(ADTYPE type) { ShowInterstitialAd(nullptr, type); }

bool AdManager::IsBannerReady() { return m_AdCtr && m_AdCtr->IsBannerReady(ADTYPE::A_Auto); }
bool AdManager::IsCubeReady() { return m_AdCtr && m_AdCtr->IsCubeReady(ADTYPE::A_Auto); }

void AdManager::ShowBannerAd() {
  Log::i("====显示 底部横条广告====");
  if (m_AdCtr) m_AdCtr->ShowBannerAd(ADTYPE::A_Auto);
}
void AdManager::HideBannerAd() {
  Log::i("====隐藏 底部横条广告====");
  if (m_AdCtr) m_AdCtr->HideBannerAd();
}
void AdManager::ShowClueAd() {
  Log::i("====显示 中间方形广告====");
  if (m_AdCtr) m_AdCtr->ShowClueAd(ADTYPE::A_Auto);
}
void AdManager::HideClueAd() {
  Log::i("====隐藏 中间方形广告====");
  if (m_AdCtr) m_AdCtr->HideClueAd();
}

void AdManager::ShowExpressFeedAd(ADTYPE type) {
  if (m_AdCtr) m_AdCtr->ShowExpressFeedAd(type);
}
void AdManager::HideExpressFeedAd() {
  if (m_AdCtr) m_AdCtr->HideExpressFeedAd();
}
bool AdManager::IsExpressFeedReady(ADTYPE type) { return m_AdCtr && m_AdCtr->IsExpressFeedReady(type); }
void AdManager::ShowFullScreenVideoAd() {
  if (m_AdCtr) m_AdCtr->ShowFullScreenVideoAd();
}
bool AdManager::IsFullScreenVideoAdReady() { return m_AdCtr && m_AdCtr->IsFullScreenVideoAdReady(); }
void AdManager::RetryInitSdk() {
  if (m_AdCtr) m_AdCtr->RetryInitSdk();
}
void AdManager::ExitGame() {
  if (m_AdCtr) m_AdCtr->OnExitGame();
}

// Sets both the full wait and the time remaining, so a running countdown restarts. A wait already
// completed stays completed.
void AdManager::SetInterstitialAdWaitTime(float t) {
  waitTime = t;
  interstitialAdWaitTime = t;
}

void AdManager::ResetInterstitialAdWaitTime() { interstitialAdWaitTime = waitTime; }

bool AdManager::IsInterAd_WaitTimeOk() {
  // After the wait, the network must still be ready and the controller's own spacing between
  // interstitials must have passed.
  if (isInterstitialWaitTimeOK) return m_AdCtr && m_AdCtr->IsInterAdReady(ADTYPE::A_Auto);
  Log::i("====插页剩余等待时间==== " + Seconds(interstitialAdWaitTime));
  return false;
}

void AdManager::ShowInterstitialAd_WaitTime(std::function<void()> closeCallBack) {
  if (!isInterstitialWaitTimeOK) {
    Log::i("====插页剩余等待时间====" + Seconds(interstitialAdWaitTime));
    return;
  }
  // Clearing the flag lets Update count again from the full wait, which it restored when the last
  // one ended.
  isInterstitialWaitTimeOK = false;
  OnAdInterstitialClose = std::move(closeCallBack);
  if (m_AdCtr) m_AdCtr->ShowInterstitialAd(ADTYPE::A_Auto);
}

void AdManager::AdLog(const std::string& text) { Log::i(text); }

// Shared end of rewarded and interstitial adverts: counts the closure before telling the listener,
// so the listener sees the new total.
void AdManager::AdClose() {
  ++s_closedAdverts;
  if (OnAdClose) OnAdClose();
}

void AdManager::Enqueue(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(queueMutex_);
  callbackQueue.push_back(std::move(work));
}

void AdManager::OnRewardComplete(const std::any&) {
  Enqueue([this] {
    // The callback is looked up when the job runs, not when the event arrives, so one set in
    // between is the one called.
    Log::i(std::string("====:激励发放奖励回调! ") + (OnAdRewarded ? "有回调调函数" : "无回调函数"));
    if (OnAdRewarded) OnAdRewarded(true);
  });
}

void AdManager::OnAdRewardClose(const std::any&) {
  Log::i("====:激励广告关闭回调!");
  Enqueue([] {
    // The specific close callback runs before the general one in AdClose. Both are static, so the
    // job needs no capture.
    if (OnRewardClose) OnRewardClose();
    AdClose();
  });
}

void AdManager::OnInterstitialClose(const std::any&) {
  Log::i("====:插页广告关闭回调!");
  Enqueue([this] {
    if (OnAdInterstitialClose) OnAdInterstitialClose();
    AdClose();
  });
}

void AdManager::Update() {
  // With a wait of 30, the remaining time falls by the frame time until it is below 0; the flag is
  // then set and the time goes back to 30. Counting pauses until a timed interstitial clears the
  // flag.
  if (interstitialAdWaitTime > 0 && !isInterstitialWaitTimeOK) {
    interstitialAdWaitTime -= engine::Time::deltaTime();
    if (interstitialAdWaitTime < 0) {
      isInterstitialWaitTimeOK = true;
      interstitialAdWaitTime = waitTime;
    }
  }
  // Work queued while draining runs in this same step.
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard<std::mutex> lock(queueMutex_);
      // Leaving by break also releases the lock.
      if (callbackQueue.empty()) break;
      work = std::move(callbackQueue.front());
      callbackQueue.pop_front();
    }
    // Runs with the lock released: a callback may call Enqueue, and std::mutex cannot be locked
    // again by the thread that holds it.
    work();
  }
  if (m_AdCtr) m_AdCtr->FrameTick();
}

// Clears the static callbacks and the count only; the callbacks stored in an instance and its
// queue are untouched.
void AdManager::ResetStatics() {
  OnRewardClose = nullptr;
  OnAdClose = nullptr;
  OnAdShow = nullptr;
  s_closedAdverts = 0;
}

QUORVAN_COMPONENT(AdManager, engine::Behaviour);
