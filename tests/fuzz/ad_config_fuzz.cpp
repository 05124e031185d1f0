// The advert configuration ("adsdkconfig"), which may come from a server: parsed, then used
// as the advert layer uses it.
#include <string>

#include "tests/fuzz/fuzz_target.h"
#include "platform/ads/ad_random_ctr.h"

QUORVAN_FUZZ_TARGET(ad_config) {
  static const bool ready = (fuzz::DataFolder(), true);
  (void)ready;
  const std::string text(fuzz::Text(data, size));
  std::string error;
  auto config = Q_SDK::AdRandomCtr::ParseConfig(text, error);
  if (!config) fuzz::Check(!error.empty(), "a refused configuration gave no reason");
  Q_SDK::AdRandomCtr::InitRandomConfig(text);
  return 0;
}
