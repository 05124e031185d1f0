#pragma once
// The phone start of chapter 1 and its code lamps, which flash the school-bag colour code.
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "puzzles/locks/lock_kit.h"
#include "scenes/operation_base.h"

class PhoneLight : public engine::Behaviour {
 public:
  // Takes the chapter root's code array itself, so every later draw into it shows at once.
  void Init();
  void OnEnable() override;
  void OnDisable() override;
  engine::Routine MainPhoneLightCtr();
  engine::Routine LightAnim(int index);

  std::vector<engine::Ref<engine::Image>> m_LightImgs;
  SharedCode m_Key = std::make_shared<std::vector<int>>(6, 0);
  // Optional: one mark per place of the code. As a place flashes, its mark takes the lamp's
  // picture and keeps it, so after one round the whole order stands there to be read.
  std::vector<engine::Ref<engine::Image>> m_StepMarks;

 private:
  void MarkStep(size_t place, int lamp);
  engine::RoutineHandle routine_;
};

class PhoneStart : public OperationBase {
 public:
  using OperationBase::Init;
  void Init() override;

  engine::Ref<PhoneLight> m_PhoneLight;
};
