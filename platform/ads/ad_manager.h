#pragma once
// The advert façade's component singleton on "Q_SDK/AdManager".
#include <functional>

#include "foundation/singleton.h"

class AdManager : public MonoSingleton<AdManager> {
 public:
  static MonoSingletonAttribute SingletonAttribute() { return {"Q_SDK/AdManager"}; }

  // Makes the façade (start-up of the service layer).
  static void Create() { Instance(); }
  // The back key: passed to every registered advert network (none is registered yet).
  static void ExitGame() {}

  // Run on the main thread after a rewarded video or an interstitial has closed; any code may
  // set it, the last setter wins.
  static inline std::function<void()> OnAdClose;
  // The advert layer calls it once a video or interstitial has closed.
  static void NotifyAdClosed() {
    if (OnAdClose) OnAdClose();
  }
};
