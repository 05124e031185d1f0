#pragma once
// Helpers of the scene-prop tests: opaque fixture pictures and screen points of local points.
#include <memory>
#include <string>

#include "engine/media/material.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui.h"
#include "ui/ui_root.h"

namespace props_testing {

// An image showing an opaque picture of the given size, with a material of its own.
inline engine::Image* PictureOn(engine::GameObject* go, int width, int height,
                                engine::Color fill = {0.2f, 0.4f, 0.6f, 1}) {
  auto* image = go->AddComponent<engine::Image>();
  image->sprite = engine::Sprite::FromTexture(engine::Texture2D::Create("Picture", width, height, fill));
  image->material = engine::Material::Create("ScratchMat", "UI/RendTex");
  return image;
}

inline engine::Camera* InterfaceCamera() {
  UIRoot* root = UIRoot::Instance();
  engine::Canvas* canvas = root ? root->m_Canvas.Get() : nullptr;
  return canvas ? canvas->worldCamera.Get() : nullptr;
}

// The screen point of a point given in a rectangle's local coordinates.
inline engine::Vector2 ScreenOf(engine::RectTransform* rect, engine::Vector2 local) {
  engine::Vector3 world = rect->TransformPoint({local.x, local.y, 0});
  return engine::RectTransformUtility::WorldToScreenPoint(InterfaceCamera(), world);
}

}  // namespace props_testing
