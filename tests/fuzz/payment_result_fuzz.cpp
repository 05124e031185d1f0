// The payment class's answer to a purchase: success only from a JSON object, and a product id
// that is always a decimal integer.
#include <cstdlib>

#include "tests/fuzz/fuzz_target.h"
#include "platform/purchase/quorvan_iap.h"

QUORVAN_FUZZ_TARGET(payment_result) {
  const auto [ok, productId] = QuorvanIAP::ReadPayResult(std::string(fuzz::Text(data, size)));
  fuzz::Check(!productId.empty(), "no product id");
  size_t digits = productId[0] == '-' ? 1 : 0;
  fuzz::Check(digits < productId.size() && productId.find_first_not_of("0123456789", digits) == std::string::npos,
              "a product id that is no integer");
  if (ok) fuzz::Check(fuzz::Text(data, size).find("payResult") != std::string_view::npos, "success without a result");
  return 0;
}
