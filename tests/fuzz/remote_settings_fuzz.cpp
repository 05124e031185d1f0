// The authentication settings reply: the credentials it may give replace those in force only
// when they are complete.
#include "compliance/authentication.h"
#include "compliance/authentication_asset.h"
#include "tests/fuzz/fuzz_target.h"

using Quorvan::Authentication::Authentication;

QUORVAN_FUZZ_TARGET(remote_settings) {
  static const bool ready = (fuzz::DataFolder(), true);
  (void)ready;
  Authentication::secretKey = "0123456789abcdef0123456789abcdef";
  Authentication::appID = "app";
  Authentication::bizId = "biz";
  const bool replaced = AuthenticationAsset::ApplyRemoteSettings(fuzz::Text(data, size));
  if (replaced)
    fuzz::Check(Authentication::IsUsableSecretKey(Authentication::secretKey) && !Authentication::appID.empty() &&
                    !Authentication::bizId.empty(),
                "incomplete credentials were taken");
  else
    fuzz::Check(Authentication::appID == "app" && Authentication::bizId == "biz",
                "a refused reply changed the credentials");
  return 0;
}
