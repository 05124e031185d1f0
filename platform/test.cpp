/*
 * Exercises the service layer by hand: an entry point calls one service and puts a short text into
 * the scene's label through Show. Start comes first, because it stores the label, starts the root
 * component and installs the purchase, notification and advert listeners. Purchases and reward
 * adverts report through callbacks, which write to the same label, so the latest writer wins. The
 * label and the level counter are the state shared between presses.
 */
#include "platform/test.h"

#include <iterator>

#include "foundation/event_center.h"
#include "foundation/log.h"
#include "foundation/tools.h"
#include "platform/ads/ad_manager.h"
#include "platform/analytics/analyze_init.h"
#include "platform/local_notification.h"
#include "platform/purchase/iap_manager.h"
#include "platform/qsdk.h"

namespace Q_SDK {
namespace {

// May be null; callers test the pointer before using it.
AdManager* Ads() { return AdManager::Instance(); }

// The test scene's own event owner: an object kept for the run.
engine::Object* ListenerOwner() {
  // Tested on each call, so an emptied reference gets a fresh object the next time a listener is
  // registered.
  static StaticRef<engine::GameObject> owner;
  if (!owner) {
    owner = engine::GameObject::Create("[SDK Test]");
    // Keeps the owner through a scene change, since the event listeners in Start are registered
    // under it.
    engine::DontDestroyOnLoad(owner.Get());
  }
  return owner.Get();
}

}  // namespace

// Looks the label up at each call, so a callback that arrives without a label drops its text
// quietly.
void Test::Show(const std::string& text) {
  if (engine::Text* label = s_text.Get()) label->SetText(text);
}

std::string Test::LabelText() { return s_text ? s_text->text : std::string(); }

// The label is stored before the listeners are installed, so their first message already has a
// place to go. Resetting the level makes the next Btn_updateLevelEvent press report 1.
void Test::Start(engine::Text* text) {
  s_text = text;
  s_level = 0;
  // Instance gives null when no world runs. Calling Start again does not start the layer twice,
  // because Init returns at once after its first call.
  if (QSDK* sdk = QSDK::Instance()) sdk->Init();
  if (IAPManager* iap = IAPManager::Instance()) {
    // Handles purchases that arrive outside Btn_Buy's own callback; a failed one leaves label and
    // log as they were.
    iap->SetOnExtraGameData([](bool success, const IAPResult& result) {
      if (!success) return;
      const std::string id = std::to_string(result.ID);
      Log::i("-----补单----购买成功! " + id);
      Show("商品:" + id + "--补单--购买成功!");
    });
  }
  LocalNotification::SetOnNotificationClick([](const std::string& id) {
    Log::i("============OnNotificationClick======================:" + id);
    Show("这是点击通知的ID:" + id);
  });
  // The hook here and the RewardClose event below write the same text, so the label reads the same
  // whichever comes last.
  AdManager::OnRewardClose = [] { Show("激励视频关闭了"); };
  EventCenter::SetEvent(ListenerOwner(), EventCenterName::RewardClose, [](const std::any&) { Show("激励视频关闭了"); });
  Log::i("AppVersionCode:" + Tools::GetAppVersionCode());
  Log::i("=========Test.Start()==============");
  EventCenter::AddEvent(ListenerOwner(), EventCenterName::PlayVideoName, [](const std::any& arg) {
    // The pointer form of any_cast gives null for a payload that is not a std::string, instead of
    // throwing; the name is then logged as empty.
    const auto* name = std::any_cast<std::string>(&arg);
    Log::i("=========================播放 " + (name ? *name : std::string()) + " 广告");
  });
}

void Test::Btn_Buy() {
  Log::i("AppVersionCode:" + Tools::GetAppVersionCode());
  if (IAPManager* iap = IAPManager::Instance()) {
    // Product 1. Only a success writes anything, so after a failure the label still shows the
    // previous text.
    iap->BuyProduct(1, [](bool success, const IAPResult& result) {
      if (!success) return;
      Log::i("购买成功!");
      Show("商品:" + std::to_string(result.ID) + "购买成功!");
    });
  }
}

void Test::Btn_BuySubscription() {
  if (IAPManager* iap = IAPManager::Instance()) {
    // Product 2; its success goes to the log alone and the label stays unchanged.
    iap->BuyProduct(2, [](bool success, const IAPResult&) {
      if (success) Log::i("购买成功!");
    });
  }
}

// This edition keeps no subscription, so there is nothing to log.
void Test::GetSubscriptionInfo() {
  IAPManager* iap = IAPManager::Instance();
  if (iap && iap->GetSubscriptionInfoByID(2)) Log::i("Test: subscription information");
}

void Test::ShowPrivacy() {
  // QSDK keeps this callback, so the log line appears only once something runs it, not on the
  // button press.
  QSDK::ShowPrivacy(
      PrivacyData{}, [] { Log::i("你同意了用户协议!"); }, false);
}

void Test::ShowWeb(const std::string& Url) { QSDK::ShowWeb(Url); }

void Test::Btn_loginEvent() {
  // For the tracker buttons the label names the call that was made; it says nothing about
  // delivery.
  BDTrackAdapter::loginEventByMethod("teacher_login");
  Show("loginEventByMethod");
}

void Test::Btn_updateLevelEvent() {
  // Raised before it is sent: after Start the first press reports 1, the second 2, and the label
  // then reads the same raised value.
  BDTrackAdapter::updateLevelEventWithLevel(++s_level);
  Show("updateLevelEventWithLevel " + std::to_string(s_level));
}

void Test::Btn_questEvent() {
  BDTrackAdapter::questEventWithQuestID("questid_1", "questtype_type", "questname_name", 1, "first_quest");
  Show("questEventWithQuestID");
}

void Test::Btn_checkoutEvent() {
  BDTrackAdapter::checkoutEvent("buy_hp", "hp", "hp_1", 1, 1);
  Show("checkoutEvent");
}

void Test::Btn_purchaseEvent() {
  BDTrackAdapter::purchaseEvent("watch_ad", "hp", "hp_1", 1, 1);
  Show("purchaseEvent");
}

void Test::Btn_EventV3() {
  BDTrackAdapter::EventV3("test_eventid", R"({"lookvideo1":"testvalue"})");
  Show("EventV3");
}

// The index is a row number in the table below, so the order of rows is what the scene's buttons
// rely on: 6 reports an upgrade to level 1, 13 the share. A row inserted in the middle shifts the
// later numbers.
void Test::Btn_GDTActionTrack(int index) {
  using T = GDTActionTrackAdapter;
  // The lambdas capture nothing, so they convert to plain function pointers and the table can be
  // static.
  struct Call {
    const char* name;
    void (*run)();
  };
  static const Call calls[] = {
      {"Init", [] { T::Init(); }},
      {"registerEventByMethod", [] { T::registerEventByMethod("test_register"); }},
      {"loginEventByMethod", [] { T::loginEventByMethod("test_login"); }},
      {"reportBindSocialAccountEventByMethod", [] { T::reportBindSocialAccountEventByMethod("wechat", "test_id"); }},
      {"reportFinishQuestActionWithQuestID", [] { T::reportFinishQuestActionWithQuestID("questid_1", "first_quest"); }},
      {"reportCreateRoleActionWithRole", [] { T::reportCreateRoleActionWithRole("test_role"); }},
      {"reportUpgradeLevelActionWithLevel", [] { T::reportUpgradeLevelActionWithLevel(1); }},
      {"reportViewContentActionWithContentType", [] { T::reportViewContentActionWithContentType("hp", "hp_1", "hp"); }},
      {"reportAddingToCartActionWithContentType",
       [] { T::reportAddingToCartActionWithContentType("hp", "hp_1", "hp", 1); }},
      {"reportCheckoutActionWithContentType", [] { T::reportCheckoutActionWithContentType("hp", "hp_1", "hp", 1); }},
      {"reportPurchaseActionWithContentType", [] { T::reportPurchaseActionWithContentType("hp", "hp_1", "hp", 1); }},
      {"reportAddPaymentChannelActionWithChannel", [] { T::reportAddPaymentChannelActionWithChannel("test_pay"); }},
      {"reportRateActionWithRate", [] { T::reportRateActionWithRate("5"); }},
      {"reportShareActionWithChannel", [] { T::reportShareActionWithChannel("wechat"); }},
  };
  // The limit follows the table's size: with 14 rows, -1 and 14 are logged and refused, and the
  // label stays as it was.
  if (index < 0 || index >= static_cast<int>(std::size(calls))) {
    Log::Fault(FaultKind::Template, "Btn_GDTActionTrack", "no call " + std::to_string(index));
    return;
  }
  calls[index].run();
  Show(calls[index].name);
}

void Test::Btn_ShowBanner() {
  // Without a manager the label is still written, so it confirms the press rather than a visible
  // banner.
  if (AdManager* ads = Ads()) ads->ShowBannerAd();
  Show("显示底部广告");
}

void Test::Btn_HideBanner() {
  if (AdManager* ads = Ads()) ads->HideBannerAd();
  Show("隐藏底部广告");
}

void Test::Btn_ShowInter() {
  AdManager* ads = Ads();
  // Readiness is asked for the same advert type that is then shown; a missing manager takes the
  // "not ready" path too.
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
  // The label is not touched when the show begins, only when the reward callback runs; the close
  // listeners from Start may then write over it.
  ads->ShowRewardAd([](bool) { Show("服务器配置广告->发放了奖励"); }, ADTYPE::A_Config);
}

void Test::Btn_VungleRewardAd() {
  AdManager* ads = Ads();
  if (!ads || !ads->IsRewardAdOk(ADTYPE::A_VungleAd)) {
    Show("Vungle 激励广告未准备好");
    return;
  }
  Log::i("-----ad----");
  // Same flow as Btn_ShowRewardAd, but both the check and the show name one fixed network.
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
