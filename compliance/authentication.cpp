/*
 * Sends identity checks, verdict queries and behaviour reports to the real-name service and turns
 * its replies into a small result record. Each request starts with InitConfig, which settles the
 * shared static credentials and the test flag; then the address and key are tested, a JSON body is
 * sealed where there is one, and the signature is made over exactly the body that is sent. Replies
 * to checks and queries go through Receive, which reads them, logs a masked copy and calls the
 * caller's handler. A report's reply is only logged.
 */
#include "compliance/authentication.h"

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "compliance/authentication_asset.h"
#include "engine/tween/text_units.h"
#include "foundation/aes_gcm.h"
#include "foundation/crypto.h"
#include "foundation/http_client.h"
#include "foundation/log.h"
#include "foundation/secret_settings.h"
#include "foundation/tools.h"
#include "platform/android/native_loading_dialog.h"

namespace Quorvan::Authentication {
namespace {

using Json = nlohmann::ordered_json;
using Pairs = std::vector<std::pair<std::string, std::string>>;
using Core::HttpClient;
using Core::HttpRet;

constexpr const char* kRefused = "姓名或身份证号不正确";
constexpr const char* kRequestError = "实名认证接口 请求错误";
// Used for the log alone: the caller of a failed query gets kRequestError with code -1, as after a
// failed check.
constexpr const char* kQueryError = "实名认证结果查询接口 请求错误";

// Compact, members in order, non-ASCII as UTF-8. Nothing for text that is not UTF-8.
std::optional<std::string> Compact(const Json& value) {
  // dump() throws on a string that is not valid UTF-8. Turning that into an empty result lets
  // GetIdCard refuse the input instead of letting the exception escape.
  try {
    return value.dump();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The game clock's seconds with the service's fixed millisecond digits; read once per request.
std::string TimeStamp() { return std::to_string(Q_SDK::Tools::GetNowTimeStamp()) + "123"; }

// The address of a request; nothing (the setting is named in the log) when it is missing or
// not https.
std::optional<std::string> Address(bool test, const char* host, const std::string& path) {
  // With `test` set the given host is ignored: checks, queries and reports then share one test
  // host and differ by path alone.
  return Core::SecretSettings::ServiceUrl(test ? "realNameTestHost" : host, path);
}

// Everything before the query: log lines never show `ai`.
std::string WithoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }

// An empty handler is skipped, and an exception from the handler is logged and stopped here, so it
// cannot travel up into the HTTP code that is running the completion.
void Answer(const Authentication::CallBack& callAction, const Authentication::ResponseData& data) {
  if (!callAction) return;
  try {
    callAction(data);
  } catch (const std::exception& e) {
    Log::Fault(FaultKind::Program, "Authentication", std::string("the result handler failed: ") + e.what());
  } catch (...) {
    Log::Fault(FaultKind::Program, "Authentication", "the result handler failed");
  }
}

// `status` stays at its default of -1 and `pi` stays empty, so a failed request cannot be taken
// for a verdict.
Authentication::ResponseData Failure(int errcode, std::string errmsg) {
  Authentication::ResponseData d;
  d.errcode = errcode;
  d.errmsg = std::move(errmsg);
  return d;
}

// The credentials in force must make a key the service can use.
bool KeyUsable() {
  // Reads the static key as it is now, so InitConfig has to run before this. The same string is
  // the AES key in SealedBody and the start of the signed text.
  if (Authentication::IsUsableSecretKey(Authentication::secretKey)) return true;
  Log::Fault(FaultKind::Content, "Authentication",
             "the secret key in force is not 32 hexadecimal digits; nothing is sent");
  return false;
}

// {"data": E}, E the inner JSON sealed under the secret key.
std::optional<std::string> SealedBody(const std::string& inner) {
  try {
    Json body = Json::object();
    body["data"] = Core::AesGcm::Encrypt(inner, Authentication::secretKey);
    return body.dump();
  } catch (const std::exception&) {
    Log::Fault(FaultKind::Content, "Authentication", "the request body could not be encrypted; nothing is sent");
    return std::nullopt;
  }
}

// The five headers: the content type, the signed pairs but `ai`, and the signature.
HttpClient::Headers SignedHeaders(const Pairs& signedPairs, const std::string& body) {
  // `ai` is signed but not sent as a header because a query already carries it in its address.
  // `body` must be the very string that is posted; any change after this point would no longer
  // match the signature.
  HttpClient::Headers headers{{"Content-Type", "application/json;charset=utf-8"}};
  for (const auto& pair : signedPairs)
    if (pair.first != "ai") headers.push_back(pair);
  headers.emplace_back("sign", Authentication::Sign(Authentication::secretKey, signedPairs, body));
  return headers;
}

// The order counts, since Sign joins the pairs as they stand. With `ai` put in front by a query,
// the names run ai, appId, bizId, timestamps, which is alphabetical.
Pairs CredentialPairs(const std::string& timeStamp) {
  return {{"appId", Authentication::appID}, {"bizId", Authentication::bizId}, {"timestamps", timeStamp}};
}

// Leaves `out` untouched when it returns false, so the caller's default of -1 survives. A fraction
// is cut toward zero, so 2.9 reads as 2; a number written as text, such as "0", is refused.
bool ReadInt(const Json& v, int& out) {
  if (v.is_number_integer() || v.is_number_unsigned()) {
    // An unsigned value needs its own comparison: 18446744073709551615 read as long long would
    // become -1 and pass the signed range test.
    if (v.is_number_unsigned() ? v.get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX)
                               : (v.get<long long>() < INT32_MIN || v.get<long long>() > INT32_MAX))
      return false;
    out = static_cast<int>(v.get<long long>());
    return true;
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Converting a NaN, an infinity or an out-of-range double to int is undefined behaviour, so
    // these are refused before the cast.
    if (!std::isfinite(d) || d < INT32_MIN || d > INT32_MAX) return false;
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

// Changes the value in place and goes down through objects and arrays, so a player id is found at
// whatever depth the reply holds it.
void MaskPi(Json& v) {
  if (v.is_object()) {
    for (auto& [key, member] : v.items()) {
      if (key == "pi" && member.is_string()) member = "***";
      else MaskPi(member);
    }
  } else if (v.is_array()) {
    for (auto& item : v) MaskPi(item);
  }
}

// The request's completion: a failure logs `failureLine` and answers -1; a reply is logged
// (its pi masked), read and handed to the caller.
HttpClient::CallBack Receive(Authentication::CallBack callAction, const char* failureLine) {
  // The handler is moved into the lambda because GetIdCard or QueryIdCard may have returned before
  // the reply arrives. `failureLine` is kept as a bare pointer, so it must outlive the request, as
  // the string constants above do.
  return [callAction = std::move(callAction), failureLine](const HttpRet& ret) {
    if (!ret.isOk()) {
      Authentication::Logs(failureLine);
      Answer(callAction, Failure(-1, kRequestError));
      return;
    }
    const std::string text = ret.text();
    std::optional<HttpRet::Fault> fault;
    const Authentication::ResponseData data = Authentication::GetResult(text, &fault);
    // A fault means a reply that could not be read or has no usable errcode. A readable reply with
    // an error code of the service is not one.
    if (fault) ret.Refused(*fault);
    // `data.errmsg` holds the whole reply with its player id, so the log gets the masked copy
    // instead.
    Authentication::Logs(Authentication::LoggableReply(text));
    Answer(callAction, data);
  };
}

}  // namespace

// The text is not trimmed, so a space or line break around the key makes it unusable; both letter
// cases pass. The cast matters because isxdigit is undefined for a negative char.
bool Authentication::IsUsableSecretKey(std::string_view key) {
  if (key.size() != 32) return false;
  for (char c : key)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// With key K, pairs (appId, 5) and (bizId, 7) and body B, the hashed text is KappId5bizId7B. A
// query has an empty body, so its text ends with the last pair.
std::string Authentication::Sign(std::string_view key, const Pairs& signedPairs, std::string_view body) {
  std::string text(key);
  for (const auto& [name, value] : signedPairs) text += name + value;
  text += body;
  return Core::crypto::HexEncode(Core::crypto::Sha256(text));
}

// Works on the parsed reply rather than on the text, so spacing and escapes cannot hide a player
// id from the mask.
std::string Authentication::LoggableReply(const std::string& reply) {
  auto read = HttpRet::ParseJson(reply, false);
  // What does not read is not shown: it could hold a player id that cannot be masked.
  if (!read) return "(a reply of " + std::to_string(reply.size()) + " bytes that is not readable JSON)";
  Json parsed = std::move(*read);
  MaskPi(parsed);
  return Compact(parsed).value_or(std::string());
}

void Authentication::Logs(std::string_view message) { Log::i("[实名认证]===" + std::string(message)); }

// Empty credentials make the next InitConfig take the asset's again, even if fetched ones were in
// force before.
void Authentication::ResetStatics() {
  secretKey.clear();
  appID.clear();
  bizId.clear();
  isTest = false;
}

bool Authentication::InitConfig() {
  const AuthenticationAsset* asset = AuthenticationAsset::GetConfig();
  if (!asset) return false;
  if (asset->isTest) {
    appID = asset->appID_test;
    secretKey = asset->secretKey_test;
    bizId = asset->bizId_test;
    isTest = true;
    Log::w("当前为测试模式, 请在AuthenticationAsset中取消选择测试");
  } else if (appID.empty() || secretKey.empty() || bizId.empty()) {
    // All three are replaced even if only one is empty, so an app id is never paired with a key
    // from another source.
    appID = asset->appID;
    secretKey = asset->secretKey;
    bizId = asset->bizId;
  }
  // True says only that the asset was found. An unusable key still gets this far and is stopped
  // later by KeyUsable.
  return true;
}

// Reads as deep as the reply allows and returns what it has at the first missing level, so errcode
// 0 with status -1 means accepted but without a verdict. For example, errcode 0 with status 1 and
// no pi gives 0, 1 and an empty id, while status 0 without a pi ends as -1.
Authentication::ResponseData Authentication::GetResult(const std::string& str, std::optional<HttpRet::Fault>* fault) {
  ResponseData data;
  data.errmsg = str;
  HttpRet::Fault why{};
  const auto read = HttpRet::ParseJson(str, true, &why);
  if (!read) {
    if (fault) *fault = why;
    return data;
  }
  const Json& reply = *read;
  auto code = reply.find("errcode");
  if (code == reply.end() || !ReadInt(*code, data.errcode)) {
    if (fault) *fault = HttpRet::Fault::WrongShape;
    return data;
  }
  // An error code of the service is a valid answer, so no fault is set; the caller finds the full
  // reply in `errmsg`.
  if (data.errcode != 0) return data;
  auto d = reply.find("data");
  if (d == reply.end() || !d->is_object()) return data;
  auto result = d->find("result");
  if (result == d->end() || !result->is_object()) return data;
  if (auto s = result->find("status"); s != result->end()) ReadInt(*s, data.status);
  if (auto pi = result->find("pi"); pi != result->end() && pi->is_string()) data.pi = pi->get<std::string>();
  // "Verified" without the player id it exists for is no verdict.
  if (data.status == 0 && data.pi.empty()) data.status = -1;
  return data;
}

void Authentication::GetIdCard(const std::string& name, const std::string& cardID, const std::string& ai,
                               CallBack callAction, const std::string& testCode) {
  // Only empty input and the length are judged here; a wrong digit or date is left to the service.
  // Code -2 tells the caller that nothing was sent.
  if (name.empty() || cardID.empty() || engine::VisibleLength(cardID, false) != 18) {
    Answer(callAction, Failure(-2, kRefused));
    return;
  }
  if (!InitConfig()) return;
  Json innerJson = Json::object();
  innerJson["name"] = name;
  innerJson["idNum"] = cardID;
  innerJson["ai"] = ai;
  const auto inner = Compact(innerJson);
  if (!inner) {
    // A name or number that is not UTF-8 text cannot be a correct one.
    Answer(callAction, Failure(-2, kRefused));
    return;
  }
  // Test mode alone does not select the test paths: without a test code the normal host and path
  // are used, with the test credentials InitConfig has just set.
  const bool test = isTest && !testCode.empty();
  const auto url = Address(test, "realNameCheckHost",
                           test ? "/test/authentication/check/" + testCode : "/idcard/authentication/check");
  // KeyUsable is not asked when the address is missing, so one refused request logs one cause.
  if (!url || !KeyUsable()) {
    Answer(callAction, Failure(-1, kRequestError));
    return;
  }
  const auto body = SealedBody(*inner);
  if (!body) {
    Answer(callAction, Failure(-1, kRequestError));
    return;
  }
  // Clock seconds 1700000000 give "1700000000123". The one reading serves both the header and the
  // signature, which would disagree if the clock were read twice across a second.
  const std::string timeStamp = TimeStamp();
  HttpClient::Headers headers = SignedHeaders(CredentialPairs(timeStamp), *body);
  // Comes after the local refusals above, so a check they stop opens no dialog.
  NativeLoadingDialog::ShowLoading("", "");
  // Receive gets a copy of `callAction`, since the original is still needed to answer at once when
  // Post returns false.
  if (!HttpClient::Post(*url, *body, Receive(callAction, kRequestError), std::move(headers)))
    Answer(callAction, Failure(-1, kRequestError));
}

void Authentication::QueryIdCard(const std::string& ai, CallBack callAction, const std::string& testCode) {
  if (!InitConfig()) return;
  const bool test = isTest && !testCode.empty();
  const auto url =
      Address(test, "realNameQueryHost",
              test ? "/test/authentication/query/" + testCode + "?ai=" + ai : "/idcard/authentication/query?ai=" + ai);
  if (!url || !KeyUsable()) {
    Answer(callAction, Failure(-1, kRequestError));
    return;
  }
  const std::string timeStamp = TimeStamp();
  Pairs signedPairs = CredentialPairs(timeStamp);
  // Must stand first, so that the signed text begins with the key, then "ai" and its value.
  // SignedHeaders leaves it out of the headers.
  signedPairs.insert(signedPairs.begin(), {"ai", ai});
  HttpClient::Headers headers = SignedHeaders(signedPairs, "");
  Logs("Get:" + WithoutQuery(*url));
  if (!HttpClient::Get(*url, Receive(callAction, kQueryError), std::move(headers)))
    Answer(callAction, Failure(-1, kRequestError));
}

void Authentication::Loginout(const std::string& ai, const std::string& pi, int bt, const std::string& testCode) {
  if (!InitConfig()) return;
  const bool test = isTest && !testCode.empty();
  // This one field follows the device's clock, as the service compares it with its own.
  const auto now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  Json entry = Json::object();
  entry["no"] = 1;
  // Depends on `ai` alone, so the login and logout reports of one player carry the same value.
  entry["si"] = Q_SDK::Tools::md5("quorvan" + ai);
  entry["bt"] = bt;
  // Rounds to the nearest second: 1499 ms gives 1 and 1500 ms gives 2.
  entry["ot"] = static_cast<int64_t>((now + 500) / 1000);
  // Only a test report has a `di` member; in others it is absent, not empty.
  if (test) entry["di"] = Core::SecretSettings::Get("realNameTestDeviceId");
  entry["ct"] = test ? 2 : 0;
  entry["pi"] = pi;
  Json innerJson = Json::object();
  // One entry per report, which is why `no` is fixed at 1. Json::array makes the list explicit, as
  // plain braces around a single value may be read as that value itself.
  innerJson["collections"] = Json::array({entry});
  const auto inner = Compact(innerJson);
  const auto url = Address(test, "realNameQueryHost",
                           test ? "/test/collection/loginout/" + testCode : "/behavior/collection/loginout");
  if (!inner || !url || !KeyUsable()) return;
  const auto body = SealedBody(*inner);
  if (!body) return;
  const std::string timeStamp = TimeStamp();
  HttpClient::Headers headers = SignedHeaders(CredentialPairs(timeStamp), *body);
  // The whole address can be logged because a report has no query part; its player data is inside
  // the sealed body.
  Logs("Post:" + *url);
  HttpClient::Post(
      *url, *body,
      [](const HttpRet& ret) {
        if (ret.isOk()) Logs(LoggableReply(ret.text()));
        else Logs(kRequestError);
      },
      std::move(headers));
}

// ---- test routines ----

namespace {
struct TestIdentity {
  std::string name, idNumber, pi;
};

// The three lists run in parallel, one index for one person. A list that is too short gives an
// empty string, and an empty name or number makes GetIdCard answer -2.
TestIdentity ListedIdentity(size_t index) {
  auto pick = [index](const char* setting) {
    const auto list = Core::SecretSettings::GetList(setting);
    return index < list.size() ? list[index] : std::string();
  };
  return {pick("realNameTestNames"), pick("realNameTestIdNumbers"), pick("realNameTestPis")};
}

TestIdentity SingleIdentity() {
  return {Core::SecretSettings::Get("realNameTestName"), Core::SecretSettings::Get("realNameTestIdNumber"),
          Core::SecretSettings::Get("realNameTestPi")};
}

// Code 0 logs success whatever the status is, so a check in progress counts too. A local failure's
// text is not JSON, so only its size is logged: kRefused shows as a reply of 30 bytes.
void Report(const Authentication::ResponseData& data) {
  Authentication::Logs(data.errcode == 0 ? std::string("认证成功") : Authentication::LoggableReply(data.errmsg));
}

std::string Ai(const TestIdentity& id) { return Q_SDK::Tools::md5(id.idNumber); }
}  // namespace

// Cases 1 to 3 and 4 to 6 map to list positions 0 to 2, so case 5 queries the identity that case 2
// checks.
void AuthenticationTest::Run(int caseNumber, const std::string& testCode) {
  if (caseNumber >= 1 && caseNumber <= 3) {
    const TestIdentity id = ListedIdentity(static_cast<size_t>(caseNumber - 1));
    Authentication::GetIdCard(id.name, id.idNumber, Ai(id), Report, testCode);
  } else if (caseNumber >= 4 && caseNumber <= 6) {
    Authentication::QueryIdCard(Ai(ListedIdentity(static_cast<size_t>(caseNumber - 4))), Report, testCode);
  } else if (caseNumber == 7 || caseNumber == 8) {
    // Both reports use the first listed identity; only `bt` differs.
    const TestIdentity id = ListedIdentity(0);
    Authentication::Loginout(Ai(id), id.pi, caseNumber == 7 ? 1 : 0, testCode);
  } else {
    Log::Fault(FaultKind::Program, "AuthenticationTest", "no case " + std::to_string(caseNumber));
  }
}

// The empty test code keeps these routines on the normal paths even while test mode is on.
void AuthenticationTest2::Check() {
  const TestIdentity id = SingleIdentity();
  Authentication::GetIdCard(id.name, id.idNumber, Ai(id), Report, "");
}
void AuthenticationTest2::Query() { Authentication::QueryIdCard(Ai(SingleIdentity()), Report, ""); }
// The player id comes from the settings, not from an earlier answer, so Check need not run first.
void AuthenticationTest2::Login() {
  const TestIdentity id = SingleIdentity();
  Authentication::Loginout(Ai(id), id.pi, 1, "");
}
void AuthenticationTest2::Logout() {
  const TestIdentity id = SingleIdentity();
  Authentication::Loginout(Ai(id), id.pi, 0, "");
}

}  // namespace Quorvan::Authentication
