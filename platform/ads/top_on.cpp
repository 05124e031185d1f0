/*
 * Links the game's advert layer to the mediation SDK. The after-scene hook makes a network object
 * and registers it with the façade's controller, and that object's Init attaches the one shared
 * adapter. The adapter reads its settings, starts the SDK and schedules delayed actions that set
 * the listeners and add the placements. Show calls then go straight to the SDK, and the outcome
 * comes back through the listener callbacks: rewards and closes become events for the rest of the
 * game, the others are only logged.
 */
#include "platform/ads/top_on.h"

#include "engine/assets/resources.h"
#include "foundation/delay_call_action.h"
#include "foundation/event_center.h"
#include "foundation/json_util.h"
#include "foundation/log.h"
#include "foundation/tools.h"
#include "host/host.h"
#include "platform/ads/ad_manager.h"
#include "platform/qsdk.h"

QUORVAN_JSON_FIELDS(TopOnAsset, appId, appKey, InterteristalCodeID, RewardVideoCodeID);

using Q_SDK::ADTYPE;
using Q_SDK::EventCenter;
using Q_SDK::EventCenterName;

namespace {

// The phone's mediation SDK; null without a running world.
host::MediationSdk* Sdk() {
  // Looked up anew on each call instead of being kept, so a delayed action that runs after the
  // world has gone gets null and not a stale pointer.
  engine::World* world = engine::World::Current();
  return world ? &host::Host::Of(*world).mediation() : nullptr;
}

// Both show calls pass this same map, so rewarded and interstitial adverts carry the same Scenario
// entry.
const std::map<std::string, std::string> kExtra = {{"Scenario", ""}};

// An empty detail adds nothing, not even a space: "rewarded loaded" for placement p1 gives
// "rewarded loaded placement=p1", while a detail of "x" gives "rewarded loaded placement=p1 x".
void LogCallback(const std::string& callback, const std::string& placementId, const std::string& detail) {
  Log::i("TopOn", callback + " placement=" + placementId + (detail.empty() ? "" : " " + detail));
}
std::string ErrorText(const host::MediationError& e) { return "code=" + e.code + " message=" + e.message; }

}  // namespace

std::optional<TopOnAsset> TopOnAsset::Read() {
  // A missing resource ends here with no value, which Init handles in the same way as settings
  // with an empty appId or appKey.
  auto text = engine::Resources::Load<engine::TextAsset>("TopOnAsset");
  if (!text) return std::nullopt;
  return Quorvan::Core::JsonUtil::FromJson<TopOnAsset>(text->text(), "TopOnAsset");
}

// ---- the network object ---------------------------------------------------------------------

std::shared_ptr<TopOnAD> TopOnAD::Create(ADTYPE adType) { return AdBase::CreateObj<TopOnAD>(adType); }

// The adapter is shared: each network object that runs Init points at the same one, whatever its
// advert type.
void TopOnAD::Init() { m_IAd = TopOnAdAdapter::Create(); }

// ---- the adapter ----------------------------------------------------------------------------

std::shared_ptr<TopOnAdAdapter> TopOnAdAdapter::Create() {
  // The first call builds the adapter and later calls return it unchanged. It is kept even when
  // Init stops early for lack of settings, so the settings are not read again until ResetStatics
  // drops it.
  if (Adapter) return Adapter;
  Adapter = std::make_shared<TopOnAdAdapter>();
  // Init must run after make_shared and not from a constructor: the loads call weak_from_this,
  // which yields an empty pointer until a shared_ptr owns the object.
  Adapter->Init();
  return Adapter;
}

void TopOnAdAdapter::Init() {
  // The log switch is settled here, so callbacks on the SDK's thread only read it.
  Q_SDK::Tools::IsDev();
  // May be null. The settings are still read in that case, and the delayed loads look the SDK up
  // again when they run.
  host::MediationSdk* sdk = Sdk();
  if (sdk) sdk->SetDebugLog(true);
  const std::optional<TopOnAsset> asset = TopOnAsset::Read();
  // Leaving here keeps both placement ids empty. The ready checks, the show calls and the loads
  // all test for an empty id, so an unconfigured adapter stays idle without a separate flag.
  if (!asset || asset->appId.empty() || asset->appKey.empty()) {
    Log::e("请检查 TopOnAsset 配置文件");
    return;
  }
  appid = asset->appId;
  appKey = asset->appKey;
  rewardedID = asset->RewardVideoCodeID;
  interstitialID = asset->InterteristalCodeID;
  if (sdk) sdk->Start(appid, appKey);
  // The ids must be set before these two calls, which test them at once. The rewarded load waits 1
  // and the interstitial 2, so the placements are added at different moments.
  LoadReward(1);
  LoadInterstitial();
}

void TopOnAdAdapter::LoadReward(int itime) {
  if (rewardedID.empty()) {
    Log::i("==TopOn 激励广告ID为空跳过加载");
    return;
  }
  auto* runner = Q_SDK::DelayCallAction::Instance();
  if (!runner) return;
  // Held weakly so that a waiting action does not keep the adapter alive. If the adapter or the
  // SDK is gone when the delay ends, the action does nothing.
  std::weak_ptr<TopOnAdAdapter> self = weak_from_this();
  runner->DelayAction(static_cast<float>(itime), [self] {
    auto adapter = self.lock();
    host::MediationSdk* sdk = Sdk();
    if (!adapter || !sdk) return;
    // The listeners go in before the placement, so that callbacks from its first load already have
    // a receiver.
    sdk->SetRewardedListener(adapter);
    sdk->SetSourceListener(adapter);
    sdk->AddRewardedPlacement(adapter->rewardedID);
  });
}

void TopOnAdAdapter::LoadInterstitial() {
  if (interstitialID.empty()) {
    Log::i("==TopOn 插页广告ID为空跳过加载");
    return;
  }
  auto* runner = Q_SDK::DelayCallAction::Instance();
  if (!runner) return;
  // Weak for the same reason as in LoadReward: the action may outlive the adapter.
  std::weak_ptr<TopOnAdAdapter> self = weak_from_this();
  runner->DelayAction(2.0f, [self] {
    auto adapter = self.lock();
    host::MediationSdk* sdk = Sdk();
    if (!adapter || !sdk) return;
    // Listener first, then the placement, as for the rewarded advert.
    sdk->SetInterstitialListener(adapter);
    sdk->AddInterstitialPlacement(adapter->interstitialID);
  });
}

// The advert type is ignored, as there is a single rewarded placement. The tests run left to
// right, so the SDK is not asked about an empty id.
bool TopOnAdAdapter::IsRewardAdReady(ADTYPE) {
  host::MediationSdk* sdk = Sdk();
  return sdk && !rewardedID.empty() && sdk->RewardedReady(rewardedID);
}

void TopOnAdAdapter::ShowRewardAd(ADTYPE type) {
  // When nothing is ready this returns without showing an advert or sending an event, so a caller
  // that waits for RewardClose has to ask IsRewardAdReady first.
  if (!IsRewardAdReady(type)) return;
  if (host::MediationSdk* sdk = Sdk()) sdk->ShowRewarded(rewardedID, kExtra);
}

bool TopOnAdAdapter::IsInterAdReady(ADTYPE) {
  host::MediationSdk* sdk = Sdk();
  return sdk && !interstitialID.empty() && sdk->InterstitialReady(interstitialID);
}

// Shown without asking readiness first: the SDK reports a failure itself.
void TopOnAdAdapter::ShowInterstitialAd(ADTYPE) {
  if (interstitialID.empty()) return;
  if (host::MediationSdk* sdk = Sdk()) sdk->ShowInterstitial(interstitialID, kExtra);
}

// Loading results are only logged. Readiness is asked of the SDK at the moment it is needed, so no
// state has to be kept in step with these callbacks.
void TopOnAdAdapter::OnRewardedLoaded(const std::string& id) { LogCallback("rewarded loaded", id, ""); }
void TopOnAdAdapter::OnRewardedLoadFailed(const std::string& id, const host::MediationError& e) {
  LogCallback("rewarded load failed", id, ErrorText(e));
}
void TopOnAdAdapter::OnRewardedPlayStart(const std::string& id, const std::string& info) {
  LogCallback("rewarded play started", id, info);
}
void TopOnAdAdapter::OnRewardedPlayEnd(const std::string& id, const std::string& info) {
  LogCallback("rewarded play ended", id, info);
}
void TopOnAdAdapter::OnRewardedPlayFailed(const std::string& id, const host::MediationError& e,
                                          const std::string& info) {
  // The detail joins the error and the SDK's info: code 7, message "busy" and info "x" give
  // "code=7 message=busy x".
  LogCallback("rewarded play failed", id, ErrorText(e) + " " + info);
}
void TopOnAdAdapter::OnRewardedClicked(const std::string& id, const std::string& info) {
  LogCallback("rewarded clicked", id, info);
}
// Earning the reward is told by this event alone. RewardClose is sent for a close with or without
// a reward, so code that grants something must listen for RewardComplete.
void TopOnAdAdapter::OnRewardedReward(const std::string&, const std::string&) {
  EventCenter::SendEvent(EventCenterName::RewardComplete);
}
// The reward flag is not read: a close is a close.
void TopOnAdAdapter::OnRewardedClosed(const std::string& id, bool rewarded, const std::string& info) {
  EventCenter::SendEvent(EventCenterName::RewardClose);
  LogCallback("rewarded closed", id, std::string("rewarded=") + (rewarded ? "true " : "false ") + info);
}
void TopOnAdAdapter::OnInterstitialLoaded(const std::string& id) { LogCallback("interstitial loaded", id, ""); }
void TopOnAdAdapter::OnInterstitialLoadFailed(const std::string& id, const host::MediationError& e) {
  LogCallback("interstitial load failed", id, ErrorText(e));
}
void TopOnAdAdapter::OnInterstitialShown(const std::string& id, const std::string& info) {
  LogCallback("interstitial shown", id, info);
}
void TopOnAdAdapter::OnInterstitialShowFailed(const std::string& id, const host::MediationError& e,
                                              const std::string& info) {
  LogCallback("interstitial failed to show", id, ErrorText(e) + " " + info);
}
void TopOnAdAdapter::OnInterstitialClicked(const std::string& id, const std::string& info) {
  LogCallback("interstitial clicked", id, info);
}
void TopOnAdAdapter::OnInterstitialClosed(const std::string& id, const std::string& info) {
  // Sent on the SDK's thread like the reward events, so nothing here may touch scene objects
  // directly.
  EventCenter::SendEvent(EventCenterName::InterstitialClose);
  LogCallback("interstitial closed", id, info);
}
void TopOnAdAdapter::OnInterstitialVideoStart(const std::string& id, const std::string& info) {
  LogCallback("interstitial video started", id, info);
}
void TopOnAdAdapter::OnInterstitialVideoEnd(const std::string& id, const std::string& info) {
  LogCallback("interstitial video ended", id, info);
}
void TopOnAdAdapter::OnInterstitialVideoFailed(const std::string& id, const host::MediationError& e) {
  LogCallback("interstitial video failed", id, ErrorText(e));
}
// The six source callbacks from here on report the loading and bidding of ad sources. They only
// log and change neither readiness nor game state.
void TopOnAdAdapter::OnSourceLoadingStarted(const std::string& id, const std::string& info) {
  LogCallback("ad source loading started", id, info);
}
void TopOnAdAdapter::OnSourceLoadingFinished(const std::string& id, const std::string& info) {
  LogCallback("ad source loading finished", id, info);
}
void TopOnAdAdapter::OnSourceLoadingFailed(const std::string& id, const host::MediationError& e,
                                           const std::string& info) {
  LogCallback("ad source loading failed", id, ErrorText(e) + " " + info);
}
void TopOnAdAdapter::OnSourceBiddingStarted(const std::string& id, const std::string& info) {
  LogCallback("ad source bidding started", id, info);
}
void TopOnAdAdapter::OnSourceBiddingFinished(const std::string& id, const std::string& info) {
  LogCallback("ad source bidding finished", id, info);
}
void TopOnAdAdapter::OnSourceBiddingFailed(const std::string& id, const host::MediationError& e,
                                           const std::string& info) {
  LogCallback("ad source bidding failed", id, ErrorText(e) + " " + info);
}

// ---- registration ---------------------------------------------------------------------------

void TopOnRegister::OnAfterSceneLoad() {
  if (QSDK* sdk = QSDK::Instance()) sdk->Init();
  Log::i("==注册TopOn插件");
  auto network = TopOnAD::Create(ADTYPE::A_Auto);
  AdManager* facade = MonoSingleton<AdManager>::Instance();
  // Without a façade or its controller the registration is skipped, and the network object is
  // released when this method returns.
  if (facade && facade->AdCtr()) facade->AdCtr()->RegisterAd(network);
}
