/*
 * Passes events, levels, orders and page views to the analytics SDK through static Java calls, and
 * starts the crash-report SDK in the same way. AnalyticsGA shapes the game's values and hands them
 * to AnalyticsSdk, which turns structured parameters into JSON text and makes the call under a
 * guard. The highest reported level is kept in the settings, so it carries over between calls.
 */
#include "platform/analytics/analytics_ga.h"

#include "engine/core/settings.h"
#include "foundation/android_call.h"
#include "foundation/delay_call_action.h"
#include "foundation/log.h"
#include "foundation/platform.h"
#include "host/java.h"

namespace {

constexpr const char* kWho = "Analytics";

// A missing class or failed call is logged and skipped.
void CallSdk(const char* cls, const char* what, const auto&... args) {
  // The name serves both as the label given to Run and as the Java method to call. The arguments
  // are captured by reference, so Run has to make the call before it returns.
  AndroidCall::Run(kWho, what, [&] { host::AndroidJavaClass(cls).CallStatic(what, args...); });
}

}  // namespace

void AnalyticsSdk::Start(const std::string& appId, const std::string& channelId, const std::string& custom) {
  CallSdk(kClass, "init", appId, channelId, custom);
}
void AnalyticsSdk::OnEvent(const std::string& name, const AnalyticsParams& parameters) {
  CallSdk(kClass, "onEvent", name, parameters.dump());
}
void AnalyticsSdk::OnPlaceOrder(const AnalyticsParams& order, const std::string& deviceId) {
  CallSdk(kClass, "onPlaceOrder", order.dump(), deviceId);
}
void AnalyticsSdk::OnOrderPaySucc(const AnalyticsParams& order, const std::string& payType,
                                  const std::string& deviceId) {
  CallSdk(kClass, "onOrderPaySucc", order.dump(), payType, deviceId);
}
void AnalyticsSdk::OnPageBegin(const std::string& name) { CallSdk(kClass, "onPageBegin", name); }
void AnalyticsSdk::OnPageEnd(const std::string& name) { CallSdk(kClass, "onPageEnd", name); }
std::string AnalyticsSdk::GetDeviceId() {
  return AndroidCall::Ask(kWho, "getDeviceId", std::string(),
                          [] { return host::AndroidJavaClass(kClass).CallStatic<std::string>("getDeviceId"); });
}

void CrashReportSdk::Start(const std::string& appId) { CallSdk(kClass, "init", appId); }

// ---- AnalyticsGA --------------------------------------------------------------------------------

void AnalyticsGA::OnEvent(const std::string& eventId) { OnEvent(eventId, AnalyticsParams::object()); }

void AnalyticsGA::OnEvent(const std::string& actionId, const AnalyticsParams& parameters) {
  // Parameters that are not an object, such as null or an array, are replaced by an empty object,
  // so the SDK gets "{}" and not "null".
  AnalyticsSdk::OnEvent(actionId, parameters.is_object() ? parameters : AnalyticsParams::object());
}

void AnalyticsGA::SetLevel(int level) {
  // With 5 stored, levels 3 and 5 are skipped, while 6 is reported and then stored. The default of
  // 0 means that level 0 is not reported on a fresh install.
  if (engine::Settings::GetInt("talkingdatalevel", 0) >= level) {
    Log::i("当前统计等级小于旧等级,放弃上报");
    return;
  }
  OnEvent("等级", AnalyticsParams{{"Level", level}});
  engine::Settings::SetInt("talkingdatalevel", level);
}

void AnalyticsGA::OnPay(const std::string& orderId, int amount, const std::string& currencyType,
                        const std::string& itemId, int itemCount) {
  AnalyticsParams order{{"orderId", orderId}, {"amount", amount}, {"currencyType", currencyType}};
  // The array call makes "items" a list holding one object. The item id also fills "category" and
  // "name".
  order["items"] = AnalyticsParams::array(
      {{{"id", itemId}, {"category", itemId}, {"name", itemId}, {"unitPrice", amount}, {"count", itemCount}}});
  AnalyticsSdk::OnPlaceOrder(order, AnalyticsSdk::GetDeviceId());
  // Create comes before Instance so that a runner can be there even if nothing has used one yet.
  // If there is still none, the order stays placed but is not reported as paid. The action copies
  // the order because it runs after this method has returned.
  Q_SDK::DelayCallAction::Create();
  if (auto* runner = Q_SDK::DelayCallAction::Instance())
    runner->DelayStart(0.1f, [order] { AnalyticsSdk::OnOrderPaySucc(order, "pay", AnalyticsSdk::GetDeviceId()); });
}

// The mission is part of the event name and not a parameter: mission "3" is sent as "任务开始_3" with
// empty parameters. The completed and failed events follow the same pattern.
void AnalyticsGA::OnBegin(const std::string& missionId) { OnEvent("任务开始_" + missionId); }
void AnalyticsGA::OnCompleted(const std::string& missionId) { OnEvent("任务完成_" + missionId); }
void AnalyticsGA::OnFailed(const std::string& missionId) { OnEvent("任务失败_" + missionId); }
void AnalyticsGA::OnPageBegin(const std::string& pageName) { AnalyticsSdk::OnPageBegin(pageName); }
void AnalyticsGA::OnPageEnd(const std::string& pageName) { AnalyticsSdk::OnPageEnd(pageName); }
