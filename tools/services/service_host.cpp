/*
 * Runs loopback HTTPS servers that stand in for outside services, and collects in one settings
 * object the addresses a client needs to reach them. A listener is bound to its port when a peer
 * is registered, so its address is known before anything runs. The order is to construct the host,
 * register the peers, then write the settings and call Start; Stop ends the threads. Handlers read
 * the time through the host, so it has to outlive them, and its offset clock is shared by the time
 * replies and the credential check.
 */
#include "tools/services/service_host.h"

#include <httplib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "foundation/number_text.h"
#include "tools/services/realname_peer.h"

namespace quorvan::services {
namespace {

using Json = nlohmann::ordered_json;

// The peer reads the wire format on its own, with OpenSSL, as the maker's server would.
std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  // Falls back on std::random_device when OpenSSL cannot deliver. The result has two digits per
  // byte, so RandomHex(8) gives 16 characters.
  if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) {
    std::random_device rd;
    for (auto& c : raw) c = static_cast<unsigned char>(rd());
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : raw) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::optional<std::string> Base64Decode(const std::string& text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  size_t size = static_cast<size_t>(n);
  // EVP_DecodeBlock counts padding as decoded zero bytes: "TWE=" reports 3, though it holds 2. One
  // byte comes off for each '=' at the end.
  for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) --size;
  out.resize(size);
  return out;
}

// AES-128-ECB with PKCS7 padding.
std::optional<std::string> DecryptEcb(const std::string& cipher, const std::string& key) {
  // The key's 16 characters are used as they stand, with no hexadecimal decoding.
  if (key.size() != 16) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  // The update call may write up to one block more than it was given, hence the 16 extra bytes.
  std::string out(cipher.size() + 16, '\0');
  int len = 0, tail = 0;
  if (!ctx ||
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                         nullptr) != 1 ||
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                        reinterpret_cast<const unsigned char*>(cipher.data()), static_cast<int>(cipher.size())) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len, &tail) != 1)
    return std::nullopt;
  // The final call strips the padding, so the length is known only now. It also fails on a cipher
  // text that is not whole blocks, and on bad padding, the usual sign of a wrong key.
  out.resize(static_cast<size_t>(len + tail));
  return out;
}

// A missing member and one that is not a string both read as empty text, so callers see one case.
std::string Text(const Json& secrets, const char* name) {
  auto it = secrets.find(name);
  return it != secrets.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// The settings start as a copy of the secrets. They are read from `options_` because the parameter
// has been moved from by then, which requires `options_` to be declared before `settings_`.
ServiceHost::ServiceHost(PeerOptions options) : options_(std::move(options)), settings_(options_.secrets) {
  if (!settings_.is_object()) settings_ = Json::object();
  settings_["caFile"] = authority_.caFile();
  // The plain listener has to exist before any other is bound, since Bind copies its address into
  // each handler it installs. Both GET and POST are answered because a 307 redirect keeps the
  // method; a client that follows it then succeeds and shows up in RequestCount("plain").
  if (options_.misbehave == Misbehaviour::RedirectToHttp) {
    Listener& plain = Bind("plain", std::make_unique<httplib::Server>(), true);
    plain.server->Get(".*",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "text/plain"); });
    plain.server->Post(".*",
                       [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "text/plain"); });
  }
}

ServiceHost::~ServiceHost() { Stop(); }

// Seconds since the Unix epoch with their fraction, shifted by the configured offset.
double ServiceHost::Now() const {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() +
         static_cast<double>(options_.timeOffsetSeconds);
}

ServiceHost::Listener& ServiceHost::Bind(const std::string& name, std::unique_ptr<httplib::Server> server, bool plain) {
  Listener& l = listeners_[name];
  // A name that is already bound keeps its server, and the one passed in is dropped.
  if (l.server) return l;
  l.server = std::move(server);
  l.plain = plain;
  // One request per connection, so stopping never waits for an idle client.
  l.server->set_keep_alive_max_count(1);
  // The system picks a free port, so several hosts can run side by side.
  l.port = l.server->bind_to_any_port("127.0.0.1");
  if (l.port <= 0) throw std::runtime_error("ServiceHost: cannot bind a listener on 127.0.0.1");
  // The target of the redirect must answer normally; otherwise it would redirect the client once
  // more.
  const Misbehaviour misbehave = plain ? Misbehaviour::None : options_.misbehave;
  const std::string plainBase = BaseUrl("plain");
  l.server->set_pre_routing_handler(
      [requests = l.requests, misbehave, plainBase](const httplib::Request& req, httplib::Response& res) {
        // Counted before the misbehaviour is applied, so requests that never reach a route count
        // too.
        ++*requests;
        return Misbehave(misbehave, req, res, plainBase) ? httplib::Server::HandlerResponse::Handled
                                                         : httplib::Server::HandlerResponse::Unhandled;
      });
  return l;
}

// Peers that ask for the same name share one server and add their routes to it. The lookup comes
// first so that no new server is made for a known name.
httplib::Server& ServiceHost::AddListener(const std::string& name) {
  auto it = listeners_.find(name);
  if (it != listeners_.end()) return *it->second.server;
  return *Bind(name, authority_.NewServer(), false).server;
}

// Ends without a slash, ready for a path. An unknown name gives an empty string, which
// RegisterCosKeyPeer uses to see whether the time listener exists.
std::string ServiceHost::BaseUrl(const std::string& name) const {
  auto it = listeners_.find(name);
  if (it == listeners_.end()) return {};
  return (it->second.plain ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(it->second.port);
}

size_t ServiceHost::RequestCount(const std::string& name) const {
  auto it = listeners_.find(name);
  return it == listeners_.end() ? 0 : it->second.requests->load();
}

// Made at the first call, with the same offset as Now(), so SNTP and HTTP tell the same time.
SntpResponder& ServiceHost::Sntp() {
  if (!sntp_) sntp_ = std::make_unique<SntpResponder>(options_.timeOffsetSeconds);
  return *sntp_;
}

bool ServiceHost::WriteSettingsFile(const std::filesystem::path& file) const {
  // The text goes to a neighbouring file that is then renamed, so a reader of `file` does not meet
  // half-written JSON. The inner block closes the stream before the rename, which Windows would
  // refuse on an open file.
  const auto temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << settings_.dump(2) << "\n";
    // Pushes buffered text out now, so that a write error shows in the test below.
    out.flush();
    if (!out) return false;
  }
  std::error_code ec;
  // Done before the rename because the settings contain the secrets: the file gets its owner-only
  // access before it takes its final name.
  std::filesystem::permissions(temp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, ec);
  std::filesystem::rename(temp, file, ec);
  return !ec;
}

// Works once: a second call returns at once, and so does one after Stop. A listener added later
// would get no thread, so peers are registered first.
void ServiceHost::Start() {
  if (started_) return;
  started_ = true;
  for (auto& [name, l] : listeners_) {
    httplib::Server* server = l.server.get();
    // The lambda takes the plain pointer by value, as the loop's names are gone by the time the
    // thread may run. The wait after it means that callers can connect as soon as Start returns.
    l.thread = std::thread([server] { server->listen_after_bind(); });
    while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void ServiceHost::Stop() {
  for (auto& [name, l] : listeners_) {
    // A listener that was never started, or was already joined, is skipped, so the destructor may
    // call this again after an explicit Stop.
    if (l.server && l.thread.joinable()) {
      l.server->stop();
      l.thread.join();
    }
  }
  sntp_.reset();
}

// ---- time ------------------------------------------------------------------------------------

void RegisterTimePeers(ServiceHost& host, const PeerOptions&) {
  httplib::Server& server = host.AddListener("time");
  // One handler takes every path, because the leading slashes are reduced before comparing:
  // "//checktime" is answered like "/checktime".
  server.Get(".*", [&host](const httplib::Request& req, httplib::Response& res) {
    // The clock is read once, so the seconds and milliseconds of a request agree. The forms differ
    // in unit and type: some give a JSON number, "/rest/api3.do" gives the milliseconds as a
    // string.
    const double now = host.Now();
    const auto seconds = static_cast<int64_t>(now);
    const auto millis = static_cast<int64_t>(now * 1000.0);
    std::string path = req.path;
    while (path.size() > 1 && path[0] == '/' && path[1] == '/') path.erase(0, 1);
    if (path == "/ajax/queryServerData.html") res.set_content(Json{{"serverTime", millis}}.dump(), "application/json");
    else if (path == "/checktime")
      res.set_content("<?xml version=\"1.0\"?><root><t>" + std::to_string(millis) + "</t></root>", "text/xml");
    else if (path == "/api/ct.do") res.set_content(Json{{"currentTime", millis}}.dump(), "application/json");
    else if (path == "/rest/api3.do")
      res.set_content(Json{{"api", "mtop.common.getTimestamp"}, {"data", {{"t", std::to_string(millis)}}}}.dump(),
                      "application/json");
    else if (path == "/cgi-bin/gts/time5a.pr") res.set_content("servertime=" + std::to_string(seconds), "text/plain");
    else if (path == "/time_json.php") res.set_content(Json{{"time", seconds}}.dump(), "application/json");
    else if (path == "/play/log/timestamp") res.set_content(std::to_string(millis), "text/plain");
    else {
      res.status = 404;
      res.set_content("not found", "text/plain");
    }
  });
  // Starting from an empty array drops any list that came with the secrets. All eight entries then
  // lead to this one listener.
  host.settings()["timeHosts"] = Json::array();
  for (int i = 0; i < 8; ++i) host.settings()["timeHosts"].push_back(host.BaseUrl("time"));
  host.settings()["ntpServers"] = Json::array({host.Sntp().Address()});
}

// ---- temporary storage keys --------------------------------------------------------------------

std::pair<int, std::string> AnswerTemporaryKey(const std::string& body, const PeerOptions& options, int64_t now) {
  // Refusals keep HTTP status 200 and put the reason in "err_code"; only a request of the wrong
  // shape gets a 400.
  auto refuse = [](int code, const char* msg) {
    return std::pair{200, Json{{"err_code", code}, {"err_msg", msg}}.dump()};
  };
  const auto request = Json::parse(body, nullptr, false);
  if (!request.is_object() || !request.contains("action") || !request.contains("credential") ||
      !request["action"].is_string() || !request["credential"].is_string())
    return {400, Json{{"err_code", 1}, {"err_msg", "bad request"}}.dump()};
  const std::string action = request["action"].get<std::string>();
  if (action != "get" && action != "put") return refuse(2, "unknown action");
  const auto cipher = Base64Decode(request["credential"].get<std::string>());
  const auto plain = cipher ? DecryptEcb(*cipher, Text(options.secrets, "identityFileKey")) : std::nullopt;
  if (!plain) return refuse(3, "credential does not decrypt");
  // prefix ":" seconds ":" path
  const auto first = plain->find(':');
  // The second search is guarded because npos + 1 would wrap to 0 and start over. In
  // "p:1700000000:a/b" the colons are at 1 and 12, the seconds are the ten characters between
  // them, and the rest is the path, which may itself contain colons.
  const auto second = first == std::string::npos ? std::string::npos : plain->find(':', first + 1);
  if (second == std::string::npos) return refuse(3, "credential is malformed");
  if (plain->substr(0, first) != Text(options.secrets, "cosCredentialPrefix")) return refuse(3, "credential refused");
  const auto stamped =
      Quorvan::Core::NumberText::Read<int64_t>(std::string_view(*plain).substr(first + 1, second - first - 1));
  if (!stamped) return refuse(3, "credential is malformed");
  const int64_t seconds = *stamped;
  // The stamp may be up to ten minutes off either way: with now at 10000, 10600 passes and 10601
  // is refused.
  if (std::llabs(seconds - now) > 600) return refuse(4, "credential time is off");
  const std::string path = plain->substr(second + 1);
  // Two dots are refused anywhere in the path, even inside a name such as "a..b".
  if (path.empty() || path.find("..") != std::string::npos) return refuse(5, "credential path refused");
  Json reply;
  // Random values made afresh for each reply; none of them is stored here.
  reply["secretid"] = "loopback-" + RandomHex(8);
  reply["secretkey"] = RandomHex(16);
  reply["token"] = RandomHex(24);
  reply["start_time"] = now;
  reply["expire_time"] = now + options.credentialSeconds;
  reply["err_code"] = 0;
  reply["err_msg"] = "";
  return {200, reply.dump()};
}

void RegisterCosKeyPeer(ServiceHost& host, const PeerOptions& options) {
  httplib::Server& server = host.AddListener("cos");
  // The options are copied into the handler, as the caller's reference may be gone when a request
  // comes; the host is held by reference.
  server.Post("/cos/tmpkey", [&host, options](const httplib::Request& req, httplib::Response& res) {
    auto [status, body] = AnswerTemporaryKey(req.body, options, static_cast<int64_t>(host.Now()));
    res.status = status;
    res.set_content(body, "application/json");
  });
  // Tells the same clock that the credential's stamp is compared with, so a client that takes its
  // time from here stays within the limit.
  server.Get("/time_json.php", [&host](const httplib::Request&, httplib::Response& res) {
    res.set_content(Json{{"time", static_cast<int64_t>(host.Now())}}.dump(), "application/json");
  });
  auto& s = host.settings();
  for (const char* key : {"cosKeyHostCN", "cosKeyHostEN", "cosTimeHostCN", "cosTimeHostEN"})
    s[key] = host.BaseUrl("cos");
  // The public timestamp endpoint of the overseas region is one of the time forms.
  if (!host.BaseUrl("time").empty()) s["googleTimeHost"] = host.BaseUrl("time");
  // A bucket name given in the secrets is kept; just a missing or empty one is filled in.
  if (!s.contains("cosBucketCN") || s["cosBucketCN"] == "") s["cosBucketCN"] = "quorvan-loopback-cn";
  if (!s.contains("cosBucketEN") || s["cosBucketEN"] == "") s["cosBucketEN"] = "quorvan-loopback-en";
}

void RegisterRealNameServices(ServiceHost& host, const PeerOptions& options) {
  RealNamePeerOptions peer;
  // Secrets that are absent arrive as empty text, and the peer then logs that its key is unusable
  // but registers all the same.
  peer.appId = Text(options.secrets, "realNameAppId");
  peer.secretKey = Text(options.secrets, "realNameSecretKey");
  peer.bizId = Text(options.secrets, "realNameBizId");
  peer.holidaysFile = options.holidaysFile;
  peer.log = [](const std::string& line) { std::fprintf(stderr, "quorvan-services: %s\n", line.c_str()); };
  RegisterRealNamePeer(host.AddListener("realname"), std::move(peer));
  // One listener serves the check, its query, the test platform's paths, the shared settings
  // and the holidays.
  auto& s = host.settings();
  for (const char* key :
       {"realNameCheckHost", "realNameQueryHost", "realNameTestHost", "authSettingsHost", "holidaysHost"})
    s[key] = host.BaseUrl("realname");
}

// The time peers come first because RegisterCosKeyPeer sets "googleTimeHost" only if the time
// listener is already bound.
std::vector<PeerRegistration> DefaultPeers() {
  return {RegisterTimePeers, RegisterCosKeyPeer, RegisterRealNameServices};
}

}  // namespace quorvan::services
