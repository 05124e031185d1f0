/*
 * Gives the game named access to its bundles by passing the work on to Asset, which owns the
 * loader. Init has to run before bundles are requested, because Asset has no loader until then.
 * Assets are then fetched by name from fixed start-up bundles, while AssetBundleLoad builds the
 * names of a chapter's three bundles and requests them as one group. UnloadMission gives memory
 * back when a chapter is left.
 */
#include "foundation/asset_bundle_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/resources.h"
#include "foundation/log.h"

// These strings match the names of AssetBundleNames, so a bundle loaded from this list is found
// through the enum overloads as well.
std::vector<std::string> AssetBundleManager::StartupBundleNames() {
  return {"gamedatas", "textures", "sounds", "others", "prefabs"};
}

engine::Routine AssetBundleManager::Init() { co_await Quorvan::Asset::Asset::Init(); }

void AssetBundleManager::LoadAssetBundleAsync(const std::vector<std::string>& names, std::function<void()> callback,
                                              std::function<void()> onFailed) {
  Quorvan::Asset::Asset::LoadABAsync(names, std::move(callback), std::move(onFailed));
}

void AssetBundleManager::LoadAssetBundleAsync(AssetBundleNames name, std::function<void()> callback,
                                              std::function<void()> onFailed) {
  // Wraps the one name in a list, so single and group loads share the same completion counting.
  LoadAssetBundleAsync(std::vector<std::string>{engine::EnumToString(name)}, std::move(callback), std::move(onFailed));
}

std::shared_ptr<engine::AudioClip> AssetBundleManager::GetAudioClip(const std::string& name) {
  return Quorvan::Asset::Asset::LoadAsset<engine::AudioClip>("sounds", name);
}

std::shared_ptr<engine::Sprite> AssetBundleManager::GetSprite(const std::string& name) {
  return Quorvan::Asset::Asset::LoadAsset<engine::Sprite>("textures", name);
}

void AssetBundleManager::PreloadSprites(std::vector<std::string> names) {
  engine::AssetBundle::PreloadPictures(engine::AssetBundle::FindLoaded("textures"), std::move(names));
}

std::shared_ptr<engine::Template> AssetBundleManager::GetPrefabs(const std::string& name) {
  return Quorvan::Asset::Asset::LoadAsset<engine::Template>("prefabs", name);
}

void AssetBundleManager::UnloadUnusedAssets() { engine::Resources::UnloadUnusedAssets(); }

void AssetBundleManager::UnloadMission() {
  const auto names = Quorvan::Asset::Asset::GetLoadedABNames();
  // Empty when there is no loader; the unused assets and decoded pictures below are still released
  // then.
  if (names) {
    Log::i("UnloadMission");
    std::vector<std::string> chapters;
    // Names are gathered first and unloaded afterwards, which keeps the two steps apart.
    for (const auto& name : *names) {
      if (name.find("chapter") == std::string::npos) continue;
      Log::i("add======" + name);
      chapters.push_back(name);
    }
    for (const auto& name : chapters) Quorvan::Asset::Asset::Unload(name, true);
  }
  UnloadUnusedAssets();
  // The chapter bundles stay loaded, but the chapter being left gives back its decoded
  // pictures (the next one's are decoded as it opens).
  for (const auto& bundle : engine::AssetBundle::GetAllLoadedAssetBundles())
    if (bundle->name().find("chapter") != std::string::npos) bundle->ReleasePictures();
}

namespace {
std::string ChapterGroup(int chapter, const char* kind) {
  // Chapter 3 with "textures" gives "chapter3_textures". Lower case matters because
  // Asset::LoadAssetWith lowers the bundle name it looks for, while loading keeps the name as
  // given.
  std::string name = "chapter" + std::to_string(chapter) + "_" + kind;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}
}  // namespace

std::string AssetBundleLoad::GetTexturesName(int chapter) { return ChapterGroup(chapter, "textures"); }
std::string AssetBundleLoad::GetPrefabName(int chapter) { return ChapterGroup(chapter, "prefabs"); }
std::string AssetBundleLoad::GetOthersName(int chapter) { return ChapterGroup(chapter, "others"); }

void AssetBundleLoad::AssetBundleLoadByChapter(int chapter, std::function<void()> call, std::function<void()> onFiald) {
  AssetBundleManager* manager = AssetBundleManager::Instance();
  // With no manager the failure action runs at once, before this returns, so a caller is not left
  // waiting.
  if (!manager) {
    if (onFiald) onFiald();
    return;
  }
  manager->LoadAssetBundleAsync({GetTexturesName(chapter), GetPrefabName(chapter), GetOthersName(chapter)},
                                std::move(call), std::move(onFiald));
}

QUORVAN_COMPONENT(AssetBundleManager, engine::Behaviour);
