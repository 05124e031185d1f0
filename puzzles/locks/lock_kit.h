#pragma once
// What the keypad, pick-in-order and random-code locks share: the one code array that a lock
// and its revealer both hold, slot and key helpers, and the draws.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/type_registry.h"
#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "gamedata/game_data_manager.h"
#include "puzzles/lock_base.h"

// A drawn code shared by a lock and whatever shows it: both hold the same array, and every
// draw fills it in place, so either side sees the live code whichever was set up first.
using SharedCode = std::shared_ptr<std::vector<int>>;

// Templates set a shared code as a plain array of integers; an instantiated copy gets its own.
template <>
struct engine::FieldCodec<SharedCode> {
  static bool Read(SharedCode& out, const Json& v, ReadContext& ctx) {
    std::vector<int> values;
    if (!FieldCodec<std::vector<int>>::Read(values, v, ctx)) return false;
    out = std::make_shared<std::vector<int>>(std::move(values));
    return true;
  }
  static void Copy(const SharedCode& src, SharedCode& dst, RemapContext&) {
    dst = std::make_shared<std::vector<int>>(src ? *src : std::vector<int>{});
  }
};

namespace lock_kit {

// A uniform index in [0, count); 0 when count is below 1.
inline int Draw(int count) { return count < 1 ? 0 : engine::Random::Range(0, count); }

template <class T>
T* At(const std::vector<engine::Ref<T>>& refs, int i) {
  return i >= 0 && static_cast<size_t>(i) < refs.size() ? refs[static_cast<size_t>(i)].Get() : nullptr;
}

// Whether every scene operation named is done.
inline bool AllDone(const std::vector<std::string>& keys) {
  for (const std::string& key : keys)
    if (!GameDataManager::GetOpreationData(key)) return false;
  return true;
}

// Whether the one operation named is done; an empty key asks for nothing.
inline bool Done(const std::string& key) { return key.empty() || GameDataManager::GetOpreationData(key); }

inline void SetText(const std::vector<engine::Ref<engine::Text>>& texts, int i, const std::string& value) {
  if (engine::Text* t = At(texts, i)) t->text = value;
}
inline void SetTextColor(const std::vector<engine::Ref<engine::Text>>& texts, engine::Color color) {
  for (const auto& t : texts)
    if (t) t->color = color;
}
inline void ClearTexts(const std::vector<engine::Ref<engine::Text>>& texts, engine::Color color) {
  for (const auto& t : texts)
    if (t) {
      t->text.clear();
      t->color = color;
    }
}

// Trigger images receiving clicks or not.
inline void SetRaycasts(const std::vector<engine::Ref<engine::Image>>& triggers, bool value) {
  for (const auto& t : triggers)
    if (t) t->raycastTarget = value;
}

// The button on a trigger image enabled or disabled.
inline void SetButton(engine::Image* trigger, bool value) {
  if (trigger)
    if (auto* b = trigger->GetComponent<engine::Button>()) b->interactable = value;
}
inline void SetButtons(const std::vector<engine::Ref<engine::Image>>& triggers, bool value) {
  for (const auto& t : triggers) SetButton(t.Get(), value);
}

// A pad's wiring: the first keys are digits (Btn_TriggerClick with their index), the last ones
// call `tail` in order; `wire` is the lock's own WireTrigger.
template <class Wire>
void WirePad(LockBase& lock, Wire&& wire, std::vector<std::function<void()>> tail) {
  const int digits = static_cast<int>(lock.m_Triggers.size()) - static_cast<int>(tail.size());
  for (int i = 0; i < digits; ++i) wire(i, [&lock, i] { lock.Btn_TriggerClick(i); });
  for (size_t j = 0; j < tail.size(); ++j)
    if (digits + static_cast<int>(j) >= 0) wire(digits + static_cast<int>(j), std::move(tail[j]));
}

// Backspace over a typed entry: the slot before `current` is emptied and becomes current;
// false (nothing changed) at slot 0.
bool StepBack(std::vector<int>& typed, int& current);

// A colour at once, running tweens on the graphic completed first.
void SetColor(engine::Graphic* g, engine::Color color);

// A note's name as the player's language writes it: the template names a note by a language
// text id (a name no row holds shows as it stands).
std::string NoteName(const std::string& id);

}  // namespace lock_kit
