#pragma once
// A certificate authority made at run time, and TLS servers for 127.0.0.1 whose certificates
// it signs. `caFile()` is the authority's PEM file, for a client to trust (the game's "caFile"
// setting); nothing is read from or written to the system's trust store. The folder of the
// file is removed with the authority.
#include <filesystem>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace quorvan::services {

class TlsAuthority {
 public:
  TlsAuthority();
  ~TlsAuthority();
  TlsAuthority(const TlsAuthority&) = delete;
  TlsAuthority& operator=(const TlsAuthority&) = delete;

  const std::string& caFile() const { return caFile_; }
  // A TLS server with a new key and a certificate for 127.0.0.1 signed by this authority.
  std::unique_ptr<httplib::Server> NewServer() const;

 private:
  struct Keys;
  std::unique_ptr<Keys> keys_;
  std::filesystem::path folder_;
  std::string caFile_;
};

}  // namespace quorvan::services
