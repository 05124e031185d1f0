#pragma once
// Heat haze: scrolls the distortion of its own copy of the image's material while enabled.
#include <memory>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "engine/media/material.h"

class HotAir : public engine::Behaviour {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  float m_XOffset = 0, m_YOffset = 0;
  float m_Time = 1;
  float m_Power = 0;
  std::shared_ptr<engine::Material> m_Material;
};
