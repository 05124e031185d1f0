/*
 * Plays a code back to the player as flashing lamps, one lamp for each place. PhoneStart's Init
 * passes on to PhoneLight, which swaps its own default array for the mission's shared one.
 * Enabling the lamps blanks every image and starts a coroutine that walks the code in a loop until
 * disabling stops it.
 */
#include "puzzles/locks/phone_start.h"

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "scenes/mission1.h"
#include "scenes/mission_manager.h"

void PhoneLight::Init() {
  Log::i("初始化手机闪灯");
  Mission1* mission = gameObject()->GetComponentInParent<Mission1>(true);
  // The mission in charge now is asked only when no parent carries one; the cast gives null if
  // that mission is of another type.
  if (!mission)
    if (MissionManager* manager = MissionManager::Instance())
      mission = dynamic_cast<Mission1*>(manager->m_MissionNow.Get());
  if (!mission || !mission->m_SchoolBagKey) {
    Log::Fault(FaultKind::Content, *this, "PhoneLight", "", "no Mission1 code; the lamps keep their own order");
    return;
  }
  m_Key = mission->m_SchoolBagKey;
}

void PhoneLight::OnEnable() {
  for (const auto& lamp : m_LightImgs)
    if (engine::Image* image = lamp.Get()) image->color = engine::Color(1, 1, 1, 0);
  for (const auto& mark : m_StepMarks)
    if (engine::Image* image = mark.Get()) image->color = engine::Color(1, 1, 1, 0);
  routine_ = StartCoroutine(MainPhoneLightCtr());
}

void PhoneLight::MarkStep(size_t place, int lamp) {
  engine::Image* mark = place < m_StepMarks.size() ? m_StepMarks[place].Get() : nullptr;
  engine::Image* source = lamp >= 0 && static_cast<size_t>(lamp) < m_LightImgs.size()
                              ? m_LightImgs[static_cast<size_t>(lamp)].Get()
                              : nullptr;
  // A place without a mark is skipped, so fewer marks than code places is allowed.
  if (!mark || !source) return;
  mark->sprite = source->sprite;
  engine::DOFade(mark, 1, 0.5f);
}

void PhoneLight::OnDisable() { StopCoroutine(routine_); }

engine::Routine PhoneLight::MainPhoneLightCtr() {
  co_await engine::WaitSeconds(1.5);
  for (;;) {
    // By index over the live array: a draw may refill it between two lamps.
    for (size_t i = 0; m_Key && i < m_Key->size(); ++i) {
      const int lamp = (*m_Key)[i];
      MarkStep(i, lamp);
      co_await LightAnim(lamp);
    }
    // This wait also keeps the endless loop from spinning when the code is empty or every lamp
    // index is bad, since those paths wait nowhere else. Six good places take 6 x 0.9 s, so a
    // round lasts about 6.9 s.
    co_await engine::WaitSeconds(1.5);
  }
}

engine::Routine PhoneLight::LightAnim(int index) {
  engine::Image* lamp = index >= 0 && static_cast<size_t>(index) < m_LightImgs.size()
                            ? m_LightImgs[static_cast<size_t>(index)].Get()
                            : nullptr;
  if (!lamp) {
    Log::Fault(FaultKind::Content, *this, "PhoneLight", "", "no lamp " + std::to_string(index));
    co_return;
  }
  engine::DOFade(lamp, 1, 0.5f);
  co_await engine::WaitSeconds(0.5);
  // Looked up again because the image may have gone during the wait; the index was already checked
  // above.
  if (!(lamp = m_LightImgs[static_cast<size_t>(index)].Get())) co_return;
  engine::DOFade(lamp, 0, 0.4f);
  co_await engine::WaitSeconds(0.4);
}

void PhoneStart::Init() {
  OperationBase::Init();
  if (PhoneLight* light = m_PhoneLight.Get()) light->Init();
}

QUORVAN_COMPONENT(PhoneLight, engine::Behaviour, FIELD(m_LightImgs), FIELD(m_Key), FIELD(m_StepMarks));
QUORVAN_COMPONENT(PhoneStart, OperationBase, FIELD(m_PhoneLight));
