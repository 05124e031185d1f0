// The cached holidays reply in the settings store ("HolidayAndNotRestDay"): a stored text
// that reads gives its day and the reply it keeps, which is then decided on.
#include <ctime>

#include "compliance/pop_nonage_tip.h"
#include "tests/fuzz/fuzz_target.h"

QUORVAN_FUZZ_TARGET(holidays_cache) {
  static const bool ready = (fuzz::DataFolder(), true);
  (void)ready;
  const auto cached = Pop_NonageTip::ReadCache(fuzz::Text(data, size));
  if (!cached) return 0;
  const std::tm day = Pop_NonageTip::LocalTime(cached->getTime);
  const bool allowed = Pop_NonageTip::AllowedBy(cached->msg, day);
  if (Pop_NonageTip::FaultOf(cached->msg)) fuzz::Check(!allowed, "a refused reply allowed play");
  return 0;
}
