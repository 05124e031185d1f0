#pragma once
// The mediation controller: the registered network objects by type, and the choice of which
// of them shows an advert (a preference list by system language, or the weighted draw of
// the advert configuration for A_Config).
#include <memory>
#include <string>
#include <vector>

#include "foundation/static_state.h"
#include "platform/ads/ad_base.h"
#include "platform/ads/ad_random_ctr.h"

namespace Q_SDK {

// Whether any network is ready, and the names of the ready ones, each followed by ",".
struct AdReadiness {
  bool ok = false;
  std::string names;
};

class AdCtr : public IAdInterface {
 public:
  LookCount lookCount;
  LookCount lookInterstitialCount;
  std::shared_ptr<AdDictionary> m_AdDic;

  void Init() override;
  void RegisterAd(std::shared_ptr<AdBase> ad);
  void FrameTick();
  void OnExitGame() override;
  void RetryInitSdk() override {}

  bool IsRewardAdReady(ADTYPE type) override;
  bool IsRewardAdOk2(ADTYPE type);
  void ShowRewardAd(ADTYPE type) override;
  void ShowRewardAdConfig() override;
  void ShowRewardAd2() override;

  bool IsInterAdReady(ADTYPE type) override;
  void ShowInterstitialAd(ADTYPE type) override;
  void ShowInterstitialAdConfig();
  bool IsInterAd_WaitTimeReady(ADTYPE) override { return false; }
  void ShowInterstitialAd_WaitTime(ADTYPE) override {}
  bool IsFullScreenVideoAdReady() override { return false; }
  void ShowFullScreenVideoAd() override {}

  bool IsBannerReady(ADTYPE type) override;
  void ShowBannerAd(ADTYPE type) override;
  void HideBannerAd() override;
  bool IsCubeReady(ADTYPE type) override;
  void ShowClueAd(ADTYPE type) override;
  void HideClueAd() override;
  bool IsExpressFeedReady(ADTYPE type) override;
  void ShowExpressFeedAd(ADTYPE type) override;
  void HideExpressFeedAd() override;
};

// Rewarded videos.
class AdReward {
 public:
  static AdReadiness IsRewardAdReady(const AdDictionary* dic, ADTYPE type);
  static bool RewardVideoShow(const AdDictionary* dic, ADTYPE type);
  static void ShowRewardAd(const AdDictionary* dic, const LookCount& lookCount, ADTYPE type);
  static void ShowRewardAdConfig(const AdDictionary* dic, LookCount& lookCount);
  static ADTYPE GetRewardOkExclude(const AdDictionary* dic, ADTYPE excluded);
  static int32_t GetAdLoacWeight(ADTYPE type);
};

// Interstitials and full-screen videos, at least 6 s apart on the game clock.
class AdInterstitial {
 public:
  static inline int64_t lastPlayTime = 0;
  static void ResetStatics() { lastPlayTime = 0; }
  QUORVAN_STATIC_STATE(AdInterstitial, ResetStatics);
  static AdReadiness IsInterAdReady(const AdDictionary* dic, ADTYPE type);
  static bool InterstitialShow(const AdDictionary* dic, ADTYPE type);
  static void ShowInterstitialAd(const AdDictionary* dic, ADTYPE type);
  static void ShowInterstitialAdConfig(const AdDictionary* dic, LookCount& lookCount);
  static ADTYPE GetInterstitialOkExclude(const AdDictionary* dic, ADTYPE excluded);
};

// The bottom banner, the middle square and the express feed.
class AdBanner {
 public:
  static AdReadiness IsBannerReady(const AdDictionary* dic, ADTYPE type);
  static bool BannerShow(const AdDictionary* dic, ADTYPE type);
  static void ShowBannerAd(const AdDictionary* dic, ADTYPE type);
  static void HideBannerAd(const AdDictionary* dic);
  static AdReadiness IsCubeReady(const AdDictionary* dic, ADTYPE type);
  static bool CubeBannerShow(const AdDictionary* dic, ADTYPE type);
  static void ShowCubeBannerAd(const AdDictionary* dic, ADTYPE type);
  static void HideCubeBannerAd(const AdDictionary* dic);
  static AdReadiness IsExpressFeedReady(const AdDictionary* dic, ADTYPE type);
  static bool ExpressFeedShow(const AdDictionary* dic, ADTYPE type);
  static void ShowExpressFeedAd(const AdDictionary* dic, ADTYPE type);
  static void HideExpressFeedAd(const AdDictionary* dic);
};

}  // namespace Q_SDK
