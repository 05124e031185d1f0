/*
 * Runs two endless light effects, each a coroutine started on enable and stopped on disable. Both
 * start a fade and then wait at least as long as it lasts, so one fade is over before the next
 * begins.
 */
#include "scenes/props/flicker_lights.h"

#include "engine/tween/shortcuts.h"

void TrafficLight::OnEnable() { m_AnimCoroutine = StartCoroutine(anim()); }

// The loop has no end of its own; without this stop, enabling again could leave two loops fading
// the same images.
void TrafficLight::OnDisable() { StopCoroutine(m_AnimCoroutine); }

void TrafficLight::FadeAll(float alpha, float duration) {
  for (engine::Image* image : {m_GreenLightImg.Get(), m_RedLightImg.Get(), m_BigGreenImg.Get(), m_BigRedImg.Get()})
    if (image) engine::DOFade(image, alpha, duration);
}

engine::Routine TrafficLight::anim() {
  for (;;) {
    FadeAll(0, 0.2f);
    co_await engine::WaitSeconds(1);
    // Pictures are swapped while the lights are faded out, so the change is not seen. With
    // m_interval 3, each of the three fades in for 1 s, stays for 1 s and fades out for 1 s; with
    // the opening second a cycle takes 10 s.
    for (size_t i = 0; i < 3; ++i) {
      // A list shorter than three leaves the last picture in place.
      if (engine::Image* green = m_GreenLightImg.Get(); green && i < m_GreenLight.size())
        green->sprite = m_GreenLight[i];
      if (engine::Image* red = m_RedLightImg.Get(); red && i < m_RedLight.size()) red->sprite = m_RedLight[i];
      FadeAll(1, m_interval / 3);
      co_await engine::WaitSeconds(2 * m_interval / 3);
      FadeAll(0, m_interval / 3);
      co_await engine::WaitSeconds(m_interval / 3);
    }
  }
}

void UltravioletRadiator::OnEnable() { routine_ = StartCoroutine(LightAnim1()); }

void UltravioletRadiator::OnDisable() { StopCoroutine(routine_); }

engine::Routine UltravioletRadiator::LightAnim1() {
  struct Step {
    float alpha, fade, wait;
  };
  // The wait counts from the start of the fade, so the first step holds full light for 0.15 s. A
  // cycle lasts 5.7 s, with two short dark spells and then a long lit one.
  static constexpr Step kCycle[] = {{1, 0.25f, 0.4f}, {0, 0.15f, 0.5f}, {1, 0.2f, 0.3f}, {0, 0.2f, 0.5f}, {1, 0.4f, 4}};
  for (;;) {
    for (const Step& step : kCycle) {
      for (const auto& ref : m_Imgs)
        if (engine::Image* image = ref.Get()) engine::DOFade(image, step.alpha, step.fade);
      co_await engine::WaitSeconds(step.wait);
    }
  }
}

QUORVAN_COMPONENT(TrafficLight, engine::Behaviour, FIELD(m_GreenLightImg), FIELD(m_RedLightImg), FIELD(m_GreenLight),
                  FIELD(m_RedLight), FIELD(m_BigGreenImg), FIELD(m_BigRedImg), FIELD(m_interval));
QUORVAN_COMPONENT(UltravioletRadiator, engine::Behaviour, FIELD(m_Imgs));
