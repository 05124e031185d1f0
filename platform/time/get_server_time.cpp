#include "platform/time/get_server_time.h"

#include <atomic>
#include <ctime>

#include "engine/core/application.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "foundation/tools.h"

namespace Q_SDK {
namespace {
std::atomic<int64_t> g_ntpServerTime{0};
std::atomic<int32_t> g_utcOffset{0};
std::atomic<bool> g_isGetServerTime{false};
std::atomic<bool> g_started{false};

int32_t DeviceWholeHourOffset() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int32_t>(local.tm_gmtoff / 3600 * 3600);
}
}  // namespace

int64_t GetServerTime::NTPServerTime() {
  // A clock read before the start hook ran still reads the device's time.
  if (!g_started.load()) InitBeforeSceneLoad();
  return g_ntpServerTime.load();
}
void GetServerTime::SetNTPServerTime(int64_t seconds) {
  g_started = true;
  g_ntpServerTime = seconds;
}
int32_t GetServerTime::UTC_Offset() {
  if (!g_started.load()) InitBeforeSceneLoad();
  return g_utcOffset.load();
}
void GetServerTime::SetUTC_Offset(int32_t seconds) { g_utcOffset = seconds; }
bool GetServerTime::IsGetServerTime() { return g_isGetServerTime.load(); }

void GetServerTime::InitBeforeSceneLoad() {
  g_started = true;
  g_isGetServerTime = false;
  g_ntpServerTime = static_cast<int64_t>(std::time(nullptr));
  int32_t offset = 0;
  if (engine::World::Current()) {
    offset = engine::Settings::GetInt("utcOffset", 0);
    if (offset < 1) {
      offset = DeviceWholeHourOffset();
      engine::Settings::SetInt("utcOffset", offset);
    }
  }
  g_utcOffset = offset;
  // Stand-in for the time sources, which nothing asks yet: a reachable network agrees on the
  // device's time at once.
  const bool reachable = engine::World::Current() &&
                         engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
  HaveNetWork = reachable;
  if (reachable) OnServerTime(g_ntpServerTime.load());
}

void GetServerTime::DataStandardTime() {}

void GetServerTime::OnServerTime(int64_t seconds) {
  SetNTPServerTime(seconds);
  if (!g_isGetServerTime.exchange(true)) Tools::InstallDay();
}

}  // namespace Q_SDK
