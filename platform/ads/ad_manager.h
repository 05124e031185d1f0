#pragma once
// The advert façade's component singleton on "Q_SDK/AdManager".
#include <functional>

#include "foundation/singleton.h"

class AdManager : public MonoSingleton<AdManager> {
 public:
  static MonoSingletonAttribute SingletonAttribute() { return {"Q_SDK/AdManager"}; }

  // Run on the main thread after a rewarded video or an interstitial has closed; any code may
  // set it, the last setter wins.
  static inline std::function<void()> OnAdClose;
  // The advert layer calls it once a video or interstitial has closed.
  static void NotifyAdClosed() {
    if (OnAdClose) OnAdClose();
  }

  // Hides the bottom banner. Only logged until the advert networks are wired in: nothing is
  // shown yet, so there is nothing to hide.
  void HideBannerAd();
};
