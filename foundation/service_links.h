#pragma once
// The toolbox's calls into the service layer above the foundation: the server clock, the
// channel's name and the answer of a native alert. Each is its owner's own function, set once
// by the owner when the program starts (plain function pointers, so nothing can clear them
// before); unset, the clock reads 0 and unknown, the channel is empty and an alert's answer
// reaches nobody.
#include <cstdint>
#include <functional>
#include <string>

struct ServiceLinks {
  // GetServerTime's agreed server time at start, whether two sources agreed, and the UTC
  // offset in seconds.
  static inline int64_t (*NTPServerTime)() = nullptr;
  static inline bool (*IsGetServerTime)() = nullptr;
  static inline int32_t (*UTC_Offset)() = nullptr;
  // QSDK's channel name and its handler of the native alert's button ("1" or "2").
  static inline std::string (*ChannelName)() = nullptr;
  static inline void (*SetAlertCallBack)(std::function<void(const std::string&)> handler) = nullptr;

  static int64_t ServerTime() { return NTPServerTime ? NTPServerTime() : 0; }
  static bool HasServerTime() { return IsGetServerTime && IsGetServerTime(); }
  static int32_t Offset() { return UTC_Offset ? UTC_Offset() : 0; }
};
