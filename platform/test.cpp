#include "platform/test.h"

#include "foundation/event_center.h"
#include "foundation/log.h"
#include "foundation/tools.h"
#include "platform/ads/ad_manager.h"
#include "platform/qsdk.h"

namespace Q_SDK {
namespace {

AdManager* Ads() { return AdManager::Instance(); }

// The test scene's own event owner: an object kept for the run.
engine::Object* ListenerOwner() {
  static engine::Ref<engine::GameObject> owner;
  if (!owner) {
    owner = engine::GameObject::Create("[SDK Test]");
    engine::DontDestroyOnLoad(owner.Get());
  }
  return owner.Get();
}

}  // namespace

void Test::Show(const std::string& text) {
  if (engine::Text* label = s_text.Get()) label->SetText(text);
}

std::string Test::LabelText() { return s_text ? s_text->text : std::string(); }

void Test::Start(engine::Text* text) {
  s_text = text;
  if (QSDK* sdk = QSDK::Instance()) sdk->Init();
  AdManager::OnRewardClose = [] { Show("激励视频关闭了"); };
  EventCenter::SetEvent(ListenerOwner(), EventCenterName::RewardClose, [](const std::any&) { Show("激励视频关闭了"); });
  Log::i("AppVersionCode:" + Tools::GetAppVersionCode());
  Log::i("=========Test.Start()==============");
  EventCenter::AddEvent(ListenerOwner(), EventCenterName::PlayVideoName, [](const std::any& arg) {
    const auto* name = std::any_cast<std::string>(&arg);
    Log::i("=========================播放 " + (name ? *name : std::string()) + " 广告");
  });
}

void Test::Btn_ShowBanner() {
  if (AdManager* ads = Ads()) ads->ShowBannerAd();
  Show("显示底部广告");
}

void Test::Btn_HideBanner() {
  if (AdManager* ads = Ads()) ads->HideBannerAd();
  Show("隐藏底部广告");
}

void Test::Btn_ShowInter() {
  AdManager* ads = Ads();
  if (ads && ads->IsInterAdOk(ADTYPE::A_Auto)) {
    ads->ShowInterstitialAd(ADTYPE::A_Auto);
    Show("播放插页广告");
    return;
  }
  Log::i("插页广告未准备好");
  Show("插页广告未准备好");
}

void Test::Btn_ShowCubeAd() {
  if (AdManager* ads = Ads()) ads->ShowClueAd();
  Show("显示中间方形广告");
}

void Test::Btn_HideCubeAd() {
  if (AdManager* ads = Ads()) ads->HideClueAd();
  Show("隐藏中间方形广告");
}

void Test::Btn_ShowFeedAd() {
  if (AdManager* ads = Ads()) ads->ShowExpressFeedAd(ADTYPE::A_Auto);
  Show("显示信息流广告");
}

void Test::Btn_HideFeedAd() {
  if (AdManager* ads = Ads()) ads->HideExpressFeedAd();
  Show("隐藏信息流广告");
}

void Test::Btn_ShowRewardAd() {
  AdManager* ads = Ads();
  if (!ads || !ads->IsRewardAdOk(ADTYPE::A_Config)) {
    Show("激励广告未准备好");
    return;
  }
  ads->ShowRewardAd([](bool) { Show("服务器配置广告->发放了奖励"); }, ADTYPE::A_Config);
}

void Test::Btn_VungleRewardAd() {
  AdManager* ads = Ads();
  if (!ads || !ads->IsRewardAdOk(ADTYPE::A_VungleAd)) {
    Show("Vungle 激励广告未准备好");
    return;
  }
  Log::i("-----ad----");
  ads->ShowRewardAd(
      [](bool) {
        Log::i("发放奖励物品");
        Show("发放奖励物品");
      },
      ADTYPE::A_VungleAd);
}

void Test::Btn_IsNotificationOpen() { Show(Tools::IsNotificationOpen() ? "通知打开了" : "通知未打开"); }

void Test::Btn_OpenNotificationSetting() {
  Tools::OpenNotificationSetting();
  Show("打开通知设置");
}

}  // namespace Q_SDK
