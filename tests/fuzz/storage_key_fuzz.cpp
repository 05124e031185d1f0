// The temporary storage key reply: taken only whole, and then naming the object of its kind.
#include "tests/fuzz/fuzz_target.h"
#include "platform/cloud/cos_token.h"

QUORVAN_FUZZ_TARGET(storage_key_reply) {
  if (size == 0) return 0;
  static const bool ready = (fuzz::DataFolder(), true);
  (void)ready;
  CosArgs args;
  args.type = static_cast<CosArgs::Type>(data[0] % 3);
  args.unionID = "fuzz";
  if (CosToken::ReadKeyReply(std::string(fuzz::Text(data + 1, size - 1)), args))
    fuzz::Check(!args.secretid.empty() && !args.secretkey.empty() && !args.token.empty() && !args.cosPath.empty(),
                "incomplete credentials were taken");
  else fuzz::Check(args.secretid.empty() && args.token.empty(), "a refused reply changed the transfer");
  return 0;
}
