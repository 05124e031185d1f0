#include "platform/ads/ad_manager.h"

#include <utility>

#include "foundation/event_center.h"
#include "foundation/log.h"

void AdManager::HideBannerAd() { Log::i("====隐藏 底部横条广告===="); }

void AdManager::Create() {
  if (AdManager* ads = Instance()) ads->Init();
}

void AdManager::Init() {
  if (m_Subscribed) return;
  m_Subscribed = true;
  Q_SDK::EventCenter::AddEvent(this, Q_SDK::EventCenterName::RewardComplete,
                               [self = engine::Ref<AdManager>(this)](const std::any&) {
                                 if (self) self->OnRewardComplete();
                               });
}

bool AdManager::IsRewardAdOk(Q_SDK::ADTYPE) { return s_rewardReadyForTests; }

void AdManager::ShowRewardAd(std::function<void(bool)> action, Q_SDK::ADTYPE type) {
  OnAdRewarded = std::move(action);
  // No network to hand the request to yet: nothing is shown and the callback stays stored.
  Log::i("AdManager", "rewarded video asked of " + engine::EnumToString(type));
}

void AdManager::OnRewardComplete() {
  Enqueue([self = engine::Ref<AdManager>(this)] {
    if (!self) return;
    Log::i(std::string("====:激励发放奖励回调! ") + (self->OnAdRewarded ? "有回调调函数" : "无回调函数"));
    // A copy: the callback may store the next one while it runs.
    if (auto rewarded = self->OnAdRewarded) rewarded(true);
  });
}

void AdManager::Enqueue(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(m_QueueLock);
  callbackQueue.push_back(std::move(work));
}

void AdManager::Update() {
  // Work queued while draining runs in the same frame.
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard<std::mutex> lock(m_QueueLock);
      if (callbackQueue.empty()) break;
      work = std::move(callbackQueue.front());
      callbackQueue.pop_front();
    }
    if (work) work();
  }
}

QUORVAN_COMPONENT(AdManager, engine::Behaviour);
