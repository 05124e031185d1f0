// The holidays service's reply, decided on for a day of the week the first byte picks. Only
// the expected object allows anything, and a day it lists as a holiday is always allowed.
#include <ctime>

#include "compliance/pop_nonage_tip.h"
#include "tests/fuzz/fuzz_target.h"

QUORVAN_FUZZ_TARGET(holidays_reply) {
  if (size == 0) return 0;
  static const bool ready = (fuzz::DataFolder(), true);
  (void)ready;
  std::tm day{};
  day.tm_year = 2026 - 1900;
  day.tm_mon = 11;
  day.tm_mday = 14 + data[0] % 7;  // 2026-12-14 is a Monday
  day.tm_wday = (1 + data[0] % 7) % 7;
  const std::string reply(fuzz::Text(data + 1, size - 1));
  const bool allowed = Pop_NonageTip::AllowedBy(reply, day);
  if (Pop_NonageTip::FaultOf(reply)) fuzz::Check(!allowed, "a refused reply allowed play");
  if (allowed && day.tm_wday >= 1 && day.tm_wday <= 4)
    fuzz::Check(reply.find(std::to_string(20261214 + data[0] % 7)) != std::string::npos,
                "a weekday was allowed without being listed");
  return 0;
}
