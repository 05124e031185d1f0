#pragma once
// The read-only resources (Application::resourcesPath()), loaded by path without extension:
//   auto setting = engine::Resources::Load<engine::TextAsset>("QSDK/QSDKSetting");
// The file is found by its name before the extension: ".png" makes sprites and textures,
// ".wav" audio clips, ".json" settings objects, templates, materials and animation clips,
// and any file a text asset. Null when missing, unreadable or of another type.
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

#include "engine/assets/bundle_format.h"
#include "engine/assets/text_asset.h"
#include "engine/media/animation_clip.h"
#include "engine/media/audio_clip.h"
#include "engine/media/material.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"

namespace engine {

class Template;

class Resources {
 public:
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    auto asset = LoadObject(path, KindFor<T>());
    if (auto typed = std::dynamic_pointer_cast<T>(asset)) return typed;
    if constexpr (std::is_base_of_v<Texture, T>) {
      if (auto sprite = std::dynamic_pointer_cast<Sprite>(asset))
        return std::dynamic_pointer_cast<T>(sprite->texture());
    }
    return nullptr;
  }
  // `kind` empty: decided by the file's extension.
  static std::shared_ptr<Asset> LoadObject(std::string_view path, std::optional<AssetKind> kind = std::nullopt);
  // Lets go of resources and bundle assets nobody else holds; returns how many.
  static int UnloadUnusedAssets();

  template <class T>
  static constexpr std::optional<AssetKind> KindFor() {
    if constexpr (std::is_same_v<T, TextAsset>) return AssetKind::Text;
    else if constexpr (std::is_same_v<T, SettingsObject>) return AssetKind::Settings;
    else if constexpr (std::is_same_v<T, Template>) return AssetKind::Template;
    else if constexpr (std::is_same_v<T, Sprite> || std::is_base_of_v<Texture, T>) return AssetKind::Sprite;
    else if constexpr (std::is_same_v<T, AudioClip>) return AssetKind::Audio;
    else if constexpr (std::is_same_v<T, Material>) return AssetKind::Material;
    else if constexpr (std::is_same_v<T, AnimationClip>) return AssetKind::Animation;
    else return std::nullopt;
  }
};

}  // namespace engine
