/*
 * Fits one background image around the frontmost active child of a holder, again in each
 * LateUpdate. The child's corners are brought into the image's parent space, turned into a centre
 * and a size, and written only where they differ.
 */
#include "ui/pop_frame.h"

#include <algorithm>

#include "engine/ui/ui.h"

engine::RectTransform* PopFrame::Framed() const {
  engine::RectTransform* holder = m_Holder.Get();
  if (!holder) return nullptr;
  const auto& children = holder->gameObject()->children();
  // Children are searched from the end because later siblings are drawn in front.
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if ((*it)->activeInHierarchy()) return engine::RectTransform::Cast((*it)->transform());
  return nullptr;
}

void PopFrame::LateUpdate() {
  auto* image = GetComponent<engine::Image>();
  if (!image) return;
  engine::RectTransform* framed = Framed();
  auto* self = engine::RectTransform::Of(gameObject());
  auto* parent = self ? engine::RectTransform::Cast(self->parent()) : nullptr;
  if (!framed || !parent) {
    // Only the image is switched off; the object stays active, so a later pass can switch it on
    // again.
    if (image->enabled()) image->SetEnabled(false);
    return;
  }
  // The close-up's corners in the frame's parent, so any scale between them is taken in.
  engine::Vector3 corners[4];
  framed->GetWorldCorners(corners);
  // Inverted start values, so the first corner replaces all four. A turned close-up gets the
  // upright box around its corners.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const engine::Vector3& c : corners) {
    const engine::Vector3 p = parent->InverseTransformPoint(c);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  const engine::Rect area = parent->rect();
  const engine::Vector2 centre{(x0 + x1) * 0.5f - area.center().x, (y0 + y1) * 0.5f - area.center().y};
  // With corners from x = -100 to 300 and a margin of 12 the width is 424 and the middle lies at
  // 100, less the parent's own centre, because the anchored position is counted from there.
  const engine::Vector2 size{x1 - x0 + 2 * m_Margin, y1 - y0 + 2 * m_Margin};
  // Written only when it moved: a steady close-up leaves its frame's rectangle untouched.
  const engine::Vector2 middle{0.5f, 0.5f};
  // Anchors and pivot are settled before position and size, whose meaning depends on them: with
  // both anchors in one point sizeDelta is the full size.
  if (self->anchorMin() != middle || self->anchorMax() != middle || self->pivot() != middle) {
    self->SetAnchorMin(middle);
    self->SetAnchorMax(middle);
    self->SetPivot(middle);
  }
  if (self->anchoredPosition() != centre) self->SetAnchoredPosition(centre);
  if (self->sizeDelta() != size) self->SetSizeDelta(size);
  if (!image->enabled()) image->SetEnabled(true);
}

QUORVAN_COMPONENT(PopFrame, engine::Behaviour, FIELD(m_Holder), FIELD(m_Margin));
