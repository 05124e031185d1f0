#pragma once
// The thin layer over the analytics SDK (events, levels, orders, pages) and the bindings of
// the analytics and crash-report SDKs on the phone. Off the phone the SDK calls do nothing
// and the device identifier is "".
#include <string>

#include <nlohmann/json.hpp>

// Event parameters: a map from text to value (texts and numbers).
using AnalyticsParams = nlohmann::ordered_json;

// The analytics SDK on the phone ("com.quorvan.analytics.AnalyticsSdk").
class AnalyticsSdk {
 public:
  static constexpr const char* kClass = "com.quorvan.analytics.AnalyticsSdk";
  static void Start(const std::string& appId, const std::string& channelId, const std::string& custom);
  static void OnEvent(const std::string& name, const AnalyticsParams& parameters);
  // The order as JSON: "orderId", "amount", "currencyType" and "items" (each "id",
  // "category", "name", "unitPrice", "count").
  static void OnPlaceOrder(const AnalyticsParams& order, const std::string& deviceId);
  static void OnOrderPaySucc(const AnalyticsParams& order, const std::string& payType, const std::string& deviceId);
  static void OnPageBegin(const std::string& name);
  static void OnPageEnd(const std::string& name);
  // The SDK's device identifier; "" off the phone or off the main thread.
  static std::string GetDeviceId();
};

// Crash reports on the phone ("com.quorvan.crash.CrashReport").
class CrashReportSdk {
 public:
  static constexpr const char* kClass = "com.quorvan.crash.CrashReport";
  static void Start(const std::string& appId);
};

class AnalyticsGA {
 public:
  static void OnEvent(const std::string& eventId);
  static void OnEvent(const std::string& actionId, const AnalyticsParams& parameters);
  // Reports a level only above the highest one reported so far ("talkingdatalevel").
  static void SetLevel(int level);
  // Places the order and reports it paid 0.1 s later.
  static void OnPay(const std::string& orderId, int amount, const std::string& currencyType, const std::string& itemId,
                    int itemCount);
  static void OnBegin(const std::string& missionId);
  static void OnCompleted(const std::string& missionId);
  static void OnFailed(const std::string& missionId);
  static void OnPageBegin(const std::string& pageName);
  static void OnPageEnd(const std::string& pageName);
};
