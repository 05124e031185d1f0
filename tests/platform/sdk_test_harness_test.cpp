// The SDK test scene's harness: each entry point's outcome in its label.
#include <functional>

#include "tests/platform/ad_fixture.h"
#include "engine/ui/graphic.h"
#include "platform/local_notification.h"
#include "platform/purchase/iap_manager.h"
#include "platform/test.h"

namespace {

using Harness = Q_SDK::Test;

class SdkTestHarnessTest : public ad_testing::AdFixture {
 protected:
  void SetUp() override {
    AdFixture::SetUp();
    Start();
    // The label must exist before the harness starts, since Start is given the pointer it writes
    // its outcomes to.
    label = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
    TopOnRegister::OnAfterSceneLoad();
    Harness::Start(label);
    Seconds(4);  // both placements loaded
  }
  // Not owned by the fixture: the component belongs to the "Label" object created in SetUp.
  engine::Text* label = nullptr;
};

TEST_F(SdkTestHarnessTest, EachEntryWritesItsOutcome) {
  struct Case {
    const char* what;
    std::function<void()> press;
    const char* label;
  };
  // The order of the rows is part of the test, as they share one world and one label. Each hide
  // follows its show, and the second interstitial is refused only because the first was shown
  // moments before.
  const Case cases[] = {
      {"banner shown", Harness::Btn_ShowBanner, "显示底部广告"},
      {"banner hidden", Harness::Btn_HideBanner, "隐藏底部广告"},
      {"middle square shown", Harness::Btn_ShowCubeAd, "显示中间方形广告"},
      {"middle square hidden", Harness::Btn_HideCubeAd, "隐藏中间方形广告"},
      {"feed shown", Harness::Btn_ShowFeedAd, "显示信息流广告"},
      {"feed hidden", Harness::Btn_HideFeedAd, "隐藏信息流广告"},
      {"notifications", Harness::Btn_IsNotificationOpen, "通知打开了"},
      {"notification settings", Harness::Btn_OpenNotificationSetting, "打开通知设置"},
      {"the Vungle network is not registered", Harness::Btn_VungleRewardAd, "Vungle 激励广告未准备好"},
      {"an interstitial", Harness::Btn_ShowInter, "激励视频关闭了"},  // unchanged: the close is not the rewarded one
      {"a second interstitial within 6 s", Harness::Btn_ShowInter, "插页广告未准备好"},
      // The scene's own close listener answers at the event, the payment in the façade's step.
      {"a configured rewarded video", Harness::Btn_ShowRewardAd, "服务器配置广告->发放了奖励"},
  };
  label->SetText("激励视频关闭了");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.press();
    // For the rewarded video the close text is written first and the reward text replaces it in a
    // later step. Reading the label straight after the press would find the wrong one.
    Step(2);
    // This row is judged by the single ShowInterstitial call that reaches the ad SDK, the other
    // rows by the label.
    if (std::string(c.what) == "an interstitial") EXPECT_EQ(sdk().CallsTo("ShowInterstitial").size(), 1u);
    else EXPECT_EQ(Harness::LabelText(), c.label);
  }
}

TEST_F(SdkTestHarnessTest, AnEarlyCloseOfTheConfiguredVideoShowsTheClose) {
  // The outcome is scripted before the press. With an early close no reward follows, so the close
  // text stays as the last thing written.
  sdk().ScriptRewarded(host::RewardOutcome::Closed);
  label->SetText("");
  Harness::Btn_ShowRewardAd();
  Step(2);
  EXPECT_EQ(Harness::LabelText(), "激励视频关闭了");
}

TEST_F(SdkTestHarnessTest, PurchasesShowTheBoughtProduct) {
  IAPManager* iap = IAPManager::Instance();
  ASSERT_NE(iap, nullptr);
  label->SetText("");
  Harness::Btn_Buy();
  // The test plays the store here: BuyResult delivers the outcome of the purchase that the button
  // has just started.
  iap->BuyResult(false, 1);
  EXPECT_EQ(Harness::LabelText(), "") << "a failed purchase shows nothing";
  Harness::Btn_Buy();
  iap->BuyResult(true, 1);
  EXPECT_EQ(Harness::LabelText(), "商品:1购买成功!");

  Log::SetForceOpenLog(true);  // information lines are logged
  engine::LogCapture log(true);
  Harness::Btn_BuySubscription();
  iap->BuyResult(true, 2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "购买成功!"));
  // The label still holds the text of the earlier purchase, which shows that the subscription's
  // success went to the log alone.
  EXPECT_EQ(Harness::LabelText(), "商品:1购买成功!") << "a subscription shows nothing";

  // No button is pressed before this call, so the text must come from a handler that does not
  // depend on a pending purchase.
  iap->ExtraGameData(1);  // a late delivery
  EXPECT_EQ(Harness::LabelText(), "商品:1--补单--购买成功!");
  Harness::GetSubscriptionInfo();  // no subscription in this edition: nothing to log
}

TEST_F(SdkTestHarnessTest, TheNotificationClickShowsItsId) {
  Log::SetForceOpenLog(true);
  engine::LogCapture log(true);
  // The click is raised directly, without a notification being scheduled. It reaches the label
  // through what SetUp has put in place.
  Q_SDK::LocalNotification::NotificationClick("42");
  EXPECT_EQ(Harness::LabelText(), "这是点击通知的ID:42");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "============OnNotificationClick======================:42"));
}

TEST_F(SdkTestHarnessTest, PrivacyAgreementAndWebPages) {
  Log::SetForceOpenLog(true);
  engine::LogCapture log(true);
  Harness::ShowPrivacy();
  // Stands for the player's consent. The harness's own callback then writes the line checked
  // below, so ShowPrivacy has to come first.
  QSDK::PrivacyCall("1");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "你同意了用户协议!"));
  Harness::ShowWeb("https://quorvan.example/terms");
  EXPECT_EQ(phone().CallsTo(host::AppUtilsSim::kName, "ShowWeb").size(), 1u);
}

TEST_F(SdkTestHarnessTest, TrackerButtonsNameTheirCall) {
  struct Case {
    // std::function lets plain functions and the small lambdas that bind an index share one
    // column.
    std::function<void()> press;
    const char* label;
  };
  // Two rows depend on the row before them: the second level press expects 2 after 1, and index 14
  // expects the text that index 13 left in the label.
  const Case cases[] = {
      {Harness::Btn_loginEvent, "loginEventByMethod"},
      {Harness::Btn_updateLevelEvent, "updateLevelEventWithLevel 1"},
      {Harness::Btn_updateLevelEvent, "updateLevelEventWithLevel 2"},  // the level rises per press
      {Harness::Btn_questEvent, "questEventWithQuestID"},
      {Harness::Btn_checkoutEvent, "checkoutEvent"},
      {Harness::Btn_purchaseEvent, "purchaseEvent"},
      {Harness::Btn_EventV3, "EventV3"},
      {[] { Harness::Btn_GDTActionTrack(0); }, "Init"},
      {[] { Harness::Btn_GDTActionTrack(1); }, "registerEventByMethod"},
      {[] { Harness::Btn_GDTActionTrack(13); }, "reportShareActionWithChannel"},
      {[] { Harness::Btn_GDTActionTrack(14); }, "reportShareActionWithChannel"},  // past the list: unchanged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // No frame is stepped between press and check, so each button must write its label before it
    // returns.
    c.press();
    EXPECT_EQ(Harness::LabelText(), c.label);
  }
}

}  // namespace
