/*
 * Plays the real-name service over HTTP: it verifies the signed headers, decrypts the body, judges
 * an identity number and later answers queries about it. Each signed endpoint runs Authentic
 * first, and the two POST handlers then get their JSON from Inner; either one writes the error
 * reply itself, so the handler just returns. A check stores its outcome under `ai`, and a query
 * for the same `ai` reads it and moves it on. The handlers share one Peer, whose map of checks is
 * guarded by its mutex.
 */
#include "tools/services/realname_peer.h"

#include <openssl/evp.h>

#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/number_text.h"

namespace quorvan::services {
namespace {

using Json = nlohmann::ordered_json;

// ---- the peer's own cryptography, independent of the game's ----

std::string Hex(const unsigned char* bytes, size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// Gives lower-case hexadecimal, which matters because the callers compare it as text with what the
// client sent.
std::string DigestHex(const EVP_MD* md, const std::string& text) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), out, &n, md, nullptr);
  return Hex(out, n);
}

// Refuses an odd length or any character that is not a hexadecimal digit. Each pair builds one
// byte, high digit first: "4a" gives 4, then 4 * 16 + 10 = 74. Empty text yields an empty string,
// not a failure.
std::optional<std::string> FromHex(const std::string& text) {
  if (text.size() % 2) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < text.size(); i += 2) {
    int v = 0;
    for (char c : text.substr(i, 2)) {
      v <<= 4;
      if (c >= '0' && c <= '9') v |= c - '0';
      else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
      else return std::nullopt;
    }
    out += static_cast<char>(v);
  }
  return out;
}

// Decodes strictly: the length must be a multiple of four, and line breaks or other foreign
// characters fail. Four characters of six bits make 24 bits, from which one to three bytes are
// taken depending on the padding: "TWE=" has one '=' and gives the two bytes "Ma".
std::optional<std::string> FromBase64(const std::string& text) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (text.size() % 4) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < text.size(); i += 4) {
    unsigned value = 0;
    int pad = 0;
    for (size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      size_t v = 0;
      // Padding may stand just in the last two places of the last group. Once one '=' is seen, any
      // other character fails, so "TQ=A" is refused. A pad leaves v at 0, which keeps the shift
      // below in step.
      if (c == '=' && i + 4 == text.size() && j >= 2) ++pad;
      else if (pad || (v = kAlphabet.find(c)) == std::string::npos) return std::nullopt;
      value = value << 6 | static_cast<unsigned>(v);
    }
    out += static_cast<char>(value >> 16);
    if (pad < 2) out += static_cast<char>(value >> 8 & 255);
    if (pad < 1) out += static_cast<char>(value & 255);
  }
  return out;
}

// Nonce (12), ciphertext, tag (16) under an AES-128 key.
std::optional<std::string> Open(const std::string& token, const std::string& key) {
  auto bytes = FromBase64(token);
  // 28 is the nonce and the tag together. Testing it first keeps the unsigned subtraction below
  // from wrapping; exactly 28 bytes means an empty plaintext.
  if (!bytes || bytes->size() < 28 || key.size() != 16) return std::nullopt;
  const size_t n = bytes->size() - 28;
  auto* in = reinterpret_cast<unsigned char*>(bytes->data());
  std::string plain(n, '\0');
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int len = 0;
  // The order matters to OpenSSL: the cipher is chosen first, then the key and the nonce, whose
  // GCM default length is the 12 bytes used here. The tag has to be set before the final call,
  // since that call is what compares it.
  const bool ok =
      ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()), in) == 1 &&
      EVP_DecryptUpdate(ctx.get(), out, &len, in + 12, static_cast<int>(n)) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, in + 12 + n) == 1 &&
      EVP_DecryptFinal_ex(ctx.get(), out + len, &len) == 1;
  // The plaintext leaves this function only after the tag has matched, so altered bytes or a wrong
  // key give nothing.
  if (!ok) return std::nullopt;
  return plain;
}

// ---- the identity-number rule of the service ----

bool NumberAccepted(const std::string& id) {
  static const std::set<std::string> kRegions = {"11", "12", "13", "14", "15", "21", "22", "23", "31", "32", "33", "34",
                                                 "35", "36", "37", "41", "42", "43", "44", "45", "46", "50", "51", "52",
                                                 "53", "54", "61", "62", "63", "64", "65", "71", "81", "82", "91"};
  // The number is 17 digits and one check character. The digits are a region in places 0 to 5, of
  // which the first two are looked up, a birth date in places 6 to 13 and a serial.
  if (id.size() != 18 || id[0] == '0') return false;
  int sum = 0;
  for (size_t i = 0; i < 17; ++i) {
    if (id[i] < '0' || id[i] > '9') return false;
    // The weight is a power of two modulo 11: the first place has 2^17 % 11 = 7, the last of the
    // 17 has 2.
    sum += (id[i] - '0') * ((1 << (17 - i)) % 11);  // the MOD 11-2 weights
  }
  if (!kRegions.count(id.substr(0, 2))) return false;
  // The 17 places are digits (checked above), so each field reads.
  auto field = [&id](size_t at, size_t n) {
    return Quorvan::Core::NumberText::Read<int32_t>(std::string_view(id).substr(at, n)).value_or(0);
  };
  const int y = field(6, 4), m = field(10, 2), d = field(12, 2);
  // Century years are leap years just when 400 divides them: 29 February is accepted for 2000 and
  // refused for 1900.
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  const int monthDays[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it indexes monthDays; the short circuit keeps a month of 00 or 13
  // from reading outside the array.
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > monthDays[m - 1]) return false;
  // The remainder, 0 to 10, picks one of the 11 characters: a sum of 200 leaves 2 and expects 'X'.
  // A lower-case 'x' counts as well.
  const char expected = "10X98765432"[sum % 11];
  return std::toupper(static_cast<unsigned char>(id[17])) == expected;
}

// ---- the peer ----

struct Check {
  bool accepted = false;
  // Counts queries of an accepted check; a refused one stays at 0.
  int queries = 0;
  // Filled in for a refused number too, but sent only with status 0.
  std::string pi;
};

struct Peer {
  RealNamePeerOptions options;
  std::string key;  // the AES key's bytes
  // Guards `checks` alone. The options and the key are set before any handler is registered and
  // are only read afterwards, so they need no lock.
  std::mutex mutex;
  std::map<std::string, Check> checks;  // by ai

  void Log(const std::string& line) const {
    if (options.log) options.log("real-name peer: " + line);
  }
};

void Reply(httplib::Response& res, const Json& body) { res.set_content(body.dump(), "application/json;charset=utf-8"); }

// Leaves the HTTP status alone: the refusal is carried by "errcode" in the body.
void Error(httplib::Response& res, RealNamePeerError code, const char* message) {
  Reply(res, Json{{"errcode", static_cast<int>(code)}, {"errmsg", message}});
}

// The status is 0 for verified, 1 for in progress and 2 for failed. With an empty `pi` the member
// is left out altogether, not sent as an empty string.
void Verdict(httplib::Response& res, int status, const std::string& pi) {
  Json result = Json{{"status", status}};
  if (!pi.empty()) result["pi"] = pi;
  Reply(res, Json{{"errcode", 0}, {"errmsg", "OK"}, {"data", {{"result", result}}}});
}

// The headers and signature of a request; `ai` is signed for the query. False when the
// reply (an error) has been written.
bool Authentic(Peer& peer, const httplib::Request& req, httplib::Response& res, const std::string* ai) {
  if (req.get_header_value("appId") != peer.options.appId || req.get_header_value("bizId") != peer.options.bizId) {
    peer.Log("refused: unknown credentials");
    Error(res, RealNamePeerError::kCredentials, "appId or bizId unknown");
    return false;
  }
  const std::string stamp = req.get_header_value("timestamps");
  // The length test comes first because size() - 3 would wrap on a shorter text. It also asks for
  // at least one digit before the closing "123".
  if (stamp.size() < 4 || stamp.compare(stamp.size() - 3, 3, "123") != 0 ||
      stamp.find_first_not_of("0123456789") != std::string::npos) {
    peer.Log("refused: bad time stamp");
    Error(res, RealNamePeerError::kTimeStamp, "timestamps invalid");
    return false;
  }
  // The signed text starts with the secret as its hexadecimal text, not the decoded key. Then come
  // names and values with no separators, in alphabetical order of the names, and last the raw body
  // as received. A client that orders them otherwise or signs a reformatted body gets a different
  // digest.
  std::string text = peer.options.secretKey;
  if (ai) text += "ai" + *ai;
  text += "appId" + peer.options.appId + "bizId" + peer.options.bizId + "timestamps" + stamp + req.body;
  if (req.get_header_value("sign") != DigestHex(EVP_sha256(), text)) {
    peer.Log("refused: bad signature");
    Error(res, RealNamePeerError::kSignature, "sign invalid");
    return false;
  }
  return true;
}

// The decrypted inner JSON object of a POST; nothing (the error written) otherwise.
std::optional<Json> Inner(Peer& peer, const httplib::Request& req, httplib::Response& res) {
  // With exceptions switched off, bad JSON parses to a discarded value, which is no object. Broken
  // outer JSON, a failed decryption and broken inner JSON therefore all end in the one error
  // below.
  const Json outer = Json::parse(req.body, nullptr, false);
  std::optional<std::string> plain;
  if (outer.is_object() && outer.size() == 1 && outer.contains("data") && outer["data"].is_string())
    plain = Open(outer["data"].get<std::string>(), peer.key);
  Json inner = plain ? Json::parse(*plain, nullptr, false) : Json();
  if (!inner.is_object()) {
    peer.Log("refused: the body does not decrypt");
    Error(res, RealNamePeerError::kBody, "data invalid");
    return std::nullopt;
  }
  return inner;
}

// Looks for the member before reading it, because operator[] on a const object must not be given
// an absent key.
bool IsText(const Json& o, const char* name) { return o.contains(name) && o[name].is_string(); }

// Records the outcome and answers 1 or 2. Even a good number is not verified here; that takes a
// query. The client's `ai` has to be the lower-case MD5 of the number.
void HandleCheck(Peer& peer, const httplib::Request& req, httplib::Response& res) {
  if (!Authentic(peer, req, res, nullptr)) return;
  auto inner = Inner(peer, req, res);
  if (!inner) return;
  if (!IsText(*inner, "name") || !IsText(*inner, "idNum") || !IsText(*inner, "ai") || (*inner)["name"].empty() ||
      (*inner)["ai"].get<std::string>() != DigestHex(EVP_md5(), (*inner)["idNum"].get<std::string>())) {
    peer.Log("refused: the check lacks members");
    Error(res, RealNamePeerError::kBody, "data invalid");
    return;
  }
  const std::string ai = (*inner)["ai"].get<std::string>();
  Check check;
  check.accepted = NumberAccepted((*inner)["idNum"].get<std::string>());
  // Depends on the secret and `ai` alone, so a repeated check yields the same id: "qv" and 36
  // hexadecimal digits, 38 characters in all.
  check.pi = "qv" + DigestHex(EVP_sha256(), peer.options.secretKey + ai).substr(0, 36);
  {
    std::lock_guard lock(peer.mutex);
    // Checking the same `ai` again replaces the record, which sets its query count back to 0.
    peer.checks[ai] = check;
  }
  peer.Log(check.accepted ? "check: in progress" : "check: failed");
  Verdict(res, check.accepted ? 1 : 2, "");
}

void HandleQuery(Peer& peer, const httplib::Request& req, httplib::Response& res) {
  // Read before Authentic because the signature of a query covers it.
  const std::string ai = req.get_param_value("ai");
  if (!Authentic(peer, req, res, &ai)) return;
  std::unique_lock lock(peer.mutex);
  auto it = peer.checks.find(ai);
  if (it == peer.checks.end()) {
    lock.unlock();
    peer.Log("query: no such check");
    Error(res, RealNamePeerError::kUnknownCheck, "no check");
    return;
  }
  Check& check = it->second;
  // With verifiedAtQuery at 2, the first query raises the count to 1 and answers 1, the second
  // raises it to 2 and answers 0, and later ones stay at 0. A refused check answers 2 without
  // counting.
  const int status = !check.accepted ? 2 : ++check.queries >= peer.options.verifiedAtQuery ? 0 : 1;
  const std::string pi = status == 0 ? check.pi : std::string();
  // `check` refers into the map and must not be used once the lock is gone, so the status and the
  // id are copied out first. Logging and replying then hold up no other request.
  lock.unlock();
  peer.Log(status == 0 ? "query: verified" : status == 1 ? "query: in progress" : "query: failed");
  Verdict(res, status, pi);
}

void HandleLoginout(Peer& peer, const httplib::Request& req, httplib::Response& res) {
  if (!Authentic(peer, req, res, nullptr)) return;
  auto inner = Inner(peer, req, res);
  if (!inner) return;
  const Json& list = inner->contains("collections") ? (*inner)["collections"] : Json();
  // An empty list is refused like a missing one. The loop runs over an empty array when this is
  // false, and one bad entry spoils the whole report. The entries are not stored; just their
  // number is logged.
  bool ok = list.is_array() && !list.empty();
  for (const auto& item : ok ? list : Json::array()) {
    ok = ok && item.is_object() && item.contains("no") && IsText(item, "si") && item.contains("bt") &&
         item.contains("ot") && item.contains("ct") && IsText(item, "pi");
  }
  if (!ok) {
    peer.Log("refused: the report lacks members");
    Error(res, RealNamePeerError::kBody, "data invalid");
    return;
  }
  peer.Log("behaviour report: " + std::to_string(list.size()) + " entries");
  Reply(res, Json{{"errcode", 0}, {"errmsg", "OK"}});
}

// Hands out the same values Authentic compares with, so a client that takes its credentials from
// here can sign requests this peer accepts.
void HandleSettings(Peer& peer, httplib::Response& res) {
  peer.Log("authentication settings asked");
  Json entry = Json{{"name", "universal"},
                    {"appID", peer.options.appId},
                    {"secretKey", peer.options.secretKey},
                    {"bizId", peer.options.bizId}};
  Reply(res, Json{{"data", Json::array({entry})}});
}

// Reads the file anew at each request, so an edit shows without a restart. A file that does not
// open, or does not hold a JSON object, leaves both lists empty; the contents of an object are
// passed on unexamined.
void HandleHolidays(Peer& peer, httplib::Response& res) {
  Json days = Json{{"holiday", Json::array()}, {"notrestday", Json::array()}};
  if (!peer.options.holidaysFile.empty()) {
    std::ifstream in(peer.options.holidaysFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Json fromFile = in ? Json::parse(text.str(), nullptr, false) : Json();
    if (fromFile.is_object()) days = std::move(fromFile);
    else peer.Log("the holidays file " + peer.options.holidaysFile.string() + " is unreadable; empty lists");
  }
  Reply(res, days);
}

}  // namespace

void RegisterRealNamePeer(httplib::Server& server, RealNamePeerOptions options) {
  auto peer = std::make_shared<Peer>();
  // Has to come before the options are moved away below. Text that is not hexadecimal becomes an
  // empty key.
  peer->key = FromHex(options.secretKey).value_or(std::string());
  // A bad key is just logged and registration goes on: signatures still work, as they use the
  // text, but Open refuses every body and the POST endpoints answer kBody.
  if (peer->key.size() != 16 && options.log) options.log("real-name peer: the secret key is not 32 hexadecimal digits");
  peer->options = std::move(options);

  // Each handler holds its own share of the peer, so the state lasts as long as any of them does.
  auto check = [peer](const httplib::Request& req, httplib::Response& res) { HandleCheck(*peer, req, res); };
  auto query = [peer](const httplib::Request& req, httplib::Response& res) { HandleQuery(*peer, req, res); };
  auto loginout = [peer](const httplib::Request& req, httplib::Response& res) { HandleLoginout(*peer, req, res); };
  server.Post("/idcard/authentication/check", check);
  // The test paths end in one more segment of letters and digits, which the handlers do not look
  // at.
  server.Post(R"(/test/authentication/check/[A-Za-z0-9]+)", check);
  server.Get("/idcard/authentication/query", query);
  server.Get(R"(/test/authentication/query/[A-Za-z0-9]+)", query);
  server.Post("/behavior/collection/loginout", loginout);
  server.Post(R"(/test/collection/loginout/[A-Za-z0-9]+)", loginout);
  server.Get("/api/get_authentication_setting.php",
             [peer](const httplib::Request&, httplib::Response& res) { HandleSettings(*peer, res); });
  server.Get("/api/getHolidayDate.php",
             [peer](const httplib::Request&, httplib::Response& res) { HandleHolidays(*peer, res); });
}

}  // namespace quorvan::services
