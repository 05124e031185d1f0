/*
 * Keeps a plate image in step with a title text once a frame, after the frame's updates:
 * visibility first, then position and scale.
 */
#include "scenes/title_plate.h"

#include <cmath>

void TitlePlate::LateUpdate() {
  engine::Text* title = m_Title.Get();
  auto* plate = GetComponent<engine::Image>();
  if (!title || !plate) return;
  const bool shown = title->isActiveAndEnabled() && !title->text.empty();
  // Switches the image, not the game object, so LateUpdate goes on running and can show the plate
  // again when the title returns.
  if (plate->enabled() != shown) plate->SetEnabled(shown);
  engine::RectTransform* rt = engine::RectTransform::Of(gameObject());
  engine::RectTransform* under = title->rectTransform();
  if (!rt || !under) return;
  // Set only on a change: a moved transform has the frame laid out and drawn anew.
  const engine::Vector3 at = under->position(), scale = under->localScale();
  auto near = [](engine::Vector3 a, engine::Vector3 b) {
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
  };
  if (!near(rt->position(), at)) rt->SetPosition(at);
  if (!near(rt->localScale(), scale)) rt->SetLocalScale(scale);
}

QUORVAN_COMPONENT(TitlePlate, engine::Behaviour, FIELD(m_Title));
