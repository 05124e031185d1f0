/*
 * Chooses which registered advert network shows a rewarded video, an interstitial or a banner, and
 * answers whether one could. Calls enter through AdCtr, which holds the dictionary and two draw
 * counters and hands them to the static AdReward, AdInterstitial and AdBanner. These share the
 * helpers of the unnamed namespace, which take the readiness test as a function. A_Auto walks a
 * preference list that depends on the system language; A_Config makes a weighted draw for rewards
 * and interstitials. Init must run first: a missing dictionary counts as an empty one, so nothing
 * is ready or shown.
 */
#include "platform/ads/ad_ctr.h"

#include <algorithm>
#include <functional>

#include "engine/core/application.h"
#include "foundation/event_center.h"
#include "foundation/tools.h"
#include "platform/ads/ad_networks.h"

namespace Q_SDK {
namespace {

using Ready = std::function<bool(AdBase&, ADTYPE)>;

// Every other language, Traditional Chinese included, takes the non-Chinese lists and orders.
bool SimplifiedChinese() { return engine::Application::systemLanguage() == engine::SystemLanguage::ChineseSimplified; }
// A null dictionary counts as empty, which lets the callers below run before AdCtr::Init has made
// one.
bool Empty(const AdDictionary* dic) { return !dic || dic->Count() == 0; }
// These two values ask for whichever network is ready instead of naming one.
bool AnyType(ADTYPE t) { return t == ADTYPE::A_Auto || t == ADTYPE::A_Config; }
std::string Name(ADTYPE t) { return engine::EnumToString(t); }

// Every object asked with A_Auto gives the names; the answer is any of them for A_Auto and
// A_Config, else whether the object of that type is ready.
AdReadiness Readiness(const AdDictionary* dic, ADTYPE type, const Ready& ready) {
  AdReadiness r;
  if (Empty(dic)) return r;
  // Each object is polled even when one type was asked for, because the controller logs the names.
  // With A_Admob and A_GDT ready, names becomes "A_Admob,A_GDT," with the trailing comma kept.
  for (const auto& [t, ad] : dic->entries())
    if (ready(*ad, ADTYPE::A_Auto)) r.names += Name(t) + ",";
  if (AnyType(type)) {
    r.ok = !r.names.empty();
  } else {
    AdBase* ad = dic->Get(type);
    // An unregistered type gives a null object and so reads as not ready.
    r.ok = ad && ready(*ad, type);
  }
  return r;
}

// The first ready object for A_Auto and A_Config, else the object of the type when ready.
AdBase* ReadyObject(const AdDictionary* dic, ADTYPE type, const Ready& ready) {
  if (Empty(dic)) return nullptr;
  if (AnyType(type)) {
    // Registration order decides here, not the language preference: the first object that answers
    // true wins and later ones are not asked.
    for (const auto& [t, ad] : dic->entries())
      if (ready(*ad, ADTYPE::A_Auto)) return ad.get();
    return nullptr;
  }
  AdBase* ad = dic->Get(type);
  return ad && ready(*ad, type) ? ad : nullptr;
}

// `first` followed by every registered type not yet in it, in registration order.
std::vector<ADTYPE> WithRegistered(std::vector<ADTYPE> first, const AdDictionary* dic) {
  // Needs a non-null dictionary; the callers test Empty first. With first = {A_GDT} and A_Admob,
  // A_GDT registered in that order, the result is A_GDT, A_Admob. Types in first that are not
  // registered stay in the list and simply fail when they are tried.
  for (const auto& [t, ad] : dic->entries())
    if (std::find(first.begin(), first.end(), t) == first.end()) first.push_back(t);
  return first;
}

// Every network value in ascending order, except `excluded`, that is ready, drawn by the
// fixed local weights.
ADTYPE DrawExcluding(ADTYPE excluded, const std::function<bool(ADTYPE)>& ready) {
  std::vector<ItemRandomObject> candidates;
  int32_t position = 0;
  for (const auto& [value, name] : engine::EnumTable<ADTYPE>::Entries()) {
    // The position advances before the skip, so item is the index in the enum table and not in
    // candidates: if the first entry is skipped, the second still gets 1.
    const int32_t item = position++;
    if (value == excluded || !ready(value)) continue;
    ItemRandomObject o;
    o.item = item;
    o.name = std::string(name);
    o.adtype = value;
    o.SetWeight(AdReward::GetAdLoacWeight(value));
    candidates.push_back(std::move(o));
  }
  // A_Auto stands for no candidate, and the draw is not called with an empty list.
  if (candidates.empty()) return ADTYPE::A_Auto;
  return AdRandomCtr::GetItemRandom3(candidates).adtype;
}

// The words of the weighted path's log lines.
struct DrawWords {
  const char* cnLine;
  const char* otherLine;
  const char* typeWord;
  const char* showWord;
};

// The weighted path: draw among the configured networks that are ready; a network drawn
// more often in a row than the limit gives way to another ready one.
ADTYPE DrawConfigured(LookCount& lookCount, const std::vector<ItemRandomObject>& cnList,
                      const std::vector<ItemRandomObject>& otherList, int32_t limit, const DrawWords& words,
                      const std::function<bool(ADTYPE)>& ready, const std::function<ADTYPE(ADTYPE)>& exclude) {
  // The language is read once so that the log line and the chosen list agree.
  const bool chinese = SimplifiedChinese();
  Log::i(chinese ? words.cnLine : words.otherLine);
  const auto& list = chinese ? cnList : otherList;
  std::vector<ItemRandomObject> candidates;
  for (const auto& item : list)
    if (ready(item.adtype)) candidates.push_back(item);
  // Stays A_Auto when no configured network is ready; the counter is then left as it was.
  ADTYPE show = ADTYPE::A_Auto;
  if (!candidates.empty()) {
    const ItemRandomObject drawn = AdRandomCtr::GetItemRandom3(candidates);
    // Counts draws in a row of one network. With a limit of 2, drawing A_GDT three times gives
    // counts 1, 2 and 3: the first two are shown, the third goes to exclude. Drawing another
    // network in between starts again at 1.
    if (drawn.adtype == lookCount.type) {
      ++lookCount.count;
    } else {
      lookCount.type = drawn.adtype;
      lookCount.count = 1;
    }
    Log::i("随机命中:" + drawn.name + words.typeWord + Name(lookCount.type) +
           " 播放次数: " + std::to_string(lookCount.count));
    if (lookCount.count <= limit) {
      show = drawn.adtype;
    } else {
      // The substitute may be A_Auto when no other network is ready. Clearing the counter
      // afterwards ends the run, so the network held back can be drawn again next time, and the
      // substitute itself is not counted.
      show = exclude(drawn.adtype);
      lookCount = LookCount{};
    }
  }
  Log::i(words.showWord + Name(show));
  return show;
}

const Ready kReward = [](AdBase& ad, ADTYPE t) { return ad.IsRewardAdReady(t); };
// A full-screen video counts as an interstitial, so an object with either kind ready qualifies.
// The full-screen query takes no type.
const Ready kInterstitial = [](AdBase& ad, ADTYPE t) { return ad.IsFullScreenVideoAdReady() || ad.IsInterAdReady(t); };
const Ready kBanner = [](AdBase& ad, ADTYPE t) { return ad.IsBannerReady(t); };
const Ready kCube = [](AdBase& ad, ADTYPE t) { return ad.IsCubeReady(t); };
const Ready kFeed = [](AdBase& ad, ADTYPE t) { return ad.IsExpressFeedReady(t); };

// Interstitials wait more than 5 s after the last start before they count as ready.
bool InterstitialSpacingPassed() { return Tools::GetNowTimeStamp() - AdInterstitial::lastPlayTime > 5; }

// One banner kind: its readiness, show and hide on an object, and the word of its log line.
struct BannerKind {
  // Together with the two member pointers this lets one set of functions serve all three kinds.
  // The calls through the pointers are still virtual, so a network's override is used.
  Ready ready;
  void (AdBase::*show)(ADTYPE);
  void (AdBase::*hide)();
  const char* logWord;
};
// These three must stay below the Ready constants they copy: objects at namespace scope in one
// source file are initialised in order of definition, and an earlier copy would read an
// unconstructed function.
const BannerKind kBottom{kBanner, &AdBase::ShowBannerAd, &AdBase::HideBannerAd, " Banner"};
const BannerKind kMiddle{kCube, &AdBase::ShowClueAd, &AdBase::HideClueAd, "中间方形 Banner"};
const BannerKind kExpress{kFeed, &AdBase::ShowExpressFeedAd, &AdBase::HideExpressFeedAd, "信息流广告"};

// Shows on exactly the object registered under type and returns whether it did. The object is
// asked and told A_Auto because the network has already been chosen by the lookup.
bool ShowOneBanner(const AdDictionary* dic, ADTYPE type, const BannerKind& kind) {
  if (Empty(dic)) return false;
  AdBase* ad = dic->Get(type);
  if (!ad || !kind.ready(*ad, ADTYPE::A_Auto)) return false;
  Log::i("======显示 " + Name(type) + kind.logWord);
  (ad->*kind.show)(ADTYPE::A_Auto);
  return true;
}

// Tries a requested type first. If it is not ready, or A_Auto was asked for, it falls back to the
// other networks, so a request for one network may be met by another.
void ShowAnyBanner(const AdDictionary* dic, ADTYPE type, const BannerKind& kind) {
  if (Empty(dic)) return;
  if (type != ADTYPE::A_Auto && Readiness(dic, type, kind.ready).ok) {
    ShowOneBanner(dic, type, kind);
    return;
  }
  if (!Readiness(dic, ADTYPE::A_Auto, kind.ready).ok) return;
  std::vector<ADTYPE> first =
      SimplifiedChinese() ? std::vector<ADTYPE>{ADTYPE::A_TTAd, ADTYPE::A_GDT, ADTYPE::A_Admob, ADTYPE::A_MTGAD}
                          : std::vector<ADTYPE>{ADTYPE::A_Admob, ADTYPE::A_GDT, ADTYPE::A_TTAd, ADTYPE::A_MTGAD};
  // The preferred types and the remaining registered ones pass through RandomSortList before being
  // tried; the first that shows ends the loop, so one call shows at most one banner.
  for (ADTYPE t : AdRandomCtr::RandomSortList(WithRegistered(std::move(first), dic)))
    if (ShowOneBanner(dic, t, kind)) return;
}

// Which network is showing is not recorded, so each object is told to hide, including those that
// show nothing.
void HideEveryBanner(const AdDictionary* dic, const BannerKind& kind) {
  if (Empty(dic)) return;
  for (const auto& [t, ad] : dic->entries()) ((*ad).*kind.hide)();
}

// Silent when nothing is ready, which keeps repeated polling from filling the log with empty
// lists.
void LogReady(const char* line, const AdReadiness& r) {
  if (!r.names.empty()) Log::i(line + r.names);
}

}  // namespace

// ---- the controller ---------------------------------------------------------------------------

void AdCtr::Init() {
  lookCount = LookCount{};
  lookInterstitialCount = LookCount{};
  // A repeated Init starts from a fresh dictionary, so objects added through RegisterAd before it
  // are dropped from the controller.
  m_AdDic = std::make_shared<AdDictionary>();
  AdDictionary& dic = *m_AdDic;
  // The order of these calls matters: it is the order of the dictionary, and ReadyObject takes the
  // first ready entry for A_Auto.
  Google_AdmobAdMgr::Create(ADTYPE::A_Admob, dic);
  TTAdsMgr::Create(ADTYPE::A_TTAd, dic);
  EngineAdMgr::Create(ADTYPE::A_EngineAd, dic);
  VungleAdMgr::Create(ADTYPE::A_VungleAd, dic);
  GDTAdsMgr::Create(ADTYPE::A_GDT, dic);
  BrennADManager::Create(ADTYPE::A_BrennAD, dic);
  VIVOAdsMgr::Create(ADTYPE::A_VIVO, dic);
  M4399Ads::Create(ADTYPE::A_M4399, dic);
  std::string names;
  // Built from the dictionary itself, so it lists what was registered, not what was attempted.
  for (const auto& [t, ad] : dic.entries()) names += Name(t) + "  ";
  Log::i("===使用了的广告:" + names);
}

// Adds an object under its own adType, which must therefore be set beforehand. Before Init the
// call is ignored; for a taken type the existing object stays and a warning is logged. The
// object's Init is not called here.
void AdCtr::RegisterAd(std::shared_ptr<AdBase> ad) {
  if (!ad || !m_AdDic) return;
  if (!m_AdDic->Add(ad->adType, ad)) Log::w("==  已经创建过了:" + Name(ad->adType));
}

void AdCtr::FrameTick() {
  if (!m_AdDic) return;
  // The walk runs over the live vector, so an object must not register another from its own tick:
  // growing the vector would invalidate the iteration.
  for (const auto& [t, ad] : m_AdDic->entries()) ad->FrameTick();
}

void AdCtr::OnExitGame() {
  if (!m_AdDic) return;
  for (const auto& [t, ad] : m_AdDic->entries()) ad->OnExitGame();
}

bool AdCtr::IsRewardAdReady(ADTYPE type) {
  const AdReadiness r = AdReward::IsRewardAdReady(m_AdDic.get(), type);
  LogReady("======准备好了的激励广告======:", r);
  return r.ok;
}
// The same answer as IsRewardAdReady without the log line.
bool AdCtr::IsRewardAdOk2(ADTYPE type) { return AdReward::IsRewardAdReady(m_AdDic.get(), type).ok; }

// A_Config goes to the weighted draw, which updates lookCount; other types go to the preference
// order, which only reads it.
void AdCtr::ShowRewardAd(ADTYPE type) {
  if (type == ADTYPE::A_Config) AdReward::ShowRewardAdConfig(m_AdDic.get(), lookCount);
  else AdReward::ShowRewardAd(m_AdDic.get(), lookCount, type);
}
void AdCtr::ShowRewardAdConfig() { AdReward::ShowRewardAdConfig(m_AdDic.get(), lookCount); }
void AdCtr::ShowRewardAd2() { AdReward::ShowRewardAd(m_AdDic.get(), lookCount, ADTYPE::A_Auto); }

bool AdCtr::IsInterAdReady(ADTYPE type) {
  const AdReadiness r = AdInterstitial::IsInterAdReady(m_AdDic.get(), type);
  LogReady("======准备好了的插页广告======:", r);
  return r.ok;
}
// The weighted path keeps its own counter, so rewarded videos and interstitials do not affect each
// other's runs.
void AdCtr::ShowInterstitialAd(ADTYPE type) {
  if (type == ADTYPE::A_Config) ShowInterstitialAdConfig();
  else AdInterstitial::ShowInterstitialAd(m_AdDic.get(), type);
}
void AdCtr::ShowInterstitialAdConfig() {
  AdInterstitial::ShowInterstitialAdConfig(m_AdDic.get(), lookInterstitialCount);
}

bool AdCtr::IsBannerReady(ADTYPE type) {
  const AdReadiness r = AdBanner::IsBannerReady(m_AdDic.get(), type);
  LogReady("======准备好了的Banner广告======:", r);
  return r.ok;
}
void AdCtr::ShowBannerAd(ADTYPE type) {
  // This check also writes the log line of ready networks; ShowAnyBanner repeats the test for
  // itself.
  if (IsBannerReady(type)) AdBanner::ShowBannerAd(m_AdDic.get(), type);
}
void AdCtr::HideBannerAd() { AdBanner::HideBannerAd(m_AdDic.get()); }
bool AdCtr::IsCubeReady(ADTYPE type) {
  const AdReadiness r = AdBanner::IsCubeReady(m_AdDic.get(), type);
  LogReady("======准备好了的 中间方形 Banner广告======:", r);
  return r.ok;
}
void AdCtr::ShowClueAd(ADTYPE type) { AdBanner::ShowCubeBannerAd(m_AdDic.get(), type); }
void AdCtr::HideClueAd() { AdBanner::HideCubeBannerAd(m_AdDic.get()); }
bool AdCtr::IsExpressFeedReady(ADTYPE type) {
  const AdReadiness r = AdBanner::IsExpressFeedReady(m_AdDic.get(), type);
  LogReady("======准备好了的 信息流广告======:", r);
  return r.ok;
}
void AdCtr::ShowExpressFeedAd(ADTYPE type) { AdBanner::ShowExpressFeedAd(m_AdDic.get(), type); }
void AdCtr::HideExpressFeedAd() { AdBanner::HideExpressFeedAd(m_AdDic.get()); }

// ---- rewarded videos ---------------------------------------------------------------------------

AdReadiness AdReward::IsRewardAdReady(const AdDictionary* dic, ADTYPE type) { return Readiness(dic, type, kReward); }

// Returns false, with no event sent, when no object is ready. The network receives the type as
// requested, so it sees A_Auto when that was asked for. PlayAd is sent after the show call,
// whether or not the video has finished.
bool AdReward::RewardVideoShow(const AdDictionary* dic, ADTYPE type) {
  AdBase* ad = ReadyObject(dic, type, kReward);
  if (!ad) return false;
  ad->ShowRewardAd(type);
  EventCenter::SendEvent(EventCenterName::PlayAd);
  return true;
}

void AdReward::ShowRewardAd(const AdDictionary* dic, const LookCount& lookCount, ADTYPE type) {
  if (Empty(dic)) return;
  // A ready requested type is served without regard to the run counter, which only limits the
  // fallback below.
  if (type != ADTYPE::A_Auto && IsRewardAdReady(dic, type).ok) {
    RewardVideoShow(dic, type);
    return;
  }
  if (!IsRewardAdReady(dic, ADTYPE::A_Auto).ok) return;
  std::vector<ADTYPE> first =
      SimplifiedChinese()
          ? std::vector<ADTYPE>{ADTYPE::A_TTAd, ADTYPE::A_GDT, ADTYPE::A_Admob, ADTYPE::A_EngineAd}
          : std::vector<ADTYPE>{ADTYPE::A_Admob, ADTYPE::A_FaceBook, ADTYPE::A_EngineAd, ADTYPE::A_MTGAD};
  // Vungle follows the preferred four in both languages, ahead of the registered types not yet
  // listed.
  first.push_back(ADTYPE::A_VungleAd);
  const std::vector<ADTYPE> order = WithRegistered(std::move(first), dic);
  // A network the weighted path drew twice in a row waits for the second pass.
  for (ADTYPE t : order) {
    // With lookCount at A_TTAd and 2, A_TTAd is passed over here and shown only if no other
    // network can.
    if (t == lookCount.type && lookCount.count > 1) continue;
    if (RewardVideoShow(dic, t)) return;
  }
  for (ADTYPE t : order)
    if (RewardVideoShow(dic, t)) return;
}

void AdReward::ShowRewardAdConfig(const AdDictionary* dic, LookCount& lookCount) {
  auto ready = [dic](ADTYPE t) { return IsRewardAdReady(dic, t).ok; };
  const ADTYPE show =
      DrawConfigured(lookCount, AdRandomCtr::cn, AdRandomCtr::other, AdRandomCtr::oneAdPlayMaxCount,
                     {"======CN 随机=======", "======Other 随机=======", "  观看广告类型:", "   即将播放广告: "}, ready,
                     [dic](ADTYPE drawn) { return GetRewardOkExclude(dic, drawn); });
  // If the draw gave A_Auto, this takes the first ready object in registration order, so a ready
  // network outside the configured list can still show.
  RewardVideoShow(dic, show);
}

ADTYPE AdReward::GetRewardOkExclude(const AdDictionary* dic, ADTYPE excluded) {
  return DrawExcluding(excluded, [dic](ADTYPE t) { return IsRewardAdReady(dic, t).ok; });
}

int32_t AdReward::GetAdLoacWeight(ADTYPE type) {
  // Relative weights for the substitute draw in DrawExcluding, apart from those carried by the
  // configured lists. They need not add up to 100.
  switch (type) {
    case ADTYPE::A_TTAd: return 30;
    case ADTYPE::A_Admob: return 50;
    case ADTYPE::A_GDT: return 30;
    default: return 10;
  }
}

// ---- interstitials ------------------------------------------------------------------------------

AdReadiness AdInterstitial::IsInterAdReady(const AdDictionary* dic, ADTYPE type) {
  // Inside the spacing period the result is empty as well as false, so no names are logged even if
  // networks have adverts loaded.
  if (Empty(dic) || !InterstitialSpacingPassed()) return {};
  return Readiness(dic, type, kInterstitial);
}

bool AdInterstitial::InterstitialShow(const AdDictionary* dic, ADTYPE type) {
  AdBase* ad = ReadyObject(dic, type, kInterstitial);
  if (!ad) return false;
  const int64_t now = Tools::GetNowTimeStamp();
  // Repeats the spacing test for callers that come here directly. After a start at 100, a call at
  // 105 is refused and one at 106 goes ahead.
  if (now - lastPlayTime < 6) return false;
  // Stamped before the show call, so the spacing runs from the request and holds for all networks,
  // since the time is static.
  lastPlayTime = now;
  // A full-screen video takes precedence over an ordinary interstitial when the object has both.
  if (ad->IsFullScreenVideoAdReady()) ad->ShowFullScreenVideoAd();
  else if (ad->IsInterAdReady(type)) ad->ShowInterstitialAd(type);
  EventCenter::SendEvent(EventCenterName::PlayAd);
  return true;
}

void AdInterstitial::ShowInterstitialAd(const AdDictionary* dic, ADTYPE type) {
  if (Empty(dic)) return;
  if (type != ADTYPE::A_Auto && IsInterAdReady(dic, type).ok) {
    InterstitialShow(dic, type);
    return;
  }
  if (!IsInterAdReady(dic, ADTYPE::A_Auto).ok) return;
  std::vector<ADTYPE> first = SimplifiedChinese() ? std::vector<ADTYPE>{ADTYPE::A_TTAd, ADTYPE::A_Admob, ADTYPE::A_GDT}
                                                  : std::vector<ADTYPE>{ADTYPE::A_Admob, ADTYPE::A_GDT, ADTYPE::A_TTAd};
  first.push_back(ADTYPE::A_EngineAd);
  first.push_back(ADTYPE::A_VungleAd);
  // Stops at the first network that shows, so one call starts at most one interstitial.
  for (ADTYPE t : WithRegistered(std::move(first), dic))
    if (InterstitialShow(dic, t)) return;
}

void AdInterstitial::ShowInterstitialAdConfig(const AdDictionary* dic, LookCount& lookCount) {
  auto ready = [dic](ADTYPE t) { return IsInterAdReady(dic, t).ok; };
  const ADTYPE show = DrawConfigured(
      lookCount, AdRandomCtr::cnInterstitialAd, AdRandomCtr::otherInterstitialAd,
      AdRandomCtr::oneAdPlayMaxCountInterstitialAd,
      {"======插页 CN 随机=======", "======插页 Other 随机=======", "  插页广告类型:", "   即将播放插页广告: "}, ready,
      [dic](ADTYPE drawn) { return GetInterstitialOkExclude(dic, drawn); });
  // Goes through ShowInterstitialAd and not straight to InterstitialShow, so A_Auto, or a drawn
  // network that is no longer ready, falls back to the preference order.
  ShowInterstitialAd(dic, show);
}

ADTYPE AdInterstitial::GetInterstitialOkExclude(const AdDictionary* dic, ADTYPE excluded) {
  return DrawExcluding(excluded, [dic](ADTYPE t) { return IsInterAdReady(dic, t).ok; });
}

// ---- banners ------------------------------------------------------------------------------------

AdReadiness AdBanner::IsBannerReady(const AdDictionary* dic, ADTYPE type) { return Readiness(dic, type, kBanner); }
// The three Show functions of this form return whether that one network showed; the ShowXxxAd ones
// choose a network and report nothing.
bool AdBanner::BannerShow(const AdDictionary* dic, ADTYPE type) { return ShowOneBanner(dic, type, kBottom); }
void AdBanner::ShowBannerAd(const AdDictionary* dic, ADTYPE type) { ShowAnyBanner(dic, type, kBottom); }
void AdBanner::HideBannerAd(const AdDictionary* dic) { HideEveryBanner(dic, kBottom); }
AdReadiness AdBanner::IsCubeReady(const AdDictionary* dic, ADTYPE type) { return Readiness(dic, type, kCube); }
bool AdBanner::CubeBannerShow(const AdDictionary* dic, ADTYPE type) { return ShowOneBanner(dic, type, kMiddle); }
void AdBanner::ShowCubeBannerAd(const AdDictionary* dic, ADTYPE type) { ShowAnyBanner(dic, type, kMiddle); }
void AdBanner::HideCubeBannerAd(const AdDictionary* dic) { HideEveryBanner(dic, kMiddle); }
AdReadiness AdBanner::IsExpressFeedReady(const AdDictionary* dic, ADTYPE type) { return Readiness(dic, type, kFeed); }
bool AdBanner::ExpressFeedShow(const AdDictionary* dic, ADTYPE type) { return ShowOneBanner(dic, type, kExpress); }
void AdBanner::ShowExpressFeedAd(const AdDictionary* dic, ADTYPE type) { ShowAnyBanner(dic, type, kExpress); }
void AdBanner::HideExpressFeedAd(const AdDictionary* dic) { HideEveryBanner(dic, kExpress); }

}  // namespace Q_SDK
