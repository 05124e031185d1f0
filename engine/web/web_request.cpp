#include "engine/web/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {


std::mutex& CaMutex() {
  static std::mutex m;
  return m;
}
std::string& CaFile() {
  static std::string path;
  return path;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return std::string(s);
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

struct HeaderSink {
  std::string* statusLine;
  WebRequest::Headers* headers;
};

std::string Encode(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out.push_back(char(c));
    else if (c == ' ') out.push_back('+');
    else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

}  // namespace

// ---- WWWForm --------------------------------------------------------------------------------

void WWWForm::AddField(std::string_view name, std::string_view value) {
  if (!data_.empty()) data_.push_back('&');
  data_ += Encode(name);
  data_.push_back('=');
  data_ += Encode(value);
}

// ---- WebRequest -----------------------------------------------------------------------------

WebRequest::WebRequest(Method method, std::string url, std::string body)
    : method_(method), url_(std::move(url)), body_(std::move(body)) {}

std::string WebRequest::LoggedUrl(const std::string& url) {
  const size_t cut = url.find_first_of("?#");
  return cut == std::string::npos ? url : url.substr(0, cut) + "?...";
}

WebRequest::~WebRequest() {
  if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
  if (headerList_) curl_slist_free_all(static_cast<curl_slist*>(headerList_));
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::make_shared<WebRequest>(Method::Get, std::move(url), std::string());
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body) {
  return std::make_shared<WebRequest>(Method::Post, std::move(url), std::move(body));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const WWWForm& form) {
  auto r = Post(std::move(url), form.data());
  r->SetRequestHeader("Content-Type", WWWForm::kContentType);
  return r;
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
  if (sent_) {
    LogWarning("Header \"" + name + "\" set on a request already sent to " + LoggedUrl(url_));
    return;
  }
  if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos) {
    LogWarning("Refused a malformed request header for " + LoggedUrl(url_));
    return;
  }
  for (auto& [n, v] : headers_) {
    if (SameName(n, name)) {
      v = std::move(value);
      return;
    }
  }
  headers_.emplace_back(std::move(name), std::move(value));
}

std::optional<std::string> WebRequest::GetRequestHeader(std::string_view name) const {
  for (const auto& [n, v] : headers_)
    if (SameName(n, name)) return v;
  return std::nullopt;
}

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
  for (const auto& [n, v] : responseHeaders_)
    if (SameName(n, name)) return v;
  return std::nullopt;
}

void WebRequest::SetExtraCaFile(std::string path) {
  std::lock_guard<std::mutex> lock(CaMutex());
  CaFile() = std::move(path);
}

std::string WebRequest::extraCaFile() {
  std::lock_guard<std::mutex> lock(CaMutex());
  return CaFile();
}

std::shared_ptr<WebRequest> WebRequest::SendWebRequest(Ref<Object> owner) {
  auto self = shared_from_this();
  if (sent_) return self;
  sent_ = true;
  hasOwner_ = owner.Get() != nullptr;
  owner_ = owner;
  World* world = World::Current();
  if (!world) {
    result_ = Result::ConnectionError;
    error_ = "No engine world is running";
    Complete();
    return self;
  }
  world_ = world;
  world->Service<WebRequests>().Start(self);
  return self;
}

void WebRequest::Abort() {
  if (isDone()) return;
  if (world_ && World::Current() == world_) {
    if (auto* service = world_->FindService<WebRequests>()) {
      service->Abort(*this);
      return;
    }
  }
  aborted_ = true;
  result_ = Result::ConnectionError;
  error_ = "Request aborted";
  Complete();
}

// ---- WebRequests ----------------------------------------------------------------------------

WebRequests::WebRequests(World& world) : world_(world) {
  GlobalInit();
  multi_ = curl_multi_init();
  hook_ = world_.AddFrameHook(FramePhase::Input, [this] { Poll(); });
}

WebRequests::~WebRequests() {
  world_.RemoveFrameHook(hook_);
  // The world is going: what still runs is cancelled, and nobody is left to be told.
  auto active = std::move(active_);
  active_.clear();
  for (auto& r : active) {
    Detach(*r);
    r->aborted_ = true;
    r->result_ = WebRequest::Result::ConnectionError;
    r->error_ = "Request aborted";
    r->Drop();
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void WebRequests::Start(std::shared_ptr<WebRequest> request) {
  CURL* easy = curl_easy_init();
  WebRequest& r = *request;
  if (!easy || !multi_) {
    if (easy) curl_easy_cleanup(easy);
    r.result_ = WebRequest::Result::ConnectionError;
    r.error_ = "The transport could not start";
    r.Complete();
    return;
  }
  r.easy_ = easy;
  curl_easy_setopt(easy, CURLOPT_URL, r.url_.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r.errorBuffer_);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 32L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  const std::string ca = WebRequest::extraCaFile();
  if (!ca.empty()) {
    // The extra file and the system's folder of authorities are both trusted.
    curl_easy_setopt(easy, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(easy, CURLOPT_CAPATH, "/etc/ssl/certs");
  }
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(r.timeout_));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r.response_);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
    auto* req = static_cast<WebRequest*>(user);
    std::string_view line(data, size * count);
    if (line.substr(0, 5) == "HTTP/") {
      req->statusLine_ = Trim(line);
      req->responseHeaders_.clear();  // a new response (after a redirect or 100 Continue)
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      req->responseHeaders_.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    return size * count;
  });
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, request.get());
  if (r.method_ == WebRequest::Method::Post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body_.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body_.data());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  // Exactly the given headers: curl's own Accept, Expect and Content-Type are switched off
  // unless the caller set them.
  curl_slist* list = nullptr;
  for (const auto& [name, value] : r.headers_) {
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    list = curl_slist_append(list, line.c_str());
  }
  for (const char* builtIn : {"Accept", "Expect", "Content-Type"}) {
    if (!r.GetRequestHeader(builtIn)) list = curl_slist_append(list, (std::string(builtIn) + ":").c_str());
  }
  r.headerList_ = list;
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    r.result_ = WebRequest::Result::ConnectionError;
    r.error_ = "The transport could not start";
    r.Complete();
    return;
  }
  active_.push_back(std::move(request));
}

void WebRequests::Detach(WebRequest& r) {
  if (r.easy_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r.easy_));
}

void WebRequests::Abort(WebRequest& request) {
  auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& p) { return p.get() == &request; });
  if (it == active_.end()) return;
  auto keep = *it;
  active_.erase(it);
  Detach(request);
  request.aborted_ = true;
  request.result_ = WebRequest::Result::ConnectionError;
  request.error_ = "Request aborted";
  request.Complete();
}

void WebRequests::Poll() {
  if (active_.empty()) return;
  // Requests whose owner is gone are cancelled; nothing of theirs runs.
  for (size_t i = 0; i < active_.size();) {
    auto& r = *active_[i];
    if (r.hasOwner_ && !r.owner_) {
      auto keep = active_[i];
      active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
      Detach(*keep);
      keep->aborted_ = true;
      keep->result_ = WebRequest::Result::ConnectionError;
      keep->error_ = "Request aborted";
      keep->Drop();
      continue;
    }
    ++i;
  }
  int running = 0;
  curl_multi_perform(static_cast<CURLM*>(multi_), &running);
  std::vector<std::pair<std::shared_ptr<WebRequest>, int>> finished;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto it = std::find_if(active_.begin(), active_.end(),
                           [&](const auto& p) { return p->easy_ == static_cast<void*>(msg->easy_handle); });
    if (it == active_.end()) continue;
    finished.emplace_back(*it, static_cast<int>(msg->data.result));
    active_.erase(it);
  }
  for (auto& [request, code] : finished) {
    Detach(*request);
    Finish(request, code);
  }
}

void WebRequests::Finish(const std::shared_ptr<WebRequest>& request, int curlCode) {
  WebRequest& r = *request;
  CURL* easy = static_cast<CURL*>(r.easy_);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  r.responseCode_ = status;
  const auto code = static_cast<CURLcode>(curlCode);
  if (code != CURLE_OK) {
    r.result_ = WebRequest::Result::ConnectionError;
    if (code == CURLE_OPERATION_TIMEDOUT) r.error_ = "Request timeout";
    else r.error_ = r.errorBuffer_[0] ? std::string(r.errorBuffer_) : std::string(curl_easy_strerror(code));
  } else if (status >= 400) {
    r.result_ = WebRequest::Result::ProtocolError;
    r.error_ = r.statusLine_.empty() ? "HTTP/1.1 " + std::to_string(status) : r.statusLine_;
  } else {
    r.result_ = WebRequest::Result::Success;
  }
  if (r.hasOwner_ && !r.owner_) {
    r.Drop();
    return;
  }
  r.Complete();
}

}  // namespace engine
