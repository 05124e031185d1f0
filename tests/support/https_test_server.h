#pragma once
// The loopback test server over TLS. Each server makes its own certificate authority and a
// certificate for 127.0.0.1 signed by it, at run time with OpenSSL (the services'
// TlsAuthority); `caFile()` is the authority's PEM file, for the client to trust (the game's
// "caFile" setting). Nothing is read from or written to the system's trust store.
//
//   testing_support::HttpsTestServer server;
//   server.On("/littlegametime.php", testing_support::HttpTestServer::Reply(200, body));
//   ... settings {"giftCodeHost": server.Base(), "caFile": server.caFile()} ...
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/support/http_test_server.h"
#include "tools/services/tls_authority.h"

namespace testing_support {

class HttpsTestServer : public HttpTestServer {
 public:
  HttpsTestServer() : HttpsTestServer(std::make_unique<quorvan::services::TlsAuthority>(), {}) {}
  // A server whose `routes` (a peer's endpoints) answer before the scripted ones.
  explicit HttpsTestServer(const Routes& routes)
      : HttpsTestServer(std::make_unique<quorvan::services::TlsAuthority>(), routes) {}

  // The authority that signed the server's certificate, as a PEM file.
  const std::string& caFile() const { return authority_->caFile(); }

 private:
  HttpsTestServer(std::unique_ptr<quorvan::services::TlsAuthority> authority, const Routes& routes)
      : HttpTestServer(authority->NewServer(), "https", routes), authority_(std::move(authority)) {
    if (port() <= 0) throw std::runtime_error("HttpsTestServer: the TLS server did not start");
  }

  std::unique_ptr<quorvan::services::TlsAuthority> authority_;
};

}  // namespace testing_support
