#pragma once
// The maker's real-name services as a loopback peer, for the service simulator and tests:
// the identity check, its query and the behaviour report (signed headers, AES-GCM bodies),
// the authentication settings with one "universal" entry, and the holidays.
//
//   quorvan::services::RealNamePeerOptions options;
//   options.appId = ...; options.secretKey = ...; options.bizId = ...;
//   httplib::SSLServer server(cert, key);
//   quorvan::services::RegisterRealNamePeer(server, options);
//
// A check of a number the identity-number rule refuses is "failed" at once; any other is
// "in progress" and becomes "verified", with a player id, at the second query. The peer logs
// no name, number, `ai`, `pi`, body or key.
#include <httplib.h>

#include <filesystem>
#include <functional>
#include <string>

namespace quorvan::services {

struct RealNamePeerOptions {
  // The credentials requests must carry; also the settings endpoint's "universal" entry.
  std::string appId;
  std::string secretKey;  // 32 hexadecimal digits
  std::string bizId;
  // The query that turns a check in progress into "verified" (1 = the first).
  int verifiedAtQuery = 2;
  // The holidays reply, a JSON object {"holiday": [...], "notrestday": [...]} of "yyyyMMdd"
  // dates; none (or an unreadable file): both lists empty.
  std::filesystem::path holidaysFile;
  // The peer's own lines; none: silent.
  std::function<void(const std::string&)> log;
};

// The service's own error codes, beside 0 for an accepted request.
enum class RealNamePeerError : int {
  kCredentials = 1001,   // "appId" or "bizId" unknown
  kTimeStamp = 1002,     // "timestamps" missing or not digits ending in "123"
  kSignature = 1003,     // "sign" does not match
  kBody = 1004,          // the body does not decrypt or lacks members
  kUnknownCheck = 2001,  // a query for no check
};

// Registers the endpoints on `server`; their state lives with the handlers.
void RegisterRealNamePeer(httplib::Server& server, RealNamePeerOptions options);

}  // namespace quorvan::services
