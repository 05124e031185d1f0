/*
 * Turns each ad operation into a static call on one Java class, chosen by name at run time.
 * Actions go through Call and yes-or-no queries through Ask; until Init has bound the class, the
 * first does nothing and the second answers false. The ad type is not passed on to Java.
 */
#include "platform/ads/ad_android.h"

#include "foundation/android_call.h"
#include "foundation/log.h"
#include "foundation/platform.h"

namespace {
constexpr const char* kWho = "AdAndroid";
}

AdAndroid* AdAndroid::Init(const std::string& jsonConfig, const std::string& androidJavaClass) {
  // Stored before the platform check, so the name is kept off Android too, while androidCall stays
  // empty.
  javaClass = androidJavaClass;
  if (!Q_SDK::Platform::IsAndroid()) return nullptr;
  // Its failure is a line of the game's own: an error tagged with the class it binds.
  AndroidCall::Run(
      kWho, "init",
      [&] {
        // Binding comes first: if it throws, the optional stays empty and later calls are skipped,
        // but if only "init" fails, the class stays bound and later calls still go out.
        androidCall.emplace(javaClass);
        androidCall->CallStatic("init", jsonConfig);
      },
      [&](const std::string& message) { Log::e(javaClass, message); });
  return this;
}

// A call the Android side fails is logged; the game goes on as if nothing was shown.
void AdAndroid::Call(const char* method) {
  if (androidCall) AndroidCall::Run(kWho, method, [&] { androidCall->CallStatic(method); });
}

bool AdAndroid::Ask(const char* method) {
  if (!androidCall) return false;
  // The false passed here is the answer when the Java call fails, so a failure reads as "not
  // ready".
  return AndroidCall::Ask(kWho, method, false, [&] { return androidCall->CallStatic<bool>(method); });
}

void AdAndroid::RetryInitSdk() { Call("retryInitSdk"); }  // its answer is not read
bool AdAndroid::IsBannerReady(Q_SDK::ADTYPE) { return Ask("isBannerReady"); }
void AdAndroid::ShowBannerAd(Q_SDK::ADTYPE) { Call("showBanner"); }
void AdAndroid::HideBannerAd() { Call("hideBanner"); }
bool AdAndroid::IsCubeReady(Q_SDK::ADTYPE) { return Ask("isCubeReady"); }
void AdAndroid::ShowClueAd(Q_SDK::ADTYPE) { Call("showCube"); }
void AdAndroid::HideClueAd() { Call("hideCube"); }
bool AdAndroid::IsInterAdReady(Q_SDK::ADTYPE) { return Ask("isInterstitialReady"); }
// The compiler does not check these strings; each must match the Java method letter for letter.
void AdAndroid::ShowInterstitialAd(Q_SDK::ADTYPE) { Call("showInterteristal"); }
bool AdAndroid::IsRewardAdReady(Q_SDK::ADTYPE) { return Ask("isRewardVideoReady"); }
void AdAndroid::ShowRewardAd(Q_SDK::ADTYPE) { Call("showRewardVideo"); }
// All three reward entries end in the same Java method.
void AdAndroid::ShowRewardAdConfig() { Call("showRewardVideo"); }
void AdAndroid::ShowRewardAd2() { Call("showRewardVideo"); }
bool AdAndroid::IsFullScreenVideoAdReady() { return Ask("isFullScreenVideoReady"); }
void AdAndroid::ShowFullScreenVideoAd() { Call("showFullScreenVideo"); }
void AdAndroid::ShowExpressFeedAd(Q_SDK::ADTYPE) { Call("showExpressFeedAd"); }
void AdAndroid::HideExpressFeedAd() { Call("hideExpressFeedAd"); }
bool AdAndroid::IsExpressFeedReady(Q_SDK::ADTYPE) { return Ask("isExpressFeedReady"); }
void AdAndroid::OnExitGame() { Call("OnExit"); }
