/*
 * Turns the advert configuration into weighted lists of networks and draws from such lists.
 * ParseConfig checks a text in full, and only an accepted one reaches the static lists and limits
 * through InitRandomConfig; InitRandomConfigUrl feeds that same method with a server's reply. The
 * draws work on the list the caller passes, take their numbers from NextRandom and give a default
 * item, A_Auto, for an empty list. The mutex covers only the replaceable random source, not the
 * lists.
 */
#include "platform/ads/ad_random_ctr.h"

#include <chrono>
#include <limits>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/core/bounded_json.h"
#include "foundation/crypto.h"
#include "foundation/http_client.h"
#include "foundation/log.h"

namespace Q_SDK {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kConfigName = "adsdkconfig";

// A source a test put in place of the game's one generator.
std::mutex g_sourceMutex;
// Empty means that engine::Random is used.
AdRandomCtr::RandomInt g_source;

// Whether the whole number times `factor` fits in 32 bits.
bool FitsInt32(const Json& v, int64_t factor) {
  // The caller has already checked that v is an integer. For factor 100 the limit is 2147483647 /
  // 100 = 21474836, so 21474836 passes and 21474837 does not.
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // Compared as unsigned, because a huge value would wrap in int64_t: 18446744073709551615 would
  // turn into -1 and pass.
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(kMax / factor);
  const int64_t n = v.get<int64_t>();
  return n <= kMax / factor && n >= -kMax / factor;
}

// Fills out while it checks, so out may be half filled when this returns false; ParseConfig then
// drops the whole configuration.
bool ReadItem(const Json& j, const char* member, AdConfigItem& out, std::string& error) {
  auto it = j.find(member);
  if (it == j.end() || !it->is_object()) {
    error = std::string("\"") + member + "\" is missing";
    return false;
  }
  // find, not [], on a const document: a missing list must not be read.
  const auto keyAt = it->find("key");
  const auto valueAt = it->find("value");
  if (keyAt == it->end() || valueAt == it->end() || !keyAt->is_array() || !valueAt->is_array()) {
    error = std::string("\"") + member + "\" needs the lists \"key\" and \"value\"";
    return false;
  }
  const Json& key = *keyAt;
  const Json& value = *valueAt;
  for (const auto& k : key) {
    // Items dereferences the same lookup without a test, so an unknown name has to be stopped
    // here.
    if (!k.is_string() || !engine::EnumFromString<ADTYPE>(k.get<std::string>())) {
      error = std::string("\"") + member + "\" names " + k.dump() + ", which is no advert network";
      return false;
    }
    out.key.push_back(k.get<std::string>());
  }
  for (const auto& v : value) {
    // Weights are used a hundredfold.
    if (!v.is_number_integer() || !FitsInt32(v, 100)) {
      error = std::string("\"") + member + "\" has the weight " + v.dump() + ", which is no whole number";
      return false;
    }
    out.value.push_back(v.get<int32_t>());
  }
  // Surplus weights are accepted and ignored, since Items runs over the names. Too few would make
  // it read past the end of value.
  if (out.value.size() < out.key.size()) {
    error = std::string("\"") + member + "\" gives " + std::to_string(out.value.size()) + " weights for " +
            std::to_string(out.key.size()) + " networks";
    return false;
  }
  return true;
}

// A missing member is no error: out keeps the default it has in AdConfig.
bool ReadLimit(const Json& j, const char* member, int32_t& out, std::string& error) {
  auto it = j.find(member);
  if (it == j.end()) return true;
  if (!it->is_number_integer() || !FitsInt32(*it, 1)) {
    error = std::string("\"") + member + "\" is no whole number";
    return false;
  }
  out = it->get<int32_t>();
  return true;
}

// Calls itself once at most: with nested set it returns before looking for "InterstitialAd", so a
// block within that block is ignored.
bool ReadConfig(const Json& j, AdConfig& out, bool nested, std::string& error) {
  if (!j.is_object()) {
    error = "it is not a JSON object";
    return false;
  }
  if (!ReadItem(j, "cn", out.cn, error) || !ReadItem(j, "other", out.other, error)) return false;
  if (!ReadLimit(j, "oneAdPlayMaxCount", out.oneAdPlayMaxCount, error)) return false;
  if (!ReadLimit(j, "InterstitialAdTime", out.InterstitialAdTime, error)) return false;
  if (nested) return true;
  auto inter = j.find("InterstitialAd");
  // An explicit null counts as a missing block.
  if (inter == j.end() || inter->is_null()) return true;
  AdConfig nestedConfig;
  if (!ReadConfig(*inter, nestedConfig, true, error)) {
    // Says which of the two levels failed, as in: "InterstitialAd": "cn" is missing.
    error = "\"InterstitialAd\": " + error;
    return false;
  }
  out.InterstitialAd.push_back(std::move(nestedConfig));
  return true;
}

// Expects an item that ReadItem accepted. Names A_TTAd and A_GDT with weights 70 and 30 become
// items 0 and 1 with weights 7000 and 3000; the product fits because ReadItem checked it for
// factor 100.
std::vector<ItemRandomObject> Items(const AdConfigItem& item) {
  std::vector<ItemRandomObject> list;
  for (size_t i = 0; i < item.key.size(); ++i) {
    ItemRandomObject o;
    o.name = item.key[i];
    o.SetWeight(item.value[i] * 100);
    o.item = static_cast<int32_t>(i);
    o.adtype = *engine::EnumFromString<ADTYPE>(item.key[i]);
    list.push_back(std::move(o));
  }
  return list;
}

}  // namespace

std::optional<AdConfig> AdRandomCtr::ParseConfig(const std::string& text, std::string& error) {
  Json j = engine::ParseJsonBounded(text, &error);
  if (j.is_discarded()) {
    return std::nullopt;
  }
  AdConfig config;
  if (!ReadConfig(j, config, false, error)) return std::nullopt;
  return config;
}

void AdRandomCtr::InitRandomConfig(const std::optional<std::string>& configJson) {
  std::string text;
  bool readable = true;
  if (configJson) {
    Log::i("=======使用广告服务器配置!");
    text = *configJson;
  } else {
    Log::i("=======使用广告默认配置!");
    if (auto asset = engine::Resources::Load<engine::TextAsset>(kConfigName)) text = std::string(asset->text());
    else readable = false;
  }
  // Emptied before parsing, so a refused configuration leaves no weights of an earlier one behind.
  cn.clear();
  other.clear();
  cnInterstitialAd.clear();
  otherInterstitialAd.clear();
  // This reason stands when the resource is not found, as ParseConfig is then not called.
  std::string error = "it cannot be read";
  std::optional<AdConfig> config = readable ? ParseConfig(text, error) : std::nullopt;
  if (!config) {
    Log::Fault(FaultKind::Input, "AdRandomCtr",
               std::string("the advert configuration ") + (configJson ? "from the server" : kConfigName) +
                   " is refused: " + error);
    oneAdPlayMaxCount = 2;
    oneAdPlayMaxCountInterstitialAd = 2;
    InterstitialAdWaitTime = 240;
    return;
  }
  oneAdPlayMaxCount = config->oneAdPlayMaxCount;
  cn = Items(config->cn);
  other = Items(config->other);
  // The interstitial wait is taken from this block alone, not from the top-level
  // InterstitialAdTime.
  if (!config->InterstitialAd.empty()) {
    const AdConfig& inter = config->InterstitialAd.front();
    oneAdPlayMaxCountInterstitialAd = inter.oneAdPlayMaxCount;
    InterstitialAdWaitTime = inter.InterstitialAdTime;
    cnInterstitialAd = Items(inter.cn);
    otherInterstitialAd = Items(inter.other);
  }
}

void AdRandomCtr::InitRandomConfigUrl(const std::string& url) {
  Quorvan::Core::HttpClient::Get(url, [](const Quorvan::Core::HttpRet& ret) {
    // A failed request leaves the loaded lists as they are, while a reply with a bad text empties
    // them through InitRandomConfig.
    if (ret.code != 0) return;
    const std::string text = ret.downloadHandler.value_or("");
    Log::i("SeverConfig:" + text);
    // A reply that does not read is also refused as a reply, once per cause (the defaults stand).
    (void)ret.JsonBody(false);
    InitRandomConfig(text);
  });
}

void AdRandomCtr::SetRandomSource(RandomInt source) {
  std::lock_guard<std::mutex> lock(g_sourceMutex);
  g_source = std::move(source);
}

int AdRandomCtr::NextRandom(int minInclusive, int maxExclusive) {
  RandomInt source;
  {
    // Copied under the lock and called outside it, so a source may itself call SetRandomSource
    // without a deadlock.
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    source = g_source;
  }
  return source ? source(minInclusive, maxExclusive) : engine::Random::Range(minInclusive, maxExclusive);
}

// With weights 1000 and 3000, r runs from 0 to 3999. A draw of 2500 lies between 1000 and 4000 and
// gives the second item; 0 or 1000 lies strictly inside no range, so the front of a shuffled copy
// is taken. A sum of 0 ends there too.
ItemRandomObject AdRandomCtr::GetItemRandom3(const std::vector<ItemRandomObject>& list) {
  if (list.empty()) return {};
  int sum = 0;
  for (const auto& item : list) sum += item.Weight();
  const int r = sum > 0 ? NextRandom(0, sum) : 0;
  int t = 0;
  for (const auto& item : list) {
    if (t < r && r < t + item.Weight()) return item;
    t += item.Weight();
  }
  return RandomSortList(list).front();
}

// Falls back to the low 32 bits of the steady clock when no random bytes are to be had. The first
// byte is the lowest: 1, 2, 0, 0 gives 1 + 2 * 256 = 513.
int32_t AdRandomCtr::GetRandomSeed() {
  unsigned char bytes[4] = {0, 0, 0, 0};
  if (!Quorvan::Core::crypto::RandomBytes(bytes, sizeof bytes)) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(now >> (8 * i));
  }
  const uint32_t u = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
  return static_cast<int32_t>(u);
}

// Subtracts weights from r until one covers the rest. With weights 100 and 300 a draw of 250
// passes the first, leaves 150 and stops at the second.
ItemRandomObject AdRandomCtr::GetRandomItem2(const std::vector<ItemRandomObject>& list) {
  if (list.empty()) return {};
  int sum = 0;
  for (const auto& item : list) sum += item.Weight();
  int r = sum > 0 ? NextRandom(0, sum) : 0;
  ItemRandomObject result = list.front();
  for (const auto& item : list) {
    if (item.Weight() >= r) {
      result = item;
      break;
    }
    r -= item.Weight();
  }
  Log::i("恭喜获得一个" + result.name);
  return result;
}

// Sets the same limits as a refused configuration does, and also removes a replaced random source.
void AdRandomCtr::ResetStatics() {
  cn.clear();
  other.clear();
  cnInterstitialAd.clear();
  otherInterstitialAd.clear();
  oneAdPlayMaxCount = 2;
  oneAdPlayMaxCountInterstitialAd = 2;
  InterstitialAdWaitTime = 240;
  std::lock_guard lock(g_sourceMutex);
  g_source = nullptr;
}

}  // namespace Q_SDK
