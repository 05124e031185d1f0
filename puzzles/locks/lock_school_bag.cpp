/*
 * Draws a colour code, puts it in an array shared with the mission, and checks the colours tapped
 * in against it. CurrentIndex is the next light to fill, and filling the last one triggers the
 * verdict. Victory and Fail both flash the lights through LightsShow; the first then opens the
 * lock, the second restarts the entry. The delays are chained, so changing one fade means checking
 * the waits that follow it.
 */
#include "puzzles/locks/lock_school_bag.h"

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "scenes/mission1.h"
#include "scenes/mission_manager.h"
#include "scenes/window_main.h"

using lock_kit::At;

void LockSchoolBag::CheckArrays() {
  if (m_PasswordLength < 1) ReportFault("m_PasswordLength below 1");
  if (m_KeyLength < 1 || m_KeyLength > 6) ReportFault("m_KeyLength outside 1 to 6");
  // Sprites 0 and 2 also serve as the success and failure flash, so three are needed even with
  // fewer colours.
  if (m_LightSpr.size() < 3 || m_LightSpr.size() < static_cast<size_t>(m_PasswordLength))
    ReportFault("fewer m_LightSpr than the colours");
}

// The assigned mission wins, then one above this object, then the manager's current one if it is a
// Mission1; otherwise the result is null.
Mission1* LockSchoolBag::Mission() {
  if (Mission1* set = m_CurrentMission.Get()) return set;
  if (Mission1* above = gameObject()->GetComponentInParent<Mission1>(true)) return above;
  if (MissionManager* manager = MissionManager::Instance()) return dynamic_cast<Mission1*>(manager->m_MissionNow.Get());
  return nullptr;
}

void LockSchoolBag::CloseInit() {
  LockBase::CloseInit();
  if (Mission1* mission = Mission()) {
    if (!mission->m_SchoolBagKey) mission->m_SchoolBagKey = std::make_shared<std::vector<int>>();
    m_Key = mission->m_SchoolBagKey;
  } else {
    Log::Fault(FaultKind::Content, *this, "Lock", m_OpreationName, "no Mission1; the phone is not given the code");
    if (!m_Key) m_Key = std::make_shared<std::vector<int>>();
  }
  // Filled in place: whoever holds the array sees this draw.
  m_Key->assign(6, 0);
  m_MyKey.assign(6, 0);
  m_KeyPool.clear();
  for (int colour = 0; colour < m_PasswordLength; ++colour) m_KeyPool.push_back(colour);
  const int length = m_KeyLength < 0 ? 0 : (m_KeyLength > 6 ? 6 : m_KeyLength);
  // The pool is not reduced by a draw, so a colour may repeat. An unfilled place holds -1, which
  // no drawn colour equals.
  for (size_t i = 0; i < static_cast<size_t>(length); ++i) {
    (*m_Key)[i] =
        m_KeyPool.empty() ? 0 : m_KeyPool[static_cast<size_t>(lock_kit::Draw(static_cast<int>(m_KeyPool.size())))];
    m_MyKey[i] = -1;
  }
  CurrentIndex = 0;
}

void LockSchoolBag::Btn_TriggerClick(int index) {
  PlaySound("button");
  if (!InRange(CurrentIndex, m_MyKey.size(), "m_MyKey")) return;
  m_MyKey[static_cast<size_t>(CurrentIndex)] = index;
  if (engine::Image* light = At(m_Lights, CurrentIndex)) {
    if (index >= 0 && static_cast<size_t>(index) < m_LightSpr.size())
      light->sprite = m_LightSpr[static_cast<size_t>(index)];
    engine::DOFade(light, 1, 0.5f);
  }
  if (++CurrentIndex < static_cast<int>(m_Lights.size())) return;
  lock_kit::SetButtons(m_Triggers, false);
  bool right = m_Key && m_Key->size() >= 6;
  for (size_t i = 0; right && i < 6; ++i) right = m_MyKey[i] == (*m_Key)[i];
  if (right) {
    Latch();
    // Waits just past the last light's 0.5 s fade-in, so that the flash does not cut it short.
    After(0.51f, [this] { Victory(); });
  } else {
    After(0.5f, [this] { Fail(); });
  }
}

void LockSchoolBag::LightsShow(int sprite) {
  for (const auto& light : m_Lights)
    if (light && static_cast<size_t>(sprite) < m_LightSpr.size())
      light->sprite = m_LightSpr[static_cast<size_t>(sprite)];
  LightsAnim();
}

void LockSchoolBag::Fail() {
  LightsShow(2);
  if (!m_FailTip.empty()) ShowTopTip(m_FailTip);
  // LightsAnim starts its fade-out at 1.0 s, so the buttons come back just after that.
  After(1.01f, [this] { ReStart(); });
}

void LockSchoolBag::Victory() {
  LightsShow(0);
  After(1.01f, [this] { LockOpen(); });
}

void LockSchoolBag::LightsAnim() {
  for (const auto& light : m_Lights)
    if (light) engine::DOFade(light.Get(), 1, 0.5f);
  After(1.0f, [this] {
    for (const auto& light : m_Lights)
      if (light) engine::DOFade(light.Get(), 0, 0.5f);
  });
}

void LockSchoolBag::ReStart() {
  CurrentIndex = 0;
  if (!m_LockOpend) lock_kit::SetButtons(m_Triggers, true);
  std::fill(m_MyKey.begin(), m_MyKey.end(), -1);
}

void LockSchoolBag::Btn_ReStart() {
  // A full entry keeps CurrentIndex at the light count until ReStart, which shuts this button out
  // during the verdict.
  if (InputLocked() || CurrentIndex >= static_cast<int>(m_Lights.size())) return;
  PlaySound("button");
  for (const auto& light : m_Lights)
    if (light) {
      // A fade-in still running would work against the fade-out, so it is killed first.
      engine::Tweens::Kill(engine::TweenTarget(light.Get()));
      engine::DOFade(light.Get(), 0, 0.2f);
    }
  ReStart();
}

void LockSchoolBag::LockOpen() {
  LockBase::LockOpen();
  if (IsDo(m_DeletePre))
    if (Window_Main* main = Bag()) main->DeleteItem(m_PhoneID);
}

QUORVAN_COMPONENT(LockSchoolBag, LockBase, FIELD(m_Key), FIELD(m_MyKey), FIELD(m_KeyLength), FIELD(m_PasswordLength),
                  FIELD(m_KeyPool), FIELD(m_CurrentMission), FIELD(m_Lights), FIELD(m_LightSpr), FIELD(CurrentIndex),
                  FIELD(m_DeletePre), FIELD(m_PhoneID), FIELD(m_FailTip), METHOD(Btn_ReStart));
