#pragma once
// An adapter that forwards every operation to a static method of a named Android class.
// Nothing in the game makes one.
#include <memory>
#include <optional>
#include <string>

#include "host/java.h"
#include "platform/ads/ad_interface.h"

class AdAndroid : public IAdInterface {
 public:
  std::optional<host::AndroidJavaClass> androidCall;
  std::string javaClass;

  // This adapter, or null off Android. On Android it binds the class and calls its "init"
  // with the configuration; a failure there is logged and the adapter still returned.
  AdAndroid* Init(const std::string& jsonConfig, const std::string& androidJavaClass);

  void Init() override {}
  void RetryInitSdk() override;
  bool IsBannerReady(Q_SDK::ADTYPE) override;
  void ShowBannerAd(Q_SDK::ADTYPE) override;
  void HideBannerAd() override;
  bool IsCubeReady(Q_SDK::ADTYPE) override;
  void ShowClueAd(Q_SDK::ADTYPE) override;
  void HideClueAd() override;
  bool IsInterAdReady(Q_SDK::ADTYPE) override;
  bool IsInterAd_WaitTimeReady(Q_SDK::ADTYPE) override { return false; }
  void ShowInterstitialAd_WaitTime(Q_SDK::ADTYPE) override {}
  void ShowInterstitialAd(Q_SDK::ADTYPE) override;
  bool IsRewardAdReady(Q_SDK::ADTYPE) override;
  void ShowRewardAd(Q_SDK::ADTYPE) override;
  void ShowRewardAdConfig() override;
  void ShowRewardAd2() override;
  bool IsFullScreenVideoAdReady() override;
  void ShowFullScreenVideoAd() override;
  void ShowExpressFeedAd(Q_SDK::ADTYPE) override;
  void HideExpressFeedAd() override;
  bool IsExpressFeedReady(Q_SDK::ADTYPE) override;
  void OnExitGame() override;

 private:
  void Call(const char* method);
  bool Ask(const char* method);
};
