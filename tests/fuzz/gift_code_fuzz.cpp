// The gift-code exchange's reply (Base64 of a JSON object), read against the product table.
#include "engine/engine.h"
#include "tests/fuzz/fuzz_target.h"
#include "platform/purchase/iap_manager.h"

QUORVAN_FUZZ_TARGET(gift_code_reply) {
  static IAPManager* manager = [] {
    fuzz::DataFolder();
    return engine::GameObject::Create("IAPManager")->AddComponent<IAPManager>();
  }();
  const auto gift = manager->ReadGiftReply(std::string(fuzz::Text(data, size)));
  if (gift) fuzz::Check(!gift->value.empty(), "a gift without an amount");
  return 0;
}
