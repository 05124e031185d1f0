#include "platform/ads/ad_manager.h"

#include "foundation/log.h"

void AdManager::HideBannerAd() { Log::i("====隐藏 底部横条广告===="); }
