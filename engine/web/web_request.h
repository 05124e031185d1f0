#pragma once
// HTTP requests over libcurl's multi interface, polled once per frame by the world, with
// the result delivered on the main thread. A request sends the headers it was given and
// no others (beyond what HTTP needs: Host, Content-Length).
//   auto req = engine::WebRequest::Get(url);
//   req->SetRequestHeader("Accept", "application/json");
//   req->SetTimeout(15);
//   co_await req->SendWebRequest(this);   // cancelled when this object is destroyed
//   if (req->result() == engine::WebRequest::Result::Success) Use(req->text());
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class World;

// Named text fields, sent URL-encoded.
class WWWForm {
 public:
  void AddField(std::string_view name, std::string_view value);
  const std::string& data() const { return data_; }
  static constexpr const char* kContentType = "application/x-www-form-urlencoded";

 private:
  std::string data_;
};

class WebRequest : public AsyncOperation, public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Method { Get, Post };
  enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
  using Headers = std::vector<std::pair<std::string, std::string>>;

  static std::shared_ptr<WebRequest> Get(std::string url);
  // The body is sent as given, byte for byte.
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body);
  // The form's encoding, with its content type (a header set later replaces it).
  static std::shared_ptr<WebRequest> Post(std::string url, const WWWForm& form);

  WebRequest(Method method, std::string url, std::string body);
  ~WebRequest() override;

  Method method() const { return method_; }
  const std::string& url() const { return url_; }
  // The address as log lines may show it: query strings may carry tokens and signatures.
  static std::string LoggedUrl(const std::string& url);
  const std::string& body() const { return body_; }

  // Sets or replaces (by name, ignoring case) a header. A name or value holding a line
  // break is refused with a log line. Only before sending.
  void SetRequestHeader(std::string name, std::string value);
  std::optional<std::string> GetRequestHeader(std::string_view name) const;
  const Headers& requestHeaders() const { return headers_; }
  // Seconds for the whole transfer; 0 waits as long as it takes.
  void SetTimeout(int seconds) { timeout_ = seconds < 0 ? 0 : seconds; }
  int timeout() const { return timeout_; }

  // Starts the transfer on the current world (once). With an owner, the transfer is
  // cancelled when the owner is destroyed and its completion callbacks are dropped.
  std::shared_ptr<WebRequest> SendWebRequest(Ref<Object> owner = nullptr);
  // Stops a running transfer: it completes as a connection error "Request aborted".
  void Abort();

  Result result() const { return result_; }
  bool isNetworkError() const { return result_ == Result::ConnectionError; }
  bool isHttpError() const { return result_ == Result::ProtocolError; }
  bool isAborted() const { return aborted_; }
  // 0 until a response arrived.
  long responseCode() const { return responseCode_; }
  // Empty on success; the transport's text otherwise ("HTTP/1.1 404 Not Found" for an
  // HTTP error status).
  const std::string& error() const { return error_; }
  // The response body (also for an HTTP error status).
  const std::string& text() const { return response_; }
  const std::string& data() const { return response_; }
  std::optional<std::string> GetResponseHeader(std::string_view name) const;
  const Headers& responseHeaders() const { return responseHeaders_; }

  // Certificates are always verified; this adds a CA file to the system's (tests use
  // their own authority). Empty: the system's only. Read when a request starts.
  static void SetExtraCaFile(std::string path);
  static std::string extraCaFile();

 private:
  friend class WebRequests;
  Method method_;
  std::string url_;
  std::string body_;
  Headers headers_;
  int timeout_ = 0;
  bool sent_ = false;
  bool aborted_ = false;
  bool hasOwner_ = false;
  Ref<Object> owner_;
  World* world_ = nullptr;

  Result result_ = Result::InProgress;
  long responseCode_ = 0;
  std::string error_;
  std::string response_;
  Headers responseHeaders_;
  std::string statusLine_;

  void* easy_ = nullptr;         // CURL*
  void* headerList_ = nullptr;   // curl_slist*
  char errorBuffer_[256] = {0};  // CURL_ERROR_SIZE
};

// The world's transfers (a world service): runs them each frame, in the input phase.
class WebRequests {
 public:
  explicit WebRequests(World& world);
  ~WebRequests();
  WebRequests(const WebRequests&) = delete;
  WebRequests& operator=(const WebRequests&) = delete;

  void Start(std::shared_ptr<WebRequest> request);
  void Abort(WebRequest& request);
  // Advances every transfer and completes the finished ones (the frame hook).
  void Poll();
  size_t running() const { return active_.size(); }

 private:
  void Finish(const std::shared_ptr<WebRequest>& request, int curlCode);
  void Detach(WebRequest& request);
  World& world_;
  int hook_ = -1;
  void* multi_ = nullptr;  // CURLM*
  std::vector<std::shared_ptr<WebRequest>> active_;
};

}  // namespace engine
