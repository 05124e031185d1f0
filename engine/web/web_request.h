#pragma once
// HTTP requests over libcurl's multi interface, polled once per frame by the world, with
// the result delivered on the main thread. A request sends the headers it was given and
// no others (beyond what HTTP needs: Host, Content-Length).
//
// Every reply is bounded: its body (from the declared length before reading, and while it
// streams), its headers, its time (no request waits for ever) and its redirects (a few, and an
// https request goes on only to https). A request that fails for any cause, a refusal or an
// exception inside the transfer included, completes with that cause as its error text.
//   auto req = engine::WebRequest::Get(url);
//   req->SetRequestHeader("Accept", "application/json");
//   req->SetTimeout(15);
//   co_await req->SendWebRequest(this);   // cancelled when this object is destroyed
//   if (req->result() == engine::WebRequest::Result::Success) Use(req->text());
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"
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

  // The bounds a request has unless its caller sets its own. The services answer in a few
  // kilobytes; a body past the bound is refused, never buffered.
  static constexpr size_t kDefaultMaxBodyBytes = size_t{4} << 20;
  static constexpr int kDefaultTimeoutSeconds = 60;
  static constexpr int kMaxRedirects = 3;
  // All headers of one response together.
  static constexpr size_t kMaxHeaderLines = 100;
  static constexpr size_t kMaxHeaderBytes = 64 * 1024;

  // Why a reply was refused, for the one warning per cause and service.
  enum class ReplyFault { NotReadable, WrongShape, TooBig, TooDeep, RedirectRefused, TimedOut };
  static const char* FaultName(ReplyFault fault);
  // Logs at warning level that a reply from `url` (its address without the query names the
  // service) was refused for `fault`: once per cause and service in the running world, and
  // never with the reply's body. Readers of replies call it for what they refuse.
  static void WarnRefusedReply(const std::string& url, ReplyFault fault,
                               SourceLocation where = SourceLocation::current());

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
  // Seconds for the whole transfer; 0 (or less) takes the default: no request waits for ever.
  void SetTimeout(int seconds) { timeout_ = seconds > 0 ? seconds : kDefaultTimeoutSeconds; }
  int timeout() const { return timeout_; }
  // The largest body this request takes; 0 takes the default. Only before sending.
  void SetMaxBodyBytes(size_t bytes) {
    if (!sent_) maxBodyBytes_ = bytes > 0 ? bytes : kDefaultMaxBodyBytes;
  }
  size_t maxBodyBytes() const { return maxBodyBytes_; }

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

  // The transfer's sinks, as the transport calls them (public for the fuzz harness): one
  // header line with its line break, then the body in pieces. False refuses the reply; the
  // refusal's text becomes the error and nothing more is taken. Neither ever throws.
  bool ReceiveHeaderLine(std::string_view line) noexcept;
  bool ReceiveBody(std::string_view piece) noexcept;
  // The refusal's text, "" while the reply is taken.
  const std::string& refusal() const { return refusal_; }

 private:
  friend class WebRequests;
  bool Refuse(ReplyFault fault, std::string_view text) noexcept;

  Method method_;
  std::string url_;
  std::string body_;
  Headers headers_;
  int timeout_ = kDefaultTimeoutSeconds;
  size_t maxBodyBytes_ = kDefaultMaxBodyBytes;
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
  long lastStatus_ = 0;  // of the latest response, redirects included
  size_t headerLines_ = 0, headerBytes_ = 0;
  std::string refusal_;
  std::optional<ReplyFault> fault_;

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
  // Lets the transfers run until none is left or `most` has passed, without completing any
  // (the next Poll does): a headless run, faster than real time, waits for them as it waits
  // for the worker pool, so its frames see the same answers on a busy machine.
  void WaitForTransfers(std::chrono::milliseconds most);
  size_t running() const { return active_.size(); }
  // Whether the refusal of `fault` for `service` is new in this world (and now noted).
  bool NoteRefusal(const std::string& service, WebRequest::ReplyFault fault);

 private:
  void Begin(const std::shared_ptr<WebRequest>& request);
  void Finish(const std::shared_ptr<WebRequest>& request, int curlCode);
  void Detach(WebRequest& request);
  World& world_;
  int hook_ = -1;
  void* multi_ = nullptr;  // CURLM*
  std::vector<std::shared_ptr<WebRequest>> active_;
  std::set<std::pair<std::string, int>> refusals_;
};

}  // namespace engine
