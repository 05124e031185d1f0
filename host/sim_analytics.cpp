/*
 * Simulated analytics and crash-report classes that record what the game reports instead of
 * sending it anywhere. The analytics handlers append to lists under a mutex, and the accessors
 * return copies taken under the same mutex, so a test can inspect them while the game goes on
 * reporting.
 */
#include "host/host.h"
#include "host/simulations.h"

namespace host {

AnalyticsSim::AnalyticsSim(Host& host) : JavaClass(kName), host_(host) {
  const JavaType V = JavaType::Void;
  DefineStatic("init", V, {JString(), JString(), JString()}, [this](const JavaInvocation& c) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recording does not wait for this flag: events and orders reported before init are kept as
    // well.
    started_ = true;
    appId_ = c.args[0].AsString();
    channelId_ = c.args[1].AsString();
    return JavaValue();
  });
  DefineStatic("onEvent", V, {JString(), JString()}, [this](const JavaInvocation& c) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Appended in call order without merging, so an event sent twice appears twice.
    events_.push_back({c.args[0].AsString(), c.args[1].AsString()});
    return JavaValue();
  });
  DefineStatic("onPlaceOrder", V, {JString(), JString()}, [this](const JavaInvocation& c) {
    std::lock_guard<std::mutex> lock(mutex_);
    placed_.push_back(c.args[0].AsString());
    return JavaValue();
  });
  DefineStatic("onOrderPaySucc", V, {JString(), JString(), JString()}, [this](const JavaInvocation& c) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Keeps the first argument and drops the other two; as in onPlaceOrder, a repeated report is
    // stored again, which lets a test notice duplicates.
    paid_.push_back(c.args[0].AsString());
    return JavaValue();
  });
  DefineStatic("onPageBegin", V, {JString()}, [](const JavaInvocation&) { return JavaValue(); });
  DefineStatic("onPageEnd", V, {JString()}, [](const JavaInvocation&) { return JavaValue(); });
  // Read from the host's profile at the time of the call, not copied at construction.
  DefineStatic("getDeviceId", JavaType::String, {},
               [this](const JavaInvocation&) { return JavaValue(host_.profile().analyticsId); });
}

std::vector<AnalyticsSim::Event> AnalyticsSim::events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}
std::vector<std::string> AnalyticsSim::placedOrders() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return placed_;
}
std::vector<std::string> AnalyticsSim::paidOrders() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return paid_;
}

CrashReportSim::CrashReportSim() : JavaClass(kName) {
  DefineStatic("init", JavaType::Void, {JString()}, [this](const JavaInvocation& c) {
    started_ = true;
    appId_ = c.args[0].AsString();
    return JavaValue();
  });
}

}  // namespace host
