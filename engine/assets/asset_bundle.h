#pragma once
// Asset bundles: open a packed bundle file (synchronously, or on a worker with the result
// handed over on the main thread), take typed assets out of it by name, unload it.
//   auto req = engine::AssetBundle::LoadFromFileAsync(path);
//   co_await req;
//   auto sprite = req->assetBundle()->LoadAsset<engine::Sprite>("door");
// Loaded bundles are known by their name, which is how template references
// {"asset": "bundle/name"} find their assets.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/assets/bundle_format.h"
#include "engine/core/asset.h"
#include "engine/core/files.h"
#include "engine/core/routine.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"

struct zip;

namespace engine {

class AssetBundleCreateRequest;
class Template;

class AssetBundle {
 public:
  ~AssetBundle();
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  // Null, with a log line naming the file and the cause, when the file is missing or not a
  // bundle, or when a bundle of the same name is loaded already.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
  // Never null, and always completes: its assetBundle() is null and error() says why after a
  // failed open, whatever failed on the worker (memory included).
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);

  // Bounds on what an entry may inflate to; declared sizes are checked against them and
  // against the archive's real size before anything is allocated.
  static constexpr uint64_t kMaxManifestBytes = files::kMaxManifestBytes;
  static constexpr uint64_t kMaxAssetBytes = 256ull << 20;

  const std::string& name() const { return manifest_.bundle; }
  const std::string& path() const { return path_; }
  bool isLoaded() const;
  bool Contains(std::string_view assetName) const;
  std::vector<std::string> GetAllAssetNames() const;
  std::vector<std::string> GetAllAssetNames(AssetKind kind) const;
  // The pictures whose pixels the game reads ("readable" in the manifest).
  std::vector<std::string> GetReadablePictureNames() const;

  // The asset of that name (exact, else ignoring case) when it is a T; null otherwise. A
  // sprite also answers for its texture. The same object is returned while it is loaded.
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view assetName) {
    auto asset = LoadAssetObject(assetName);
    if (auto typed = std::dynamic_pointer_cast<T>(asset)) return typed;
    if constexpr (std::is_base_of_v<Texture, T>) {
      if (auto sprite = std::dynamic_pointer_cast<Sprite>(asset))
        return std::dynamic_pointer_cast<T>(sprite->texture());
    }
    return nullptr;
  }
  // Any asset of that name; null when missing or unreadable (logged).
  std::shared_ptr<Asset> LoadAssetObject(std::string_view assetName);
  std::vector<std::shared_ptr<Asset>> LoadAllAssets();
  // Loads the named pictures of `bundle` and has the picture cache decode them on the worker
  // pool at the size they are drawn, so that the frame which first shows one finds it decoded.
  // Names that are missing or no picture are passed over. `ready` runs on the main thread once
  // every one is decoded (inside the call when none needed it).
  static void PreloadPictures(const std::shared_ptr<AssetBundle>& bundle, std::vector<std::string> names,
                              std::function<void()> ready = nullptr);
  // The same for every picture a template names ({"asset": "bundle/name"}) in loaded bundles.
  static void PreloadPicturesOf(const Template& tmpl, std::function<void()> ready = nullptr);
  // Reads and makes the named assets on a worker and keeps them as loaded (templates parsed,
  // pictures decoded ahead as above, and decoded whole for the game's reads when the manifest
  // marks them "readable"), so that the main thread only looks them up. `ready` runs on the main
  // thread when all are done. Names that are missing or loaded are passed over.
  static void Preload(const std::shared_ptr<AssetBundle>& bundle, std::vector<std::string> names,
                      std::function<void()> ready = nullptr);
  // Lets go of the decoded pixels of this bundle's pictures (its chapter was left); they are
  // decoded again when drawn again.
  int ReleasePictures() const;

  // Closes the bundle and forgets it by name. Without `unloadAllLoadedObjects` the assets
  // taken from it stay in memory until released as unused; with it, the bundle lets go of
  // them at once (holders keep what they hold).
  void Unload(bool unloadAllLoadedObjects);

  static std::shared_ptr<AssetBundle> FindLoaded(std::string_view name);
  static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
  static void UnloadAllAssetBundles(bool unloadAllObjects);
  // Lets go of every asset taken from bundles (loaded or unloaded) that nobody else holds;
  // returns how many were released.
  static int ReleaseUnusedAssets();
  // Template references {"asset": "bundle/name"} resolve against loaded bundles, and
  // {"asset": "resources/<path>"} against the read-only resources (set at start-up; call again
  // after a test replaced the resolver).
  static void InstallAssetResolver();

 private:
  friend class AssetBundleCreateRequest;
  AssetBundle() = default;
  // Opens the archive and reads its manifest (any thread); not yet known by name. Null on
  // failure, with the cause logged and given in `error`.
  static std::shared_ptr<AssetBundle> Open(const std::string& path, std::string* error = nullptr);
  // Makes the bundle known by name (main thread); false when the name is taken.
  static bool Register(const std::shared_ptr<AssetBundle>& bundle);
  const BundleEntry* Find(std::string_view assetName) const;
  bool ReadEntry(const BundleEntry& entry, std::string& out, std::string* error, uint64_t limit = kMaxAssetBytes);
  // The first `count` bytes of an entry (a picture's header), or fewer when it is shorter.
  bool ReadEntryHead(const BundleEntry& entry, std::string& out, size_t count, std::string* error);
  // The bytes an asset is made of, read with the lock held: a picture's header (its pixels
  // are decoded when drawn or read), else the whole entry.
  bool ReadSource(const BundleEntry& entry, std::string& bytes, std::string& why);
  // Makes the asset from them, with no lock needed; null with `why` set when it cannot.
  std::shared_ptr<Asset> Make(const BundleEntry& entry, std::string bytes, std::string& why);
  // Reads a picture's bytes for its decoding, from any thread: from the bundle while it is
  // loaded, else from its file again (a holder keeps its sprite after an unload).
  static bool ReadPicture(const std::weak_ptr<AssetBundle>& bundle, const std::string& path, const BundleEntry& entry,
                          std::string& out, std::string* error);

  mutable std::recursive_mutex mutex_;  // a material may resolve a texture of its own bundle
  std::weak_ptr<AssetBundle> self_;
  std::string path_;
  BundleManifest manifest_;
  std::unordered_map<std::string, size_t> index_;
  zip* zip_ = nullptr;
  uint64_t fileSize_ = 0;
  std::unordered_map<std::string, std::shared_ptr<Asset>> loaded_;
};

// The asynchronous open of a bundle; done on the main thread.
class AssetBundleCreateRequest : public AsyncOperation {
 public:
  explicit AssetBundleCreateRequest(std::string path) : path_(std::move(path)) {}
  const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }
  const std::string& path() const { return path_; }
  // Why the open failed; empty after a successful one.
  const std::string& error() const { return error_; }
  // Main thread: registers the opened bundle (null on failure, `error` saying why) and completes.
  void Finish(std::shared_ptr<AssetBundle> opened, std::string error = {});

 private:
  std::string path_;
  std::string error_;
  std::shared_ptr<AssetBundle> bundle_;
};

}  // namespace engine
