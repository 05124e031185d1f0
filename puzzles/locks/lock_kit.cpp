/*
 * Stateless helpers for locks: backspace over an entry, immediate recolouring and note text
 * lookup.
 */
#include "puzzles/locks/lock_kit.h"

#include "engine/tween/tween.h"
#include "gamedata/language_manager.h"

namespace lock_kit {

bool StepBack(std::vector<int>& typed, int& current) {
  if (current <= 0 || typed.empty()) return false;
  // After a full entry, current 4 of 4 slots becomes 3, and slot 3 is emptied.
  current = (current - 1) % static_cast<int>(typed.size());
  typed[static_cast<size_t>(current)] = -1;
  return true;
}

void SetColor(engine::Graphic* g, engine::Color color) {
  if (!g) return;
  engine::Tweens::Complete(engine::TweenTarget(g));
  g->color = color;
}

std::string NoteName(const std::string& id) {
  LanguageManager* language = LanguageManager::Instance();
  return language ? language->GetText(id) : id;
}

}  // namespace lock_kit
