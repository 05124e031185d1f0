/*
 * Keeps a position for each dial in m_MyKey and turns the picture along with it. StepDial moves a
 * position on and has Turn add the same step to the transform. The kinds then compare m_MyKey with
 * m_Key, by ExactAnswer or SameOffset, and a match leads to the solving sequence. CloseInit starts
 * the positions at 0, while OpenInit stands the dials at m_Key. TakeDials has to run before a dial
 * can turn, since it fills m_Trans and m_Power.
 */
#include "puzzles/locks/lock_rotate_base.h"

#include "engine/media/animation_curve_codec.h"
#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "gamedata/game_data_manager.h"
#include "puzzles/locks/lock_kit.h"

using lock_kit::AllDone;

namespace {

std::string Joined(const std::vector<int>& values, size_t count) {
  std::string out;
  for (size_t i = 0; i < count && i < values.size(); ++i) {
    if (i) out += ",";
    out += std::to_string(values[i]);
  }
  return out;
}

}  // namespace

// ---- LockRotateBase ----

void LockRotateBase::TakeDials(int count) {
  const size_t n = count < 0 ? m_Triggers.size() : std::min(m_Triggers.size(), static_cast<size_t>(count));
  m_Trans.clear();
  for (size_t i = 0; i < n; ++i) {
    engine::Transform* t = m_Triggers[i] ? m_Triggers[i]->gameObject()->transform() : nullptr;
    m_Trans.push_back(engine::Ref<engine::Transform>(t));
    // Recorded on the first call only, before OpenInit turns the dials; a later call would read
    // the turned rotation.
    if (rest_.size() <= i) rest_.push_back(t ? t->localRotation() : engine::Quaternion::identity());
  }
  m_Power = m_MaxKey >= 1 ? -360.0f / static_cast<float>(m_MaxKey) : 0.0f;
}

void LockRotateBase::CheckArrays() {
  if (m_MaxKey < 1) ReportFault("m_MaxKey below 1");
  if (m_Trans.size() > m_Key.size()) ReportFault("a dial past m_Key");
}

void LockRotateBase::CloseInit() {
  m_MyKey.assign(m_Key.size(), 0);
  TakeDials();
  if (EnableAlphaTest)
    for (const auto& trigger : m_Triggers)
      if (trigger) trigger->alphaHitTestMinimumThreshold = 1;
  LockBase::CloseInit();
}

void LockRotateBase::OpenInit() {
  TakeDials();
  // Placed from the template's rotation, so loading twice does not turn twice.
  for (size_t i = 0; i < m_Trans.size() && i < m_Key.size(); ++i)
    if (engine::Transform* t = m_Trans[i].Get())
      t->SetLocalRotation(rest_[i] * engine::Quaternion::Euler(0, 0, m_Power * static_cast<float>(m_Key[i])));
  LockBase::OpenInit();
}

void LockRotateBase::Turn(int index, float degrees, float duration) {
  if (index < 0 || static_cast<size_t>(index) >= m_Trans.size()) return;
  if (engine::Transform* t = m_Trans[index].Get())
    engine::DOLocalRotate(t, {0, 0, degrees}, duration, engine::RotateMode::LocalAxisAdd);
}

bool LockRotateBase::StepDial(int index, float duration) {
  if (m_MaxKey < 1) {
    ReportFault("m_MaxKey below 1");
    return false;
  }
  if (!InRange(index, m_MyKey.size(), "m_Key")) return false;
  // The position wraps where the picture does: with m_MaxKey 4 a step is -90 degrees, and the
  // fourth takes 3 to (3 + 1) % 4 = 0. It changes at once, not when the turn ends, so a caller may
  // test the answer right away.
  m_MyKey[index] = (m_MyKey[index] + 1) % m_MaxKey;
  Turn(index, m_Power, duration);
  return true;
}

bool LockRotateBase::ExactAnswer() const {
  if (m_MyKey.size() != m_Key.size()) return false;
  for (size_t i = 0; i < m_MyKey.size(); ++i)
    if (m_MyKey[i] != m_Key[i]) return false;
  return true;
}

void LockRotateBase::Btn_TriggerClick(int index) {
  PlaySound("button");
  if (!StepDial(index)) return;
  if (ExactAnswer()) {
    Latch();
    LockOpen();
  }
}

void LockRotateBase::TurnBack() {
  HoldBlocker(Blocker::UI);
  for (size_t i = 0; i < m_MyKey.size(); ++i) {
    // Undoes the steps taken: at position 3 with m_Power -45 the dial turns by +135. m_MyKey may
    // be longer than m_Trans; Turn ignores the extra indexes.
    Turn(static_cast<int>(i), -(m_Power * static_cast<float>(m_MyKey[i])), 0.1f);
    m_MyKey[i] = 0;
  }
  After(0.1f, [this] { ReleaseBlocker(Blocker::UI); });
}

void LockRotateBase::WaitThenOpen(float seconds) {
  // The call must name the base's LockOpen: the virtual one leads back here in LockRotateWait and
  // LockRotateFree and would only start another wait.
  DeferSolve(seconds, Blocker::Scene, [this] { LockBase::LockOpen(); });
}

void LockRotateBase::ResetPressed(const std::function<void()>& restart) {
  if (InputLocked()) return;
  PlaySound("button");
  restart();
}

// ---- LockRotateWait and its kinds ----

void LockRotateWait::LockOpen() { WaitThenOpen(m_WaitTime); }

void LockRotateWait::ReStart() {
  if (!InputLocked()) TurnBack();
}

void LockRotateWait::Btn_Reset() {
  ResetPressed([this] { ReStart(); });
}

void LockStangerBox::Btn_TriggerClick(int index) {
  PlaySound("button");
  // All the steps come before the one test, so a state halfway through cannot solve the lock. From
  // 0, 0, 0, 0 a tap on dial 1 gives 1, 0, 1, 1.
  for (int i = 0; i < static_cast<int>(m_MyKey.size()); ++i)
    if (i != index) StepDial(i);
  Log::i("Password:" + Joined(m_MyKey, 4));
  if (ExactAnswer()) {
    Latch();
    LockOpen();
  }
}

void LockRotateFree::CheckArrays() {
  LockRotateBase::CheckArrays();
  if (m_Key.size() < 3) ReportFault("fewer than three dials in m_Key");
}

// Differences wrap by 8 steps, so this needs dials with m_MaxKey 8. For m_Key 2, 7, 5 and m_MyKey
// 4, 1, 7 they are 2, -6 + 8 = 2 and 2, which is solved. The exact answer passes too, with three
// zeros.
bool LockRotateFree::SameOffset() const {
  if (m_MyKey.size() < 3 || m_Key.size() < 3) return false;
  int d[3];
  for (int k = 0; k < 3; ++k) {
    d[k] = m_MyKey[k] - m_Key[k];
    if (d[k] < 0) d[k] += 8;
  }
  return d[0] == d[1] && d[1] == d[2];
}

void LockRotateFree::Btn_TriggerClick(int index) {
  if (!m_TriggerName.empty()) PlaySound(m_TriggerName);
  if (!StepDial(index)) return;
  const bool right = SameOffset();
  Log::i(Joined(m_MyKey, 3));
  if (right) {
    Latch();
    LockOpen();
  }
}

void LockRotateFree::LockOpen() { WaitThenOpen(m_WaitTime); }

void LockRotateFree::ReStart() {
  if (!InputLocked()) TurnBack();
}

void LockRotateFree::Btn_Reset() {
  ResetPressed([this] { ReStart(); });
}

// ---- LockRorateWithEnter ----

void LockRorateWithEnter::CloseInit() {
  m_MyKey.assign(m_Key.size(), 0);
  const int dials = m_Triggers.empty() ? 0 : static_cast<int>(m_Triggers.size()) - 1;
  // Of five triggers, four are taken as dials and number 4 gets Btn_Affirm below. This comes
  // before CheckArrays, which compares the size of m_Trans with that of m_Key.
  TakeDials(dials);
  CheckArrays();
  for (int i = 0; i < dials; ++i) {
    if (m_Triggers[i]) m_Triggers[i]->alphaHitTestMinimumThreshold = 1;
    WireTrigger(i, [this, i] { Btn_TriggerClick(i); });
  }
  if (!m_Triggers.empty()) WireTrigger(dials, [this] { Btn_Affirm(); });
}

void LockRorateWithEnter::OpenInit() {
  // The dials at the answer and the solved look like every lock: the enter button must not
  // run the sequence (and its deliveries) a second time.
  const int dials = m_Triggers.empty() ? 0 : static_cast<int>(m_Triggers.size()) - 1;
  TakeDials(dials);
  // The base takes every trigger into m_Trans again, but its loop also stops at the end of m_Key.
  // So m_Key must hold no entry for the enter button, or the button would be turned too.
  LockRotateBase::OpenInit();
}

void LockRorateWithEnter::Btn_TriggerClick(int index) {
  PlaySound("button");
  StepDial(index);
}

void LockRorateWithEnter::Btn_Affirm() {
  if (InputLocked()) return;
  PlaySound("button");
  if (ExactAnswer()) {
    Latch();
    LockOpen();
  }
}

// ---- TVGame ----

void TVGame::CopyMaterial() {
  engine::Image* img = m_Img.Get();
  if (!img) return;
  // Cloned once and kept, so a second load reuses the copy, and PlayCurve writes to it instead of
  // the material the image came with.
  if (!m_Mat && img->material) m_Mat = img->material->Clone();
  if (m_Mat) img->material = m_Mat;
}

void TVGame::CloseInit() {
  LockRotateBase::CloseInit();
  CopyMaterial();
  m_AnimTime = m_Curve.length() > 0 ? m_Curve.keys().back().time : 0;
}

void TVGame::OpenInit() {
  LockRotateBase::OpenInit();
  CopyMaterial();
  if (m_Img) m_Img->sprite = m_Spr;
}

void TVGame::Btn_TriggerClick(int index) {
  if (!AllDone(m_PreOp)) return;
  LockRotateBase::Btn_TriggerClick(index);
}

engine::Routine TVGame::PlayCurve() {
  float elapsed = 0;
  while (elapsed < m_AnimTime) {
    if (m_Mat) m_Mat->SetFloat("_XFM", m_Curve.Evaluate(elapsed));
    co_await engine::NextFrame();
    if (engine::World* w = gameObject()->world()) elapsed += static_cast<float>(w->time().deltaTime);
  }
}

void TVGame::LockOpen() {
  if (m_Img) m_Img->sprite = m_Spr;
  // The picture change runs only on an active object. The solve has its own timer of the same
  // length, so it does not depend on the coroutine.
  if (gameObject()->activeInHierarchy()) StartCoroutine(PlayCurve());
  DeferSolve(m_AnimTime, Blocker::UI, [this] {
    LockBase::LockOpen();
    StartChat(m_EndChatID, nullptr, true);
  });
}

// ---- M2_BasementBox ----

void M2_BasementBox::Btn_TriggerClick(int index) {
  if (!AllDone(m_PreOps)) {
    StartChat(m_TipChat, nullptr, true);
    return;
  }
  PlaySound("button");
  HoldBlocker(Blocker::UI);
  // The blocker is already held here, so both ways out must give it back; without the release
  // below, a failed step would leave the interface blocked.
  if (!StepDial(index, 0.15f)) {
    ReleaseBlocker(Blocker::UI);
    return;
  }
  After(0.15f, [this] {
    ReleaseBlocker(Blocker::UI);
    if (ExactAnswer() && !InputLocked()) DeferSolve(0.5f, Blocker::UI, [this] { LockBase::LockOpen(); });
  });
}

QUORVAN_COMPONENT(LockRotateBase, LockBase, FIELD(m_Trans), FIELD(m_MaxKey), FIELD(m_Key), FIELD(m_MyKey),
                  FIELD(m_Power), FIELD(EnableAlphaTest));
QUORVAN_COMPONENT(LockRotateWait, LockRotateBase, FIELD(m_WaitTime), METHOD(ReStart), METHOD(Btn_Reset));
QUORVAN_COMPONENT(LockStangerBox, LockRotateWait);
QUORVAN_COMPONENT(LockDressForm, LockRotateWait);
QUORVAN_COMPONENT(LockRotateFree, LockRotateBase, FIELD(m_WaitTime), FIELD(m_TriggerName), METHOD(ReStart),
                  METHOD(Btn_Reset));
QUORVAN_COMPONENT(LockRorateWithEnter, LockRotateBase, METHOD(Btn_Affirm));
QUORVAN_COMPONENT(TVGame, LockRotateBase, FIELD(m_PreOp), FIELD(m_Curve), FIELD(m_Img), FIELD(m_Spr), FIELD(m_AnimTime),
                  FIELD(m_EndChatID));
QUORVAN_COMPONENT(M2_BasementBox, LockRotateBase, FIELD(m_PreOps), FIELD(m_TipChat));
