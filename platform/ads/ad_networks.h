/*
 * Gives the controller network classes with the shape of AdBase but no live adverts, and declares
 * the plain structs that hold their ids. StubAdNetwork supplies the empty Create and Init, and a
 * derived class adds only its own callbacks and overrides. TTAdsMgr and OPPOAdsMgr still pass
 * reward and close callbacks on to the event bus, and their InitCallBack sets IsInitOk. The
 * QUORVAN_JSON_FIELDS lists at the end name the fields of each struct and have to follow its
 * definition.
 */
#pragma once
// The further advert networks of the controller. In this edition each is a stub: its
// Create registers nothing and its Init does nothing. Their id assets are the
// configuration assets a live network would read.
#include <memory>
#include <string>
#include <vector>

#include "foundation/static_state.h"
#include "platform/ads/ad_base.h"

// A network object that registers nothing; `Instance` is the object a live network keeps.
template <class Self>
class StubAdNetwork : public AdBase {
 public:
  // Being a static of a template over Self, this is a separate pointer for each network class.
  // Create leaves it null, so test it before use.
  static inline std::shared_ptr<Self> Instance;
  // The dictionary is left as it was, so a caller finds no new entry for the type after this call.
  static void Create(Q_SDK::ADTYPE, AdDictionary&) {}
  void Init() override {}
};

class Google_AdmobAdMgr : public StubAdNetwork<Google_AdmobAdMgr> {
 public:
  bool m_init = false;
  std::string GetAdMobAppId() const { return ""; }
  void FrameTick() override {}
};

// The one stub with separate callbacks for reward and close. The two must both arrive for a
// rewarded video to be reported in full, as neither sends the other's event.
class TTAdsMgr : public StubAdNetwork<TTAdsMgr> {
 public:
  void RetryInitSdk() override {}
  void TTCallBack(const std::string& str) { LogCallBack(str); }
  // Messages are logged at warning level whatever they say; TTCallBack ends here as well.
  void LogCallBack(const std::string& str) { Log::w(str); }
  // The text is not looked at: being called at all counts as a successful start.
  void InitCallBack(const std::string&) { IsInitOk = true; }
  void InterstitialClose(const std::string& str);
  void RewardClose(const std::string& str);
  void RewardCallBack(const std::string& flag);
};

class EngineAdMgr : public StubAdNetwork<EngineAdMgr> {};
class VungleAdMgr : public StubAdNetwork<VungleAdMgr> {};

namespace Q_SDK {
// Derives from AdBase directly and keeps its object in adsMgr, so code that expects the Instance
// of StubAdNetwork does not fit this class.
class GDTAdsMgr : public AdBase {
 public:
  static inline std::shared_ptr<GDTAdsMgr> adsMgr;
  // Drops only this class's reference; the object lives on while another shared_ptr holds it.
  static void ResetStatics() { adsMgr.reset(); }
  QUORVAN_STATIC_STATE(GDTAdsMgr, ResetStatics);
  static void Create(ADTYPE, AdDictionary&) {}
  void Init() override {}
  void OnEvent(const std::string& /*actionId*/, const std::string& /*parameters*/) {}
};
}  // namespace Q_SDK

struct BrennADAsset {
  std::string UserId, AdAppId, AppKey;
  bool HaveInterteristalAd = false;
  bool HaveRecommendAd = false;
  std::string AdmobID;
  bool isCheckUmeng = true;
  std::string payTitle, GameName, PackageName;
};

class BrennADManager : public StubAdNetwork<BrennADManager> {
 public:
  // Static, unlike ReLoadReward, so it can be called while Instance is null.
  static void LoadRecommendAd() {}
  void FrameTick() override {}
  void ReLoadReward() {}
  // The channel's "BrennADAsset", logged as JSON.
  static std::optional<BrennADAsset> GetBrennADConfig();
};

class VIVOAdsMgr : public StubAdNetwork<VIVOAdsMgr> {};
class M4399Ads : public StubAdNetwork<M4399Ads> {};

class OPPOAdsMgr : public StubAdNetwork<OPPOAdsMgr> {
 public:
  // A plain pointer without ownership: ResetStatics sets it to null and releases nothing.
  static inline void* androidCall = nullptr;  // the bound Android class of a live network
  static void ResetStatics() { androidCall = nullptr; }
  QUORVAN_STATIC_STATE(OPPOAdsMgr, ResetStatics);
  void RetryInitSdk() override {}
  void InterstitialClose(const std::string& str);
  // Reports the reward and the close in one call, so a caller must not expect a separate close
  // callback as with TTAdsMgr.
  void RewardCallBack(const std::string& flag);
  void InitCallBack(const std::string&) { IsInitOk = true; }
};

class MintegralAdMgr : public StubAdNetwork<MintegralAdMgr> {};

// The id assets.
struct AdmobAsset {
  std::string AdMobAppId, BannerCodeID, CubeCodeID, InterteristalCodeID, RewardVideoCodeID;
};
struct TTAdAsset {
  std::string AdAppId, AppName, BannerCodeID, CubeCodeID, InterteristalCodeID, RewardVideoCodeID, FullScreenVideoCodeID,
      SplashCodeID, FeedCodeID, GameName, PackageName;
};
struct EngineAdAsset {
  std::string AdId;
};
struct VungleAdAsset {
  std::string AdId, DefaultID, RewardedID;
};
struct GDTAdAsset {
  std::string AdAppId, SplashCodeID, BannerCodeID, CubeCodeID, NativeExpressID, InterteristalCodeID, RewardVideoCodeID,
      GameName, PackageName;
};
// Has two interstitial ids, as M4399Asset and OppoAsset do; the other id structs have one.
struct VivoAsset {
  std::string UnionAppId, AdAppId, BannerCodeID, InterteristalCodeID, InterteristalCodeID2, RewardVideoCodeID,
      SplashCodeID;
};
struct M4399Asset {
  std::string AdAppId, BannerCodeID, CubeCodeID, InterteristalCodeID, InterteristalCodeID2, RewardVideoCodeID,
      SplashCodeID, FullScreenVideoCodeID;
};
// AppSecret is a credential, so keep this struct out of logs that print a whole asset.
struct OppoAsset {
  std::string AppSecret, AdAppId, BannerCodeID, InterteristalCodeID, InterteristalCodeID2, RewardVideoCodeID,
      SplashCodeID, FullScreenVideoCodeID;
};
struct MTGAdAsset {
  std::string AdAppId, AppKey, BannerCodeID, CubeCodeID, InterteristalCodeID, RewardVideoCodeID, FullScreenVideoCodeID,
      SplashCodeID, GameName, PackageName;
};
// No network class in this header goes with this struct. TestDeviceID is its only list; the other
// fields are single texts.
struct FBAdAsset {
  std::string BannerCodeID, CubeCodeID, InterteristalCodeID, RewardVideoCodeID;
  std::vector<std::string> TestDeviceID;
  std::string GameName, PackageName;
};

// Fields are listed by their C++ names, so renaming one, InterteristalCodeID included, also
// changes the name looked for in the JSON. A field added to a struct needs an entry in its list
// here.
QUORVAN_JSON_FIELDS(BrennADAsset, UserId, AdAppId, AppKey, HaveInterteristalAd, HaveRecommendAd, AdmobID, isCheckUmeng,
                    payTitle, GameName, PackageName);
QUORVAN_JSON_FIELDS(AdmobAsset, AdMobAppId, BannerCodeID, CubeCodeID, InterteristalCodeID, RewardVideoCodeID);
QUORVAN_JSON_FIELDS(TTAdAsset, AdAppId, AppName, BannerCodeID, CubeCodeID, InterteristalCodeID, RewardVideoCodeID,
                    FullScreenVideoCodeID, SplashCodeID, FeedCodeID, GameName, PackageName);
QUORVAN_JSON_FIELDS(EngineAdAsset, AdId);
QUORVAN_JSON_FIELDS(VungleAdAsset, AdId, DefaultID, RewardedID);
QUORVAN_JSON_FIELDS(GDTAdAsset, AdAppId, SplashCodeID, BannerCodeID, CubeCodeID, NativeExpressID, InterteristalCodeID,
                    RewardVideoCodeID, GameName, PackageName);
QUORVAN_JSON_FIELDS(VivoAsset, UnionAppId, AdAppId, BannerCodeID, InterteristalCodeID, InterteristalCodeID2,
                    RewardVideoCodeID, SplashCodeID);
QUORVAN_JSON_FIELDS(M4399Asset, AdAppId, BannerCodeID, CubeCodeID, InterteristalCodeID, InterteristalCodeID2,
                    RewardVideoCodeID, SplashCodeID, FullScreenVideoCodeID);
QUORVAN_JSON_FIELDS(OppoAsset, AppSecret, AdAppId, BannerCodeID, InterteristalCodeID, InterteristalCodeID2,
                    RewardVideoCodeID, SplashCodeID, FullScreenVideoCodeID);
QUORVAN_JSON_FIELDS(MTGAdAsset, AdAppId, AppKey, BannerCodeID, CubeCodeID, InterteristalCodeID, RewardVideoCodeID,
                    FullScreenVideoCodeID, SplashCodeID, GameName, PackageName);
QUORVAN_JSON_FIELDS(FBAdAsset, BannerCodeID, CubeCodeID, InterteristalCodeID, RewardVideoCodeID, TestDeviceID, GameName,
                    PackageName);
