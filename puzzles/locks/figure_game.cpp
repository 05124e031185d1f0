/*
 * Compares the limb angles of two figures with a list of poses, one pose for each confirmation.
 * Dragging writes a limb's z rotation and keeps no other reading, so Result takes the angle back
 * from the transform when InputKey asks Matches for it. m_currentIndex is the pose awaited next
 * and doubles as the count of lights lit since the last miss or restart.
 */
#include "puzzles/locks/figure_game.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "puzzles/locks/drag_support.h"

float FigureKey::Limb(int i) const {
  switch (i) {
    case 0: return leftHand;
    case 1: return rightHand;
    case 2: return leftFoot;
    default: return RightFoot;
  }
}

// ---- DragFigure ----

void DragFigure::Init() {
  DragBase::Init();
  m_FigureGame = gameObject()->GetComponentInParent<FigureGame>(true);
}

// The arctangent jumps from 180 to -180 at the leftward direction; isleft moves that jump to 0
// degrees, so a limb can sweep across the left without one. Direction (-1, -1) reads -135, or 225
// with isleft.
float DragFigure::Angle(engine::Vector2 v) const {
  float a = drag_math::AngleOf(v);
  if (a < 0 && isleft) a += 360.0f;
  return a;
}

// Measured through the same Angle as the pointer, so both sides of the subtraction in OnDrag have
// their jump at the same place.
void DragFigure::OnBeginDrag(engine::PointerEventData& /*e*/) { m_StandardAngle = Angle(m_StandardAxis); }

void DragFigure::OnDrag(engine::PointerEventData& e) {
  if (m_FigureGame && m_FigureGame->InputLocked()) return;
  const float b = Angle(LocalPointer(e) - m_Origin);
  // The rotation is the pointer's direction less the rest direction: 180 against a rest of 90
  // gives 90. std::clamp needs its bounds in order, so min and max sort limits that were entered
  // the wrong way round.
  const float z = std::clamp(b - m_StandardAngle, std::min(MinRotateLimit, MaxRotateLimit),
                             std::max(MinRotateLimit, MaxRotateLimit));
  gameObject()->transform()->SetLocalEulerAngles({0, 0, z});
}

float DragFigure::Result() const {
  // A limb turned to -30 reads 330 here.
  const float z = drag_math::Wrap360(gameObject()->transform()->localEulerAngles().z);
  Log::i("这个肢体是 " + drag_math::Num(z));
  return z;
}

void DragFigure::ReInitPos() { gameObject()->transform()->SetLocalEulerAngles({0, 0, 0}); }

// ---- FigureGame ----

bool FigureGame::In360(float a0, float t, float r) {
  // Takes the shorter way round: 350 against 10 differs by 340, so 20 counts. A difference of
  // exactly `r` still matches.
  float d = std::fmod(std::fabs(t - a0), 360.0f);
  d = std::min(d, 360.0f - d);
  return d <= r;
}

void FigureGame::CheckArrays() { PoseCount(); }

int FigureGame::PoseCount() {
  if (m_RedFigureKey.size() != m_GreenFigureKey.size() || m_Light.size() != m_GreenFigureKey.size())
    ReportFault("red poses, green poses and lights differ in count");
  if (RedFigure.size() < 4 || GreenFigure.size() < 4) ReportFault("a figure with fewer than four limbs");
  // With three red poses, three green ones and two lights, two poses are played and the second
  // opens the lock.
  return static_cast<int>(std::min({m_RedFigureKey.size(), m_GreenFigureKey.size(), m_Light.size()}));
}

bool FigureGame::Matches(const std::vector<engine::Ref<DragFigure>>& figure, const FigureKey& key, const char* which) {
  bool all = true;
  // Every limb is read, also after a miss, as the log shows each one.
  for (int i = 0; i < 4; ++i) {
    DragFigure* limb = i < static_cast<int>(figure.size()) ? figure[static_cast<size_t>(i)].Get() : nullptr;
    if (!limb) {
      ReportFault(std::string("no limb ") + std::to_string(i) + " on the " + which + " figure");
      all = false;
      continue;
    }
    if (!In360(limb->Result(), key.Limb(i), range)) all = false;
  }
  return all;
}

void FigureGame::InputKey() {
  if (InputLocked()) return;
  const int count = PoseCount();
  // A count of 0 also returns here, before any key is indexed.
  if (m_currentIndex < 0 || m_currentIndex >= count) return;
  const auto k = static_cast<size_t>(m_currentIndex);
  // Both results are stored before they are combined, so a miss on red does not skip the reading
  // of green.
  const bool red = Matches(RedFigure, m_RedFigureKey[k], "red");
  const bool green = Matches(GreenFigure, m_GreenFigureKey[k], "green");
  if (red && green) {
    if (engine::Image* light = m_Light[k].Get()) engine::DOFade(light, 1, 0.25f);
    m_currentIndex += 1;
    if (m_currentIndex == count) {
      Latch();
      LockOpen();
    }
    return;
  }
  // A miss goes back to the first pose, while the limbs stay as they are.
  m_currentIndex = 0;
  Log::i("没对!!!!!");
  for (const auto& light : m_Light)
    if (light) engine::DOFade(light.Get(), 0, 0.25f);
}

void FigureGame::ReStart() {
  if (InputLocked()) return;
  for (const auto* figure : {&RedFigure, &GreenFigure})
    for (const auto& limb : *figure)
      if (limb) limb->ReInitPos();
  for (const auto& light : m_Light)
    if (light) {
      // A fade still running would write over the alpha set next.
      engine::Tweens::Kill(light.Get());
      SetAlpha(light.Get(), 0);
    }
  m_currentIndex = 0;
}

void FigureGame::Btn_ReStart() {
  if (InputLocked()) return;
  PlaySound("button");
  ReStart();
}

QUORVAN_RECORD(FigureKey, FIELD(leftHand), FIELD(rightHand), FIELD(leftFoot), FIELD(RightFoot));
QUORVAN_COMPONENT(DragFigure, DragBase, FIELD(MinRotateLimit), FIELD(MaxRotateLimit), FIELD(m_Origin),
                  FIELD(m_StandardAxis), FIELD(isleft), FIELD(m_StandardAngle));
QUORVAN_COMPONENT(FigureGame, LockBase, FIELD(range), FIELD(RedFigure), FIELD(GreenFigure), FIELD(m_RedFigureKey),
                  FIELD(m_GreenFigureKey), FIELD(m_Light), FIELD(m_currentIndex), METHOD(InputKey), METHOD(ReStart),
                  METHOD(Btn_ReStart));
