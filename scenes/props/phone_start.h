#pragma once
// The phone start of chapter 1 and its code lamps, which flash the school-bag colour code.
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "scenes/operation_base.h"

class PhoneLight : public engine::Behaviour {
 public:
  // Takes the chapter root's current code; a later draw reaches the lamps at the next Init.
  void Init();
  void OnEnable() override;
  void OnDisable() override;
  engine::Routine MainPhoneLightCtr();
  engine::Routine LightAnim(int index);

  std::vector<engine::Ref<engine::Image>> m_LightImgs;
  std::vector<int> m_Key = std::vector<int>(6, 0);

 private:
  engine::RoutineHandle routine_;
};

class PhoneStart : public OperationBase {
 public:
  using OperationBase::Init;
  void Init() override;

  engine::Ref<PhoneLight> m_PhoneLight;
};
