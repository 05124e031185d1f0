#pragma once
// Where the objects of the screen lie, in screen pixels, and what a person sees of them and can
// tap: shared by the layout, room-shape and layering tests.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/ui/ui.h"

namespace scenes_testing::boxes {

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen pixels
  float Area() const { return std::max(0.0f, x1 - x0) * std::max(0.0f, y1 - y0); }
  Box Cut(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

inline engine::Camera* CameraOf(engine::GameObject* go) {
  for (engine::GameObject* p = go; p; p = p->parent())
    if (auto* c = p->GetComponent<engine::Canvas>(); c && c->isActiveAndEnabled()) return c->eventCamera();
  return nullptr;
}

inline Box ScreenBox(engine::GameObject* go) {
  engine::Vector3 corners[4];
  engine::RectTransform::Of(go)->GetWorldCorners(corners);
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  engine::Camera* cam = CameraOf(go);
  for (const engine::Vector3& w : corners) {
    const engine::Vector2 s = engine::RectTransformUtility::WorldToScreenPoint(cam, w);
    b.x0 = std::min(b.x0, s.x), b.x1 = std::max(b.x1, s.x), b.y0 = std::min(b.y0, s.y), b.y1 = std::max(b.y1, s.y);
  }
  return b;
}

inline std::string Where(const Box& b, const Box& o) {
  char buf[160];
  std::snprintf(buf, sizeof buf, ": x %.0f..%.0f y %.0f..%.0f under x %.0f..%.0f y %.0f..%.0f", b.x0, b.x1, b.y0, b.y1,
                o.x0, o.x1, o.y0, o.y1);
  return buf;
}

// A picture a person sees: a drawn image or text.
inline bool Drawn(engine::GameObject* go) {
  for (engine::Component* c : go->components()) {
    auto* g = dynamic_cast<engine::Graphic*>(c);
    if (!g || !g->isActiveAndEnabled() || g->drawnColor().a <= 0.05f) continue;
    if (auto* text = dynamic_cast<engine::Text*>(g); text && text->VisibleText().empty()) continue;
    if (auto* image = dynamic_cast<engine::Image*>(g); image && !image->sprite && g->color.a < 0.5f) continue;
    return true;
  }
  return false;
}

inline void Walk(engine::GameObject* go, const std::function<void(engine::GameObject*)>& fn) {
  if (!go->activeInHierarchy()) return;
  fn(go);
  for (engine::GameObject* c : go->children()) Walk(c, fn);
}

}  // namespace scenes_testing::boxes
