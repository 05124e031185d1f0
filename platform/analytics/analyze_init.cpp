/*
 * Starts analytics and crash reporting from the channel's settings, and checks the settings of
 * trackers that do no work in this edition. AnalyzeInit runs the trackers in turn and then starts
 * crash reports. They read their settings through two caches, which load on first use and are
 * emptied by ResetStatics. Separately, a hook registered during static initialisation makes the
 * analytics SDK the source of the device id before the first scene loads.
 */
#include "platform/analytics/analyze_init.h"

#include "foundation/json_util.h"
#include "foundation/log.h"
#include "foundation/tools.h"
#include "platform/analytics/analytics_ga.h"
#include "platform/qsdk.h"

QUORVAN_JSON_FIELDS(AnalyzeAsset, BuglyAppID, TalkingDataAppId, TalkingDataChannel, UmengAppKey, UmengChannel,
                    GDTActionAppID, GDTActionSecretKey, GDTActionChannel, BDActionAppID, BDActionAppName);
QUORVAN_JSON_FIELDS(BeaconAsset, AppKey, ChannelID, Version);

namespace {

// A per-channel asset found once and kept for the run; looked for again while missing.
template <class T>
class ChannelAssetCache {
 public:
  explicit ChannelAssetCache(const char* name) : name_(name) {}
  // The pointer leads into the cache itself, so it holds only until Reset and should be fetched
  // again rather than stored.
  T* Get() {
    if (!value_) value_ = Q_SDK::LoadChannelAsset<T>(name_);
    return value_ ? &*value_ : nullptr;
  }
  void Reset() { value_.reset(); }

 private:
  // Only the pointer is kept, so the name must outlive the cache; the string literals used below
  // do.
  const char* name_;
  std::optional<T> value_;
};

ChannelAssetCache<AnalyzeAsset> g_analyze("AnalyzeAsset");
ChannelAssetCache<BeaconAsset> g_beacon("BeaconAsset");

// The player id asked by the consent flow's cloud fetch, which runs before the service layer
// starts, must already come from the analytics SDK.
const bool g_deviceIdHook = [] {
  // Runs while the program's static objects are set up, and only registers the hook. The device id
  // itself is not asked for until someone needs it.
  engine::RegisterBeforeSceneLoad([] { Q_SDK::Tools::SetDeviceIdSource([] { return AnalyticsSdk::GetDeviceId(); }); });
  return true;
}();

// The result is false each time, so a check can show its alert and fail in one return statement.
bool Alert(const std::string& message) {
  Q_SDK::Tools::ShowNativeAlert("警告", message, "确定", "", nullptr, nullptr);
  return false;
}

std::string ChannelTag() { return "渠道 [" + QSDK::ChannelName() + "] "; }

}  // namespace

const AnalyzeAsset* AnalyzeAsset::GetConfig() { return g_analyze.Get(); }

bool AnalyzeAsset::CheckUmeng() {
  const AnalyzeAsset* a = GetConfig();
  // A channel without the asset passes, just like one whose key is empty.
  if (a && !a->UmengAppKey.empty()) return Alert("你配置了友盟统计ID,但是你没有使用宏定义");
  return true;
}

bool AnalyzeAsset::CheckGDTAction() {
  const AnalyzeAsset* a = GetConfig();
  // Either field alone is enough to raise the alert. The GDTActionChannel field is not looked at.
  if (a && (!a->GDTActionAppID.empty() || !a->GDTActionSecretKey.empty()))
    return Alert("你配置 [广点通] 归因ID,但是你没有使用[宏定义]");
  return true;
}

bool AnalyzeAsset::CheckBDAction() {
  const AnalyzeAsset* a = GetConfig();
  // As above, one filled field of the two is enough.
  if (a && (!a->BDActionAppID.empty() || !a->BDActionAppName.empty()))
    return Alert("你配置 [数说] 归因[ID],但是你没有使用[宏定义]");
  return true;
}

void AnalyzeAsset::ResetStatics() { g_analyze.Reset(); }

// Not const, unlike the analytics settings, because BeaconAction::Init writes the version into the
// cached copy.
BeaconAsset* BeaconAsset::GetConfig() { return g_beacon.Get(); }

bool BeaconAsset::CheckBeacon() {
  const BeaconAsset* a = GetConfig();
  if (a && !a->AppKey.empty()) return Alert("你配置了[腾讯灯塔]ID,但是你没有使用宏定义");
  return true;
}

void BeaconAsset::ResetStatics() { g_beacon.Reset(); }

void AnalyzeInit::Init() {
  // Each tracker gives up on its own when it is not configured, so a channel without a TalkingData
  // id still gets its crash reports started.
  TalkingDataInit::Init();
  UmengInit::Init();
  BeaconAction::Init();
  if (const AnalyzeAsset* asset = AnalyzeAsset::GetConfig()) CrashReportSdk::Start(asset->BuglyAppID);
}

// Later sources win. "C_Other" with the channel name "demo" gives "demo", and a TalkingDataChannel
// of "shop" in the asset replaces either with "shop". The asset may be null.
std::string TalkingDataInit::ChannelId(const AnalyzeAsset* asset) {
  std::string channel = Q_SDK::Tools::GetChannelStr();
  if (channel == "C_Other" || channel == "C_None") channel = QSDK::ChannelName();
  if (asset && !asset->TalkingDataChannel.empty()) channel = asset->TalkingDataChannel;
  return channel;
}

void TalkingDataInit::Init() {
  const AnalyzeAsset* asset = AnalyzeAsset::GetConfig();
  // A missing asset is treated as an empty id, so both cases end in the same warning.
  const std::string appId = asset ? asset->TalkingDataAppId : std::string();
  if (appId.empty()) {
    Log::w(ChannelTag() + "===AnalyzeAsset 中未发现 TalkingData 未配置跳过加载");
    return;
  }
  const std::string channel = ChannelId(asset);
  AnalyticsSdk::Start(appId, channel, "");
  Log::i("=== TalkingData Init appID:" + appId + "     Channel:" + channel);
}

void UmengInit::Init() {
  if (!AnalyzeAsset::CheckUmeng()) return;
  const AnalyzeAsset* asset = AnalyzeAsset::GetConfig();
  if (!asset) return;
  // A set key cannot get past the check: this edition has no such tracker.
  if (asset->UmengAppKey.empty()) Log::w(ChannelTag() + "===AnalyzeAsset 中未发现 [友盟] 未配置跳过加载");
}

void BeaconAction::Init() {
  if (!BeaconAsset::CheckBeacon()) return;
  BeaconAsset* asset = BeaconAsset::GetConfig();
  if (!asset) return;
  // Reached only with an empty key, since a set one fails the check above. The version lives in
  // the cached copy and is lost when the cache is reset.
  asset->Version = Q_SDK::Tools::GetAppVersion();
  if (asset->AppKey.empty()) Log::w(ChannelTag() + "===未发现 [腾讯灯塔统计] 未配置跳过加载");
}

void BeaconAction::Event(const std::string&, const std::string&) {
  if (!started_) return;
}

// The result is dropped: the alert is the only effect, and start-up goes on either way.
void GDTActionTrackAdapter::Init() { AnalyzeAsset::CheckGDTAction(); }
void BDTrackAdapter::Init() { AnalyzeAsset::CheckBDAction(); }

QUORVAN_COMPONENT(UmengAndroidLifeCycleCallBack, engine::Behaviour);
