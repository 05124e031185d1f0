#pragma once
// The trusted server clock. At start the device's UTC time is the provisional base; two
// HTTPS time endpoints and one SNTP server are then asked, and the first two answers that
// agree within 99 s become the trusted base. Main thread only.
#include <cstdint>
#include <string>

#include "engine/core/routine.h"
#include "foundation/static_state.h"

namespace Q_SDK {

// The result of one time request: code 0 with the time, or 1 with the error text.
struct ReqTimeResult {
  int32_t code = 1;
  std::string msg;
  int64_t reqTime = 0;  // Unix seconds
  std::string url;      // the endpoint or server asked

  static ReqTimeResult Success(int64_t time, std::string url) { return {0, {}, time, std::move(url)}; }
  static ReqTimeResult Failure(std::string error, std::string url) { return {1, std::move(error), 0, std::move(url)}; }
  bool IsSuccess() const { return code == 0; }
};

class GetServerTime {
 public:
  // Unix seconds: the device's UTC time taken at start, later the trusted base. The game
  // clock adds the whole seconds since start to it.
  static int64_t NTPServerTime();
  static void SetNTPServerTime(int64_t seconds);
  // The player's offset from UTC in seconds, kept under "utcOffset".
  static int32_t UTC_Offset();
  static void SetUTC_Offset(int32_t seconds);
  static bool IsGetServerTime();

  // Whether the internet was reachable at the last look (the fetch, and the service-layer
  // root at start-up and every 3 s).
  static inline bool HaveNetWork = false;
  static inline int32_t CST_Offset = 28800;
  // Codes of the three failed comparisons; -1 until one fails, never cleared.
  static inline int32_t ServerTimeErrorCode1 = -1;
  static inline int32_t ServerTimeErrorCode2 = -1;
  static inline int32_t ServerTimeErrorCode3 = -1;
  static inline bool isInit = false;
  // The first and second HTTPS answer and the SNTP answer (Unix seconds; 0 = none yet).
  static inline int64_t HttpTime1 = 0;
  static inline int64_t HttpTime2 = 0;
  static inline int64_t ntpTime = 0;

  // The start, once per process (run before the first scene loads, and by the service-layer
  // root while the base is still 0): the device's time as base, the UTC offset, then the
  // fetch on the service-layer root.
  static void DataStandardTime();
  // The device's current UTC time, rounded to the second.
  static int64_t LocalTime();
  // One HTTPS request (the next endpoint) and one SNTP pass, each with its result step.
  static void GetHttpTime();
  static void GetNtpTime();
  // Compares the answers present; trusts the first pair that agrees, or clears them all and
  // fetches again 1 s later when a comparison failed.
  static void CheckTime();
  static void SetGetTime();
  // ServerTimeErrorCode1 + "_" + ServerTimeErrorCode2 + "_" + ServerTimeErrorCode3.
  static std::string ErrorCode();
  // Whether the internet is reachable now.
  static bool HaveNetWork1();

  // The result steps: a failure asks again 1 s later; a success is kept (the first two
  // HTTPS answers, the SNTP answer) and compared.
  static void OnHttpResult(const ReqTimeResult& result);
  static void OnNtpResult(const ReqTimeResult& result);

  // The clock as a new process finds it.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(GetServerTime, ResetStatics);

 private:
  static engine::Routine FetchRoutine();
  static void StartFetch();
  // Trusts `answer`, received `elapsedAtArrival` whole seconds after start.
  static void Agree(int64_t answer, int32_t elapsedAtArrival);
};

}  // namespace Q_SDK
