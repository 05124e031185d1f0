#pragma once
// The contract of an advert adapter: the one that does a network's real work. "Banner" is the
// bottom strip, "Cube" and "Clue" the middle square, "ExpressFeed" the feed-style native
// advert, "Interstitial" and "FullScreenVideo" full-screen adverts, "Reward" the rewarded
// video. The type arguments name the requested network; adapters may ignore them.
#include "platform/ads/ad_type.h"

class IAdInterface {
 public:
  virtual ~IAdInterface() = default;
  virtual void Init() = 0;
  virtual void RetryInitSdk() = 0;
  virtual bool IsBannerReady(Q_SDK::ADTYPE type) = 0;
  virtual void ShowBannerAd(Q_SDK::ADTYPE type) = 0;
  virtual void HideBannerAd() = 0;
  virtual bool IsCubeReady(Q_SDK::ADTYPE type) = 0;
  virtual void ShowClueAd(Q_SDK::ADTYPE type) = 0;
  virtual void HideClueAd() = 0;
  virtual bool IsInterAdReady(Q_SDK::ADTYPE type) = 0;
  virtual bool IsInterAd_WaitTimeReady(Q_SDK::ADTYPE type) = 0;
  virtual void ShowInterstitialAd_WaitTime(Q_SDK::ADTYPE type) = 0;
  virtual void ShowInterstitialAd(Q_SDK::ADTYPE type) = 0;
  virtual bool IsRewardAdReady(Q_SDK::ADTYPE type) = 0;
  virtual void ShowRewardAd(Q_SDK::ADTYPE type) = 0;
  virtual void ShowRewardAdConfig() = 0;
  virtual void ShowRewardAd2() = 0;
  virtual bool IsFullScreenVideoAdReady() = 0;
  virtual void ShowFullScreenVideoAd() = 0;
  virtual void ShowExpressFeedAd(Q_SDK::ADTYPE type) = 0;
  virtual void HideExpressFeedAd() = 0;
  virtual bool IsExpressFeedReady(Q_SDK::ADTYPE type) = 0;
  virtual void OnExitGame() = 0;
};

// An adapter that answers nothing: every query false, every request ignored. Adapters
// override what they offer.
class NullAdInterface : public IAdInterface {
 public:
  void Init() override {}
  void RetryInitSdk() override {}
  bool IsBannerReady(Q_SDK::ADTYPE) override { return false; }
  void ShowBannerAd(Q_SDK::ADTYPE) override {}
  void HideBannerAd() override {}
  bool IsCubeReady(Q_SDK::ADTYPE) override { return false; }
  void ShowClueAd(Q_SDK::ADTYPE) override {}
  void HideClueAd() override {}
  bool IsInterAdReady(Q_SDK::ADTYPE) override { return false; }
  bool IsInterAd_WaitTimeReady(Q_SDK::ADTYPE) override { return false; }
  void ShowInterstitialAd_WaitTime(Q_SDK::ADTYPE) override {}
  void ShowInterstitialAd(Q_SDK::ADTYPE) override {}
  bool IsRewardAdReady(Q_SDK::ADTYPE) override { return false; }
  void ShowRewardAd(Q_SDK::ADTYPE) override {}
  void ShowRewardAdConfig() override {}
  void ShowRewardAd2() override {}
  bool IsFullScreenVideoAdReady() override { return false; }
  void ShowFullScreenVideoAd() override {}
  void ShowExpressFeedAd(Q_SDK::ADTYPE) override {}
  void HideExpressFeedAd() override {}
  bool IsExpressFeedReady(Q_SDK::ADTYPE) override { return false; }
  void OnExitGame() override {}
};
