#pragma once
// What every fixture of the game shares: one reset of the game's static state, so nothing a
// test leaves reaches the next, and one way to pack a bundle of test assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_format.h"
#include "engine/media/codecs.h"
#include "foundation/static_state.h"

namespace testing_support {

// Forgets the game's static state: one walk of the registry every static registers with.
// Call it before a test's world starts and after it ends.
inline void ResetGameStatics() { quorvan::StaticState::ResetAll(); }

// One asset of a test bundle. Its file is named after it by type (".png" for sprites, ".txt"
// for texts, ".json" otherwise); a sprite without a body is a 2 x 2 picture.
struct BundleItem {
  std::string name;
  std::string type;
  std::string body;
};

// Packs a source folder that holds its own "manifest.json" as `<dataDir>/assets/Android/<bundle>`.
inline ::testing::AssertionResult PackBundleFolder(const std::filesystem::path& source,
                                                   const std::filesystem::path& dataDir, const std::string& bundle) {
  std::string error;
  if (!engine::PackBundle(source, bundle, dataDir / "assets" / "Android" / bundle, &error))
    return ::testing::AssertionFailure() << "bundle " << bundle << " was not packed: " << error;
  return ::testing::AssertionSuccess();
}

// Writes the items and their manifest under `<dataDir>/src/<bundle>` (replacing what was
// there) and packs them.
inline ::testing::AssertionResult PackBundle(const std::filesystem::path& dataDir, const std::string& bundle,
                                             const std::vector<BundleItem>& items) {
  const std::filesystem::path folder = dataDir / "src" / bundle;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  engine::Json manifest = {{"assets", engine::Json::array()}};
  for (const BundleItem& it : items) {
    const std::string file = it.name + (it.type == "sprite" ? ".png" : it.type == "text" ? ".txt" : ".json");
    std::string body = it.body;
    if (it.type == "sprite" && body.empty())
      body = engine::codecs::EncodePng(engine::codecs::RgbaImage{2, 2, std::vector<uint8_t>(16, 200)});
    if (!engine::files::WriteAtomic(folder / file, body))
      return ::testing::AssertionFailure() << "cannot write " << (folder / file);
    manifest["assets"].push_back({{"name", it.name}, {"type", it.type}, {"file", file}});
  }
  if (!engine::files::WriteAtomic(folder / "manifest.json", manifest.dump()))
    return ::testing::AssertionFailure() << "cannot write the manifest of " << bundle;
  return PackBundleFolder(folder, dataDir, bundle);
}

}  // namespace testing_support
