/*
 * Asks HTTPS endpoints for the current time, one per call, and turns their differing replies into
 * Unix seconds. Endpoints joins the configured hosts to fixed paths; GetHttpTimeAsync shuffles
 * that list once and walks round it with a shared index. RequestTime either answers at once with a
 * failure or creates a request object that lives until its reply, which ParseTime reads by
 * endpoint number. That number is given before the shuffle and ties host, path and reading rule
 * together. Failures reach the callback as a ReqTimeResult too, and retrying is left to the
 * caller.
 */
#include "platform/time/http_time_client.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <algorithm>

#include "foundation/http_client.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "foundation/secret_settings.h"
#include "foundation/tools.h"

namespace Q_SDK {
namespace {

// Row n - 1 belongs to endpoint n, and the same number picks the host setting and the case in
// ParseTime, so moving a row means moving all three. RequestTime fills in "{0}".
constexpr std::string_view kPaths[HttpTimeClient::kEndpointCount] = {
    "//ajax/queryServerData.html",
    "/checktime",
    "/api/ct.do",
    "/rest/api3.do?api=mtop.common.getTimestamp",
    "/cgi-bin/gts/time5a.pr?a={0}",
    "/time_json.php",
    "/play/log/timestamp",
    "/time_json.php",
};
// An endpoint number, not a position in the shuffled list.
constexpr int kNotAskedInChinese = 7;

using Fault = engine::WebRequest::ReplyFault;

// A JSON member's value as text: texts as they are, whole numbers in decimal.
std::string JsonText(const nlohmann::ordered_json& v) {
  if (v.is_string()) return v.get<std::string>();
  // Fractions, booleans, null and nested values fall through to "", which later counts as no time.
  if (v.is_number_integer() || v.is_number_unsigned()) return v.dump();
  return {};
}

// The text of `member` (of its `inner` member, when given) of a JSON object text; "" when
// there is none, and `fault` then says why.
std::string JsonMember(const std::string& text, std::string_view member, std::string_view inner, Fault& fault) {
  // Set ahead of parsing, so a readable document without the wanted member reports WrongShape. It
  // stays set on success as well; ParseTime discards it once it has a time.
  fault = Fault::WrongShape;
  const auto doc = Quorvan::Core::HttpRet::ParseJson(text, true, &fault);
  if (!doc) return {};
  auto it = doc->find(std::string(member));
  if (it == doc->end()) return {};
  if (inner.empty()) return JsonText(*it);
  if (!it->is_object()) return {};
  auto in = it->find(std::string(inner));
  return in == it->end() ? std::string() : JsonText(*in);
}

// The https address of a host setting with `path`; "" when the host is not an https address.
std::string HttpsAddress(std::string base, std::string_view path) {
  constexpr std::string_view kScheme = "https://";
  // The scheme must match in lower case and be followed by something; blanks or line breaks
  // anywhere refuse the host.
  if (base.size() <= kScheme.size() || base.compare(0, kScheme.size(), kScheme) != 0 ||
      base.find_first_of(" \t\r\n") != std::string::npos)
    return {};
  while (!base.empty() && base.back() == '/') base.pop_back();
  // Trailing slashes were cut from the host, so "host/" with "/checktime" gets one slash between
  // them, not two.
  return base + std::string(path);
}

}  // namespace

// Cuts after "://" and before the first "/" or "?", so a port stays in the result; a text without
// a scheme is read from its start.
std::string HttpTimeClient::HostOf(const std::string& url) {
  std::string_view rest(url);
  if (auto p = rest.find("://"); p != std::string_view::npos) rest.remove_prefix(p + 3);
  return std::string(rest.substr(0, rest.find_first_of("/?")));
}

// Numbers start at 1; 0 or anything above the count gives an empty view instead of reading outside
// the table.
std::string_view HttpTimeClient::PathOf(int number) {
  return number >= 1 && number <= kEndpointCount ? kPaths[number - 1] : std::string_view();
}

std::vector<HttpTimeClient::Endpoint> HttpTimeClient::Endpoints() {
  const auto hosts = Quorvan::Core::SecretSettings::GetList("timeHosts");
  if (hosts.size() != kEndpointCount)
    Log::Fault(FaultKind::Content, "GetServerTime",
               "the setting \"timeHosts\" should list " + std::to_string(kEndpointCount) + " https addresses");
  std::vector<Endpoint> out;
  for (int n = 1; n <= kEndpointCount; ++n) {
    // A short host list still yields an entry for each number, with an empty address that
    // RequestTime answers as a failure; surplus hosts are ignored.
    std::string url = static_cast<size_t>(n) <= hosts.size() ? HttpsAddress(hosts[n - 1], PathOf(n)) : std::string();
    out.push_back({n, std::move(url)});
  }
  return out;
}

void HttpTimeClient::GetHttpTimeAsync(Action action) {
  // Built and shuffled on first use, then kept, so changed host settings are seen only after
  // ResetStatics.
  if (sortUrls.empty()) sortUrls = Tools::RandomSort(Endpoints());
  const Endpoint endpoint = sortUrls[static_cast<size_t>(index) % sortUrls.size()];
  // Moved on before the request, because RequestTime may run the callback at once and that
  // callback may ask again. Two calls in a row therefore take neighbouring entries, wrapping to 0
  // after the last.
  index = (index + 1) % kEndpointCount;
  RequestParseTime::RequestTime(endpoint, std::move(action));
}

void HttpTimeClient::ResetStatics() {
  sortUrls.clear();
  index = 0;
}

int64_t HttpTimeClient::FirstTenDigits(std::string_view value) {
  // Ten digits are whole Unix seconds, so a reply in milliseconds is cut down: "1700000000123"
  // gives 1700000000. Zero stands for "no time" in the code that follows.
  if (value.size() < 10) return 0;
  value = value.substr(0, 10);
  // Ten digits: a sign would give a time before 1970 that no endpoint means.
  if (value.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  return Quorvan::Core::NumberText::Read<int64_t>(value).value_or(0);
}

void HttpTimeClient::RequestParseTime::RequestTime(const Endpoint& endpoint, Action action) {
  std::string url = endpoint.url;
  if (auto mark = url.find("{0}"); mark != std::string::npos) {
    // The 3 is the length of "{0}"; the random number varies the query from one request to the
    // next.
    url.replace(mark, 3, Quorvan::Core::NumberText::Write(int64_t{engine::Random::Range(0, 10000)}));
  }
  // Failing endpoints are asked again every second: their answers without a host are made once.
  if (endpoint.number == kNotAskedInChinese && Tools::IsChinese()) {
    // Checked before the empty address, so this endpoint gives the same message with or without a
    // host. With a host, a separate result is made that carries its address.
    static const ReqTimeResult kNotAsked = ReqTimeResult::Failure("==Chinese is not request google", {});
    if (action && url.empty()) action(kNotAsked);
    else if (action) action(ReqTimeResult::Failure(kNotAsked.msg, url));
    return;
  }
  if (url.empty()) {
    // Indexed directly by endpoint number, hence one entry more than the count; the clamp below
    // sends stray numbers to the first or last entry.
    static const std::vector<ReqTimeResult> kNoHost = [] {
      std::vector<ReqTimeResult> out;
      for (int n = 0; n <= kEndpointCount; ++n)
        out.push_back(ReqTimeResult::Failure(
            "==URL [  ] Request Error! no https host is set for endpoint " + std::to_string(n), {}));
      return out;
    }();
    if (action) action(kNoHost[static_cast<size_t>(std::clamp(endpoint.number, 0, kEndpointCount))]);
    return;
  }
  // Must be owned by a shared_ptr, since RequestTimeAsync calls shared_from_this, which throws on
  // an object without such an owner.
  auto request = std::make_shared<RequestParseTime>(endpoint.number);
  request->RequestTimeAsync(url, std::move(action));
}

void HttpTimeClient::RequestParseTime::RequestTimeAsync(const std::string& address, Action done) {
  url = address;
  action = std::move(done);
  // The request object lives as long as its callback.
  Quorvan::Core::HttpClient::Get(url, [self = shared_from_this()](const Quorvan::Core::HttpRet& ret) {
    std::optional<Fault> fault;
    // A failed request is not parsed and leaves 0; success needs both a good reply and a positive
    // time.
    self->reqTimeStamp = ret.isOk() ? self->ParseTime(ret.text(), &fault) : 0;
    // An answer that gives no time is a refused reply, not only a failed request.
    if (ret.isOk() && self->reqTimeStamp <= 0) ret.Refused(fault.value_or(Fault::WrongShape));
    if (!self->action) return;
    if (ret.isOk() && self->reqTimeStamp > 0) self->action(ReqTimeResult::Success(self->reqTimeStamp, self->url));
    else self->action(ReqTimeResult::Failure("==URL [ " + self->url + " ] Request Error! " + ret.msg, self->url));
  });
}

// Each case only extracts a text; the conversion at the end is common to them. An unknown number
// leaves the text empty and gives 0.
int64_t HttpTimeClient::RequestParseTime::ParseTime(const std::string& text, std::optional<Fault>* fault) {
  std::string value;
  Fault why = Fault::WrongShape;
  switch (number_) {
    case 1: value = JsonMember(text, "serverTime", {}, why); break;
    case 2: {
      pugi::xml_document doc;
      // Missing nodes give empty handles in pugixml, so the chain is valid without checks: XML
      // without root/t yields "" and keeps WrongShape, while unparsable XML becomes NotReadable.
      if (doc.load_string(text.c_str())) value = doc.child("root").child("t").text().as_string();
      else why = Fault::NotReadable;
      break;
    }
    case 3: value = JsonMember(text, "currentTime", {}, why); break;
    case 4: value = JsonMember(text, "data", "t", why); break;
    case 5: {
      const auto eq = text.find('=');
      // Takes what lies between the first and second "=": "a=1700000000=b" has them at 1 and 12,
      // so ten characters from position 2. Without a second one, substr stops at the end of the
      // text.
      if (eq != std::string::npos) value = text.substr(eq + 1, text.find('=', eq + 1) - (eq + 1));
      break;
    }
    case 6:
    case 8: value = JsonMember(text, "time", {}, why); break;
    // The whole body is the number, so even a leading blank makes it count as no time.
    case 7: value = text; break;
    default: break;
  }
  const int64_t seconds = FirstTenDigits(value);
  // Cleared when a time was found, so the preset reason does not reach the caller after a success.
  if (fault) *fault = seconds > 0 ? std::nullopt : std::optional<Fault>(why);
  return seconds;
}

}  // namespace Q_SDK
