/*
 * Simulates a payment class on the Java side: the game calls init, then Pay with an order as JSON
 * text, and the answer goes back as a message to a scene object. Pay takes at most one scripted
 * entry, which either replaces the whole answer or only its result code. The script queue is
 * guarded by a mutex that is released before anything is sent.
 */
#include <charconv>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "host/host.h"
#include "host/simulations.h"

namespace host {

QuorvanIAPSim::QuorvanIAPSim(Host& host) : JavaClass(kName), host_(host) {
  // The merchant number, "" and the merchant's private key. They stay in the call log
  // (memory only) and never reach a log line.
  DefineStatic("init", JavaType::Void, {JString(), JString(), JString()}, [this](const JavaInvocation&) {
    initialised_ = true;
    return JavaValue();
  });
  DefineStatic("Pay", JavaType::Void, {JString()}, [this](const JavaInvocation& c) {
    std::optional<Script> script;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!script_.empty()) {
        script = script_.front();
        script_.pop_front();
      }
    }
    // A raw answer is sent word for word, skipping the checks below and using up no order number.
    if (script && script->raw) {
      SendToGame(kQuorvanIAPObject, "OnPaySuc", *script->raw);
      return JavaValue();
    }
    // With exceptions turned off, malformed text gives a discarded value, which is_object()
    // rejects below.
    auto order = nlohmann::ordered_json::parse(c.args[0].AsString(), nullptr, false);
    int result = host_.profile().answers.payResult;
    // The first failing check decides, and the profile's result stands only if none fails. A
    // scripted result overrides them all.
    if (!initialised_) result = kNotInitialised;
    else if (!host_.profile().networkOn()) result = kNoNetwork;
    else if (!order.is_object()) result = kBadOrder;
    if (script && script->payResult) result = *script->payResult;

    nlohmann::ordered_json answer;
    answer["payResult"] = result;
    if (order.is_object() && order.contains("productId") && order["productId"].is_string()) {
      const std::string id = order["productId"].get<std::string>();
      int value = 0;
      auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
      // The id is passed on only if the whole text is an int: "12" gives 12, while "12a" or an
      // overflowing number leaves productId out.
      if (ec == std::errc() && end == id.data() + id.size()) answer["productId"] = value;
    }
    char orderId[32];
    // Padded to eight digits, so the first order is "QV00000001".
    std::snprintf(orderId, sizeof orderId, "QV%08d", ++orders_);
    answer["orderID"] = orderId;
    SendToGame(kQuorvanIAPObject, "OnPaySuc", answer.dump());
    return JavaValue();
  });
}

void QuorvanIAPSim::ScriptPayResult(int payResult) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_.push_back({payResult, std::nullopt});
}

void QuorvanIAPSim::ScriptRawAnswer(std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_.push_back({std::nullopt, std::move(text)});
}

}  // namespace host
