/*
 * Drives two effects by changing a material value over time. The rope does it in a coroutine that
 * moves the cutoff height from start to end; the darkening does it in Update, counting CurrentTime
 * down and switching itself off at the end.
 */
#include "scenes/props/burn_and_dark.h"

#include "foundation/log.h"

void DisRedRope::Awake() {
  if (engine::Image* image = GetComponent<engine::Image>()) m_Material = image->material;
}

void DisRedRope::Fire() {
  // A burnt rope restored while its panel is put away: nothing to watch, it is gone at once.
  if (!isActiveAndEnabled()) {
    if (m_Material) m_Material->SetFloat("_CutoffHeight", m_EndValue);
    return;
  }
  StartCoroutine(FireAnim());
}

engine::Routine DisRedRope::FireAnim() {
  float value = m_StartValue;
  // Change per second: from 0 to 1 in 2 s gives 0.5. A zero time gives 0 instead of a division by
  // zero.
  const float rate = m_Time > 0 ? (m_EndValue - m_StartValue) / m_Time : 0;
  float elapsed = 0;
  while (elapsed < m_Time) {
    value += rate * engine::Time::deltaTime();
    if (m_Material) m_Material->SetFloat("_CutoffHeight", value);
    co_await engine::EndOfFrame();
    elapsed += engine::Time::deltaTime();
  }
}

void M1AnimCtr::ShowDark(float t) {
  for (const auto& ref : m_Image)
    if (engine::Image* image = ref.Get()) image->material = m_Material;
  FadeTime = CurrentTime = t;
  if (t <= 0) {
    // No time to fade: dark at once.
    if (m_Material) m_Material->SetFloat("_LightCompensation", 0);
    SetEnabled(false);
    return;
  }
  SetEnabled(true);
}

void M1AnimCtr::Update() {
  // There is no return here: the pass that disables the component still writes below, bringing the
  // compensation to zero or just under.
  if (CurrentTime <= 0) {
    SetEnabled(false);
    Log::i("------------------我来过--------------");
  }
  // The share of time left scales the light: with FadeTime 2, CurrentTime 1 and m_LightPara 1 it
  // is 0.5.
  if (m_Material && FadeTime > 0) m_Material->SetFloat("_LightCompensation", CurrentTime * m_LightPara / FadeTime);
  CurrentTime -= engine::Time::deltaTime();
}

QUORVAN_COMPONENT(DisRedRope, engine::Behaviour, FIELD(m_StartValue), FIELD(m_EndValue), FIELD(m_Time), METHOD(Fire));
QUORVAN_COMPONENT(M1AnimCtr, engine::Behaviour, FIELD(m_LightPara), FIELD(m_Image), FIELD(m_Material), FIELD(FadeTime),
                  METHOD(ShowDark));
