#pragma once
// The loopback peers the desktop game speaks to: HTTPS listeners on 127.0.0.1 at free ports,
// all with certificates of one authority made at start, an SNTP responder, and the settings
// file that points the game at them.
//
// A peer is a function that registers its endpoints on a listener of its own and adds the
// settings the game needs to reach it:
//
//   void RegisterMyPeer(ServiceHost& host, const PeerOptions& options) {
//     httplib::Server& server = host.AddListener("my");
//     server.Post("/my/path", [](const httplib::Request&, httplib::Response& res) { ... });
//     host.settings()["myHost"] = host.BaseUrl("my");
//   }
//   ServiceHost host(options);
//   RegisterMyPeer(host, options);     // or host.Register(RegisterMyPeer) for each of a list
//   host.Start();
//
// Listeners are bound when added and serve from Start() on; register every handler before.
// Nothing here logs a key, a credential or a request body.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/services/misbehaviour.h"
#include "tools/services/sntp_responder.h"
#include "tools/services/tls_authority.h"

namespace httplib {
class Server;
}

namespace quorvan::services {

struct PeerOptions {
  // The peers' clock runs this far off the machine's (tests show the game takes the peers'
  // time, not the device's).
  int64_t timeOffsetSeconds = 0;
  // The development settings the file starts from; keys the peers share with the game
  // ("identityFileKey", "cosCredentialPrefix") are read from here.
  nlohmann::ordered_json secrets = nlohmann::ordered_json::object();
  // How long issued storage credentials last.
  int64_t credentialSeconds = 1800;
  // The real-name peer's holidays reply; none serves empty lists.
  std::filesystem::path holidaysFile;
  // Every https listener answers every request in this way (tests of the game's bounds); a
  // redirect to plain http goes to a plain listener "plain" that only counts what reaches it.
  Misbehaviour misbehave = Misbehaviour::None;
};

class ServiceHost;
using PeerRegistration = std::function<void(ServiceHost&, const PeerOptions&)>;

class ServiceHost {
 public:
  explicit ServiceHost(PeerOptions options = {});
  ~ServiceHost();
  ServiceHost(const ServiceHost&) = delete;
  ServiceHost& operator=(const ServiceHost&) = delete;

  const PeerOptions& options() const { return options_; }
  const TlsAuthority& authority() const { return authority_; }
  // The peers' clock: the machine's UTC seconds plus the offset.
  double Now() const;

  void Register(const PeerRegistration& peer) { peer(*this, options_); }
  // A new HTTPS listener named `name`, bound to 127.0.0.1 at a free port.
  httplib::Server& AddListener(const std::string& name);
  // "https://127.0.0.1:PORT" of a listener ("http://" for "plain"); "" when there is none.
  std::string BaseUrl(const std::string& name) const;
  // How many requests reached the listener `name` so far.
  size_t RequestCount(const std::string& name) const;
  // The SNTP responder (made on first use, on the peers' clock).
  SntpResponder& Sntp();

  // What the settings file holds: the secrets, then every peer's addresses, and "caFile".
  nlohmann::ordered_json& settings() { return settings_; }
  // Writes the settings file atomically; false when it could not be written.
  bool WriteSettingsFile(const std::filesystem::path& file) const;

  // Listeners serve from here on; Stop (or the destructor) ends them.
  void Start();
  void Stop();

 private:
  PeerOptions options_;
  TlsAuthority authority_;
  struct Listener {
    std::unique_ptr<httplib::Server> server;
    int port = -1;
    std::thread thread;
    bool plain = false;
    std::shared_ptr<std::atomic<size_t>> requests = std::make_shared<std::atomic<size_t>>(0);
  };
  Listener& Bind(const std::string& name, std::unique_ptr<httplib::Server> server, bool plain);
  std::map<std::string, Listener> listeners_;
  std::unique_ptr<SntpResponder> sntp_;
  nlohmann::ordered_json settings_;
  bool started_ = false;
};

// The eight time forms on one listener ("timeHosts", eight times its address, in the forms'
// order) and the SNTP responder ("ntpServers").
void RegisterTimePeers(ServiceHost& host, const PeerOptions& options);
// The maker's time endpoint and the temporary storage key "/cos/tmpkey": decrypts and checks
// the credential (prefix, a time within 10 minutes of the peers' clock, a path) and issues
// short-lived credentials. Settings "cosKeyHostCN", "cosKeyHostEN", "cosTimeHostCN",
// "cosTimeHostEN", "googleTimeHost", and bucket names.
void RegisterCosKeyPeer(ServiceHost& host, const PeerOptions& options);
// The real-name peer (check, query, behaviour report, shared settings, holidays) with the
// secrets' "realNameAppId", "realNameSecretKey" and "realNameBizId" as the credentials it
// expects; settings "realNameCheckHost", "realNameQueryHost", "realNameTestHost",
// "authSettingsHost" and "holidaysHost".
void RegisterRealNameServices(ServiceHost& host, const PeerOptions& options);
// The peers the program starts, in order.
std::vector<PeerRegistration> DefaultPeers();

// The reply of the key endpoint to `body` (the POST body), at the peers' time `now`: its
// HTTP status and JSON text.
std::pair<int, std::string> AnswerTemporaryKey(const std::string& body, const PeerOptions& options, int64_t now);

}  // namespace quorvan::services
