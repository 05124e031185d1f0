#pragma once
// The real-name service client: the identity check, the query of a check still in progress
// and the behaviour report, each a signed request with an AES-GCM encrypted JSON body.
//
// The peer's contract, kept as it is: the signature is the SHA-256 of the secret key, the
// signed header pairs and the body (not an HMAC), and the time stamp is the game clock's
// seconds followed by "123". No log line holds a name, an identity number, `ai`, `pi`, a
// body, the signed text or a key.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/web/web_request.h"
#include "foundation/static_state.h"

namespace Quorvan::Authentication {

class Authentication {
 public:
  struct ResponseData {
    int errcode = -1;  // 0 accepted; the service's code; -1 network or unreadable; -2 refused here
    int status = -1;   // 0 verified, 1 in progress, 2 failed
    std::string pi;
    std::string errmsg;
  };
  using CallBack = std::function<void(const ResponseData&)>;

  // The credentials in force; the remote settings may replace them at any time.
  static inline std::string secretKey;
  static inline std::string appID;
  static inline std::string bizId;
  static inline bool isTest = false;

  // False when the configuration asset is missing. In the asset's test mode the test
  // credentials are taken on every call; otherwise the asset's are taken only while one of
  // the three in force is empty, so fetched values win.
  static bool InitConfig();
  // The check of `name` and `cardID` (18 characters); `ai` is the MD5 of the number.
  static void GetIdCard(const std::string& name, const std::string& cardID, const std::string& ai, CallBack callAction,
                        const std::string& testCode);
  // The verdict of a check in progress.
  static void QueryIdCard(const std::string& ai, CallBack callAction, const std::string& testCode);
  // A login (bt 1) or logout (bt 0) report; no answer reaches the caller.
  static void Loginout(const std::string& ai, const std::string& pi, int bt, const std::string& testCode);
  // Reads a reply: {"errcode": n, "data": {"result": {"status": n, "pi": text}}}. A reply
  // that is no such object sets `fault` (when given) to why it was refused.
  static ResponseData GetResult(const std::string& str, std::optional<engine::WebRequest::ReplyFault>* fault = nullptr);
  // "[实名认证]===" + message, at information level.
  static void Logs(std::string_view message);

  // 32 hexadecimal digits: the AES-128 key and signing key the service gives out.
  static bool IsUsableSecretKey(std::string_view key);
  // Lower-case hexadecimal SHA-256 of the key, each signed pair's name and value, then the
  // body, with no separators.
  static std::string Sign(std::string_view key, const std::vector<std::pair<std::string, std::string>>& signedPairs,
                          std::string_view body);
  // A reply as the log may show it: every "pi" member masked.
  static std::string LoggableReply(const std::string& reply);

  // Empty credentials, test mode off.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(Authentication, ResetStatics);
};

// Routines that exercise the three requests against the service's test platform (with a
// test code) and the normal paths; nothing in the game calls them. Each logs "认证成功" for
// an accepted request, else the reply. Their identities are test settings.
class AuthenticationTest {
 public:
  // Cases 1 to 3 are checks, 4 to 6 queries, 7 a login report and 8 a logout report of the
  // identities "realNameTestNames"/"realNameTestIdNumbers"/"realNameTestPis" (lists).
  static void Run(int caseNumber, const std::string& testCode);
};

class AuthenticationTest2 {
 public:
  // Check, query, login and logout report of "realNameTestName"/"realNameTestIdNumber"/
  // "realNameTestPi" against the normal paths.
  static void Check();
  static void Query();
  static void Login();
  static void Logout();
};

}  // namespace Quorvan::Authentication
