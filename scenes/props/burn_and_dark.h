#pragma once
// Material effects started by template events: the burning rope and chapter 1's darkening.
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "engine/media/material.h"

class DisRedRope : public engine::Behaviour {
 public:
  void Awake() override;
  // Starts another burn from the start height.
  void Fire();
  engine::Routine FireAnim();

  std::shared_ptr<engine::Material> m_Material;
  float m_StartValue = 0, m_EndValue = 1;
  float m_Time = 1;
};

// Starts disabled in its template; ShowDark enables it.
class M1AnimCtr : public engine::Behaviour {
 public:
  void ShowDark(float t);
  void Update() override;

  float m_LightPara = 1;
  std::vector<engine::Ref<engine::Image>> m_Image;
  std::shared_ptr<engine::Material> m_Material;
  float FadeTime = 0;
  float CurrentTime = 0;
};
