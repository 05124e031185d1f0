/*
 * Declares a bundle library in which templates know the asset type and the loaders do not. A typed
 * call packs its type into an AssetPicker, passes that through the non-template LoadAssetWith and
 * casts the result back to T. Asset is the static front: it owns one IAssetInterface in a static
 * pointer that starts out null. AssetAsync and AssetAsyncYieid build on that front. They wait
 * through LoadWhenBundleReady, then take the asset out of the bundle inside the ready callback and
 * report by callback or by a flag.
 */
#pragma once
// The asset library: bundles loaded asynchronously, kept by name, typed assets out of them.
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_pack.h"
#include "engine/assets/text_asset.h"
#include "engine/media/audio_clip.h"
#include "engine/engine.h"
#include "foundation/singleton.h"

namespace Quorvan::Asset {

using BundlePtr = std::shared_ptr<engine::AssetBundle>;
// Takes an asset of the wanted type out of a bundle; null when it has none.
using AssetPicker = std::function<std::shared_ptr<engine::Asset>(engine::AssetBundle&, const std::string&)>;

class AssetUtility {
 public:
  static constexpr const char* AssetBundlesFodlerName = "AssetBundles";
  // "iOS", "Android" or "WebGL"; empty for any other platform.
  static std::string GetPlatformName();
  // The read-only asset folder joined with the platform name, then "/" + file name.
  static std::string GetAbPath(const std::string& fileName);
};

// The contract of a bundle loader. A virtual function cannot be a template, so asset access is
// split: LoadAssetWith is the virtual part and works on the base asset type, while the LoadAsset
// template adds the type on both sides of it.
class IAssetInterface {
 public:
  // Must stay virtual: Asset keeps its loader as a unique_ptr to this base and deletes it through
  // that pointer.
  virtual ~IAssetInterface() = default;
  virtual void Init() = 0;
  virtual bool IsAnyLoading() = 0;
  virtual bool IsLoading(const std::string& name) = 0;
  virtual bool HasAb(const std::string& name) = 0;
  virtual void LoadABAsync(const std::string& name, std::function<void()> onComplete,
                           std::function<void()> onFailed) = 0;
  virtual void LoadAB(const std::string& name, std::function<void()> onComplete, std::function<void()> onFailed) = 0;
  virtual std::shared_ptr<engine::Asset> LoadAssetWith(const std::string& abName, const std::string& assetName,
                                                       const AssetPicker& pick) = 0;
  virtual void Unload(const std::string& name, bool unloadAll) = 0;
  virtual void Update() = 0;
  virtual std::vector<std::string> GetLoadedABNames() = 0;
  virtual void RegisterAB(const std::string& name, BundlePtr bundle) = 0;

  template <class T>
  std::shared_ptr<T> LoadAsset(const std::string& abName, const std::string& assetName) {
    // The cast gives null both when LoadAssetWith returned null and when the asset is of another
    // type than T, so a caller cannot tell the two apart here.
    return std::dynamic_pointer_cast<T>(LoadAssetWith(abName, assetName, Picker<T>()));
  }
  // Bakes T into a plain function object. The lambda captures nothing, so it may be copied or
  // outlive the call that made it.
  template <class T>
  static AssetPicker Picker() {
    return [](engine::AssetBundle& b, const std::string& n) -> std::shared_ptr<engine::Asset> {
      return b.LoadAsset<T>(n);
    };
  }
};

// One bundle load in flight.
class AssetRequest {
 public:
  AssetRequest(std::string name, std::function<void()> onComplete, std::function<void()> onFailed);
  bool isWeb() const { return false; }
  bool isGoogleAppBundle() const;
  void ReLoad() {}
  // A request without an engine request counts as done, so a poll does not wait for it. Bundle()
  // is null in that case, so done alone does not mean that a bundle arrived.
  bool IsDone() const { return !abRequest || abRequest->isDone(); }
  // Null until the engine request has finished, so asking too early gives null and does not touch
  // the unfinished result.
  BundlePtr Bundle() const { return abRequest && abRequest->isDone() ? abRequest->assetBundle() : nullptr; }

  std::shared_ptr<engine::AssetBundleCreateRequest> abRequest;
  std::function<void()> onComplete;
  std::function<void()> onFiald;
  std::string abName;
  // Callers who asked for the bundle while it was in flight, told when it arrives.
  std::vector<std::pair<std::function<void()>, std::function<void()>>> waiting;
};

class AssetMobile : public IAssetInterface {
 public:
  void Init() override {}
  bool IsAnyLoading() override { return !_AssetRequests.empty(); }
  // A bundle is in flight exactly as long as its entry is in the map. Removing an entry is
  // therefore what ends the loading state here and in IsAnyLoading.
  bool IsLoading(const std::string& name) override { return _AssetRequests.count(name) != 0; }
  bool HasAb(const std::string& name) override;
  void LoadABAsync(const std::string& name, std::function<void()> onComplete, std::function<void()> onFailed) override;
  void LoadAB(const std::string& name, std::function<void()> onComplete, std::function<void()> onFailed) override;
  std::shared_ptr<engine::Asset> LoadAssetWith(const std::string& abName, const std::string& assetName,
                                               const AssetPicker& pick) override;
  void Unload(const std::string& name, bool unloadAll) override;
  void Update() override;
  std::vector<std::string> GetLoadedABNames() override;
  void RegisterAB(const std::string& name, BundlePtr bundle) override;
  void EditorReLoadShader(const BundlePtr&) {}

 private:
  std::shared_ptr<engine::Asset> SearchLoaded(const std::string& assetName, const AssetPicker& pick);

  // Keyed by bundle name, so a name has at most one request. Further callers for the same name
  // belong in that request's waiting list.
  std::map<std::string, std::unique_ptr<AssetRequest>> _AssetRequests;
  // Loaded bundles in the order they were registered.
  std::vector<std::pair<std::string, BundlePtr>> _ABLoaded;
  std::vector<std::string> removeTempList;
};

// A loader that loads nothing (web builds); nothing creates it.
class AssetWebGL : public IAssetInterface {
 public:
  void Init() override {}
  bool IsAnyLoading() override { return true; }
  bool IsLoading(const std::string&) override { return false; }
  bool HasAb(const std::string&) override { return true; }
  // Completes inside the call itself, before it returns, and ignores the failure callback. A
  // caller must have its own state ready beforehand.
  void LoadABAsync(const std::string&, std::function<void()> onComplete, std::function<void()>) override {
    if (onComplete) onComplete();
  }
  void LoadAB(const std::string& n, std::function<void()> c, std::function<void()> f) override { LoadABAsync(n, c, f); }
  std::shared_ptr<engine::Asset> LoadAssetWith(const std::string&, const std::string&, const AssetPicker&) override {
    return nullptr;
  }
  void Unload(const std::string&, bool) override {}
  void Update() override {}
  std::vector<std::string> GetLoadedABNames() override { return {}; }
  void RegisterAB(const std::string&, BundlePtr) override {}
};

// The static front; the component runs the loader's poll once per frame.
class Asset : public Quorvan::Core::MonoSingleton<Asset> {
 public:
  struct MultipleAbLoad {
    std::vector<std::string> abNames;
    std::function<void()> onComplete;
    std::function<void()> onFiald;
    int loadCout = 0;
  };

  static engine::Routine Init();
  static bool IsAnyLoading();
  static bool IsLoading(const std::string& name);
  static bool HasAb(const std::string& name);
  // The names of the bundles in flight; none without a loader.
  static std::optional<std::vector<std::string>> GetLoadedABNames();
  static void LoadABAsync(const std::vector<std::string>& names, std::function<void()> callback,
                          std::function<void()> onFailed);
  static void LoadABAsync(const std::string& name, std::function<void()> callback, std::function<void()> onFailed);
  static std::shared_ptr<engine::Asset> LoadAssetWith(const std::string& abName, const std::string& assetName,
                                                      const AssetPicker& pick, const char* typeName);
  // Same route as IAssetInterface::LoadAsset, but it also hands over a readable type name, because
  // the picker hides T from the non-template LoadAssetWith.
  template <class T>
  static std::shared_ptr<T> LoadAsset(const std::string& abName, const std::string& assetName) {
    return std::dynamic_pointer_cast<T>(
        LoadAssetWith(abName, assetName, IAssetInterface::Picker<T>(), SimpleName<T>()));
  }
  template <class T>
  static void LoadAssetAsync(const std::string& abName, const std::string& assetName,
                             std::function<void(std::shared_ptr<T>)> callback);
  // Does nothing before the loader exists.
  static void Unload(const std::string& name, bool unloadAll);
  static void RegisterAB(const std::string& name, BundlePtr bundle);
  static void update();
  static std::unique_ptr<IAssetInterface> CreateLoaderWithPlatformAndSetting();
  static engine::Routine LoadGoogleAppBundlePack();

  // Forwards the per-instance frame call to the static update(); the two names differ just in the
  // case of the first letter.
  void Update() override { update(); }

  // A borrowed pointer: Asset keeps ownership, and the result is null while no loader is set. Do
  // not keep it across a change of the loader.
  static IAssetInterface* Loader() { return _Loader.get(); }
  static const std::shared_ptr<engine::AssetPackRequest>& PlayAssetPackRequest() { return playAssetPackRequest; }
  // Back to the state before Init.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(Asset, ResetStatics);

  // Matches the exact type. A class derived from Sprite, like every type not listed, gets
  // "GameObject". AssetAsyncYieid compares this text with "Sprite", so changing that name also
  // changes its fallback.
  template <class T>
  static const char* SimpleName() {
    if constexpr (std::is_same_v<T, engine::Sprite>) return "Sprite";
    else if constexpr (std::is_same_v<T, engine::AudioClip>) return "AudioClip";
    else if constexpr (std::is_same_v<T, engine::TextAsset>) return "TextAsset";
    else return "GameObject";
  }

 private:
  static inline std::unique_ptr<IAssetInterface> _Loader;
  static inline std::shared_ptr<engine::AssetPackRequest> playAssetPackRequest;
};

// A load of one asset that waits for its bundle; missing sprites become the transparent one.
std::shared_ptr<engine::Sprite> TransparentSprite();
// The requests below finish their work inside these callbacks: one of the two has to run for an
// AssetAsync to let go of itself or an AssetAsyncYieid to be marked as ended.
void LoadWhenBundleReady(const std::string& abName, std::function<void()> loaded, std::function<void()> failed);

// A callback-style load that owns itself through `self`, so a caller may drop the returned pointer
// at once. Both endings reset `self`; an ending that did not would leave the object alive through
// its own reference.
template <class T>
class AssetAsync : public std::enable_shared_from_this<AssetAsync<T>> {
 public:
  std::function<void(std::shared_ptr<T>)> callBack;
  std::string abName;
  std::string fileName;
  std::shared_ptr<AssetAsync<T>> self;

  static std::shared_ptr<AssetAsync<T>> ILoadRes(const std::string& ab, const std::string& file,
                                                 std::function<void(std::shared_ptr<T>)> cb) {
    auto req = std::make_shared<AssetAsync<T>>();
    req->abName = ab;
    req->fileName = file;
    req->callBack = std::move(cb);
    req->self = req;  // holds itself until it ends
    // The callbacks hold a weak pointer, so `self` and the caller's copy are the owners. Once both
    // are gone, the ready callback finds nothing and returns without calling callBack.
    std::weak_ptr<AssetAsync<T>> weak = req;
    // Comes after the fields and `self` are set, so the request is complete even if a callback
    // runs before this call returns.
    LoadWhenBundleReady(
        ab,
        [weak] {
          auto me = weak.lock();
          if (!me) return;
          auto asset = Asset::LoadAsset<T>(me->abName, me->fileName);
          // Decided at compile time: a missing sprite is logged and replaced, while for other
          // types callBack receives null and has to check for it.
          if constexpr (std::is_same_v<T, engine::Sprite>) {
            if (!asset) {
              engine::LogInfo("===未找到资源[" + me->fileName + "] int ABName[" + me->abName +
                              "] 默认使用透明图片代替");
              asset = TransparentSprite();
            }
          }
          // The callback is copied out and `self` released before it runs, so the request has
          // already ended if the callback starts another load. `me` still keeps the object alive
          // until this lambda returns.
          auto done = me->callBack;
          me->self.reset();
          if (done) done(asset);
        },
        [weak] {
          // A failed bundle releases the request without calling callBack; callBack runs on the
          // loaded path alone.
          if (auto me = weak.lock()) me->self.reset();
        });
    return req;
  }
  static void LoadRes(const std::string& ab, const std::string& file, std::function<void(std::shared_ptr<T>)> cb) {
    ILoadRes(ab, file, std::move(cb));
  }
};

// Defined down here because it names AssetAsync, which in turn uses Asset::LoadAsset and so has to
// follow the Asset class.
template <class T>
void Asset::LoadAssetAsync(const std::string& abName, const std::string& assetName,
                           std::function<void(std::shared_ptr<T>)> callback) {
  AssetAsync<T>::LoadRes(abName, assetName, std::move(callback));
}

// A wait object a routine can poll: isLoadOk turns true when the load has ended.
class AssetAsyncYieid : public engine::AsyncOperation {
 public:
  std::string abName;
  std::string fileName;
  std::string tType;
  std::shared_ptr<engine::Asset> assetObj;
  bool isLoadOk = false;

  template <class T>
  static std::shared_ptr<AssetAsyncYieid> LoadRes(const std::string& ab, const std::string& file) {
    auto req = std::make_shared<AssetAsyncYieid>();
    req->abName = ab;
    req->fileName = file;
    req->tType = Asset::SimpleName<T>();
    // Unlike AssetAsync, these callbacks hold the request strongly, so it lives as long as they
    // are kept, even if the caller drops it.
    LoadWhenBundleReady(
        ab,
        [req] {
          // The asset is stored before the flag is set and Complete() is called, so whoever sees
          // the end of the load also sees its result.
          req->assetObj = Asset::LoadAsset<T>(req->abName, req->fileName);
          if (!req->assetObj && req->tType == "Sprite") req->assetObj = TransparentSprite();
          req->isLoadOk = true;
          req->Complete();
        },
        [req] {
          // Failure also sets isLoadOk, so a polling routine does not wait forever. assetObj stays
          // null here even for a sprite; the transparent replacement is for a loaded bundle that
          // lacks the asset.
          req->isLoadOk = true;
          req->Complete();
        });
    return req;
  }
};

}  // namespace Quorvan::Asset
