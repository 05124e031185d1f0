/*
 * Answers questions about the running platform, channel and build by asking the engine or Tools,
 * and keeps the developer flag after its first reading.
 */
#include "foundation/platform.h"

#include <mutex>
#include <optional>

#include "engine/core/application.h"
#include "foundation/log.h"
#include "foundation/tools.h"

namespace Q_SDK {
namespace {
std::mutex g_debugMutex;
std::optional<bool> g_isDebug;
}  // namespace

bool Platform::IsRuntimeAndroid() { return engine::Application::platform() == engine::RuntimePlatform::Android; }
bool Platform::IsGooglePlay() { return Tools::GetChannelID() == ChannelID::C_GooglePlay; }
bool Platform::IsEditor() { return engine::Application::isEditor(); }

bool Platform::IsDebug() {
  {
    std::lock_guard lock(g_debugMutex);
    if (g_isDebug) return *g_isDebug;
  }
  // Asked with the mutex free, so no lock is held while outside code runs. Two threads can both
  // get this far; the first to store wins and both return its value.
  const bool value = Tools::IsDev();
  std::lock_guard lock(g_debugMutex);
  if (!g_isDebug) g_isDebug = value;
  return *g_isDebug;
}

void Platform::SetPlatformEnum(PlatformEnum value) {
  platformEnum_ = value;
  Log::i("==设置PlatformEnum:" + engine::EnumToString(value));
}

void Platform::ResetStatics() {
  {
    std::lock_guard lock(g_debugMutex);
    g_isDebug.reset();
  }
  IsBrenn_overseas = false;
  IsVmr = false;
  platformEnum_ = PlatformEnum::VMR;
}

}  // namespace Q_SDK
