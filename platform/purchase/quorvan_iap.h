#pragma once
// The maker's payment bridge ("com.quorvan.paysdk.QuorvanIAP") on the persistent object
// "QuorvanIAP". Nothing in the game uses it. Its merchant number and private key are
// settings ("quorvanPayAppId", "quorvanPayPrivateKey") and never reach a log line.
#include <functional>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "foundation/singleton.h"

// The order handed to the payment class, fourteen texts in this order.
struct QuorvanPayParams {
  std::string productId, productName, productDesc, price, buyNum, coinNum, serverId, serverName, roleId, roleName,
      roleLevel, payNotifyUrl, vip, extension;
};

class QuorvanIAP : public engine::Behaviour {
 public:
  static constexpr const char* kClass = "com.quorvan.paysdk.QuorvanIAP";
  using PayCallBack = std::function<void(bool, const std::string&)>;

  // Made with its object on first use.
  static QuorvanIAP* Instance();

  // The arguments are not used: the merchant's values come from the settings.
  void init(const std::string& appId, const std::string& privateKey, const std::string& publicKey,
            const std::string& acid);
  // `s_ID` and `s_price` must be decimal integers; anything else is refused with a log line.
  void BuyProduct(const std::string& s_ID, const std::string& productId, const std::string& s_price,
                  const std::string& des, PayCallBack callBackAction);
  void Buy(const QuorvanPayParams& params, PayCallBack paySuccess);
  static std::string encodePayParams(const QuorvanPayParams& params);
  // The payment class's answer: {"payResult", "productId", "orderID"}. The result is taken
  // as the payment class gives it: there is no server of ours to confirm it.
  void OnPaySuc(const std::string& resultInfo);
  // What OnPaySuc hands on: whether "payResult" is 0, and "productId" as decimal text ("-1"
  // when it is missing, or when the text is no JSON object).
  static std::pair<bool, std::string> ReadPayResult(const std::string& resultInfo);

  int m_productID = -1;

 private:
  PayCallBack paySuccess_;
  static inline StaticRef<QuorvanIAP> s_instance;
};
