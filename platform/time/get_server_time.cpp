#include "platform/time/get_server_time.h"

#include <cmath>
#include <ctime>

#include "engine/core/application.h"
#include "engine/core/dispatcher.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "foundation/date_time.h"
#include "foundation/delay_call_action.h"
#include "foundation/log.h"
#include "foundation/service_links.h"
#include "foundation/tools.h"
#include "platform/analytics/analytics_ga.h"
#include "platform/qsdk.h"
#include "platform/time/http_time_client.h"
#include "platform/time/ntp_time_client.h"

namespace Q_SDK {
namespace {

int64_t g_ntpServerTime = 0;
bool g_baseSet = false;  // the start ran or someone set the base
int32_t g_utcOffset = 0;
bool g_isGetServerTime = false;
// Whole seconds since start when each answer arrived: the clock adds the seconds since start
// to its base, so an agreed answer is taken back to the start.
int32_t g_http1Elapsed = 0;
int32_t g_http2Elapsed = 0;
// Results of requests made before a reset belong to an earlier run (tests) and are dropped.
int g_generation = 0;

constexpr int64_t kAgreeSeconds = 100;  // below this they agree

int32_t ElapsedWholeSeconds() { return static_cast<int32_t>(engine::Time::realtimeSinceStartupAsDouble()); }

// The whole hours of the device time zone's current offset, toward zero.
int32_t DeviceWholeHours() {
  const std::time_t now = static_cast<std::time_t>(GetServerTime::LocalTime());
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int32_t>(local.tm_gmtoff / 3600);
}

bool Agreeing(int64_t a, int64_t b) { return std::llabs(a - b) < kAgreeSeconds; }

void MismatchEvent(const char* condition) {
  AnalyticsGA::OnEvent("服务器时间异常", AnalyticsParams{{"触发条件", condition}});
}

// Runs `action` 1 s later on the shared delayed-call runner, unless the clock was reset.
void OneSecondLater(std::function<void()> action) {
  DelayCallAction::Create();
  DelayCallAction* runner = DelayCallAction::Instance();
  if (!runner) return;
  runner->StartCoroutine(runner->DelayFloat(1.0f, [generation = g_generation, action = std::move(action)] {
    if (generation == g_generation) action();
  }));
}

// Sources that do not answer are asked again every second for as long as they fail, so those
// waits are kept in a few fixed places watched by one routine on the shared runner, and a
// retry makes nothing new.
using Retry = void (*)();
struct PendingRetry {
  Retry what;
  double due;  // scaled game time
};
constexpr size_t kRetrySlots = 8;
PendingRetry g_retries[kRetrySlots];
size_t g_retryCount = 0;  // in the order they are due (each waits the same second)
engine::RoutineHandle g_retryWatch;

engine::Routine WatchRetries() {
  for (;;) {
    co_await engine::NextFrame();
    const double now = engine::Time::timeAsDouble();
    while (g_retryCount > 0 && g_retries[0].due <= now + 1e-6) {
      const Retry what = g_retries[0].what;
      std::copy(g_retries + 1, g_retries + g_retryCount, g_retries);
      --g_retryCount;
      what();
    }
  }
}

// `what` again 1 s later.
void RetryLater(Retry what) {
  DelayCallAction::Create();
  DelayCallAction* runner = DelayCallAction::Instance();
  if (!runner) return;
  if (!g_retryWatch.IsRunning()) {
    g_retryCount = 0;
    g_retryWatch = runner->StartCoroutine(WatchRetries());
  }
  if (g_retryCount == kRetrySlots) return OneSecondLater(what);  // never in practice
  g_retries[g_retryCount++] = {what, engine::Time::timeAsDouble() + 1.0};
}

}  // namespace

int64_t GetServerTime::NTPServerTime() {
  // A clock read before the start still reads the device's time.
  return g_baseSet ? g_ntpServerTime : LocalTime();
}
void GetServerTime::SetNTPServerTime(int64_t seconds) {
  g_baseSet = true;
  g_ntpServerTime = seconds;
}
int32_t GetServerTime::UTC_Offset() { return g_utcOffset; }
void GetServerTime::SetUTC_Offset(int32_t seconds) { g_utcOffset = seconds; }
bool GetServerTime::IsGetServerTime() { return g_isGetServerTime; }

int64_t GetServerTime::LocalTime() { return std::llround(engine::Application::deviceUtcSeconds()); }

void GetServerTime::DataStandardTime() {
  if (isInit) return;
  engine::WorkerPool::Instance();  // the dispatcher's workers, before anything hands them work
  isInit = true;
  g_isGetServerTime = false;
  SetNTPServerTime(LocalTime());

  const int32_t hours = DeviceWholeHours();
  g_utcOffset = engine::Settings::GetInt("utcOffset", 0);
  if (g_utcOffset < 1) {
    g_utcOffset = hours * 3600;
    engine::Settings::SetInt("utcOffset", g_utcOffset);
  }
  const DateTime local = Tools::GetDateTime(g_ntpServerTime, true);
  Log::i("==本地时间:== " + std::to_string(g_ntpServerTime) + "   [" + local.ToString("yyyy-MM-dd HH:mm:ss") +
         "] 时区:" + std::to_string(g_utcOffset) + " (" + std::to_string(g_utcOffset / 3600) + "小时)");
  StartFetch();
}

void GetServerTime::StartFetch() {
  if (QSDK* root = QSDK::Instance()) root->StartCoroutine(FetchRoutine());
}

engine::Routine GetServerTime::FetchRoutine() {
  while (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable)
    co_await engine::NextFrame();
  HaveNetWork = true;
  GetHttpTime();
  GetHttpTime();
  GetNtpTime();
}

void GetServerTime::GetHttpTime() {
  HttpTimeClient::GetHttpTimeAsync([generation = g_generation](const ReqTimeResult& r) {
    if (generation == g_generation) OnHttpResult(r);
  });
}

void GetServerTime::GetNtpTime() {
  NTPTimeClient::GetTimeAsync(
      [generation = g_generation](const ReqTimeResult& r) {
        if (generation == g_generation) OnNtpResult(r);
      },
      false);
}

void GetServerTime::OnHttpResult(const ReqTimeResult& result) {
  if (!result.IsSuccess()) {
    Log::i(result.msg);
    RetryLater(&GetHttpTime);
    return;
  }
  Log::i("===" + HttpTimeClient::HostOf(result.url) + " : " + std::to_string(result.reqTime));
  if (HttpTime1 == 0) {
    HttpTime1 = result.reqTime;
    g_http1Elapsed = ElapsedWholeSeconds();
  } else if (HttpTime2 == 0) {
    HttpTime2 = result.reqTime;
    g_http2Elapsed = ElapsedWholeSeconds();
  }
  CheckTime();
}

void GetServerTime::OnNtpResult(const ReqTimeResult& result) {
  if (!result.IsSuccess()) {
    Log::i(result.msg);
    RetryLater(&GetNtpTime);
    return;
  }
  ntpTime = result.reqTime;
  CheckTime();
}

void GetServerTime::Agree(int64_t answer, int32_t elapsedAtArrival) {
  SetNTPServerTime(answer - elapsedAtArrival);
  SetGetTime();
}

void GetServerTime::CheckTime() {
  if (g_isGetServerTime) return;
  bool failed = false;
  // One step: both answers present and the time still untrusted; `a` is trusted when they
  // agree, else the mismatch is reported under `condition` with `code`.
  auto compare = [&failed](int64_t a, int32_t aElapsed, int64_t b, const char* condition, int32_t& codeField,
                           int32_t code) {
    if (a <= 0 || b <= 0 || g_isGetServerTime) return;
    if (Agreeing(a, b)) return Agree(a, aElapsed);
    MismatchEvent(condition);
    codeField = code;
    failed = true;
  };
  compare(HttpTime1, g_http1Elapsed, HttpTime2, "HTTP时间对比异常", ServerTimeErrorCode1, 1);
  compare(HttpTime1, g_http1Elapsed, ntpTime, "HTTP_NTP时间对比异常", ServerTimeErrorCode2, 2);
  compare(HttpTime2, g_http2Elapsed, ntpTime, "HTTP_NTP时间对比异常", ServerTimeErrorCode3, 3);
  if (!g_isGetServerTime && failed) {
    HttpTime1 = HttpTime2 = ntpTime = 0;
    RetryLater(&StartFetch);
  }
}

void GetServerTime::SetGetTime() {
  g_isGetServerTime = true;
  Tools::InstallDay();
}

std::string GetServerTime::ErrorCode() {
  return std::to_string(ServerTimeErrorCode1) + "_" + std::to_string(ServerTimeErrorCode2) + "_" +
         std::to_string(ServerTimeErrorCode3);
}

bool GetServerTime::HaveNetWork1() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

void GetServerTime::ResetStatics() {
  ++g_generation;
  g_retryCount = 0;
  g_retryWatch = {};
  g_ntpServerTime = 0;
  g_utcOffset = 0;
  g_isGetServerTime = false;
  g_http1Elapsed = g_http2Elapsed = 0;
  g_baseSet = false;
  HaveNetWork = false;
  ServerTimeErrorCode1 = ServerTimeErrorCode2 = ServerTimeErrorCode3 = -1;
  isInit = false;
  HttpTime1 = HttpTime2 = ntpTime = 0;
}

}  // namespace Q_SDK

namespace {
// The toolbox below reads the game clock from here.
[[maybe_unused]] const bool kServiceLinks = [] {
  ServiceLinks::NTPServerTime = &Q_SDK::GetServerTime::NTPServerTime;
  ServiceLinks::IsGetServerTime = &Q_SDK::GetServerTime::IsGetServerTime;
  ServiceLinks::UTC_Offset = &Q_SDK::GetServerTime::UTC_Offset;
  return true;
}();
}  // namespace
