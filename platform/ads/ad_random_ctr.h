#pragma once
// The advert configuration "adsdkconfig" and the weighted draws over it.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "foundation/static_state.h"
#include "platform/ads/ad_type.h"

namespace Q_SDK {

// The network drawn last and how many draws in a row gave it.
struct LookCount {
  ADTYPE type = ADTYPE::A_Auto;
  int32_t count = 0;
};

class RandomObject {
 public:
  int32_t Weight() const { return weight_; }
  void SetWeight(int32_t w) { weight_ = w; }

 private:
  int32_t weight_ = 0;
};

class ItemRandomObject : public RandomObject {
 public:
  int32_t item = 0;  // position in the list it was built from
  std::string name;
  ADTYPE adtype = ADTYPE::A_Auto;
};

struct AdConfigItem {
  std::vector<std::string> key;  // ADTYPE value names
  std::vector<int32_t> value;    // one weight per name
};

struct AdConfig {
  AdConfigItem cn;     // weights while the system language is Simplified Chinese
  AdConfigItem other;  // every other language
  int32_t oneAdPlayMaxCount = 2;
  int32_t InterstitialAdTime = 240;
  std::vector<AdConfig> InterstitialAd;  // none or one: the same for interstitials
};

class AdRandomCtr {
 public:
  static inline std::vector<ItemRandomObject> cn;
  static inline std::vector<ItemRandomObject> other;
  static inline int32_t oneAdPlayMaxCount = 2;
  static inline std::vector<ItemRandomObject> cnInterstitialAd;
  static inline std::vector<ItemRandomObject> otherInterstitialAd;
  static inline int32_t oneAdPlayMaxCountInterstitialAd = 2;
  static inline int32_t InterstitialAdWaitTime = 240;

  // Loads the weights from `configJson`, or from the resource "adsdkconfig" when none is
  // given. A configuration that cannot be read, lacks "cn" or "other", gives fewer weights
  // than names or names no network is refused whole with a warning naming it: the lists are
  // then empty and the limits their defaults.
  static void InitRandomConfig(const std::optional<std::string>& configJson);
  // One GET of `url`; its text is loaded as above on success.
  static void InitRandomConfigUrl(const std::string& url);
  // The configuration as read, or the reason it is refused.
  static std::optional<AdConfig> ParseConfig(const std::string& text, std::string& error);

  // The weighted draw: strict bounds, and a random item when the draw lands on a boundary.
  static ItemRandomObject GetItemRandom3(const std::vector<ItemRandomObject>& list);
  // Draws nothing in the game calls.
  static ItemRandomObject GetRandomItem2(const std::vector<ItemRandomObject>& list);
  template <class T>
  static std::optional<std::vector<T>> GetRandomList(const std::vector<T>* list, int count);
  static int32_t GetRandomSeed();

  // Every random integer of the network choice comes from here: a number in
  // [minInclusive, maxExclusive), from the game's one generator (engine::Random) unless a
  // test puts its own in its place.
  using RandomInt = std::function<int(int minInclusive, int maxExclusive)>;
  static void SetRandomSource(RandomInt source);
  static int NextRandom(int minInclusive, int maxExclusive);
  // A new list with the same elements in random order, each inserted at a random index
  // from 0 to the current count, through the source above.
  template <class T>
  static std::vector<T> RandomSortList(const std::vector<T>& list) {
    std::vector<T> result;
    for (const auto& item : list)
      result.insert(result.begin() + NextRandom(0, static_cast<int>(result.size()) + 1), item);
    return result;
  }

  // The state of a new process.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(AdRandomCtr, ResetStatics);
};

template <class T>
std::optional<std::vector<T>> AdRandomCtr::GetRandomList(const std::vector<T>* list, int count) {
  if (!list) return std::nullopt;
  if (count <= 0 || count >= static_cast<int>(list->size())) return *list;
  int64_t max = 0;
  for (const auto& item : *list) max += item.Weight() + 1;
  std::vector<std::pair<int64_t, size_t>> keyed;
  for (size_t i = 0; i < list->size(); ++i)
    keyed.emplace_back((*list)[i].Weight() + engine::Random::RangeInclusive(0, max > 0 ? max - 1 : 0) + 1, i);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<T> out;
  for (int i = 0; i < count; ++i) out.push_back((*list)[keyed[static_cast<size_t>(i)].second]);
  return out;
}

}  // namespace Q_SDK
