#pragma once
// A pool of the flying images that carry an icon across the screen (bag items into their slot,
// clue cards into the reasoning bar): a returned image is reused before a new one is made.
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"

// The newest live image of the pool, or a new one under `parent` that takes no rays.
inline engine::Image* TakePooledImage(std::vector<engine::Ref<engine::Image>>& pool, engine::GameObject* parent) {
  while (!pool.empty()) {
    engine::Ref<engine::Image> top = pool.back();
    pool.pop_back();
    if (top) return top.Get();
  }
  engine::GameObject* go = engine::GameObject::Create("Floating", parent);
  auto* image = go->AddComponent<engine::Image>();
  image->raycastTarget = false;
  return image;
}
