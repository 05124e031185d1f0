#pragma once
// The game's door to its content: start-up bundles, chapter groups and typed assets.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/media/picture_cache.h"
#include "engine/assets/text_asset.h"
#include "engine/media/audio_clip.h"
#include "engine/media/sprite.h"
#include "engine/templates/template.h"
#include "foundation/asset_loader.h"

enum class AssetBundleNames { gamedatas = 0, textures = 1, sounds = 2, others = 3, prefabs = 4 };

QUORVAN_ENUM_NAMES(AssetBundleNames, {AssetBundleNames::gamedatas, "gamedatas"},
                   {AssetBundleNames::textures, "textures"}, {AssetBundleNames::sounds, "sounds"},
                   {AssetBundleNames::others, "others"}, {AssetBundleNames::prefabs, "prefabs"});

class AssetBundleManager : public Quorvan::Core::MonoSingleton<AssetBundleManager> {
 public:
  // The start-up bundles in value order.
  static std::vector<std::string> StartupBundleNames();
  // The engine keeps loaded bundles and decoded pictures across worlds; a new process has none.
  static void ResetStatics() {
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::PictureCache::Instance().Reset();
  }
  QUORVAN_STATIC_STATE(AssetBundleManager, ResetStatics);

  engine::Routine Init();
  void LoadAssetBundleAsync(const std::vector<std::string>& names, std::function<void()> callback,
                            std::function<void()> onFailed);
  void LoadAssetBundleAsync(AssetBundleNames name, std::function<void()> callback, std::function<void()> onFailed);

  template <class T>
  std::shared_ptr<T> LoadAsset(const std::string& bundle, const std::string& assetName) {
    return Quorvan::Asset::Asset::LoadAsset<T>(bundle, assetName);
  }
  template <class T>
  std::shared_ptr<T> LoadAsset(AssetBundleNames bundle, const std::string& assetName) {
    return LoadAsset<T>(engine::EnumToString(bundle), assetName);
  }
  template <class T>
  void LoadAssetAsync(AssetBundleNames bundle, const std::string& assetName,
                      std::function<void(std::shared_ptr<T>)> cb) {
    Quorvan::Asset::Asset::LoadAssetAsync<T>(engine::EnumToString(bundle), assetName, std::move(cb));
  }

  static std::shared_ptr<engine::AudioClip> GetAudioClip(const std::string& name);
  static std::shared_ptr<engine::Sprite> GetSprite(const std::string& name);
  // Starts decoding those pictures of "textures" off the main thread, for GetSprite to find.
  static void PreloadSprites(std::vector<std::string> names);
  static std::shared_ptr<engine::Template> GetPrefabs(const std::string& name);
  void UnloadUnusedAssets();
  void UnloadMission();
};

class AssetBundleLoad {
 public:
  // Loads the chapter's textures, prefabs and others bundles, then runs `call`; `onFiald` runs
  // once when one of them cannot be loaded.
  static void AssetBundleLoadByChapter(int chapter, std::function<void()> call,
                                       std::function<void()> onFiald = nullptr);
  static std::string GetTexturesName(int chapter);
  static std::string GetPrefabName(int chapter);
  static std::string GetOthersName(int chapter);
};
