/*
 * Runs a follow-the-pointer puzzle: the wings show one lamp of a random order, and a right tap
 * moves m_CurrentIndex on to the next. InitKey draws the order, and both CloseInit and ReStart
 * call it before showing its first lamp. Taps switch the trigger buttons off, and the timed wing
 * sequences switch them on again through ReTouch at their end.
 */
#include "puzzles/locks/lock_wall_lamp.h"

#include "engine/tween/shortcuts.h"
#include "scenes/operation_base.h"

using lock_kit::At;

void LockWallLamp::CheckArrays() {
  if (Lamps() < 1) ReportFault("no lamps");
  if (m_ButterflySpr.size() < static_cast<size_t>(Lamps()) + 2)
    ReportFault("m_ButterflySpr shorter than the lamps + 2");
  if (m_TriggerImgs.size() < m_Triggers.size()) ReportFault("fewer m_TriggerImgs than triggers");
}

void LockWallLamp::InitKey() {
  const int n = Lamps();
  if (n < 1) return;  // logged by the array check
  if (!m_Key) m_Key = std::make_shared<std::vector<int>>();
  m_RandomList.clear();
  for (int i = 0; i < n; ++i) m_RandomList.push_back(i);
  m_Key->assign(static_cast<size_t>(n), 0);
  // Draws without putting back, so no lamp comes twice. With three lamps, draws 1, 1, 0 take lamp
  // 1 from 0 1 2, lamp 2 from 0 2, then lamp 0; m_RandomList ends empty.
  for (int i = 0; i < n; ++i) {
    const int r = lock_kit::Draw(static_cast<int>(m_RandomList.size()));
    (*m_Key)[static_cast<size_t>(i)] = m_RandomList[static_cast<size_t>(r)];
    m_RandomList.erase(m_RandomList.begin() + r);
  }
}

void LockWallLamp::CloseInit() {
  InitKey();
  if (!Code().empty()) ChangeWings(Code()[0]);
  LockClickImg::CloseInit();
}

void LockWallLamp::ChangeWings(int k) {
  engine::Image* wings = m_ButterflyWings.Get();
  // A missing picture is left out (the array check said so).
  if (!wings || k < 0 || static_cast<size_t>(k) >= m_ButterflySpr.size()) return;
  wings->sprite = m_ButterflySpr[static_cast<size_t>(k)];
}

void LockWallLamp::WingsAfter(float seconds, int k) {
  After(seconds, [this, k] { ChangeWings(k); });
}

void LockWallLamp::ReTouch() {
  // A sequence that ends after the lock has opened must not bring the buttons back.
  if (!m_LockOpend) lock_kit::SetButtons(m_Triggers, true);
}

void LockWallLamp::WaveWings(int k) {
  const float w = m_WaitTime;
  WingsAfter(w, Lamps() + 1);
  WingsAfter(2 * w, k);
  // Slightly later than the last wing change, so the new lamp is shown before taps count: with a
  // wait of 0.2 s, 0.402 s against 0.4 s.
  After(2.01f * w, [this] { ReTouch(); });
}

void LockWallLamp::ShakeWings(int k) {
  const float w = m_WaitTime;
  WingsAfter(w, Lamps() + 1);
  WingsAfter(2 * w, Lamps());
  WingsAfter(3 * w, Lamps() + 1);
  WingsAfter(4 * w, k);
  After(4.01f * w, [this] { ReTouch(); });
}

void LockWallLamp::Twinkle(int index) {
  engine::Image* lamp = At(m_TriggerImgs, index);
  if (!lamp) return;
  engine::DOFade(lamp, 1, 0.15f);
  // The lamp may be gone by the time the fade back is due, hence the checked reference.
  engine::Ref<engine::Image> ref(lamp);
  After(0.15f, [ref] {
    if (engine::Image* l = ref.Get()) engine::DOFade(l, 0, 0.15f);
  });
}

void LockWallLamp::Btn_TriggerClick(int index) {
  PlaySound("button");
  const std::vector<int>& code = Code();
  const bool right = m_CurrentIndex >= 0 && m_CurrentIndex < static_cast<int>(code.size()) &&
                     index == code[static_cast<size_t>(m_CurrentIndex)];
  if (!right) {
    ReStart();
    return;
  }
  lock_kit::SetButtons(m_Triggers, false);
  // With three lamps the third right tap makes this 3 and falls through to the opening, leaving
  // the buttons off.
  if (++m_CurrentIndex < Lamps()) {
    Twinkle(index);
    WaveWings(code[static_cast<size_t>(m_CurrentIndex)]);
    return;
  }
  Latch();
  LockOpen();
}

void LockWallLamp::ReStart() {
  lock_kit::SetButtons(m_Triggers, false);
  InitKey();
  m_CurrentIndex = 0;
  if (!Code().empty()) ShakeWings(Code()[0]);
}

void LockWallLamp::LightOn() {
  for (const auto& lamp : m_TriggerImgs)
    if (lamp) engine::DOColor(lamp.Get(), engine::Color(1, 1, 1, 1), 0.2f);
}

void LockWallLamp::LockOpen() {
  LightOn();
  LockBase::LockOpen();
  // Entries that are not an OperationBase are skipped.
  for (const auto& op : m_Operations)
    if (auto* o = op.As<OperationBase>()) o->CompleteTween(nullptr);
}

void LockWallLamp::OpenInit() {
  LightOn();
  LockBase::OpenInit();
}

QUORVAN_COMPONENT(LockWallLamp, LockClickImg, FIELD(m_ButterflySpr), FIELD(m_ButterflyWings), FIELD(m_WaitTime),
                  FIELD(m_RandomList));
