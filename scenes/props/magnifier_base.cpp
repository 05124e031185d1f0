/*
 * Derives the lens's drag limits from the picture and window sizes, then moves the window and the
 * picture after each drag.
 */
#include "scenes/props/magnifier_base.h"

void MagnifierBase::Init() {
  DragBase::Init();
  engine::RectTransform* lens = m_trans();
  engine::RectTransform* big = m_BigPicTrans.Get();
  engine::RectTransform* mask = m_MaskTrans.Get();
  if (!lens || !big || !mask) return;
  m_MagnifierRegionPos = lens->anchoredPosition();
  // With a picture 800 wide, a window of 200 and a rate of 2, the lens may travel (800 - 200) / 2
  // / 2 = 150 each way. A rate component of 0 would divide by zero.
  engine::Vector2 half = (big->rect().size() - mask->rect().size()) * 0.5f;
  half = {half.x / m_PixelRate.x, half.y / m_PixelRate.y};
  m_Min = m_MagnifierRegionPos - half;
  m_Max = m_MagnifierRegionPos + half;
}

void MagnifierBase::OnDrag(engine::PointerEventData& e) {
  DragBase::OnDrag(e);
  engine::RectTransform* lens = m_trans();
  if (!lens) return;
  engine::Vector2 pos = lens->anchoredPosition();
  if (engine::RectTransform* mask = m_MaskTrans.Get()) mask->SetAnchoredPosition(pos);
  if (engine::RectTransform* big = m_BigPicTrans.Get())
    big->SetAnchoredPosition(
        {(m_MagnifierRegionPos.x - pos.x) * m_PixelRate.x, (m_MagnifierRegionPos.y - pos.y) * m_PixelRate.y});
}

QUORVAN_COMPONENT(MagnifierBase, DragBase, FIELD(m_MaskTrans), FIELD(m_BigPicTrans), FIELD(m_PixelRate));
