/*
 * Sends HTTP requests through libcurl's multi interface without blocking the frame. SendWebRequest
 * hands a request to the world's WebRequests, which sets up a curl handle, holds the request in
 * active_ and advances curl in Poll. During that step curl feeds the reply to ReceiveHeaderLine
 * and ReceiveBody, which store it or refuse it; refusal_ is the state they share with Finish.
 * Finish then turns curl's code, the HTTP status and any refusal into a result, and completes the
 * request or drops it when its owner is gone. Headers and the body bound are fixed once a request
 * is sent.
 */
#include "engine/web/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Guards CaFile. Both are function-local statics, so they are built on first use and do not depend
// on the order in which other files' globals start.
std::mutex& CaMutex() {
  static std::mutex m;
  return m;
}
std::string& CaFile() {
  static std::string path;
  return path;
}

// libcurl's global set-up belongs to the process, while a WebRequests belongs to a world, so the
// flag keeps a second world from running it again.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Compares without regard to case, as header names and URL schemes require. The sizes are compared
// first because std::equal reads b as far as a goes, and the casts are needed because std::tolower
// is undefined for negative chars.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Line breaks are stripped from the end but not from the front. ReceiveHeaderLine relies on this:
// a name that begins with a break still holds it after trimming and can be recognised as broken.
std::string Trim(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return std::string(s);
}

// The C callbacks of the transfer: the sinks never throw, and a refusal stops the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  const size_t n = size * count;
  // curl's data has no terminating zero, so its length travels with it. Returning a count other
  // than n makes curl end the transfer with a write error, which is why Finish looks at the
  // refusal before curl's code.
  return static_cast<WebRequest*>(user)->ReceiveBody(std::string_view(data, n)) ? n : 0;
}

size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
  const size_t n = size * count;
  return static_cast<WebRequest*>(user)->ReceiveHeaderLine(std::string_view(data, n)) ? n : 0;
}

bool IsHttps(std::string_view url) { return url.size() >= 8 && SameName(url.substr(0, 8), "https://"); }

// The status of an "HTTP/1.1 200 OK" line, 0 when it has none.
long StatusOf(std::string_view line) {
  // At least three characters must follow the first space. In "HTTP/1.1 200 OK" the space is at 8
  // and the digits at 9 to 11 build 2, 20, 200; "HTTP/2 204" has length 10, exactly 6 + 4, and
  // passes.
  const size_t space = line.find(' ');
  if (space == std::string_view::npos || line.size() < space + 4) return 0;
  long status = 0;
  for (size_t i = space + 1; i < space + 4; ++i) {
    const char c = line[i];
    if (c < '0' || c > '9') return 0;
    status = status * 10 + (c - '0');
  }
  return status;
}

// A declared length: decimal digits only (saturating); nothing for anything else.
std::optional<unsigned long long> DeclaredLength(std::string_view value) {
  if (value.empty()) return std::nullopt;
  unsigned long long n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<unsigned long long>(c - '0');
    // The test comes before the multiplication, so n cannot wrap. A length too long for 64 bits
    // sticks at the largest value and therefore still compares as too big, where a wrapped one
    // could look small.
    n = n > (~0ull - digit) / 10 ? ~0ull : n * 10 + digit;
  }
  return n;
}

// Form encoding: "a b&c" becomes "a+b%26c". The loop variable is unsigned so that bytes from 128
// up give a table index of 0 to 15 and a valid argument to std::isalnum.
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
  // Encode escapes '&' and '=' inside names and values, so the bare ones written here can be read
  // back as separators. Adding a=1 and then b="x y" gives "a=1&b=x+y".
  if (!data_.empty()) data_.push_back('&');
  data_ += Encode(name);
  data_.push_back('=');
  data_ += Encode(value);
}

// ---- WebRequest -----------------------------------------------------------------------------

WebRequest::WebRequest(Method method, std::string url, std::string body)
    : method_(method), url_(std::move(url)), body_(std::move(body)) {}

const char* WebRequest::FaultName(ReplyFault fault) {
  switch (fault) {
    case ReplyFault::NotReadable: return "not readable";
    case ReplyFault::WrongShape: return "wrong shape";
    case ReplyFault::TooBig: return "too big";
    case ReplyFault::TooDeep: return "nested too deep";
    case ReplyFault::RedirectRefused: return "redirect refused";
    case ReplyFault::TimedOut: return "timed out";
  }
  // Reached for a value outside the enum.
  return "refused";
}

void WebRequest::WarnRefusedReply(const std::string& url, ReplyFault fault, SourceLocation where) {
  // The query and fragment are cut off, so calls to one address with different parameters count as
  // one service and their parameters stay out of the log.
  const std::string service = url.substr(0, url.find_first_of("?#"));
  World* world = World::Current();
  // Without a running world there is nowhere to note the refusal, so it is logged each time.
  if (world && !world->Service<WebRequests>().NoteRefusal(service, fault)) return;
  LogFault(FaultKind::Input, "WebRequest",
           std::string("Refused a reply (") + FaultName(fault) + ") of " + service +
               "; later ones of this kind are not logged again",
           where);
}

// Records why the reply is refused and returns false, so a sink can return the call directly. The
// first refusal wins: a later one changes neither the fault nor the text. A non-empty refusal_ is
// what makes both sinks turn down further data.
bool WebRequest::Refuse(ReplyFault fault, std::string_view text) noexcept {
  if (refusal_.empty()) {
    fault_ = fault;
    try {
      refusal_ = text;
    } catch (...) {
      // Out of memory for the text itself: a short one fits in place.
      refusal_.clear();
      refusal_.shrink_to_fit();
      // Gives the body's memory back before the second try at storing a text.
      std::string().swap(response_);
      try {
        refusal_ = "Refused";
      } catch (...) {
      }
    }
  }
  // Nothing of a refused body is kept or handed on.
  std::string().swap(response_);
  return false;
}

// Takes one header line and returns false to stop the transfer. Line and byte counts are checked
// before anything is stored. Building a refusal text can itself run out of memory; the handlers
// below then pass Refuse a literal, which needs no allocation to hand over.
bool WebRequest::ReceiveHeaderLine(std::string_view line) noexcept {
  if (!refusal_.empty()) return false;
  try {
    headerBytes_ += line.size();
    if (++headerLines_ > kMaxHeaderLines || headerBytes_ > kMaxHeaderBytes)
      return Refuse(ReplyFault::TooBig, "Reply refused: its headers pass " + std::to_string(kMaxHeaderLines) +
                                            " lines or " + std::to_string(kMaxHeaderBytes) + " bytes");
    if (line.substr(0, 5) == "HTTP/") {
      // A new response (after a redirect or 100 Continue).
      statusLine_ = Trim(line);
      lastStatus_ = StatusOf(statusLine_);
      responseHeaders_.clear();
      headerLines_ = 1;
      headerBytes_ = line.size();
      return true;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return true;  // the blank line that ends them, or noise
    std::string name = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
    // A name broken by a stray line break, or none, is no header: the line is passed over.
    if (name.empty() || name.find_first_of("\r\n") != std::string::npos) return true;
    // A redirect's body is never read, so only the answer's own length counts.
    const bool redirect = lastStatus_ >= 300 && lastStatus_ < 400;
    if (!redirect && SameName(name, "Content-Length")) {
      // Refuses before a byte of the body is read: with the default bound of 4194304, a declared
      // 5000000 ends here. A length that is not plain digits is not refused; ReceiveBody still
      // counts what really arrives.
      if (auto declared = DeclaredLength(value); declared && *declared > maxBodyBytes_)
        return Refuse(ReplyFault::TooBig, "Reply refused: it declares " + std::to_string(*declared) +
                                              " bytes, more than the " + std::to_string(maxBodyBytes_) +
                                              " this request takes");
    }
    // Repeated names are all kept, in order of arrival; GetResponseHeader returns the first.
    responseHeaders_.emplace_back(std::move(name), std::move(value));
    return true;
  } catch (const std::bad_alloc&) {
    return Refuse(ReplyFault::TooBig, "Reply refused: out of memory");
  } catch (...) {
    return Refuse(ReplyFault::NotReadable, "Reply refused: its headers could not be read");
  }
}

bool WebRequest::ReceiveBody(std::string_view piece) noexcept {
  if (!refusal_.empty()) return false;
  try {
    // Compares the piece with the room left instead of adding sizes, which could overflow. With a
    // bound of 4194304 and 4194000 bytes held, 304 more fit and a piece of 305 is refused whole.
    if (piece.size() > maxBodyBytes_ - std::min(maxBodyBytes_, response_.size()))
      return Refuse(ReplyFault::TooBig, "Reply refused: its body passes the " + std::to_string(maxBodyBytes_) +
                                            " bytes this request takes");
    response_.append(piece.data(), piece.size());
    if (auto length = GetResponseHeader("Content-Length")) {
      // Progress moves only when a positive length was declared; a zero would divide by zero. The
      // cap at 1 covers a body longer than declared.
      if (auto declared = DeclaredLength(*length); declared && *declared > 0)
        SetProgress(static_cast<float>(std::min<double>(1.0, double(response_.size()) / double(*declared))));
    }
    return true;
  } catch (const std::bad_alloc&) {
    return Refuse(ReplyFault::TooBig, "Reply refused: out of memory");
  } catch (...) {
    return Refuse(ReplyFault::NotReadable, "Reply refused: its body could not be read");
  }
}

std::string WebRequest::LoggedUrl(const std::string& url) {
  const size_t cut = url.find_first_of("?#");
  return cut == std::string::npos ? url : url.substr(0, cut) + "?...";
}

WebRequest::~WebRequest() {
  // The easy handle goes first because it still points at the header list. WebRequests has to take
  // the handle out of its multi handle before the request can die, which Detach does.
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
  // A line break would let one header smuggle in another line, and a colon would move the border
  // between name and value. An empty value is allowed; Begin has a special form for it.
  if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos) {
    LogFault(FaultKind::Input, "WebRequest", "Refused a malformed request header for " + LoggedUrl(url_));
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
  // A second call returns the same operation and leaves the first owner in place.
  if (sent_) return self;
  sent_ = true;
  // Remembers that there was an owner at all. Later an empty owner_ alone could mean either "none
  // was given" or "it was destroyed", and only the second cancels.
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
  // The stored world is compared with the running one before it is used, so a pointer to a world
  // that has ended is not followed. Otherwise the request completes right here.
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
  // Polling in the input phase puts results ahead of the later phases of the frame. If multi_ is
  // null, Begin fails each request before it enters active_, so Poll returns early and does not
  // use it.
  hook_ = world_.AddFrameHook(FramePhase::Input, [this] { Poll(); });
}

WebRequests::~WebRequests() {
  // The hook captures this, so it must go before the members it reaches.
  world_.RemoveFrameHook(hook_);
  // The world is going: what still runs is cancelled, and nobody is left to be told.
  auto active = std::move(active_);
  active_.clear();
  for (auto& r : active) {
    Detach(*r);
    r->aborted_ = true;
    r->result_ = WebRequest::Result::ConnectionError;
    r->error_ = "Request aborted";
    // Drop in place of Complete, so waiting code does not run while the world is being taken down.
    r->Drop();
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

bool WebRequests::NoteRefusal(const std::string& service, WebRequest::ReplyFault fault) {
  // The insertion itself is the test: the first pair of service and fault returns true, the same
  // pair later false, and another fault of that service true again.
  return refusals_.emplace(service, static_cast<int>(fault)).second;
}

void WebRequests::Start(std::shared_ptr<WebRequest> request) {
  try {
    Begin(request);
  } catch (const std::exception& e) {
    // Whatever failed while setting up, the request completes with it.
    auto it = std::find(active_.begin(), active_.end(), request);
    // Being in active_ tells how far Begin came: a request not yet listed was not added to the
    // multi handle either, so there is nothing to detach.
    if (it != active_.end()) {
      active_.erase(it);
      Detach(*request);
    }
    request->result_ = WebRequest::Result::ConnectionError;
    request->error_ = std::string("The transport could not start: ") + e.what();
    request->Complete();
  }
}

void WebRequests::Begin(const std::shared_ptr<WebRequest>& request) {
  CURL* easy = curl_easy_init();
  WebRequest& r = *request;
  if (!easy || !multi_) {
    if (easy) curl_easy_cleanup(easy);
    r.result_ = WebRequest::Result::ConnectionError;
    r.error_ = "The transport could not start";
    r.Complete();
    return;
  }
  // From here the request owns the handle and its destructor frees it, on the failure paths below
  // as well.
  r.easy_ = easy;
  curl_easy_setopt(easy, CURLOPT_URL, r.url_.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // curl keeps bare pointers to the error buffer, the request and, for a post, its body. They stay
  // valid because active_ holds the request until it is detached.
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r.errorBuffer_);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A few redirects, and what was sealed for an https peer never goes on in plain text.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(r.url_) ? "https" : "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(WebRequest::kMaxRedirects));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  const std::string ca = WebRequest::extraCaFile();
  if (!ca.empty()) {
    // The extra file and the system's folder of authorities are both trusted.
    curl_easy_setopt(easy, CURLOPT_CAINFO, ca.c_str());
    // Naming a CA file replaces curl's default bundle, so the system's folder has to be named
    // beside it.
    curl_easy_setopt(easy, CURLOPT_CAPATH, "/etc/ssl/certs");
  }
  // Zero would mean no limit to curl, hence the fallback to the default.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT,
                   static_cast<long>(r.timeout_ > 0 ? r.timeout_ : WebRequest::kDefaultTimeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, WriteHeader);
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
    // curl reads "Name:" as an order to leave the header out, and "Name;" as one to send it with
    // an empty value. The loop below uses the first form to switch off the built-in headers.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    list = curl_slist_append(list, line.c_str());
  }
  for (const char* builtIn : {"Accept", "Expect", "Content-Type"}) {
    if (!r.GetRequestHeader(builtIn)) list = curl_slist_append(list, (std::string(builtIn) + ":").c_str());
  }
  r.headerList_ = list;
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

  // Listed before it is added to curl: if push_back throws, curl does not yet hold a handle that
  // nobody tracks.
  active_.push_back(request);
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    active_.pop_back();
    r.result_ = WebRequest::Result::ConnectionError;
    r.error_ = "The transport could not start";
    r.Complete();
  }
}

// Takes the handle out of the multi handle but does not free it, so Finish can still query it
// afterwards.
void WebRequests::Detach(WebRequest& r) {
  if (r.easy_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r.easy_));
}

void WebRequests::Abort(WebRequest& request) {
  auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& p) { return p.get() == &request; });
  if (it == active_.end()) return;
  // active_ may hold the last reference; without this copy, erase could destroy the request that
  // the following lines use.
  auto keep = *it;
  active_.erase(it);
  Detach(request);
  request.aborted_ = true;
  request.result_ = WebRequest::Result::ConnectionError;
  request.error_ = "Request aborted";
  request.Complete();
}

// One frame's work in a fixed order: cancel requests whose owner is gone, let curl move data,
// collect what is done, then finish it. Cancelling first keeps curl from spending work on replies
// nobody will receive.
void WebRequests::Poll() {
  if (active_.empty()) return;
  // Requests whose owner is gone are cancelled; nothing of theirs runs.
  for (size_t i = 0; i < active_.size();) {
    auto& r = *active_[i];
    // On removal the index stays put, because the next request has moved into its place.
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
  // Finishing waits until the messages are all read. Detaching a handle invalidates its message,
  // so the result code is copied out first, and whatever Finish sets off can change active_
  // without disturbing this loop.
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

void WebRequests::WaitForTransfers(std::chrono::milliseconds most) {
  if (active_.empty()) return;
  CURLM* multi = static_cast<CURLM*>(multi_);
  const auto until = std::chrono::steady_clock::now() + most;
  int running = 0;
  curl_multi_perform(multi, &running);
  // Each wait lasts at most 20 ms, so the deadline is passed by little. Finished messages stay
  // queued in curl and active_ is untouched, which leaves completion to the next Poll.
  while (running > 0 && std::chrono::steady_clock::now() < until) {
    curl_multi_wait(multi, nullptr, 0, 20, nullptr);
    curl_multi_perform(multi, &running);
  }
}

// Sorts the outcome by the most specific cause first: a refusal by the sinks, a refused redirect,
// another transport error, then the HTTP status. A status below 400 is a success, so a 304 is one
// too.
void WebRequests::Finish(const std::shared_ptr<WebRequest>& request, int curlCode) {
  WebRequest& r = *request;
  CURL* easy = static_cast<CURL*>(r.easy_);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  r.responseCode_ = status;
  const auto code = static_cast<CURLcode>(curlCode);
  // The same curl code also comes for a request whose own address has an unsupported scheme. The
  // last status tells them apart: only after a 3xx was it a redirect.
  const bool afterRedirect = r.lastStatus_ >= 300 && r.lastStatus_ < 400;
  if (!r.refusal_.empty()) {
    // A sink refused the reply; the transport only saw the transfer stop.
    r.result_ = WebRequest::Result::DataProcessingError;
    r.error_ = r.refusal_;
  } else if (code == CURLE_TOO_MANY_REDIRECTS) {
    r.fault_ = WebRequest::ReplyFault::RedirectRefused;
    r.result_ = WebRequest::Result::ConnectionError;
    r.error_ = "Redirect refused: more than " + std::to_string(WebRequest::kMaxRedirects) + " redirects";
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL && afterRedirect) {
    r.fault_ = WebRequest::ReplyFault::RedirectRefused;
    r.result_ = WebRequest::Result::ConnectionError;
    r.error_ = IsHttps(r.url_) ? "Redirect refused: an https request goes on only to https"
                               : "Redirect refused: only http and https addresses are followed";
  } else if (code != CURLE_OK) {
    r.result_ = WebRequest::Result::ConnectionError;
    if (code == CURLE_OPERATION_TIMEDOUT) {
      r.fault_ = WebRequest::ReplyFault::TimedOut;
      r.error_ = "Request timeout";
    } else {
      // curl does not fill the buffer for every error; its general text for the code stands in
      // then.
      r.error_ = r.errorBuffer_[0] ? std::string(r.errorBuffer_) : std::string(curl_easy_strerror(code));
    }
  } else if (status >= 400) {
    r.result_ = WebRequest::Result::ProtocolError;
    r.error_ = r.statusLine_.empty() ? "HTTP/1.1 " + std::to_string(status) : r.statusLine_;
  } else {
    r.result_ = WebRequest::Result::Success;
  }
  // A transfer that failed hands on nothing of what it received (an HTTP error's body stays).
  if (r.result_ == WebRequest::Result::ConnectionError || r.result_ == WebRequest::Result::DataProcessingError)
    std::string().swap(r.response_);
  // Comes before the owner check, so a refused reply is reported even when nobody waits for it any
  // more.
  if (r.fault_) WebRequest::WarnRefusedReply(r.url_, *r.fault_);
  // Checked again because the owner may have gone since the start of Poll, for instance through a
  // request finished just before this one.
  if (r.hasOwner_ && !r.owner_) {
    r.Drop();
    return;
  }
  r.Complete();
}

}  // namespace engine
