/*
 * Draws an order of the triggers in CloseInit and checks taps against it one place at a time.
 * CurrentIndex is the place in m_Key that the next tap must match. A right tap lights its images
 * and moves it on; a wrong one sends it back to 0 through ReStart. The last right tap starts the
 * delayed solve, while OpenInit shows the solved look directly.
 */
#include "puzzles/locks/lock_random_click.h"

#include <algorithm>

#include "engine/media/animator.h"
#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "puzzles/locks/lock_kit.h"

using lock_kit::At;

void LockRandomClick::CheckArrays() {
  const int n = static_cast<int>(m_Triggers.size());
  if (isFix && (m_FirstPassWord < 0 || m_FirstPassWord >= n)) ReportFault("m_FirstPassWord outside the triggers");
  if (m_EffectImgs.size() < m_Triggers.size() || m_BgEffectImgs.size() < m_Triggers.size())
    ReportFault("fewer effect images than triggers");
}

void LockRandomClick::CloseInit() {
  CheckArrays();
  const int n = static_cast<int>(m_Triggers.size());
  RandomList.clear();
  for (int i = 0; i < n; ++i) RandomList.push_back(i);
  m_Key.assign(static_cast<size_t>(n), 0);
  m_MyKey.assign(static_cast<size_t>(n), 0);
  // A fixed first entry outside the triggers is left out: the whole order is drawn.
  const bool fixed = isFix && m_FirstPassWord >= 0 && m_FirstPassWord < n;
  // Draws without replacement, so m_Key holds each trigger once. With three triggers, draws 1, 1,
  // 0 take 1 from {0, 1, 2}, then 2 from {0, 2}, then 0, giving the order 1, 2, 0.
  for (int i = 0; i < n; ++i) {
    int r = lock_kit::Draw(static_cast<int>(RandomList.size()));
    if (i == 0 && fixed)
      r = static_cast<int>(std::find(RandomList.begin(), RandomList.end(), m_FirstPassWord) - RandomList.begin());
    m_Key[static_cast<size_t>(i)] = RandomList[static_cast<size_t>(r)];
    RandomList.erase(RandomList.begin() + r);
  }
  CurrentIndex = 0;
  PlayAnim();
  LockBase::CloseInit();
  for (int k : m_Key) Log::i(std::to_string(k));
}

void LockRandomClick::PlayAnim() {
  for (const auto& anim : m_Anims) {
    engine::GameObject* go = anim.Get();
    if (!go) continue;
    go->SetActive(true);
    if (auto* a = go->GetComponent<engine::Animation>()) a->Play();
  }
}

void LockRandomClick::CloseAnim() {
  for (const auto& anim : m_Anims)
    if (engine::GameObject* go = anim.Get()) go->SetActive(false);
}

void LockRandomClick::Effects(engine::Color color) {
  for (const auto* list : {&m_EffectImgs, &m_BgEffectImgs})
    for (const auto& image : *list) lock_kit::SetColor(image.Get(), color);
}

void LockRandomClick::Btn_TriggerClick(int index) {
  PlaySound("button");
  // CloseInit gives m_MyKey and m_Key the same length, so one check covers both. It also stops a
  // tap after the last right one, when CurrentIndex equals that length.
  if (!InRange(CurrentIndex, m_MyKey.size(), "m_Key")) return;
  m_MyKey[static_cast<size_t>(CurrentIndex)] = index;
  // A trigger already found counts as wrong too, since its number does not come again in m_Key.
  if (index != m_Key[static_cast<size_t>(CurrentIndex)]) {
    ReStart();
    return;
  }
  CloseAnim();
  for (engine::Image* image : {At(m_EffectImgs, index), At(m_BgEffectImgs, index)})
    if (image) engine::DOColor(image, engine::Color(1, 1, 1, 1), 0.1f);
  if (++CurrentIndex == static_cast<int>(m_Key.size())) DeferSolve(0.4f, Blocker::UI, [this] { LockOpen(); });
}

void LockRandomClick::ReStart() {
  // -1 matches no trigger number. m_Key is left alone, so what the player has learned of the order
  // still holds.
  std::fill(m_MyKey.begin(), m_MyKey.end(), -1);
  Effects(engine::Color(1, 1, 1, 0));
  CurrentIndex = 0;
  PlayAnim();
}

void LockRandomClick::Btn_ReStart() {
  if (InputLocked()) return;
  PlaySound("button");
  ReStart();
}

void LockRandomClick::LockOpen() {
  Effects(engine::Color(1, 1, 1, 1));
  SetCanUITouch(true);
  LockBase::LockOpen();
}

void LockRandomClick::OpenInit() {
  LockBase::OpenInit();
  Effects(engine::Color(1, 1, 1, 1));
}

QUORVAN_COMPONENT(LockRandomClick, LockBase, FIELD(m_Anims), FIELD(m_EffectImgs), FIELD(m_BgEffectImgs), FIELD(m_Key),
                  FIELD(m_MyKey), FIELD(CurrentIndex), FIELD(isFix), FIELD(m_FirstPassWord), FIELD(RandomList),
                  METHOD(Btn_ReStart));
