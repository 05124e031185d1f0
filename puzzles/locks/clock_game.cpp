/*
 * Turns clock hands in whole steps and opens the lock when their results match m_Key. ClockDrag
 * works out the step from the pointer's direction and calls CheckVictory on release. OnBeginDrag
 * has to run before OnDrag, as it sets the zero direction and the step width.
 */
#include "puzzles/locks/clock_game.h"

#include <cmath>

#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "puzzles/locks/drag_support.h"

// ---- ClockDrag ----

bool ClockDrag::InputDead() const { return m_Par && m_Par->InputLocked(); }

void ClockDrag::OnBeginDrag(engine::PointerEventData& /*e*/) {
  m_StandardAngle = drag_math::AngleOf(m_StandardAxis);
  if (m_Scale == 0) m_Scale = 12;
  m_PerAngle = 360.0f / static_cast<float>(m_Scale);
}

void ClockDrag::OnDrag(engine::PointerEventData& e) {
  if (InputDead() || m_Scale <= 0) return;
  // With 12 steps of 30 degrees and the zero direction at 90, a pointer at 45 gives -45, so 315;
  // 315 / 30 is 10.5, hence step 10 and a hand at 300.
  float b = drag_math::AngleOf(LocalPointer(e) - m_Origin) - m_StandardAngle;
  if (b < 0) b += 360.0f;
  // A float that rounds up to a full turn is step 0 again.
  m_CurrentIndex = static_cast<int>(std::floor(b / m_PerAngle)) % m_Scale;
  gameObject()->transform()->SetLocalEulerAngles({0, 0, m_PerAngle * static_cast<float>(m_CurrentIndex)});
}

void ClockDrag::OnEndDrag(engine::PointerEventData& /*e*/) {
  Log::i(std::to_string(m_CurrentIndex));
  if (ClockGame* game = m_Par.Get()) game->CheckVictory();
}

// ---- ClockGame ----

void ClockGame::EnableHands(bool value) {
  for (const auto& hand : m_Drags)
    if (hand) hand->SetEnabled(value);
}

void ClockGame::CheckArrays() {
  if (m_Drags.size() != m_Key.size()) ReportFault("m_Drags and m_Key differ in length");
}

void ClockGame::CloseInit() {
  if (!DataMgr::IsDo(m_PreOp)) EnableHands(false);
  LockBase::CloseInit();
}

void ClockGame::ActiveGame() {
  if (InputLocked()) return;
  // Only ever switches the hands on, so calling it again does no harm.
  if (DataMgr::IsDo(m_PreOp)) EnableHands(true);
}

void ClockGame::CheckVictory() {
  if (InputLocked() || m_Drags.empty()) return;
  // Only the common length is read, so lists of different length cannot be overrun. A missing hand
  // counts as wrong.
  const size_t n = std::min(m_Drags.size(), m_Key.size());
  for (size_t i = 0; i < n; ++i)
    if (!m_Drags[i] || m_Drags[i]->GetResult() != m_Key[i]) return;
  DeferSolve(0.3f, Blocker::UI, [this] { LockOpen(); });
}

void ClockGame::LockOpen() {
  LockBase::LockOpen();
  EnableHands(false);
  After(0.8f, [this] { StartChat(m_EndChatID, nullptr, true); });
}

QUORVAN_COMPONENT(ClockDrag, DragBase, FIELD(m_Origin), FIELD(m_StandardAxis), FIELD(m_Scale), FIELD(m_Par),
                  FIELD(m_CurrentIndex));
QUORVAN_COMPONENT(ClockGame, LockBase, FIELD(m_PreOp), FIELD(m_Key), FIELD(m_Drags), FIELD(m_EndChatID),
                  METHOD(CheckVictory), METHOD(ActiveGame));
