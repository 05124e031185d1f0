#pragma once
// The trusted server clock. So far only its start: the device's UTC time and the player's
// offset, taken before the first scene; fetching from the time sources comes later. Until
// then the start takes the device's time as agreed when the network is reachable.
#include <cstdint>

namespace Q_SDK {

class GetServerTime {
 public:
  // Unix seconds: the device's UTC time taken at start, later the trusted server time.
  static int64_t NTPServerTime();
  static void SetNTPServerTime(int64_t seconds);
  // The player's offset from UTC in seconds.
  static int32_t UTC_Offset();
  static void SetUTC_Offset(int32_t seconds);
  static bool IsGetServerTime();
  // Whether the internet was reachable at the last look (start-up and every 3 s).
  static inline bool HaveNetWork = false;
  // Starts the fetch of the trusted time from the time sources. The sources come with the
  // server clock's own work; until then the device's time stands.
  static void DataStandardTime();

  // Runs before the first scene loads: takes the device's UTC time and the stored
  // "utcOffset" (the device's whole-hour offset, stored, when that is below 1). With the
  // network reachable the device's time stands in for the agreed one.
  static void InitBeforeSceneLoad();
  // The time sources agreed on `seconds`: the clock takes it and the install day is fixed
  // once.
  static void OnServerTime(int64_t seconds);
};

}  // namespace Q_SDK
