#pragma once
// The live advert network of this edition: the mediation SDK's network object, its adapter
// (one rewarded and one interstitial placement that the SDK keeps loaded), and the hook
// that registers it once the first scene has loaded.
#include <memory>
#include <optional>
#include <string>

#include "foundation/static_state.h"
#include "host/sim_mediation.h"
#include "platform/ads/ad_base.h"

// The SDK's settings, the resource "TopOnAsset".
struct TopOnAsset {
  std::string appId;
  std::string appKey;
  std::string InterteristalCodeID;  // the interstitial placement
  std::string RewardVideoCodeID;    // the rewarded placement

  // The resource as read; nothing when it is missing or does not read (logged).
  static std::optional<TopOnAsset> Read();
};

class TopOnAD : public AdBase {
 public:
  static std::shared_ptr<TopOnAD> Create(Q_SDK::ADTYPE adType);
  void Init() override;
};

// Made once per process. The SDK's callbacks come on the SDK's own thread; they only send
// events, which the façade queues for the main thread.
class TopOnAdAdapter : public NullAdInterface,
                       public host::MediationRewardedListener,
                       public host::MediationInterstitialListener,
                       public host::MediationSourceListener,
                       public std::enable_shared_from_this<TopOnAdAdapter> {
 public:
  static inline std::shared_ptr<TopOnAdAdapter> Adapter;
  static std::shared_ptr<TopOnAdAdapter> Create();

  bool isLoadReward = false;
  std::string appid, appKey, rewardedID, interstitialID;
  bool rewardVideoAdLoadSuccess = false;

  void Init() override;
  void LoadReward(int itime);
  void LoadInterstitial();
  bool IsRewardAdReady(Q_SDK::ADTYPE type) override;
  void ShowRewardAd(Q_SDK::ADTYPE type) override;
  bool IsInterAdReady(Q_SDK::ADTYPE type) override;
  void ShowInterstitialAd(Q_SDK::ADTYPE type) override;

  // ---- the SDK's callbacks ----
  void OnRewardedLoaded(const std::string& placementId) override;
  void OnRewardedLoadFailed(const std::string& placementId, const host::MediationError& error) override;
  void OnRewardedPlayStart(const std::string& placementId, const std::string& info) override;
  void OnRewardedPlayEnd(const std::string& placementId, const std::string& info) override;
  void OnRewardedPlayFailed(const std::string& placementId, const host::MediationError& error,
                            const std::string& info) override;
  void OnRewardedClicked(const std::string& placementId, const std::string& info) override;
  void OnRewardedReward(const std::string& placementId, const std::string& info) override;
  void OnRewardedClosed(const std::string& placementId, bool rewarded, const std::string& info) override;
  void OnInterstitialLoaded(const std::string& placementId) override;
  void OnInterstitialLoadFailed(const std::string& placementId, const host::MediationError& error) override;
  void OnInterstitialShown(const std::string& placementId, const std::string& info) override;
  void OnInterstitialShowFailed(const std::string& placementId, const host::MediationError& error,
                                const std::string& info) override;
  void OnInterstitialClicked(const std::string& placementId, const std::string& info) override;
  void OnInterstitialClosed(const std::string& placementId, const std::string& info) override;
  void OnInterstitialVideoStart(const std::string& placementId, const std::string& info) override;
  void OnInterstitialVideoEnd(const std::string& placementId, const std::string& info) override;
  void OnInterstitialVideoFailed(const std::string& placementId, const host::MediationError& error) override;
  void OnSourceLoadingStarted(const std::string& placementId, const std::string& info) override;
  void OnSourceLoadingFinished(const std::string& placementId, const std::string& info) override;
  void OnSourceLoadingFailed(const std::string& placementId, const host::MediationError& error,
                             const std::string& info) override;
  void OnSourceBiddingStarted(const std::string& placementId, const std::string& info) override;
  void OnSourceBiddingFinished(const std::string& placementId, const std::string& info) override;
  void OnSourceBiddingFailed(const std::string& placementId, const host::MediationError& error,
                             const std::string& info) override;

  // The next Create makes a new adapter.
  static void ResetStatics() { Adapter.reset(); }
  QUORVAN_STATIC_STATE(TopOnAdAdapter, ResetStatics);
};

// The after-scene hook: starts the service layer (first time only) and registers the
// mediation network under A_Auto with the façade's controller.
class TopOnRegister {
 public:
  static void OnAfterSceneLoad();
};
