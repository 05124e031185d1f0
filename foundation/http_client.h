#pragma once
// One HTTP request on its own scene object "HttpClient", with the result handed once to a
// callback on the main thread; the object destroys itself when done.
//
//   Quorvan::Core::HttpClient::Get(url, [](const Quorvan::Core::HttpRet& ret) {
//     if (ret.isOk()) Use(ret.text());
//   });
//
// Without headers a GET sends "Content-Type: application/json;charset=utf-8" and
// "Accept: application/json", a POST "Content-Type: application/json"; given headers
// (even none) are sent instead. A GET gives up after 15 s, a POST after 30 s. A callback
// that throws is logged; the request is never sent again, so a POST reaches its server once.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/web/web_request.h"
#include "foundation/static_state.h"

namespace Quorvan::Core {

class HttpRet {
 public:
  HttpRet() = default;
  // A failure: code -1 and the transport's error text.
  HttpRet(std::string url, int32_t code, std::string msg);
  // A success with the received body.
  HttpRet(std::string url, std::string body);

  int32_t code = 0;  // 0 success, -1 failure
  std::string msg;
  std::string url;
  std::optional<std::string> downloadHandler;  // the body; missing on failure

  bool isOk() const { return code == 0; }
  // The body as UTF-8 text; "" without a body.
  std::string text() const { return downloadHandler.value_or(std::string()); }

  using Fault = engine::WebRequest::ReplyFault;
  // The body as a JSON document (an object, when asked), read under the nesting bound;
  // nothing when it is none, and then the refusal is logged once per cause and service.
  std::optional<nlohmann::ordered_json> JsonBody(bool object = true) const;
  // Logs that this reply was refused for `fault` (once per cause and service, no body), at the
  // caller's place.
  void Refused(Fault fault, engine::SourceLocation where = engine::SourceLocation::current()) const {
    engine::WebRequest::WarnRefusedReply(url, fault, where);
  }
  // The reading alone, for readers handed only the text: nothing, and `fault` says why.
  static std::optional<nlohmann::ordered_json> ParseJson(std::string_view text, bool object = true,
                                                         Fault* fault = nullptr);
};

class HttpClient : public engine::Behaviour {
 public:
  enum class ReqType { Get = 0, Post = 1 };
  // Sent in the order given (some peers sign or read them in order).
  using Headers = std::vector<std::pair<std::string, std::string>>;
  using CallBack = std::function<void(const HttpRet&)>;

  static constexpr int kGetTimeoutSeconds = 15;
  static constexpr int kPostTimeoutSeconds = 30;

  // Each makes the object and returns at once; the request starts when the component
  // starts, so the callback never runs inside these calls.
  static HttpClient* Get(const std::string& url, CallBack callBack, std::optional<Headers> headers = std::nullopt);
  static HttpClient* Post(const std::string& url, std::string postData, CallBack callBack,
                          std::optional<Headers> headers = std::nullopt);
  static HttpClient* Post(const std::string& url, const engine::WWWForm& form, CallBack callBack,
                          std::optional<Headers> headers = std::nullopt);

  // Starts the request routine of the request type. A client sends once: a later call is
  // refused with a warning.
  void Run();
  void Start() override { Run(); }

  // The request in flight or last sent; null before the start.
  const std::shared_ptr<engine::WebRequest>& request() const { return request_; }

  // Tests shorten the time-outs; (0, 0) restores 15 s and 30 s.
  static void SetTimeoutsForTests(int getSeconds, int postSeconds);
  // The default time-outs again.
  static void ResetStatics() { SetTimeoutsForTests(0, 0); }
  QUORVAN_STATIC_STATE(HttpClient, ResetStatics);

  std::string m_url;
  std::optional<Headers> m_headers;
  CallBack m_callBack;
  ReqType m_reqType = ReqType::Get;
  std::string m_postData;
  std::optional<engine::WWWForm> m_WWWForm;
  engine::RoutineHandle _routine;
  // How many times the completion step failed (its callback threw).
  int32_t reRequest = 0;

 private:
  static HttpClient* Make(const std::string& url, CallBack callBack, std::optional<Headers> headers, ReqType type);
  engine::Routine IGet();
  engine::Routine IPost();
  engine::Routine IPostForm();
  engine::Routine Send(std::shared_ptr<engine::WebRequest> req, int timeoutSeconds, std::string routineName);
  void Complete(const engine::WebRequest& req, const std::string& routineName);

  std::shared_ptr<engine::WebRequest> request_;
  bool completed_ = false;
};

}  // namespace Quorvan::Core
