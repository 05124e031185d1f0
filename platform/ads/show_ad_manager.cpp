#include "platform/ads/show_ad_manager.h"

#include "foundation/asset_bundle_manager.h"
#include "foundation/log.h"

ShowAdManager* ShowAdManager::Instance() {
  if (!s_instance) {
    if (!engine::World::Current()) {
      Log::w("ShowAdManager is missing");
      return nullptr;
    }
    auto* go = engine::GameObject::Create("ShowAdManager");
    engine::DontDestroyOnLoad(go);
    s_instance = go->AddComponent<ShowAdManager>();
  }
  return s_instance.Get();
}

void ShowAdManager::Init() {
  auto* abm = AssetBundleManager::Instance();
  if (abm && abm->LoadAsset<engine::TextAsset>(AssetBundleNames::gamedatas, "ShowAdData")) isInit_ = true;
}

void ShowAdManager::ShowAd(const std::string&) {}

QUORVAN_COMPONENT(ShowAdManager, engine::Behaviour);
