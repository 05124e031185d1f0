#pragma once
// The root of chapter 2.
#include <string>
#include <vector>

#include "scenes/mission_base.h"

class Mission2 : public MissionBase {
 public:
  void PlayEffectSound(const std::string& str);
  // Once every key of m_GDQOP is done, m_CircleEvent completes 0.7 s later; one completion
  // at a time.
  void CheckCircle();

  engine::Ref<OperationBase> m_CircleEvent;
  std::vector<std::string> m_GDQOP;

  bool CirclePending() const { return circlePending_; }

 private:
  bool circlePending_ = false;
};
