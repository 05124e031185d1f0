// The real-name service's reply to a check or a query. "Verified" must name the player id
// it exists for.
#include "compliance/authentication.h"
#include "tests/fuzz/fuzz_target.h"

QUORVAN_FUZZ_TARGET(realname_reply) {
  static const bool ready = (fuzz::DataFolder(), true);
  (void)ready;
  const auto result = Quorvan::Authentication::Authentication::GetResult(std::string(fuzz::Text(data, size)));
  fuzz::Check(!(result.status == 0 && result.pi.empty()), "verified without a player id");
  fuzz::Check(result.errcode == 0 || result.status == -1, "a refusal carried a verdict");
  return 0;
}
