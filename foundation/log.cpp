#include "foundation/log.h"

#include <atomic>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "foundation/platform.h"
#include "foundation/tools.h"

namespace {
constexpr const char* kForceOpenLogKey = "ForceOpenLog";
std::atomic<bool> g_forceOpenLog{false};
}  // namespace

std::string Log::Tagged(std::string_view tag, std::string_view message) {
  std::string text;
  text.reserve(tag.size() + message.size() + 10);
  text.append("==[").append(tag).append("]==:  ").append(message);
  return text;
}

void Log::i(std::string_view message) {
  if (Q_SDK::Tools::IsDev() || g_forceOpenLog.load()) engine::LogInfo(message);
}
void Log::i(std::string_view tag, std::string_view message) {
  if (Q_SDK::Tools::IsDev() || g_forceOpenLog.load()) engine::LogInfo(Tagged(tag, message));
}
void Log::w(std::string_view message) { engine::LogWarning(message); }
void Log::w(std::string_view tag, std::string_view message) { engine::LogWarning(Tagged(tag, message)); }
void Log::e(std::string_view message) { engine::LogError(message); }
void Log::e(std::string_view tag, std::string_view message) { engine::LogError(Tagged(tag, message)); }

void Log::report(std::string_view message) {
  if (Q_SDK::Platform::IsDebug()) e(message);
}

bool Log::ForceOpenLog() {
  if (engine::World::Current()) g_forceOpenLog.store(engine::Settings::GetInt(kForceOpenLogKey, 0) > 0);
  return g_forceOpenLog.load();
}

void Log::SetForceOpenLog(bool value) {
  if (engine::World::Current()) engine::Settings::SetInt(kForceOpenLogKey, value ? 1 : 0);
  g_forceOpenLog.store(value);
}
