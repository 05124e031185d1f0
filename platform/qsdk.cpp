#include "platform/qsdk.h"

#include <filesystem>
#include <optional>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "foundation/json_util.h"
#include "foundation/delay_call_action.h"
#include "foundation/event_center.h"
#include "foundation/log.h"
#include "foundation/tools.h"
#include "platform/ads/ad_manager.h"

QUORVAN_JSON_FIELDS(Q_SDK::QSDKSetting, channelName, defineSymbols, iosChannelName, iosDefineSymbols);

namespace Q_SDK {
namespace {
std::optional<QSDKSetting> g_channel;
}

QSDKSetting& QSDKSetting::Create(bool reLoad) {
  if (g_channel && !reLoad) return *g_channel;
  const auto file = std::filesystem::path(engine::Application::resourcesPath()) / "QSDK" / "QSDKSetting.json";
  auto text = engine::files::ReadAll(file);
  std::optional<QSDKSetting> parsed;
  if (text) parsed = Quorvan::Core::JsonUtil::FromJson<QSDKSetting>(*text, "QSDK/QSDKSetting");
  if (!parsed) {
    Log::w("配置文件错误!");
    parsed.emplace();
  }
  g_channel = std::move(parsed);
  return *g_channel;
}

std::string QSDKSetting::GetChannelName(bool reLoad) { return Create(reLoad).channelName; }

}  // namespace Q_SDK

std::function<void(const std::string&)> QSDK::OnAlertCallBack;

std::string QSDK::ChannelName() { return Q_SDK::QSDKSetting::GetChannelName(false); }

void QSDK::AlertCallBack(const std::string& str) {
  if (OnAlertCallBack) OnAlertCallBack(str);
}

QSDK* QSDK::Instance() {
  if (!s_instance) {
    if (!engine::World::Current()) {
      Log::w(" QSDK is NUll");
      return nullptr;
    }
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
  if (isInit_) return;
  isInit_ = true;
  ++initWorkCount_;
  engine::Application::SetTargetFrameRate(60);
  engine::Screen::SetSleepTimeout(-1);  // never sleep
  Q_SDK::DelayCallAction::Create();
  const bool reachable = engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
  Log::i("QSDK", std::string("network reachable: ") + (reachable ? "True" : "False"));
  AdManager::Create();
  Log::i("QSDK", "channel: " + ChannelName() + "  version: " + Q_SDK::Tools::GetAppVersion());
  Q_SDK::EventCenter::AddEvent(this, Q_SDK::EventCenterName::PlayVideoName, [](const std::any& arg) {
    if (auto name = std::any_cast<std::string>(&arg)) Log::i("QSDK", "rewarded video from " + *name);
  });
  Q_SDK::EventCenter::AddEvent(this, Q_SDK::EventCenterName::PlayInterstitialName, [](const std::any& arg) {
    if (auto name = std::any_cast<std::string>(&arg)) Log::i("QSDK", "interstitial from " + *name);
  });
  if (auto* runner = Q_SDK::DelayCallAction::Instance()) runner->DelayStart(0.5f, [] { Q_SDK::Tools::InitSelfCrash(); });
}

void QSDK::ResetForTests() {
  if (QSDK* q = s_instance.Get()) q->isInit_ = false;
  s_instance = nullptr;
  initWorkCount_ = 0;
}

// The Android layer answers through messages to the object "Q_SDK".
QUORVAN_COMPONENT(QSDK, engine::Behaviour,
                  (engine::MethodInfo{"AlertCallBack", engine::ArgKind::String,
                                      [](engine::Component&, const engine::MethodArg& a) {
                                        QSDK::AlertCallBack(engine::detail::ArgTraits<std::string>::Get(a));
                                      }}));
