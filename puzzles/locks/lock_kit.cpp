#include "puzzles/locks/lock_kit.h"

#include "engine/tween/tween.h"

namespace lock_kit {

bool StepBack(std::vector<int>& typed, int& current) {
  if (current <= 0 || typed.empty()) return false;
  current = (current - 1) % static_cast<int>(typed.size());
  typed[static_cast<size_t>(current)] = -1;
  return true;
}

void SetColor(engine::Graphic* g, engine::Color color) {
  if (!g) return;
  engine::Tweens::Complete(engine::TweenTarget(g));
  g->color = color;
}

}  // namespace lock_kit
