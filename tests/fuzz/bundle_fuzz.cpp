// A bundle file as it lies in the asset folder: the container, its manifest and every asset
// in it (templates, materials, clips, pictures, texts) read as the game reads them.
#include <filesystem>

#include "engine/assets/asset_bundle.h"
#include "tests/fuzz/fuzz_target.h"

namespace fs = std::filesystem;

QUORVAN_FUZZ_TARGET(bundle) {
  const fs::path file = fuzz::DataFolder() / "bundles" / "fuzz.bundle";
  fuzz::WriteBytes(file, fuzz::Text(data, size));
  if (auto bundle = engine::AssetBundle::LoadFromFile(file.string())) {
    // A picture is decoded when it is read (or drawn): read each.
    for (const auto& asset : bundle->LoadAllAssets())
      if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(asset); sprite && sprite->texture())
        (void)sprite->texture()->GetPixel32(0, 0);
    bundle->Unload(true);
  }
  engine::AssetBundle::UnloadAllAssetBundles(true);
  return 0;
}
