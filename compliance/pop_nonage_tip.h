#pragma once
// The minors' notice. So far its age rule and the gate's entry, which lets play go on; the
// notice and its play-time window come later.
#include <functional>
#include <optional>
#include <string>

#include "engine/engine.h"

#include "foundation/date_time.h"

class Pop_NonageTip {
 public:
  // The minors' gate of the flow: for now it always lets play go on and runs `closeAction`.
  static void IfNeedOpen(engine::Transform* content, std::function<void()> closeAction);
  // The age in whole years on the phone's local date of the holder of `idNumber`: 0 when
  // the number is empty or fails the identity-number check (so it counts as a minor).
  static int CalculateAge(const std::string& idNumber);
  // The phone's local date, which ages are counted against (not the game clock).
  static DateTime Today();
  // Tests: the date the phone shows from now on; nothing gives the device's own again.
  static void SetTodayForTests(std::optional<DateTime> date);
};
