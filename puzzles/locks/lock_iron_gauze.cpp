/*
 * Plays rounds of two pieces taken from m_LastList, the numbers still unused. RandomNext draws and
 * lights one, removes it and stores its opposite in NextIndex; Btn_TriggerClick removes that one
 * when tapped and calls RandomNext again after the fade. An empty list at the start of a round
 * opens the lock, while a wrong tap refills it through ReSetGame.
 */
#include "puzzles/locks/lock_iron_gauze.h"

#include <algorithm>

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "puzzles/locks/lock_kit.h"

using lock_kit::At;

// Numbers from cirNum upwards belong to the second ring and stay there: with 8 per ring, 2 gives
// 6, and 10 gives (10 + 4) % 8 + 8 = 14.
int LockIronGauze::Opposite(int p, int cirNum) {
  if (cirNum < 1) return -1;
  return ((p + cirNum / 2) % cirNum) + (p < cirNum ? 0 : cirNum);
}

void LockIronGauze::CheckArrays() {
  if (CirNum < 1) ReportFault("CirNum below 1");
  if (m_TriggerImgs.size() < m_Triggers.size()) ReportFault("fewer m_TriggerImgs than triggers");
}

void LockIronGauze::CloseInit() {
  m_LastList.clear();
  ReSetGame();
  LockBase::CloseInit();
  // Parts of a picture with alpha below 0.2 do not take taps, so a piece is hit by its shape and
  // not its rectangle.
  for (const auto& trigger : m_Triggers)
    if (trigger) trigger->alphaHitTestMinimumThreshold = 0.2f;
}

void LockIronGauze::ReSetGame() {
  m_LastList.clear();
  for (int i = 0; i < static_cast<int>(m_Triggers.size()); ++i) m_LastList.push_back(i);
  for (const auto& piece : m_TriggerImgs) lock_kit::SetColor(piece.Get(), engine::Color(1, 1, 1, 0));
  m_LastTrigger = nullptr;
  RandomNext();
}

void LockIronGauze::RandomNext() {
  if (m_LastList.empty()) {
    // A skip during the last tap's tween has opened the lock already.
    if (!m_LockOpend) LockOpen();
    return;
  }
  if (CirNum < 1) return;  // logged by the array check
  const int p = m_LastList[static_cast<size_t>(lock_kit::Draw(static_cast<int>(m_LastList.size())))];
  NextIndex = Opposite(p, CirNum);
  if (engine::Image* piece = At(m_TriggerImgs, p)) engine::DOColor(piece, engine::Color(1, 1, 1, 1), 0.4f);
  m_LastList.erase(std::find(m_LastList.begin(), m_LastList.end(), p));
  // Setup also draws a piece, so the sound is kept for when the lock is on screen.
  if (gameObject()->activeInHierarchy()) PlaySound(m_NewPiecesSound);
  std::string rest;
  for (int i : m_LastList) rest += std::to_string(i) + ",";
  Log::i(rest);
  Log::i("下一个是" + std::to_string(NextIndex));
}

void LockIronGauze::Btn_TriggerClick(int index) {
  PlaySound(m_TriggerSoundName);
  if (index != NextIndex) {
    PlaySound(m_ClickFailSound);
    HoldBlocker(Blocker::UI);
    After(1.0f, [this] {
      if (!m_LockOpend) ReSetGame();
      ReleaseBlocker(Blocker::UI);
    });
    return;
  }
  auto at = std::find(m_LastList.begin(), m_LastList.end(), index);
  // The result is tested first because erasing end() is undefined.
  if (at != m_LastList.end()) m_LastList.erase(at);
  // The last pair: nothing can change the answer any more.
  if (m_LastList.empty()) Latch();
  HoldBlocker(Blocker::UI);
  engine::Ref<LockIronGauze> self(this);
  const auto next = [self] {
    if (LockIronGauze* me = self.Get()) {
      me->RandomNext();
      me->ReleaseBlocker(Blocker::UI);
    }
  };
  // Without a picture, a timer of the same length continues the round; otherwise the interface
  // would stay blocked.
  if (engine::Image* piece = At(m_TriggerImgs, index))
    engine::DOColor(piece, engine::Color(1, 1, 1, 1), 0.4f).OnComplete(next);
  else After(0.4f, next);
}

void LockIronGauze::Btn_ReStart() {
  if (InputLocked()) return;
  PlaySound("button");
  ReSetGame();
}

QUORVAN_COMPONENT(LockIronGauze, LockBase, FIELD(CirNum), FIELD(m_TriggerImgs), FIELD(m_TriggerSoundName),
                  FIELD(NextIndex), FIELD(m_LastList), FIELD(m_LastTrigger), FIELD(m_ClickFailSound),
                  FIELD(m_NewPiecesSound), METHOD(Btn_ReStart));
