#include "platform/qsdk.h"

#include <filesystem>
#include <optional>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "foundation/json_util.h"
#include "foundation/log.h"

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
