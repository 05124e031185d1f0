/*
 * Forwards the callbacks of the TT and OPPO networks to the event bus, dropping the text that
 * comes with them, and reads the BrennAD configuration.
 */
#include "platform/ads/ad_networks.h"

#include "foundation/event_center.h"

using Q_SDK::EventCenter;
using Q_SDK::EventCenterName;

void TTAdsMgr::InterstitialClose(const std::string&) { EventCenter::SendEvent(EventCenterName::InterstitialClose); }
void TTAdsMgr::RewardClose(const std::string&) { EventCenter::SendEvent(EventCenterName::RewardClose); }
void TTAdsMgr::RewardCallBack(const std::string&) { EventCenter::SendEvent(EventCenterName::RewardComplete); }

void OPPOAdsMgr::InterstitialClose(const std::string&) { EventCenter::SendEvent(EventCenterName::InterstitialClose); }
// OPPOAdsMgr has no RewardClose of its own, so the close is sent here too, after the reward.
void OPPOAdsMgr::RewardCallBack(const std::string&) {
  EventCenter::SendEvent(EventCenterName::RewardComplete);
  EventCenter::SendEvent(EventCenterName::RewardClose);
}

std::optional<BrennADAsset> BrennADManager::GetBrennADConfig() {
  std::string json;
  auto config = AdBase::GetConfig<BrennADAsset>("BrennADAsset", json);
  Log::i("==:" + json);
  return config;
}
