/*
 * Starts the service layer once and receives the answers of the native side. Instance puts the
 * component on a persistent "Q_SDK" object, and Init then brings up the worker pool, timers,
 * analytics, ads and purchases in a fixed order. Native messages arrive by method name and are
 * passed to stored callbacks. A coroutine keeps the network state current, and the channel name
 * read here also selects asset paths. ResetStatics returns the shared state to its beginning for
 * another world.
 */
#include "platform/qsdk.h"

#include <filesystem>
#include <optional>

#include "engine/core/application.h"
#include "engine/core/dispatcher.h"
#include "engine/core/files.h"
#include "engine/ui/event_system.h"
#include "foundation/android_java_class_mgr.h"
#include "foundation/delay_call_action.h"
#include "foundation/event_center.h"
#include "foundation/log.h"
#include "foundation/service_links.h"
#include "foundation/tools.h"
#include "foundation/zip_helper.h"
#include "host/host.h"
#include "platform/ads/ad_manager.h"
#include "platform/analytics/analyze_init.h"
#include "platform/analytics/game_analysis.h"
#include "platform/debug/down_request.h"
#include "platform/debug/quorvan_debug_panel.h"
#include "platform/purchase/iap_manager.h"
#include "platform/purchase/quorvan_iap.h"
#include "platform/time/get_server_time.h"
#include "platform/time/time_mgr.h"

QUORVAN_JSON_FIELDS(Q_SDK::QSDKSetting, channelName, defineSymbols, iosChannelName, iosDefineSymbols);

namespace Q_SDK {
namespace {
// Filled by the first QSDKSetting::Create and emptied by ResetStatics.
std::optional<QSDKSetting> g_channel;
}

// Returns the cached record unless a reload is asked for. The reference leads into the cache, so a
// reload changes what earlier callers see, and ResetStatics ends its life.
QSDKSetting& QSDKSetting::Create(bool reLoad) {
  if (g_channel && !reLoad) return *g_channel;
  const auto file = std::filesystem::path(engine::Application::resourcesPath()) / "QSDK" / "QSDKSetting.json";
  auto text = engine::files::ReadAll(file, engine::files::kMaxSmallFileBytes);
  std::optional<QSDKSetting> parsed;
  if (text) parsed = Quorvan::Core::JsonUtil::FromJson<QSDKSetting>(*text, "QSDK/QSDKSetting");
  if (!parsed) {
    Log::w("配置文件错误!");
    // A file that cannot be read or parsed gives a default record, so the function always has
    // something to return.
    parsed.emplace();
  }
  // The channel becomes part of asset paths, so it must not stay empty.
  if (parsed->channelName.empty()) parsed->channelName = "GooglePlay";
  g_channel = std::move(parsed);
  return *g_channel;
}

// The running phone's profile has priority over the settings file. The file's name is used when
// there is no world, no host service, or an empty channel in the profile.
std::string QSDKSetting::GetChannelName(bool reLoad) {
  std::string name = Create(reLoad).channelName;
  if (engine::World* world = engine::World::Current()) {
    if (const host::Host* phone = world->FindService<host::Host>(); phone && !phone->profile().channel.empty())
      name = phone->profile().channel;
  }
  return name;
}

// Builds a path such as "QSDK/Android/GooglePlay/logo" from platform, channel and asset. If
// platform or channel is unknown it returns nothing, rather than a path with an empty segment.
std::optional<std::string> ChannelAssetPath(std::string_view assetName) {
  const auto platform = Tools::GetPlatformName();
  const std::string channel = QSDK::ChannelName();
  if (!platform || platform->empty() || channel.empty()) return std::nullopt;
  return "QSDK/" + *platform + "/" + channel + "/" + std::string(assetName);
}

}  // namespace Q_SDK

std::function<void(const std::string&)> QSDK::OnAlertCallBack;

std::string QSDK::ChannelName() { return Q_SDK::QSDKSetting::GetChannelName(false); }

// Finds or makes the root object. Without a current world it returns null, so callers have to
// check.
QSDK* QSDK::Instance() {
  if (!s_instance) {
    if (!engine::World::Current()) {
      Log::w(" QSDK is NUll");
      return nullptr;
    }
    IsShowSplashAd = true;
    // The system never places the root in a scene; one found there (a second world's, a
    // test's) is taken as it is rather than given a second component.
    engine::GameObject* go = engine::GameObject::Find("Q_SDK");
    if (!go) {
      go = engine::GameObject::Create("Q_SDK");
      engine::DontDestroyOnLoad(go);
    }
    QSDK* existing = go->GetComponent<QSDK>();
    s_instance = existing ? existing : go->AddComponent<QSDK>();
  }
  return s_instance.Get();
}

void QSDK::Init() {
  // The flag is set on the last line of Init, so later calls do nothing until ResetStatics clears
  // it.
  if (IsSdkInit) return;
  ++initWorkCount_;
  Log::i("==QSDK init1");
  engine::Application::SetTargetFrameRate(60);
  // The world drains the main-thread queue every frame; the worker pool behind it is made
  // here, before anything hands it work.
  engine::WorkerPool::Instance();
  engine::Screen::SetSleepTimeout(-1);  // never sleep
  // Has to exist before the delayed call at the end of this method, which runs on it.
  Q_SDK::DelayCallAction::Create();
  // Gives the network flag a first value now; CheckNetWork refreshes it every three seconds
  // afterwards.
  Q_SDK::GetServerTime::HaveNetWork =
      engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
  GetServerTime();
  AnalyzeInit::Init();
  AdManager::Create();
  IAPManager::Create();
  Q_SDK::TimeMgr::Instance();
  if (!Q_SDK::Platform::IsEditor())
    Log::i("====渠道: " + Q_SDK::Tools::GetChannelStr() +
           " --渠道ID:" + std::to_string(static_cast<int>(Q_SDK::Tools::GetChannelID())));
  const std::string version = Q_SDK::Tools::GetAppVersion();
  Log::w("====版本:" + version + "_" + Q_SDK::Tools::GetAppVersionCode());
  Q_SDK::EventCenter::AddEvent(this, Q_SDK::EventCenterName::PlayVideoName, [](const std::any& arg) {
    // The pointer form of any_cast gives null for a payload of another type instead of throwing,
    // so such an event is logged with an empty name.
    const auto* name = std::any_cast<std::string>(&arg);
    Log::i("QSDK====播放激励 " + (name ? *name : std::string()) + " 广告");
  });
  Q_SDK::EventCenter::AddEvent(this, Q_SDK::EventCenterName::PlayInterstitialName, [](const std::any& arg) {
    const auto* name = std::any_cast<std::string>(&arg);
    Log::i("QSDK====播放插页 " + (name ? *name : std::string()) + " 广告");
  });
  if (auto* runner = Q_SDK::DelayCallAction::Instance())
    runner->DelayStart(0.5f, [] { Q_SDK::Tools::InitSelfCrash(); });
  IsSdkInit = true;
}

void QSDK::GetServerTime() {
  // Asks for the time only while no positive value is held, so repeated calls do not fetch it
  // again.
  if (Q_SDK::GetServerTime::NTPServerTime() <= 0) Q_SDK::GetServerTime::DataStandardTime();
}

void QSDK::ShowWeb(const std::string& url) {
  // No system browser in the editor: the address is logged.
  if (Q_SDK::Platform::IsEditor()) Log::i("ShowWeb: " + url);
  else ShowPrivacyWeb(url);
}

void QSDK::ShowPrivacyWeb(const std::string& url) { QSDK_Factory::ShowWebView(url); }

void QSDK::ShowPrivacy(const Q_SDK::PrivacyData& data, std::function<void()> onPrivacyCall, bool isAllLanguage) {
  // Kept until the PrivacyCall message reports that the player agreed.
  OnPrivacyCall = std::move(onPrivacyCall);
  QSDK_Factory::ShowPrivacy(data, isAllLanguage);
}

void QSDK::ExitGame() {
  if (AdManager* ads = AdManager::Instance()) ads->ExitGame();
}

void QSDK::UnZip(const std::string& path, const std::string& destination,
                 std::function<void(bool, const std::string&)> onUnZipCallBack) {
  // Copied before the parameter is moved on below, so the UnZipCallBack message can reach the same
  // handler.
  OnUnZipCallBack = onUnZipCallBack;
  Q_SDK::ZipHelper::AsyncUnZip(path, destination, std::move(onUnZipCallBack), "");
}

bool QSDK::CheckSupportASTC() { return QSDK_Factory::CheckSupportASTC(); }

void QSDK::AlertCallBack(const std::string& str) {
  if (OnAlertCallBack) OnAlertCallBack(str);
}

// The handler runs before the consent is stored, so while it runs "GamePrivacyOk" still has its
// earlier value.
void QSDK::PrivacyCall(const std::string&) {
  Log::i("=====同意了隐私协议========");
  if (OnPrivacyCall) OnPrivacyCall();
  engine::Settings::SetInt("GamePrivacyOk", 1);
}

void QSDK::IdafCallBack(const std::string& idfa) {
  Log::i("==IOS IDFA:" + idfa);
  // Stored before the event goes out, so a listener that reads the field already finds the new
  // value.
  Q_SDK::Tools::IOSADFA = idfa;
  Q_SDK::EventCenter::SendEvent(Q_SDK::EventCenterName::IDFA, std::any(idfa));
}

void QSDK::UnZipCallBack(const std::string& isSuc) {
  // Only the exact text "1" means success. The message carries no detail, so the second argument
  // is empty.
  if (OnUnZipCallBack) OnUnZipCallBack(isSuc == "1", "");
}

void QSDK::Start() { StartCoroutine("CheckNetWork", CheckNetWork()); }

void QSDK::Update() {
  if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) ExitGame();
}

// Loops for the life of the component, with the first check three seconds after Start. Switching
// StartNetWorkCheck off silences the alert, but the network state is still updated.
engine::Routine QSDK::CheckNetWork() {
  for (;;) {
    co_await engine::WaitSeconds(3.0f);
    QSDK_Factory::CheckAndShowNetworkError(StartNetWorkCheck);
  }
}

void QSDK::ResetStatics() {
  // Comes before the reference is dropped. The persistent component may be found again by
  // Instance, and with the flag still set its Init would do nothing.
  if (QSDK* q = s_instance.Get()) q->IsSdkInit = false;
  s_instance = nullptr;
  initWorkCount_ = 0;
  OnAlertCallBack = nullptr;
  OnPrivacyCall = nullptr;
  OnUnZipCallBack = nullptr;
  QSDK_Factory::alertIsShow = false;
  Q_SDK::g_channel.reset();
}

// ---- QSDK_Factory ----------------------------------------------------------------------------

void QSDK_Factory::ShowWebView(const std::string& url) { AndroidJavaClassMgr::Instance().ShowPrivacyWeb(url); }

void QSDK_Factory::ShowPrivacy(const Q_SDK::PrivacyData&, bool) {}

bool QSDK_Factory::CheckSupportASTC() { return true; }

// The numbers select the alert texts in CheckAndShowNetworkError: 1 is Chinese, 6 is Japanese, and
// 2 has no case there and keeps the English default.
int QSDK_Factory::GetNowLanguage() {
  switch (engine::Application::systemLanguage()) {
    case engine::SystemLanguage::Chinese:
    case engine::SystemLanguage::ChineseSimplified:
    case engine::SystemLanguage::ChineseTraditional: return 1;
    case engine::SystemLanguage::Japanese: return 6;
    default: return 2;
  }
}

// Records whether the network is reachable on every call, and shows the alert only when checking
// is on, the network is down and no alert has been marked as shown.
void QSDK_Factory::CheckAndShowNetworkError(bool startNetWorkCheck) {
  const bool reachable = engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
  Q_SDK::GetServerTime::HaveNetWork = reachable;
  if (!startNetWorkCheck || reachable || alertIsShow) return;
  // Set before the alert opens, so the next round three seconds later does not put a second one on
  // top.
  alertIsShow = true;
  std::string title = "Network error";
  std::string message =
      "Please enable network and try again, indie game development is not easy, please understand and support us!";
  std::string button = "Exit";
  switch (GetNowLanguage()) {
    case 1:
      title = "网络错误";
      message = "请打开网络后重启游戏，独立游戏不易，广告是我们唯一的收入来源，还请支持与理解，谢谢！";
      button = "退出游戏";
      break;
    case 6:
      title = "ネットワークエラー";
      message = "ネットを開けってゲームを再開してください、ゲームの開発をサポートしてありがとうございます。";
      button = "クローズ";
      break;
    default: break;
  }
  // The alert offers a single button, which leaves the game; the second button's text and handler
  // are empty.
  Q_SDK::Tools::ShowNativeAlert(
      title, message, button, "", [] { Q_SDK::Tools::ExitGame(); }, nullptr);
}

// The Android layer answers through messages to the object "Q_SDK".
namespace {
// The handler is a template parameter, so the lambda needs no capture. The targets are static
// functions, which is why the component argument goes unused.
template <void (*F)(const std::string&)>
engine::MethodInfo Message(const char* name) {
  return engine::MethodInfo{name, engine::ArgKind::String, [](engine::Component&, const engine::MethodArg& a) {
                              F(engine::detail::ArgTraits<std::string>::Get(a));
                            }};
}
}  // namespace

// These names are the ones the native side sends to, so renaming a method means keeping its text
// here or changing both sides.
QUORVAN_COMPONENT(QSDK, engine::Behaviour, (Message<&QSDK::AlertCallBack>("AlertCallBack")),
                  (Message<&QSDK::PrivacyCall>("PrivacyCall")), (Message<&QSDK::IdafCallBack>("IdafCallBack")),
                  (Message<&QSDK::UnZipCallBack>("UnZipCallBack")));

namespace {
// The toolbox below reads the channel and hands the native alert's answer here.
[[maybe_unused]] const bool kServiceLinks = [] {
  ServiceLinks::ChannelName = &QSDK::ChannelName;
  ServiceLinks::SetAlertCallBack = [](std::function<void(const std::string&)> handler) {
    QSDK::OnAlertCallBack = std::move(handler);
  };
  return true;
}();
}  // namespace
