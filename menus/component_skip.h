#pragma once
// The skip button on a lock's pop-up: pays the skip's price through the common dialog's gold
// rule, then solves the lock and hides itself.
#include <string>

#include "engine/engine.h"
#include "engine/ui/ui.h"

class LockBase;

class ComponentSkip : public engine::Behaviour {
 public:
  // The labels (the skip's with its price); then, while the precondition is not done, a routine
  // watches for it; a lock solved earlier switches this component off.
  void OnEnable() override;
  // "Skip" with the price of the skip catalogue, or with "free" when it costs nothing.
  std::string Caption() const;

  void Btn_Skip();
  void Btn_GameRule();

  engine::Ref<engine::Text> m_Text;
  engine::Ref<engine::Text> m_Text2;
  engine::Ref<engine::Text> m_Text3;
  engine::Ref<LockBase> m_Lock;
  std::string m_NeedPreOperation;
  int m_Num = 1;
  std::string SkipID;
  std::string RuleID;

 private:
  engine::Routine WaitPreOperation();
};
