/*
 * Stands between the game and the adapter in m_IAd: without one, queries answer false and actions
 * do nothing. Interstitial, rewarded and full-screen shows also send an event before they are
 * forwarded. The helpers at the end build the path of a channel's configuration asset and warn
 * about blank ad IDs.
 */
#include "platform/ads/ad_base.h"

#include "foundation/event_center.h"
#include "foundation/singleton.h"
#include "foundation/tools.h"
#include "platform/qsdk.h"

using Q_SDK::ADTYPE;

// The queries of banners, the middle square and interstitials ask the adapter for any
// network, whatever type they were given.
bool AdBase::IsBannerReady(ADTYPE) { return m_IAd && m_IAd->IsBannerReady(ADTYPE::A_Auto); }
// Showing a banner or the middle square also drops the given type, matching the queries.
void AdBase::ShowBannerAd(ADTYPE) {
  if (m_IAd) m_IAd->ShowBannerAd(ADTYPE::A_Auto);
}
void AdBase::HideBannerAd() {
  if (m_IAd) m_IAd->HideBannerAd();
}
bool AdBase::IsCubeReady(ADTYPE) { return m_IAd && m_IAd->IsCubeReady(ADTYPE::A_Auto); }
void AdBase::ShowClueAd(ADTYPE) {
  if (m_IAd) m_IAd->ShowClueAd(ADTYPE::A_Auto);
}
void AdBase::HideClueAd() {
  if (m_IAd) m_IAd->HideClueAd();
}
bool AdBase::IsInterAdReady(ADTYPE) { return m_IAd && m_IAd->IsInterAdReady(ADTYPE::A_Auto); }
bool AdBase::IsInterAd_WaitTimeReady(ADTYPE type) { return m_IAd && m_IAd->IsInterAd_WaitTimeReady(type); }
void AdBase::ShowInterstitialAd_WaitTime(ADTYPE type) {
  if (m_IAd) m_IAd->ShowInterstitialAd_WaitTime(type);
}
void AdBase::ShowInterstitialAd(ADTYPE type) {
  // The event carries the adType member, not the type argument, and goes out even with no adapter
  // set.
  Q_SDK::EventCenter::SendEvent(Q_SDK::EventCenterName::PlayInterstitialName, engine::EnumToString(adType));
  if (m_IAd) m_IAd->ShowInterstitialAd(type);
}
bool AdBase::IsRewardAdReady(ADTYPE type) { return m_IAd && m_IAd->IsRewardAdReady(type); }
void AdBase::ShowRewardAd(ADTYPE type) {
  Q_SDK::EventCenter::SendEvent(Q_SDK::EventCenterName::PlayVideoName, engine::EnumToString(adType));
  if (m_IAd) m_IAd->ShowRewardAd(type);
}
// This and ShowRewardAd2 send no video event, unlike ShowRewardAd.
void AdBase::ShowRewardAdConfig() {
  if (m_IAd) m_IAd->ShowRewardAdConfig();
}
void AdBase::ShowRewardAd2() {
  if (m_IAd) m_IAd->ShowRewardAd2();
}
bool AdBase::IsFullScreenVideoAdReady() { return m_IAd && m_IAd->IsFullScreenVideoAdReady(); }
void AdBase::ShowFullScreenVideoAd() {
  // Shares the interstitial event name, so listeners cannot tell the two apart by name.
  Q_SDK::EventCenter::SendEvent(Q_SDK::EventCenterName::PlayInterstitialName, engine::EnumToString(adType));
  if (m_IAd) m_IAd->ShowFullScreenVideoAd();
}
bool AdBase::IsExpressFeedReady(ADTYPE type) { return m_IAd && m_IAd->IsExpressFeedReady(type); }
void AdBase::ShowExpressFeedAd(ADTYPE type) {
  if (m_IAd) m_IAd->ShowExpressFeedAd(type);
}
void AdBase::HideExpressFeedAd() {
  if (m_IAd) m_IAd->HideExpressFeedAd();
}
void AdBase::OnExitGame() {
  if (m_IAd) m_IAd->OnExitGame();
}

void AdBase::Alert(const std::string& message) {
  Q_SDK::Tools::ShowNativeAlert("警告", message, "确定", "", nullptr, nullptr);
}

std::string AdBase::ResourcesFolderName() { return "Resources"; }

std::string AdBase::TypeName(const std::type_info& type) { return quorvan::singleton_kit::SimpleTypeName(type); }

// Writes path only on success; after false the caller's string is unchanged. typeName serves only
// the alert text.
bool AdBase::ConfigPath(const std::string& assetName, const std::string& typeName, std::string& path) {
  const std::string channel = QSDK::ChannelName();
  if (channel.empty()) {
    Alert("未发现" + typeName + "配置 对应的渠道名称");
    return false;
  }
  if (channel == "IOS") {
    Alert("渠道选择错误,当前为安卓渠道,但是你选择的是IOS渠道配置");
    return false;
  }
  // Platform "Android", channel "Demo" and asset "AdConfig" give "QSDK/Android/Demo/AdConfig".
  path = "QSDK/" + Q_SDK::Tools::GetPlatformName().value_or("") + "/" + channel + "/" + assetName;
  return true;
}

// Only warns and blocks nothing. A null or empty list passes silently, and the check stops at the
// first blank entry, so {"a", "", ""} raises one alert, not two.
void AdBase::CheckID(ADTYPE type, const std::vector<std::string>* appID) {
  if (!appID || appID->empty()) return;
  for (const auto& id : *appID) {
    if (id.empty()) {
      Q_SDK::Tools::ShowNativeAlert("警告", "未配置 " + engine::EnumToString(type) + " 相关ID", "确定", "", nullptr,
                                    nullptr);
      return;
    }
  }
}
