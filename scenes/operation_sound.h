#pragma once
// A scene operation that sounds when a tap completes it.
#include <string>

#include "scenes/operation_base.h"

class OperationSound : public OperationBase {
 public:
  // Plays m_SoundName (when set) on a tap that passes the item test.
  void OnPointerClick(engine::PointerEventData& eventData) override;
  // The sound is a one-shot; nothing is left to stop.
  void StopSound() {}

  std::string m_SoundName;
};
