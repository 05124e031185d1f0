/*
 * Declares two scene behaviours, each with a coroutine returning engine::Routine, a RoutineHandle
 * member, and overrides of OnEnable and OnDisable. Images are held through engine::Ref, while
 * TrafficLight shares ownership of its sprites through two vectors of shared_ptr, and its interval
 * starts at 0.5.
 */
#pragma once
// Lamps that flicker while enabled: the traffic light's three pictures and the ultraviolet
// lamp's glow.
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "engine/media/sprite.h"

class TrafficLight : public engine::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
  engine::Routine anim();

  engine::Ref<engine::Image> m_GreenLightImg;
  engine::Ref<engine::Image> m_RedLightImg;
  std::vector<std::shared_ptr<engine::Sprite>> m_GreenLight;
  std::vector<std::shared_ptr<engine::Sprite>> m_RedLight;
  engine::Ref<engine::Image> m_BigGreenImg;
  engine::Ref<engine::Image> m_BigRedImg;
  float m_interval = 0.5f;
  engine::RoutineHandle m_AnimCoroutine;

 private:
  void FadeAll(float alpha, float duration);
};

class UltravioletRadiator : public engine::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
  engine::Routine LightAnim1();

  std::vector<engine::Ref<engine::Image>> m_Imgs;

 private:
  engine::RoutineHandle routine_;
};
