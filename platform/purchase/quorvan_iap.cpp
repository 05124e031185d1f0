/*
 * Starts a payment in an Android class and turns its answer into a callback. BuyProduct checks its
 * input and fills an order, Buy encodes and sends it, and the answer comes back separately as the
 * message OnPaySuc. The two halves share one callback slot, so the latest purchase's callback
 * receives the next answer.
 */
#include "platform/purchase/quorvan_iap.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/bounded_json.h"
#include "engine/core/settings.h"
#include "foundation/android_call.h"
#include "foundation/log.h"
#include "foundation/platform.h"
#include "foundation/secret_settings.h"
#include "foundation/tools.h"
#include "host/java.h"

namespace {

// Digits only: "6" passes, while "", "-1" and "1.5" do not.
bool IsDecimal(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

constexpr const char* kWho = "QuorvanIAP";

}  // namespace

QuorvanIAP* QuorvanIAP::Instance() {
  // Also true once the earlier object is gone, in which case a new one is made. Without a world
  // there is nowhere to put it, so the caller gets null.
  if (!s_instance) {
    if (!engine::World::Current()) return nullptr;
    auto* go = engine::GameObject::Create("QuorvanIAP");
    engine::DontDestroyOnLoad(go);
    s_instance = go->AddComponent<QuorvanIAP>();
  }
  return s_instance.Get();
}

void QuorvanIAP::init(const std::string&, const std::string&, const std::string&, const std::string&) {
  AndroidCall::Run(kWho, "init", [] {
    host::AndroidJavaClass(kClass).CallStatic("init", Quorvan::Core::SecretSettings::Get("quorvanPayAppId"),
                                              std::string(),
                                              Quorvan::Core::SecretSettings::Get("quorvanPayPrivateKey"));
  });
}

void QuorvanIAP::BuyProduct(const std::string& s_ID, const std::string& productId, const std::string& s_price,
                            const std::string& des, PayCallBack callBackAction) {
  Log::i("ID:" + s_ID + ",productId:" + productId + ",s_price" + s_price + "元,des" + des);
  if (!IsDecimal(s_ID) || !IsDecimal(s_price)) {
    Log::Fault(FaultKind::Program, "QuorvanIAP", "the id and the price must be whole numbers; no payment started");
    return;
  }
  QuorvanPayParams p;
  p.productId = productId;
  p.productName = p.productDesc = des;
  // Development builds charge a token amount, though the real price must still have passed the
  // check above.
  p.price = Q_SDK::Tools::IsDev() ? "0.01" : s_price;
  p.buyNum = p.coinNum = p.serverId = "1";
  p.serverName = "全平台";
  p.roleId = "tnu_01851305";
  p.roleName = "角色1";
  p.roleLevel = engine::Settings::GetString("LevelNow", "1");
  p.payNotifyUrl = p.vip = p.extension = "0";
  Buy(p, std::move(callBackAction));
  Log::i("------发起支付");
}

// ordered_json keeps the insertion order, where plain json would sort the keys. dump() throws on
// text that is not valid UTF-8, so the fields must be.
std::string QuorvanIAP::encodePayParams(const QuorvanPayParams& p) {
  nlohmann::ordered_json j;
  j["productId"] = p.productId;
  j["productName"] = p.productName;
  j["productDesc"] = p.productDesc;
  j["price"] = p.price;
  j["buyNum"] = p.buyNum;
  j["coinNum"] = p.coinNum;
  j["serverId"] = p.serverId;
  j["serverName"] = p.serverName;
  j["roleId"] = p.roleId;
  j["roleName"] = p.roleName;
  j["roleLevel"] = p.roleLevel;
  j["payNotifyUrl"] = p.payNotifyUrl;
  j["vip"] = p.vip;
  j["extension"] = p.extension;
  return j.dump();
}

void QuorvanIAP::Buy(const QuorvanPayParams& params, PayCallBack paySuccess) {
  const std::string text = encodePayParams(params);
  Log::i(text);
  // Stored before the Java call, so the callback is in place whenever the answer arrives.
  paySuccess_ = std::move(paySuccess);
  AndroidCall::Run(kWho, "Pay", [&] { host::AndroidJavaClass(kClass).CallStatic("Pay", text); });
}

std::pair<bool, std::string> QuorvanIAP::ReadPayResult(const std::string& resultInfo) {
  // From the phone's side, read under the nesting bound like any outside text.
  const auto j = engine::ParseJsonBounded<nlohmann::json>(resultInfo);
  if (!j.is_object()) return {false, "-1"};
  // Only JSON integers count. {"payResult":0,"productId":3} gives true and "3", but a "payResult"
  // of "0" as text reads as -1 and so as a failure.
  auto number = [&](const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int64_t>() : int64_t{-1};
  };
  return {number("payResult") == 0, std::to_string(number("productId"))};
}

void QuorvanIAP::OnPaySuc(const std::string& resultInfo) {
  auto [ok, productId] = ReadPayResult(resultInfo);
  // An unreadable answer still reaches the callback, as false with "-1", so the buyer hears about
  // it.
  if (paySuccess_) paySuccess_(ok, productId);
}

// Makes OnPaySuc reachable by name with one string argument. The name has to match the one the
// sender uses.
QUORVAN_COMPONENT(QuorvanIAP, engine::Behaviour,
                  (engine::MethodInfo{
                      "OnPaySuc", engine::ArgKind::String, [](engine::Component& c, const engine::MethodArg& a) {
                        static_cast<QuorvanIAP&>(c).OnPaySuc(engine::detail::ArgTraits<std::string>::Get(a));
                      }}));
