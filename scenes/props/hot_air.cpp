/*
 * Scrolls an image's distortion with two endless tweens. Awake clones the material they run on,
 * OnEnable starts them, and OnDisable kills them by using that same material as the target.
 */
#include "scenes/props/hot_air.h"

#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"

void HotAir::Awake() {
  engine::Image* image = GetComponent<engine::Image>();
  if (!image || !image->material) return;
  // Each object distorts on its own.
  m_Material = image->material->Clone();
  image->material = m_Material;
}

void HotAir::OnEnable() {
  if (!m_Material) return;
  // A disable can stop the scrolls midway, so both go back to 0 before the new tweens start from
  // there.
  m_Material->SetFloat("_DistortionScrollY", 0);
  m_Material->SetFloat("_DistortionScrollX", 0);
  m_Material->SetFloat("_DistortionPower", m_Power);
  engine::DOFloat(m_Material, m_YOffset, "_DistortionScrollY", m_Time)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart);
  engine::DOFloat(m_Material, m_XOffset, "_DistortionScrollX", m_Time)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart);
}

void HotAir::OnDisable() {
  if (m_Material) engine::Tweens::Kill(engine::TweenTarget::Of(m_Material));
}

QUORVAN_COMPONENT(HotAir, engine::Behaviour, FIELD(m_XOffset), FIELD(m_YOffset), FIELD(m_Time), FIELD(m_Power));
