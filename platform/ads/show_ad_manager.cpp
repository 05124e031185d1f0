/*
 * Shows an interstitial once for each game condition listed in the table ShowAdData. Init loads
 * the table into a map by condition, ShowAd looks the condition up, and ShowInterstitialAd asks
 * AdManager for the advert and records it in DataMgr. Until Init has run, no condition is found
 * and ShowAd does nothing.
 */
#include "platform/ads/show_ad_manager.h"

#include "foundation/asset_bundle_manager.h"
#include "foundation/json_util.h"
#include "foundation/log.h"
#include "foundation/platform.h"
#include "foundation/singleton.h"
#include "gamedata/data_mgr.h"
#include "platform/ads/ad_manager.h"

QUORVAN_JSON_FIELDS(ShowAdInfo, ID, condition, isPay);
QUORVAN_JSON_FIELDS(ShowAdData, showAdData);

ShowAdManager* ShowAdManager::Instance() {
  if (!m_Instance) m_Instance = quorvan::singleton_kit::MakeOnOwnObject<ShowAdManager>("ShowAdManager");
  if (!m_Instance) Log::w(" ShowAdManager is NUll");
  return m_Instance.Get();
}

// Made on the first call; callers get a reference to the one shared map, so their changes stay.
std::map<std::string, std::string>& ShowAdManager::m_ShowAdSettingDic() {
  static std::map<std::string, std::string> dic;
  return dic;
}

void ShowAdManager::Init() {
  auto* abm = AssetBundleManager::Instance();
  auto asset = abm ? abm->LoadAsset<engine::TextAsset>(AssetBundleNames::gamedatas, "ShowAdData") : nullptr;
  if (!asset) {
    InitFromText(nullptr);
    return;
  }
  // Only a view of the asset's text, so asset has to stay in scope until InitFromText returns.
  const std::string_view text = asset->text();
  InitFromText(&text);
}

// A null text means a missing table. That and an unreadable one both replace the former table with
// an empty one.
void ShowAdManager::InitFromText(const std::string_view* text) {
  ShowAdData data;
  if (!text) {
    Log::Fault(FaultKind::Content, "ShowAdManager",
               "the table ShowAdData is missing from the bundle gamedatas: no condition adverts");
  } else if (auto read = Quorvan::Core::JsonUtil::FromJson<ShowAdData>(*text, "ShowAdData")) {
    data = std::move(*read);
  }
  for (const auto& row : data.showAdData) {
    if (row.condition.empty()) continue;
    if (!data.m_Dic.emplace(row.condition, row).second)
      Log::Fault(FaultKind::Content, "ShowAdManager",
                 "the table ShowAdData lists the condition " + row.condition + " twice; its first row is kept");
  }
  m_ShowAdData = std::move(data);
}

// The pointer leads into the map and is valid only until the table is loaded again.
const ShowAdInfo* ShowAdManager::GetShowAdInfoByID(const std::string& condition) const {
  if (!m_ShowAdData) return nullptr;
  auto it = m_ShowAdData->m_Dic.find(condition);
  return it == m_ShowAdData->m_Dic.end() ? nullptr : &it->second;
}

// -1 stands for a condition without a row.
int32_t ShowAdManager::GetPlayState(const std::string& condition) const {
  const ShowAdInfo* row = GetShowAdInfoByID(condition);
  return row ? row->isPay : -1;
}

void ShowAdManager::ShowAd(const std::string& condition) {
  if (!Q_SDK::Platform::IsVmr && GetShowAdInfoByID(condition)) ShowInterstitialAd(condition);
}

void ShowAdManager::ShowInterstitialAd(const std::string& condition) {
  // The condition "level5", say, is remembered as "level5_AD".
  const std::string flag = condition + "_AD";
  if (DataMgr::IsDo(flag)) return;
  AdManager* ads = AdManager::Instance();
  // Returns before the flag is saved, so the condition can try again later.
  if (!ads || !ads->IsInterAdOk(Q_SDK::ADTYPE::A_Auto)) {
    Log::i("未准备好~~~~~~~~~");
    return;
  }
  // The music comes back with the interstitial's close; when none comes it stays paused.
  if (AdManager::OnAdShow) AdManager::OnAdShow();
  ads->ShowInterstitialAd(Q_SDK::ADTYPE::A_Auto);
  DataMgr::SaveDo(flag);
  Log::i("播放插页~~~~~~~~~~");
}

QUORVAN_COMPONENT(ShowAdManager, engine::Behaviour);
