#pragma once
// The minors' notice. So far its age rule; the notice and its play-time window come with the
// screens.
#include <optional>
#include <string>

#include "foundation/date_time.h"

class Pop_NonageTip {
 public:
  // The age in whole years on the phone's local date of the holder of `idNumber`: 0 when
  // the number is empty or fails the identity-number check (so it counts as a minor).
  static int CalculateAge(const std::string& idNumber);
  // The phone's local date, which ages are counted against (not the game clock).
  static DateTime Today();
  // Tests: the date the phone shows from now on; nothing gives the device's own again.
  static void SetTodayForTests(std::optional<DateTime> date);
};
