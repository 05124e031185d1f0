/*
 * Shuffles the light numbers into a code shared with the neighbouring lock and plays it back as
 * flashes. Init must get past its checks before it touches the lock's array. Enabling starts
 * MainCtr, which awaits MainAnim again and again until disabling stops it, and each step reads the
 * shared array afresh.
 */
#include "puzzles/locks/soft_box_anim.h"

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"

void SoftBoxAnim::Init() {
  GameBase::Init();
  LockClickImg* lock = m_Bro.Get();
  if (!lock) {
    Log::Fault(FaultKind::Template, *this, "SoftBoxAnim", "", "no m_Bro; the light box draws no order");
    return;
  }
  const size_t lights = LightImages.size();
  if (lights != lock->m_Triggers.size()) {
    Log::Fault(FaultKind::Template, *this, "SoftBoxAnim", "",
               std::to_string(lights) + " lights for the lock's " + std::to_string(lock->m_Triggers.size()) +
                   " keys; the light box draws no order");
    return;
  }
  if (!lock->m_Key) lock->m_Key = std::make_shared<std::vector<int>>();
  // One array for both: the lock reads this draw whichever of the two was set up first.
  m_Key = lock->m_Key;
  // Draws without putting back, so every light comes up exactly once. With four lights, a draw of
  // 1 from {0, 1, 2, 3} takes light 1 and leaves {0, 2, 3}; another draw of 1 then takes light 2.
  m_KeyPool.clear();
  for (int i = 0; i < static_cast<int>(lights); ++i) m_KeyPool.push_back(i);
  m_Key->assign(lights, 0);
  for (size_t i = 0; i < lights; ++i) {
    const int r = lock_kit::Draw(static_cast<int>(m_KeyPool.size()));
    (*m_Key)[i] = m_KeyPool[static_cast<size_t>(r)];
    m_KeyPool.erase(m_KeyPool.begin() + r);
  }
}

void SoftBoxAnim::OnEnable() { routine_ = StartCoroutine(MainCtr()); }

void SoftBoxAnim::OnDisable() { StopCoroutine(routine_); }

void SoftBoxAnim::AllLights(engine::Color color) {
  for (const auto& light : LightImages)
    if (light) engine::DOColor(light.Get(), color, LightTime);
}

engine::Routine SoftBoxAnim::MainCtr() {
  for (;;) co_await MainAnim();
}

// One flash of all lights together announces the start of the order. With four lights and
// LightTime 0.3, a round takes 0.5 + 0.6 + 4 x 0.6 + 1.5 = 5 s.
engine::Routine SoftBoxAnim::MainAnim() {
  co_await engine::WaitSeconds(0.5f);
  AllLights(engine::Color(1, 1, 1, 1));
  co_await engine::WaitSeconds(LightTime);
  AllLights(engine::Color(1, 1, 1, 0));
  co_await engine::WaitSeconds(LightTime);
  for (size_t i = 0; m_Key && i < m_Key->size(); ++i) co_await LightAnim(static_cast<int>(i));
  co_await engine::WaitSeconds(1.5f);
}

engine::Routine SoftBoxAnim::LightAnim(int i) {
  const int k = m_Key && i < static_cast<int>(m_Key->size()) ? (*m_Key)[static_cast<size_t>(i)] : -1;
  // A missing light only skips its fades; both waits still run, so the rhythm holds.
  engine::Image* light = lock_kit::At(LightImages, k);
  if (light) engine::DOColor(light, engine::Color(1, 1, 1, 1), LightTime);
  co_await engine::WaitSeconds(LightTime);
  if ((light = lock_kit::At(LightImages, k))) engine::DOColor(light, engine::Color(1, 1, 1, 0), LightTime);
  co_await engine::WaitSeconds(LightTime);
}

QUORVAN_COMPONENT(SoftBoxAnim, GameBase, FIELD(LightImages), FIELD(m_Key), FIELD(m_KeyPool), FIELD(m_Bro),
                  FIELD(LightTime));
