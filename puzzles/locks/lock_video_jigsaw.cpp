/*
 * Turns rod drags into picture strip positions and opens the lock once the picture is nearly
 * whole. PushPullRod maps the pointer to a value and raises OnPushPullEvent; CloseInit wires that
 * event to Btn_PullPush, which moves the rod's strips and tests the rods against m_Key. Strips are
 * numbered rod by rod, m_TriggerContrlNum to a rod, and the rods share the offsets in m_MoveDis.
 * CloseInit has to run before a drag or ReStart can place strips, as it fills
 * m_JigsawPartsZeroPos.
 */
#include "puzzles/locks/lock_video_jigsaw.h"

#include <cmath>

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "puzzles/locks/drag_support.h"

// ---- PushPullRod ----

void PushPullRod::Awake() { m_ZeroPos = engine::RectTransform::Of(gameObject())->anchoredPosition(); }

// With a stroke of 100, a pointer 50 from the zero point gives 0.5, and an m_SlopePara of 20 then
// shifts the rod 10 across its axis. A pointer beyond the stroke is not clamped to the end: the
// rod keeps its last place and value, and the event still goes out.
void PushPullRod::OnDrag(engine::PointerEventData& e) {
  if (!enabled()) return;
  engine::RectTransform* t = m_RectTransform.Get();
  engine::RectTransform* parent = m_Parent.Get();
  if (t && parent) {
    engine::Vector2 q;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, e.position, m_Camera.Get(), q);
    m_NowPos = q;
    if (m_PullDistance <= 0) {
      // No stroke: nothing to divide by, the rod stays at 0.
      if (!reported_) Log::Fault(FaultKind::Template, *this, "Rod", "", "m_PullDistance of 0 or less");
      reported_ = true;
    } else if (m_IsHorizontal) {
      const float d = q.x - m_ZeroPos.x;
      if (std::fabs(d) <= m_PullDistance) {
        m_Value = d / m_PullDistance;
        t->SetAnchoredPosition({q.x, m_ZeroPos.y + m_Value * m_SlopePara});
      }
    } else {
      const float d = q.y - m_ZeroPos.y;
      if (std::fabs(d) <= m_PullDistance) {
        m_Value = d / m_PullDistance;
        t->SetAnchoredPosition({m_ZeroPos.x + m_Value * m_SlopePara, q.y});
      }
    }
  }
  OnPushPullEvent.Invoke(m_Value);
}

// Moves the rod without raising OnPushPullEvent, so the caller has to place the strips and reset
// the recorded value itself. Awake must have taken m_ZeroPos first.
void PushPullRod::SetStartPos(float v) {
  m_Value = m_PullDistance > 0 ? v : 0;
  engine::RectTransform* t = m_RectTransform ? m_RectTransform.Get() : engine::RectTransform::Of(gameObject());
  const float along = m_PullDistance > 0 ? m_PullDistance * m_Value : 0;
  if (m_IsHorizontal) t->SetAnchoredPosition({m_ZeroPos.x + along, m_ZeroPos.y + m_SlopePara * m_Value});
  else t->SetAnchoredPosition({m_ZeroPos.x + m_SlopePara * m_Value, m_ZeroPos.y + along});
}

// ---- LockVideoJigsaw ----

PushPullRod* LockVideoJigsaw::Rod(size_t r) const {
  engine::Image* t = r < m_Triggers.size() ? m_Triggers[r].Get() : nullptr;
  return t ? t->GetComponent<PushPullRod>() : nullptr;
}

void LockVideoJigsaw::RodsEnabled(bool value) {
  for (size_t r = 0; r < m_Triggers.size(); ++r)
    if (PushPullRod* rod = Rod(r)) rod->SetEnabled(value);
}

void LockVideoJigsaw::PlaceStrip(size_t i, engine::Vector2 p) {
  if (engine::RectTransform* strip = i < m_JigsawParts.size() ? m_JigsawParts[i].Get() : nullptr)
    strip->SetAnchoredPosition(p);
}

// With two strips to a rod, strip 5 belongs to rod 2 and uses offset 1.
bool LockVideoJigsaw::Split(size_t i, size_t& r, size_t& k) const {
  if (m_TriggerContrlNum < 1) return false;
  const auto n = static_cast<size_t>(m_TriggerContrlNum);
  r = i / n;
  k = i % n;
  return r < m_Key.size() && k < m_MoveDis.size();
}

void LockVideoJigsaw::CheckArrays() {
  if (m_TriggerContrlNum < 1) ReportFault("m_TriggerContrlNum below 1");
  else if (m_MoveDis.size() < static_cast<size_t>(m_TriggerContrlNum)) ReportFault("m_MoveDis shorter than n");
  // The max keeps a negative count from turning into a huge size_t.
  if (m_JigsawParts.size() > m_Key.size() * static_cast<size_t>(std::max(0, m_TriggerContrlNum)))
    ReportFault("a strip past m_Key");
  if (m_Triggers.size() != m_Key.size()) ReportFault("rods and m_Key differ in count");
}

void LockVideoJigsaw::CloseInit() {
  CheckArrays();
  m_MyKey.assign(m_Key.size(), 0);
  // The solved picture is the strips' places on the object, taken once.
  if (m_FinalPos.size() != m_JigsawParts.size()) {
    // A later run would otherwise take the shifted places set below for the solved ones.
    m_FinalPos.clear();
    for (const auto& strip : m_JigsawParts) m_FinalPos.push_back(strip ? strip->anchoredPosition() : engine::Vector2{});
  }
  m_JigsawPartsZeroPos = m_FinalPos;
  for (size_t i = 0; i < m_JigsawParts.size(); ++i) {
    size_t r = 0, k = 0;
    // Sets the strip back by its key's worth of travel, so that a rod value equal to the key lands
    // it on m_FinalPos: key 0.5 with an offset of 80 starts it 40 short.
    if (Split(i, r, k)) m_JigsawPartsZeroPos[i] = m_FinalPos[i] - m_MoveDis[k] * m_Key[r];
    PlaceStrip(i, m_JigsawPartsZeroPos[i]);
  }
  engine::Ref<LockVideoJigsaw> self(this);
  for (size_t r = 0; r < m_Triggers.size(); ++r) {
    PushPullRod* rod = Rod(r);
    if (!rod) {
      ReportFault("rod " + std::to_string(r) + " has no PushPullRod");
      continue;
    }
    // A repeated CloseInit must not add a second listener to the same rod.
    if (!drag_math::FirstWiring(wired_, rod)) continue;
    const int index = static_cast<int>(r);
    rod->OnPushPullEvent.AddListener(self, [self, index](float v) {
      if (self) self->Btn_PullPush(index, v);
    });
  }
}

void LockVideoJigsaw::Btn_PullPush(int index, float value) {
  if (InputLocked() || !InRange(index, m_MyKey.size(), "m_Key")) return;
  const auto r = static_cast<size_t>(index);
  const auto n = static_cast<size_t>(std::max(0, m_TriggerContrlNum));
  for (size_t k = 0; k < n && k < m_MoveDis.size(); ++k) {
    const size_t i = r * n + k;
    // Counted from the start place rather than the last one, so drag steps do not add up rounding
    // errors.
    if (i < m_JigsawPartsZeroPos.size()) PlaceStrip(i, m_JigsawPartsZeroPos[i] + m_MoveDis[k] * value);
  }
  m_MyKey[r] = value;
  for (size_t i = 0; i < m_Key.size(); ++i)
    if (std::fabs(m_MyKey[i] - m_Key[i]) > m_MistakeValue) return;
  // This also stops the drag in progress, as OnDrag returns at once on a disabled rod.
  RodsEnabled(false);
  Latch();
  LockOpen();
}

void LockVideoJigsaw::LockOpen() {
  // The tolerance lets a strip stop slightly off, so each is set on its exact place.
  for (size_t i = 0; i < m_JigsawParts.size() && i < m_FinalPos.size(); ++i) PlaceStrip(i, m_FinalPos[i]);
  // Dead once solved, the skip's way in included.
  RodsEnabled(false);
  LockBase::LockOpen();
}

void LockVideoJigsaw::OpenInit() {
  RodsEnabled(false);
  LockBase::OpenInit();
}

void LockVideoJigsaw::ReStart() {
  if (InputLocked()) return;
  for (size_t r = 0; r < m_Triggers.size(); ++r)
    if (PushPullRod* rod = Rod(r)) rod->SetStartPos(0);
  for (size_t i = 0; i < m_JigsawParts.size() && i < m_JigsawPartsZeroPos.size(); ++i)
    PlaceStrip(i, m_JigsawPartsZeroPos[i]);
  std::fill(m_MyKey.begin(), m_MyKey.end(), 0.0f);
}

QUORVAN_COMPONENT(PushPullRod, DragBtn, FIELD(OnPushPullEvent), FIELD(m_IsHorizontal), FIELD(m_PullDistance),
                  FIELD(m_SlopePara), FIELD(m_Value));
QUORVAN_COMPONENT(LockVideoJigsaw, LockBase, FIELD(m_Key), FIELD(m_MistakeValue), FIELD(m_JigsawParts),
                  FIELD(m_TriggerContrlNum), FIELD(m_MoveDis), METHOD(ReStart));
