#pragma once
// A loopback HTTP server for tests: binds 127.0.0.1 on a free port, records every request
// it receives and answers from a script (status, body, headers, a delay, or held until the
// test lets it go). Unscripted paths answer 404. Stops by itself when it goes out of scope,
// cutting delays and holds short. A test that needs an answer to come after something it does
// holds it rather than delays it: a delay races a busy machine, a hold does not. A scripted
// answer may misbehave instead (tools/services/misbehaviour.h: a huge body, bad redirects, a
// deep reply). HttpsTestServer (https_test_server.h) is the same over TLS.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/services/misbehaviour.h"

namespace testing_support {

class HttpTestServer {
 public:
  struct Request {
    std::string method;
    std::string path;
    std::string body;
    // Names as the server received them (lower case compared), sorted by name.
    std::vector<std::pair<std::string, std::string>> headers;
    bool HasHeader(const std::string& name) const {
      return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return Same(h.first, name); });
    }
    std::string Header(const std::string& name) const {
      for (const auto& h : headers)
        if (Same(h.first, name)) return h.second;
      return {};
    }
    // Lower-cased names, for comparing the whole set.
    std::vector<std::string> HeaderNames() const {
      std::vector<std::string> names;
      for (const auto& h : headers) {
        std::string n = h.first;
        std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        names.push_back(n);
      }
      std::sort(names.begin(), names.end());
      return names;
    }
  };
  struct Response {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    double delaySeconds = 0;
    bool held = false;  // answered once LetHeldGo is called
    std::vector<std::pair<std::string, std::string>> headers;
    // Answers in this way instead; a redirect to plain http goes to `plainBase`.
    quorvan::services::Misbehaviour misbehave = quorvan::services::Misbehaviour::None;
    std::string plainBase;
  };
  static Response Misbehaving(quorvan::services::Misbehaviour m, std::string plainBase = {}) {
    Response r;
    r.misbehave = m;
    r.plainBase = std::move(plainBase);
    return r;
  }
  static Response Reply(int status, std::string body, double delaySeconds = 0, std::string contentType = "text/plain") {
    Response r;
    r.status = status;
    r.body = std::move(body);
    r.delaySeconds = delaySeconds;
    r.contentType = std::move(contentType);
    return r;
  }

  // An answer that waits until LetHeldGo (or the server's end).
  static Response Held(int status, std::string body, std::string contentType = "text/plain") {
    Response r = Reply(status, std::move(body), 0, std::move(contentType));
    r.held = true;
    return r;
  }

  // Routes of a peer of its own, served before the scripted answers (and not recorded).
  using Routes = std::function<void(httplib::Server&)>;

  HttpTestServer() : HttpTestServer(std::make_unique<httplib::Server>(), "http") {}
  virtual ~HttpTestServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (port_ > 0) server_->stop();
    if (thread_.joinable()) thread_.join();
  }
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  int port() const { return port_; }
  // The address of `path` on this server ("http://127.0.0.1:PORT/path").
  std::string Url(const std::string& path) const { return Base() + path; }
  std::string Base() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }

  // Every later request for `path` (any method) gets `response`.
  void On(const std::string& path, Response response) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_[path] = std::move(response);
  }
  std::vector<Request> Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  size_t RequestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
  }
  // Answers every held request, and from now on every held answer at once.
  void LetHeldGo() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      letGo_ = true;
    }
    wake_.notify_all();
  }

 protected:
  // Serves on `server` (plain or TLS), bound to 127.0.0.1 on a free port.
  HttpTestServer(std::unique_ptr<httplib::Server> server, std::string scheme, const Routes& routes = {})
      : server_(std::move(server)), scheme_(std::move(scheme)) {
    if (!server_->is_valid()) return;
    if (routes) routes(*server_);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    // One request per connection, so stopping never waits for an idle client.
    server_->set_keep_alive_max_count(1);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

 private:
  static bool Same(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  }

  void Handle(const httplib::Request& req, httplib::Response& res) {
    Request rec{req.method, req.path, req.body, {}};
    for (const auto& [name, value] : req.headers) {
      // The server library adds the peer's address as pseudo headers.
      if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
      rec.headers.emplace_back(name, value);
    }
    Response answer;
    answer.status = 404;
    answer.body = "not found";
    {
      std::unique_lock<std::mutex> lock(mutex_);
      requests_.push_back(std::move(rec));
      if (auto it = script_.find(req.path); it != script_.end()) answer = it->second;
      if (answer.delaySeconds > 0)
        wake_.wait_for(lock, std::chrono::duration<double>(answer.delaySeconds), [this] { return stopping_; });
      if (answer.held) wake_.wait(lock, [this] { return stopping_ || letGo_; });
    }
    if (quorvan::services::Misbehave(answer.misbehave, req, res, answer.plainBase)) return;
    res.status = answer.status;
    for (const auto& [n, v] : answer.headers) res.set_header(n, v);
    res.set_content(answer.body, answer.contentType);
  }

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  std::thread thread_;
  int port_ = -1;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool letGo_ = false;
  std::map<std::string, Response> script_;
  std::vector<Request> requests_;
};

}  // namespace testing_support
