#include "scenes/title_plate.h"

void TitlePlate::LateUpdate() {
  engine::Text* title = m_Title.Get();
  auto* plate = GetComponent<engine::Image>();
  if (!title || !plate) return;
  const bool shown = title->isActiveAndEnabled() && !title->text.empty();
  if (plate->enabled() != shown) plate->SetEnabled(shown);
  engine::RectTransform* rt = engine::RectTransform::Of(gameObject());
  engine::RectTransform* under = title->rectTransform();
  if (!rt || !under) return;
  rt->SetPosition(under->position());
  rt->SetLocalScale(under->localScale());
}

QUORVAN_COMPONENT(TitlePlate, engine::Behaviour, FIELD(m_Title));
