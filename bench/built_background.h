#pragma once
// The game's largest picture, chapter 2's first street as the build renders it (twice its
// shown size), read from the built content, with the size it is drawn at in a 720 x 1280
// window.
#include <cmath>
#include <string>

#include "engine/assets/asset_bundle.h"
#include "engine/engine.h"
#include "engine/media/picture_cache.h"

struct BuiltBackground {
  std::string png;   // the whole picture
  std::string copy;  // what the cache reads at the window's size
  engine::Vector2 units;
  int shownW = 0, shownH = 0;  // its size in the window
};

// Empty when the content is not built.
inline BuiltBackground ReadBuiltBackground() {
  BuiltBackground b;
  const std::string file = engine::ResolveFolders({}).assets + "/Android/chapter2_textures";
  auto bundle = engine::AssetBundle::LoadFromFile(file);
  if (!bundle) return b;
  auto sprite = bundle->LoadAsset<engine::Sprite>("m2_street1");
  if (sprite && sprite->texture() && sprite->texture()->picture()) {
    auto picture = sprite->texture()->picture();
    b.units = picture->units();
    // 720 x 1280 over the game's reference of 640 x 1136, matched by width.
    constexpr float kScale = 720.0f / 640.0f;
    b.shownW = static_cast<int>(std::lround(b.units.x * kScale));
    b.shownH = static_cast<int>(std::lround(b.units.y * kScale));
    if (!picture->Read(b.png, nullptr)) b.png.clear();
    if (!picture->ReadFor(b.shownW, b.shownH, b.copy, nullptr)) b.copy.clear();
  }
  bundle->Unload(true);
  return b;
}
