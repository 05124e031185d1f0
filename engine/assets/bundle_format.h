#pragma once
// Our bundle container: a zip archive holding "manifest.json" (the bundle's name and its
// assets: name, type, file and what loading needs without opening the file) and the asset
// files under "files/". The packer writes it; AssetBundle reads it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/type_registry.h"

namespace engine {

class Material;
class AnimationClip;
class AnimatorController;

enum class AssetKind { Text, Template, Sprite, Audio, Material, Animation, Settings, Animator };
// "text", "template", "sprite", "audio", "material", "animation", "settings", "animator".
const char* AssetKindName(AssetKind kind);
std::optional<AssetKind> AssetKindFromName(std::string_view name);

struct BundleEntry {
  std::string name;
  AssetKind kind = AssetKind::Text;
  std::string file;  // entry path inside the archive
  // sprite: "size" [w, h], "pivot" [x, y], "pixelsPerUnit", optional "border" [l, b, r, t];
  // audio: "length", "channels", "frequency", "frames".
  Json meta = Json::object();
};

struct BundleManifest {
  static constexpr int kFormat = 1;
  static constexpr const char* kEntryName = "manifest.json";
  std::string bundle;
  std::vector<BundleEntry> assets;

  Json ToJson() const;
  static std::optional<BundleManifest> FromJson(const Json& json, std::string* error);
};

// Packs the bundle folder `folder` (its "manifest.json" lists the assets) into `outFile`
// under `bundleName`, replacing the file only when packing succeeded. `error` names the
// faulty file. `assetCount` receives the number of assets packed. A picture drawn as
// "x.svg" is the source of the sprite "x.png", which the build renders into `rendered`
// at the same relative path; without `rendered` a drawn picture is a content fault.
// Sprites are packed to be decoded fast, their pixels unchanged; with `smallerScale` (the
// scale a common window draws templates at) a drawn picture also gets a copy at the size it
// is drawn there (the sprite's "smaller" in the manifest), which the picture cache decodes in
// place of the whole one.
bool PackBundle(const std::filesystem::path& folder, const std::string& bundleName,
                const std::filesystem::path& outFile, std::string* error, int* assetCount = nullptr,
                const std::filesystem::path& rendered = {}, float smallerScale = 0);

namespace asset_readers {
// Material and animation clip documents (formats in content/README.md). Null with `error`
// set when the document does not describe one.
std::shared_ptr<Material> ReadMaterial(std::string name, const Json& doc, std::string* error);
std::shared_ptr<AnimationClip> ReadAnimationClip(std::string name, const Json& doc, std::string* error);
// An animator's states by layer; a state's clip is written inline or named {"asset": "bundle/name"}
// (resolved when the controller loads).
std::shared_ptr<AnimatorController> ReadAnimatorController(std::string name, const Json& doc, std::string* error);
}  // namespace asset_readers

}  // namespace engine
