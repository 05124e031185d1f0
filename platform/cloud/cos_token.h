#pragma once
// The credential exchange of a transfer (CosToken) and the time it names (CosTime).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/web/web_request.h"
#include "platform/cloud/cos_mgr.h"

class CosTime {
 public:
  // The time for a credential: for "ap-hongkong" the public timestamp endpoint and the
  // maker's overseas time endpoint at once, else the maker's domestic one. The first positive
  // answer wins; one that arrives 10 s or more after the start asks once more and takes that
  // later answer. 0 when every request failed.
  static void GetTime(const std::string& region, std::function<void(int64_t)> callback);
};

class CosToken {
 public:
  // Steps on the progress dialog, when the transfer shows it.
  static void ShowStep(const CosArgs& args, int step, const std::string& text);
  // Trades the credential for temporary storage credentials, which it writes into `args`
  // (with the object key) and hands to the storage SDK; `done(true)` then. `done(false, msg)`
  // when the time, the key endpoint or its reply fails.
  static void GetToken(std::shared_ptr<CosArgs> args, const std::string& action, std::function<void(bool ok)> done);
  // Base64 of AES-128-ECB/PKCS7 over prefix ":" seconds ":" path under the identity-file key;
  // nothing when the key is not 16 bytes.
  // Reads the temporary-key reply into `args` (credentials, expiry, object key); false, with
  // `args` untouched, when it lacks any of the three credentials or names an error; a reply
  // that is no such object sets `fault` (when given) to why it is refused.
  static bool ReadKeyReply(const std::string& reply, CosArgs& args,
                           std::optional<engine::WebRequest::ReplyFault>* fault = nullptr);
  static std::optional<std::string> Credential(const std::string& prefix, int64_t seconds, const std::string& path);
};
