/*
 * Turns two vertical sliders into a saturation and a blur value and shows both through one
 * material. OnDrag maps the handle's y to a position t and t to a value, then passes it to the
 * m_Change callback set by CloseInit; releasing the handle calls CheckVictory. CloseInit applies
 * the initial values, while LockOpen and OpenInit put handles, followers and values at the keys
 * through SlidersAtKeys. CameraGameDrag does the same kind of mapping from a rotation.
 */
#include "puzzles/locks/camera_game.h"

#include "engine/media/animation_curve_codec.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "puzzles/locks/drag_support.h"
#include "ui/sound_manager.h"

// ---- CameraGameDrag2 ----

float CameraGameDrag2::remap(float value, float from1, float to1, float from2, float to2) {
  // A straight line through both ranges: remap(5, 0, 10, 20, 40) is 30. Nothing is clamped, and
  // from1 and to1 must differ because their distance is the divisor.
  return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

bool CameraGameDrag2::Get01Value(float y, float& t) {
  const float span = m_MoveRange.y - m_MoveRange.x;
  if (span == 0) {
    // An empty range has no position to read: the value stays as it is.
    if (!reported_) Log::Fault(FaultKind::Template, *this, "Slider", "", "the ends of m_MoveRange are equal");
    reported_ = true;
    return false;
  }
  // The range may run downwards: with m_MoveRange (100, -100), y = 50 gives -50 / -200 = 0.25.
  t = (y - m_MoveRange.x) / span;
  return true;
}

float CameraGameDrag2::GetValueFCurve(float t) const {
  // A curve with keys returns the value itself, and m_ValueRange is then not used.
  if (m_Curve.length() > 0) return m_Curve.Evaluate(t);
  return m_ValueRange.x + t * (m_ValueRange.y - m_ValueRange.x);
}

void CameraGameDrag2::SetY(engine::RectTransform* t, float y) {
  if (t) t->SetAnchoredPosition({t->anchoredPosition().x, y});
}

// A slider without a game is never dead.
bool CameraGameDrag2::InputDead() const { return m_Game && m_Game->InputLocked(); }

void CameraGameDrag2::Init() {
  DragBase::Init();
  // The handle starts at the m_MoveRange.y end, where t is 1 and the value is m_ValueRange.y.
  // m_Change is not called, so the picture does not change here.
  SetY(m_trans(), m_MoveRange.y);
  float t = 0;
  if (Get01Value(m_MoveRange.y, t)) m_Value = m_ValueRange.x + t * (m_ValueRange.y - m_ValueRange.x);
}

void CameraGameDrag2::OnBeginDrag(engine::PointerEventData& /*e*/) {}

void CameraGameDrag2::OnDrag(engine::PointerEventData& e) {
  if (InputDead()) return;
  // An empty m_PreOp sets no condition.
  if (!m_PreOp.empty() && !DataMgr::IsDo(m_PreOp)) return;
  // Sorted first, because the range may be given in either direction and std::clamp needs the
  // lower bound first.
  const float lo = std::min(m_MoveRange.x, m_MoveRange.y);
  const float hi = std::max(m_MoveRange.x, m_MoveRange.y);
  const float y = std::clamp(LocalPointer(e).y, lo, hi);
  SetY(m_trans(), y);
  float t = 0;
  if (!Get01Value(y, t)) return;
  m_Value = GetValueFCurve(t);
  // The follower uses the position t and not the value, so the curve does not bend its path: t =
  // 0.25 in a range of (0, 300) puts it at 75.
  SetY(m_MainRectTrans.Get(), m_MainMoveRange.x + t * (m_MainMoveRange.y - m_MainMoveRange.x));
  if (m_Change) m_Change(m_Value);
}

void CameraGameDrag2::OnEndDrag(engine::PointerEventData& /*e*/) {
  // No lock test is needed here, as CheckVictory makes it.
  if (CameraGame* game = m_Game.Get()) game->CheckVictory();
}

void CameraGameDrag2::DragCompleted(float t) {
  // Moves the pictures only. m_Value and m_Change are left alone, so the caller has to set the
  // values itself.
  SetY(m_trans(), m_MoveRange.x + (m_MoveRange.y - m_MoveRange.x) * t);
  SetY(m_MainRectTrans.Get(), m_MainMoveRange.x + (m_MainMoveRange.y - m_MainMoveRange.x) * t);
}

// ---- CameraGameDrag ----

void CameraGameDrag::Init() {
  DragBase::Init();
  if (engine::RectTransform* t = m_trans()) m_Origin = t->anchoredPosition();
}

void CameraGameDrag::OnBeginDrag(engine::PointerEventData& e) {
  // Read again at each start, so a control moved since Init turns about its present place.
  if (engine::RectTransform* t = m_trans()) m_Origin = t->anchoredPosition();
  m_LastDir = LocalPointer(e) - m_Origin;
  m_LastAngle = drag_math::AngleOf(m_LastDir);
}

void CameraGameDrag::OnDrag(engine::PointerEventData& e) {
  if (m_Game && m_Game->InputLocked()) return;
  engine::RectTransform* t = m_trans();
  if (!t) return;
  const engine::Vector2 dir = LocalPointer(e) - m_Origin;
  const float angle = drag_math::AngleOf(dir);
  // Only the pointer's change of angle since the last event is added, so the control does not jump
  // when grabbed: a pointer going from 30 to 45 degrees turns it from 100 to 115.
  const float z = drag_math::Wrap360(t->localEulerAngles().z + angle - m_LastAngle);
  t->SetLocalEulerAngles({0, 0, z});
  m_LastDir = dir;
  m_LastAngle = angle;
  m_StandardAngle = z;
  // A quarter turn in a range of (0, 10) gives 90 / 360 * 10 = 2.5.
  m_Value = m_Range.x + z / 360.0f * (m_Range.y - m_Range.x);
  if (m_Change) m_Change(m_Value);
}

void CameraGameDrag::OnEndDrag(engine::PointerEventData& /*e*/) {}

// ---- CameraGame ----

namespace {
engine::Vector3 AnchoredOf(const engine::RectTransform* t) {
  return t ? engine::Vector3(t->anchoredPosition()) : engine::Vector3();
}
void SetAnchored(engine::RectTransform* t, engine::Vector3 p) {
  if (t) t->SetAnchoredPosition({p.x, p.y});
}
}  // namespace

CameraGameDrag2* CameraGame::Slider(const engine::Ref<engine::Image>& handle) const {
  return handle ? handle->GetComponent<CameraGameDrag2>() : nullptr;
}

void CameraGame::CopyMaterial() {
  engine::Image* img = m_Img.Get();
  if (!img || !img->material) {
    ReportFault("m_Img has no material");
    return;
  }
  // Cloned so that the values are written to this camera's own copy and not to the material the
  // picture came with.
  m_Mat = img->material->Clone();
  img->material = m_Mat;
  if (m_Img2) m_Img2->material = m_Mat;
}

void CameraGame::RefreMat() {
  // Without a material the values are still kept and judged; they are just not shown.
  if (!m_Mat) return;
  m_Mat->SetFloat("_Saturation", m_Saturation);
  m_Mat->SetFloat("_BlurRadius", m_Blur);
}

void CameraGame::ChangeSaturation(float value) {
  m_Saturation = value;
  RefreMat();
}

void CameraGame::ChangeBlur(float value) {
  m_Blur = value;
  RefreMat();
}

void CameraGame::HandlesRaycast(bool value) {
  if (m_SaturationTrigger) m_SaturationTrigger->raycastTarget = value;
  if (m_BlurTrigger) m_BlurTrigger->raycastTarget = value;
}

void CameraGame::SlidersAtKeys() {
  // The key times are slider positions stored beside the key values, because nothing here works
  // back from a value to a position.
  if (CameraGameDrag2* blur = Slider(m_BlurTrigger)) blur->DragCompleted(m_BlurKeyTime);
  if (CameraGameDrag2* sat = Slider(m_SaturationTrigger)) sat->DragCompleted(m_SaturationKeyTime);
  m_Saturation = m_SaturationKey;
  m_Blur = m_BlurKey;
  RefreMat();
}

void CameraGame::CloseInit() {
  CopyMaterial();
  CameraGameDrag2* sat = Slider(m_SaturationTrigger);
  CameraGameDrag2* blur = Slider(m_BlurTrigger);
  if (!sat || !blur) ReportFault("a slider handle without its CameraGameDrag2");
  // The sliders keep these callbacks, so they hold a Ref and do nothing once the game is gone.
  engine::Ref<CameraGame> self(this);
  // One callback each, so a second build does not apply a value twice.
  if (sat) {
    sat->keyValue = m_SaturationKey;
    sat->m_Change = [self](float v) {
      if (self) self->ChangeSaturation(v);
    };
  }
  if (blur) {
    blur->keyValue = m_BlurKey;
    blur->m_Change = [self](float v) {
      if (self) self->ChangeBlur(v);
    };
  }
  // Has to follow CopyMaterial, or the values would miss the new copy.
  ChangeSaturation(m_InitSaturation);
  ChangeBlur(m_InitBlur);
  // The places the restart returns to, taken once.
  if (!recorded_) {
    recorded_ = true;
    // In the handles' own parents: a pop-up still scaling in has no settled world places.
    if (sat) m_SaturationInitPos = AnchoredOf(sat->m_trans());
    if (blur) m_BlurInitPos = AnchoredOf(blur->m_trans());
    if (sat) saturationMainPos_ = AnchoredOf(sat->m_MainRectTrans.Get());
    if (blur) blurMainPos_ = AnchoredOf(blur->m_MainRectTrans.Get());
  }
}

void CameraGame::CheckVictory() {
  if (InputLocked()) return;
  Log::i("检查 Sa" + drag_math::Num(m_Saturation) + "  b" + drag_math::Num(m_Blur));
  // Saturation has its own pair of bounds, while blur is measured from its key: a key of 2 with a
  // range of 0.5 accepts 1.5 to 2.5. The bounds themselves count as right.
  const bool saturation = m_SaturationErrorRange.x <= m_Saturation && m_Saturation <= m_SaturationErrorRange.y;
  if (!saturation || std::fabs(m_Blur - m_BlurKey) > m_BlurErrorRange) return;
  // Done now and not left to LockOpen, so the handles cannot be moved during the delay.
  HandlesRaycast(false);
  DeferSolve(0.5f, Blocker::UI, [this] { LockOpen(); });
}

void CameraGame::LockOpen() {
  LockBase::LockOpen();
  HandlesRaycast(false);
  // A solution may lie anywhere within the tolerances; this moves everything to the exact keys.
  SlidersAtKeys();
  StartChat(m_EndChatID, nullptr, true);
}

void CameraGame::OpenInit() {
  CopyMaterial();
  // Init puts the handles at the end of their range, so SlidersAtKeys has to come after it.
  if (CameraGameDrag2* sat = Slider(m_SaturationTrigger)) sat->Init();
  if (CameraGameDrag2* blur = Slider(m_BlurTrigger)) blur->Init();
  HandlesRaycast(false);
  SlidersAtKeys();
  LockBase::OpenInit();
}

void CameraGame::ReStart() {
  if (InputLocked()) return;
  // The handles are moved below without a drag, so m_Change does not run and the values are set
  // directly.
  m_Blur = m_InitBlur;
  m_Saturation = m_InitSaturation;
  RefreMat();
  // The followers go back with their handles.
  if (CameraGameDrag2* sat = Slider(m_SaturationTrigger)) {
    SetAnchored(sat->m_trans(), m_SaturationInitPos);
    SetAnchored(sat->m_MainRectTrans.Get(), saturationMainPos_);
  }
  if (CameraGameDrag2* blur = Slider(m_BlurTrigger)) {
    SetAnchored(blur->m_trans(), m_BlurInitPos);
    SetAnchored(blur->m_MainRectTrans.Get(), blurMainPos_);
  }
}

void CameraGame::Btn_ReStart() {
  if (InputLocked()) return;
  PlaySound("button");
  ReStart();
}

QUORVAN_COMPONENT(CameraGameDrag2, DragBase, FIELD(m_Game), FIELD(m_MoveRange), FIELD(m_ValueRange),
                  FIELD(m_MainRectTrans), FIELD(m_MainMoveRange), FIELD(m_Curve), FIELD(m_PreOp), FIELD(keyValue),
                  FIELD(m_Value));
QUORVAN_COMPONENT(CameraGameDrag, DragBase, FIELD(m_Game), FIELD(m_Origin), FIELD(m_Range), FIELD(m_StandardAngle),
                  FIELD(m_Value));
QUORVAN_COMPONENT(CameraGame, LockBase, FIELD(m_SaturationTrigger), FIELD(m_BlurTrigger), FIELD(m_Img), FIELD(m_Img2),
                  FIELD(m_InitSaturation), FIELD(m_InitBlur), FIELD(m_SaturationKey), FIELD(m_BlurKey),
                  FIELD(m_BlurErrorRange), FIELD(m_SaturationErrorRange), FIELD(m_SaturationKeyTime),
                  FIELD(m_BlurKeyTime), FIELD(m_ClampSatura), FIELD(m_ClampBlur), FIELD(m_EndChatID), METHOD(ReStart),
                  METHOD(Btn_ReStart), METHOD(CheckVictory));
