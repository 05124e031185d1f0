/*
 * Carries one request from a static call to its callback. Make puts a component on a new scene
 * object; when that component starts, Run picks a routine by request type, the routine sets the
 * headers, and Send waits for the transfer and hands it to Complete, which calls back and destroys
 * the object. The Post calls fill in the body after Make returns, which works because nothing
 * reads it before the start. The time-outs are shared by all clients, while the state that stops a
 * second send or a second completion belongs to each one.
 */
#include "foundation/http_client.h"

#include <atomic>
#include <exception>

#include "engine/core/bounded_json.h"
#include "foundation/log.h"

namespace Quorvan::Core {
namespace {

// Read when a routine reaches Send, so a changed value applies to requests that start later and
// not to one already in flight.
std::atomic<int> g_getTimeout{HttpClient::kGetTimeoutSeconds};
std::atomic<int> g_postTimeout{HttpClient::kPostTimeoutSeconds};

std::string LoggedUrl(const std::string& url) { return engine::WebRequest::LoggedUrl(url); }

}  // namespace

// Leaves downloadHandler unset, so text() gives "". isOk() looks only for 0, so a failure must
// pass another code.
HttpRet::HttpRet(std::string url_, int32_t code_, std::string msg_)
    : code(code_), msg(std::move(msg_)), url(std::move(url_)) {}

HttpRet::HttpRet(std::string url_, std::string body)
    : code(0), url(std::move(url_)), downloadHandler(std::move(body)) {}

std::optional<nlohmann::ordered_json> HttpRet::ParseJson(std::string_view text, bool object, Fault* fault) {
  auto refuse = [&](Fault f) {
    if (fault) *fault = f;
    return std::nullopt;
  };
  // Comes before the parse, so text that nests too deeply is never built into a document.
  if (!engine::JsonNestingWithin(text)) return refuse(Fault::TooDeep);
  // The last argument turns exceptions off: bad text comes back as a discarded value, which the
  // next line tests.
  auto doc = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) return refuse(Fault::NotReadable);
  // With `object` set, a text such as [1] parses but is still refused as WrongShape.
  if (object && !doc.is_object()) return refuse(Fault::WrongShape);
  return doc;
}

std::optional<nlohmann::ordered_json> HttpRet::JsonBody(bool object) const {
  Fault fault{};
  // A missing body is read as empty text, which is not valid JSON, so a failed request ends in a
  // refusal too.
  auto doc = ParseJson(downloadHandler ? std::string_view(*downloadHandler) : std::string_view(), object, &fault);
  if (!doc) Refused(fault);
  return doc;
}

void HttpClient::SetTimeoutsForTests(int getSeconds, int postSeconds) {
  // Each value falls back by itself: (5, 0) gives a GET 5 s and a POST the default 30 s.
  g_getTimeout = getSeconds > 0 ? getSeconds : kGetTimeoutSeconds;
  g_postTimeout = postSeconds > 0 ? postSeconds : kPostTimeoutSeconds;
}

HttpClient* HttpClient::Make(const std::string& url, CallBack callBack, std::optional<Headers> headers, ReqType type) {
  // The request lives on a scene object, so without a world the caller gets null and the callback
  // is never called.
  if (!engine::World::Current()) {
    Log::Fault(FaultKind::Program, "HttpClient", "no running world: the request to " + LoggedUrl(url) + " is not sent");
    return nullptr;
  }
  engine::GameObject* go = engine::GameObject::Create("HttpClient");
  auto* client = go->AddComponent<HttpClient>();
  client->m_url = url;
  client->m_headers = std::move(headers);
  client->m_callBack = std::move(callBack);
  client->m_reqType = type;
  return client;
}

HttpClient* HttpClient::Get(const std::string& url, CallBack callBack, std::optional<Headers> headers) {
  return Make(url, std::move(callBack), std::move(headers), ReqType::Get);
}

HttpClient* HttpClient::Post(const std::string& url, std::string postData, CallBack callBack,
                             std::optional<Headers> headers) {
  HttpClient* client = Make(url, std::move(callBack), std::move(headers), ReqType::Post);
  if (client) client->m_postData = std::move(postData);
  return client;
}

HttpClient* HttpClient::Post(const std::string& url, const engine::WWWForm& form, CallBack callBack,
                             std::optional<Headers> headers) {
  HttpClient* client = Make(url, std::move(callBack), std::move(headers), ReqType::Post);
  if (client) client->m_WWWForm = form;
  return client;
}

void HttpClient::Run() {
  // Send sets request_ and nothing clears it, so this refuses a call both during the transfer and
  // after it.
  if (request_) {
    Log::Fault(FaultKind::Program, "HttpClient",
               "the request to " + LoggedUrl(m_url) + " was sent already; it is not sent again");
    return;
  }
  if (_routine) StopCoroutine(_routine);
  // A form that is set wins over m_postData.
  if (m_reqType == ReqType::Post) _routine = StartCoroutine(m_WWWForm ? IPostForm() : IPost());
  else _routine = StartCoroutine(IGet());
}

engine::Routine HttpClient::IGet() {
  auto req = engine::WebRequest::Get(m_url);
  // Only unset headers get the defaults; a list that is given but empty is sent as it is.
  if (!m_headers)
    m_headers = Headers{{"Content-Type", "application/json;charset=utf-8"}, {"Accept", "application/json"}};
  for (const auto& [name, value] : *m_headers) req->SetRequestHeader(name, value);
  co_await Send(req, g_getTimeout, "IGet");
}

engine::Routine HttpClient::IPost() {
  auto req = engine::WebRequest::Post(m_url, m_postData);
  if (m_headers) {
    for (const auto& [name, value] : *m_headers) req->SetRequestHeader(name, value);
  } else {
    req->SetRequestHeader("Content-Type", "application/json");
  }
  co_await Send(req, g_postTimeout, "IPost");
}

engine::Routine HttpClient::IPostForm() {
  auto req = engine::WebRequest::Post(m_url, *m_WWWForm);
  if (m_headers) {
    for (const auto& [name, value] : *m_headers) req->SetRequestHeader(name, value);
  } else {
    req->SetRequestHeader("Content-Type", "application/json");
  }
  co_await Send(req, g_postTimeout, "IPost");
}

engine::Routine HttpClient::Send(std::shared_ptr<engine::WebRequest> req, int timeoutSeconds, std::string routineName) {
  req->SetTimeout(timeoutSeconds);
  // Stored before the wait, so that Run's check and request() see the transfer while it is in
  // flight.
  request_ = req;
  // Owned by this component: destroying the object cancels the transfer.
  co_await req->SendWebRequest(this);
  Complete(*req, routineName);
}

void HttpClient::Complete(const engine::WebRequest& req, const std::string& routineName) {
  if (completed_) return;
  // Set before the callback runs, so a completion reached again from inside it does nothing.
  completed_ = true;
  // The try covers the callback as well, so an exception from it ends in the log and the object
  // below is still destroyed.
  try {
    if (req.result() != engine::WebRequest::Result::Success) {
      engine::LogWarning("==[EngineWebRequest " + routineName + "]==[" + LoggedUrl(m_url) + "] error:" + req.error());
      if (m_callBack) m_callBack(HttpRet(m_url, -1, req.error()));
    } else if (m_callBack) {
      m_callBack(HttpRet(m_url, req.text()));
    }
  } catch (const std::exception& e) {
    ++reRequest;
    Log::Fault(FaultKind::Program, "HttpClient",
               "the callback of " + LoggedUrl(m_url) + " failed: " + e.what() + "; the request is not sent again");
  } catch (...) {
    ++reRequest;
    Log::Fault(FaultKind::Program, "HttpClient",
               "the callback of " + LoggedUrl(m_url) + " failed; the request is not sent again");
  }
  if (gameObject()) engine::Destroy(gameObject());
}

}  // namespace Quorvan::Core

QUORVAN_COMPONENT(Quorvan::Core::HttpClient, engine::Behaviour);
