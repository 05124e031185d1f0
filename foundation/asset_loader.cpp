/*
 * Loads asset bundles by name and finds assets inside them. Asset is the static front: Init
 * fetches the Play asset pack where the build uses one, then creates the AssetMobile loader that
 * the other calls go to. A load becomes an AssetRequest, which Asset::update polls through the
 * loader each time it runs; a finished bundle is registered before its actions run. Asset lookups
 * go to the registered bundles only and do not start a load.
 */
#include "foundation/asset_loader.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/resources.h"
#include "foundation/build_setting.h"
#include "foundation/log.h"

namespace Quorvan::Asset {
namespace {

std::string Lower(std::string s) {
  // tolower is defined only for unsigned char values and EOF, hence the unsigned parameter.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Errors raised by completion actions are logged and do not disturb the loader.
void RunAction(const std::function<void()>& action, const std::string& bundle) {
  if (!action) return;
  try {
    action();
  } catch (const std::exception& e) {
    Log::e("==AssetBundle [" + bundle + "] completion action failed: " + e.what());
  }
}

}  // namespace

std::string AssetUtility::GetPlatformName() {
  // The result is a folder name in GetAbPath, so it must match the folders the bundles are stored
  // in.
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::IPhonePlayer: return "iOS";
    case engine::RuntimePlatform::Android: return "Android";
    case engine::RuntimePlatform::WebGLPlayer: return "WebGL";
    default: return "";
  }
}

std::string AssetUtility::GetAbPath(const std::string& fileName) {
  std::string path = engine::Application::streamingAssetsPath() + "/" + GetPlatformName();
  // "textures" on Android gives the streaming assets path plus "/Android/textures"; an empty name
  // gives the platform folder itself.
  if (!fileName.empty()) path += "/" + fileName;
  return path;
}

AssetRequest::AssetRequest(std::string name, std::function<void()> complete, std::function<void()> failed)
    : onComplete(std::move(complete)), onFiald(std::move(failed)), abName(std::move(name)) {
  // Constructing a request starts the load: from a file in an ordinary build, or from the asset
  // pack in an app bundle build. If the pack was not retrieved, no load is started.
  if (!Quorvan::Core::BuildSetting::IsAppBundle()) {
    abRequest = engine::AssetBundle::LoadFromFileAsync(AssetUtility::GetAbPath(abName));
  } else if (const auto& pack = Asset::PlayAssetPackRequest()) {
    abRequest = pack->LoadAssetBundleAsync(abName);
  }
}

bool AssetRequest::isGoogleAppBundle() const { return Quorvan::Core::BuildSetting::IsAppBundle(); }

// ---- AssetMobile ----------------------------------------------------------------------------

bool AssetMobile::HasAb(const std::string& name) {
  return std::any_of(_ABLoaded.begin(), _ABLoaded.end(), [&](const auto& e) { return e.first == name; });
}

void AssetMobile::LoadABAsync(const std::string& name, std::function<void()> onComplete,
                              std::function<void()> onFailed) {
  // A loaded bundle completes at once, before this returns, so callers must be ready for
  // onComplete to run inside their own call. A bundle on its way queues the actions, and any other
  // name starts a request that Update finishes.
  if (HasAb(name)) {
    RunAction(onComplete, name);
    return;
  }
  auto it = _AssetRequests.find(name);
  if (it != _AssetRequests.end()) {
    Log::i("==" + name + " 正在加载中...");
    // Told when the bundle arrives, like the first caller.
    it->second->waiting.emplace_back(std::move(onComplete), std::move(onFailed));
    return;
  }
  _AssetRequests.emplace(name, std::make_unique<AssetRequest>(name, std::move(onComplete), std::move(onFailed)));
}

void AssetMobile::LoadAB(const std::string& name, std::function<void()> onComplete, std::function<void()> onFailed) {
  if (HasAb(name)) {
    RunAction(onComplete, name);
    return;
  }
  // Unlike LoadABAsync, a second request during a load is refused and its failure action runs at
  // once; the load under way goes on.
  if (_AssetRequests.count(name)) {
    Log::i("==" + name + " 正在加载中...");
    RunAction(onFailed, name);
    return;
  }
  _AssetRequests.emplace(name, std::make_unique<AssetRequest>(name, std::move(onComplete), std::move(onFailed)));
}

std::shared_ptr<engine::Asset> AssetMobile::SearchLoaded(const std::string& assetName, const AssetPicker& pick) {
  // Bundles are tried in the order they are held, so when two contain the same asset name the
  // earlier one answers.
  for (auto& [name, bundle] : _ABLoaded)
    if (bundle)
      if (auto a = pick(*bundle, assetName)) return a;
  return nullptr;
}

std::shared_ptr<engine::Asset> AssetMobile::LoadAssetWith(const std::string& abName, const std::string& assetName,
                                                          const AssetPicker& pick) {
  try {
    if (assetName.empty()) {
      Log::e("==加载的资源名称为[空]");
      return nullptr;
    }
    auto it = std::find_if(_ABLoaded.begin(), _ABLoaded.end(), [&](const auto& e) { return e.first == abName; });
    // The named bundle is asked first, then the others. Even when the named bundle is not loaded,
    // a match in another one is returned without an error. Exceptions from pick are logged and
    // become a null result.
    if (it != _ABLoaded.end()) {
      if (!it->second) {
        Log::e("==缓存的AB资源[" + abName + "]为空");
        return nullptr;
      }
      if (auto a = pick(*it->second, assetName)) return a;
      return SearchLoaded(assetName, pick);
    }
    if (auto a = SearchLoaded(assetName, pick)) return a;
    Log::e("==AB 资源[" + abName + "]还未加载!");
    return nullptr;
  } catch (const std::exception& e) {
    Log::e("==LoadAsset ABName:[" + abName + "] AssetName:[" + assetName + "]  Error:" + e.what());
    return nullptr;
  }
}

void AssetMobile::Unload(const std::string& name, bool unloadAll) {
  auto it = std::find_if(_ABLoaded.begin(), _ABLoaded.end(), [&](const auto& e) { return e.first == name; });
  if (it == _ABLoaded.end()) return;
  // The entry goes even when its bundle is null, so HasAb turns false and a later load starts a
  // new request.
  if (it->second) it->second->Unload(unloadAll);
  _ABLoaded.erase(it);
}

void AssetMobile::Update() {
  if (_AssetRequests.empty()) return;
  // Finished names are collected before any action runs, because an action may add requests and so
  // change the map being walked.
  removeTempList.clear();
  for (auto& [name, request] : _AssetRequests)
    if (request->IsDone()) removeTempList.push_back(name);
  const auto finished = removeTempList;  // actions may start new loads
  for (const auto& name : finished) {
    auto it = _AssetRequests.find(name);
    if (it == _AssetRequests.end()) continue;
    AssetRequest& request = *it->second;
    BundlePtr bundle = request.Bundle();
    if (bundle) {
      // Registered before the actions, so that they can already load assets from the bundle. The
      // first caller is told first, then the waiting ones in order of arrival.
      RegisterAB(name, bundle);
      RunAction(request.onComplete, name);
      for (auto& [complete, failed] : request.waiting) RunAction(complete, name);
    } else {
      Log::e("==AssetBundle [" + name + "] 未能加载成功!");
      RunAction(request.onFiald, name);
      for (auto& [complete, failed] : request.waiting) RunAction(failed, name);
    }
    // Erased last because the request owns the actions that have just run, and by name because
    // they may have changed the map since `it` was found.
    _AssetRequests.erase(name);
  }
}

std::vector<std::string> AssetMobile::GetLoadedABNames() {
  std::vector<std::string> names;
  for (auto& [name, request] : _AssetRequests) names.push_back(name);
  return names;
}

void AssetMobile::RegisterAB(const std::string& name, BundlePtr bundle) {
  // Replaces the bundle under a known name in place, so each name has one entry and keeps its
  // position in the search order.
  auto it = std::find_if(_ABLoaded.begin(), _ABLoaded.end(), [&](const auto& e) { return e.first == name; });
  if (it != _ABLoaded.end()) it->second = std::move(bundle);
  else _ABLoaded.emplace_back(name, std::move(bundle));
}

// ---- Asset ----------------------------------------------------------------------------------

engine::Routine Asset::Init() {
  Asset* self = Instance();
  if (self) {
    bool packDone = false;
    // The lambda captures nothing and takes the flag as a parameter, since the closure is gone
    // after this statement while the coroutine runs on. The flag lives in Init's own frame, which
    // the loop below keeps waiting until it is set.
    self->StartCoroutine([](bool* done) -> engine::Routine {
      co_await LoadGoogleAppBundlePack();
      *done = true;
    }(&packDone));
    while (!packDone) co_await engine::NextFrame();
  }
  // Created after the pack step, so that requests find the pack already retrieved. Without an
  // Asset instance the pack step is skipped, but the loader is still made.
  _Loader = CreateLoaderWithPlatformAndSetting();
  _Loader->Init();
  co_await engine::NextFrame();
}

engine::Routine Asset::LoadGoogleAppBundlePack() {
  if (!Quorvan::Core::BuildSetting::IsAppBundle()) {
    co_await engine::NextFrame();
    co_return;
  }
  auto request = engine::AssetDelivery::RetrieveAssetPackAsync("pack");
  while (!request->isDone()) co_await engine::NextFrame();
  // A failed pack is logged and cleared, and the routine still ends normally, so Init goes on to
  // create the loader.
  if (request->error() != engine::AssetDeliveryErrorCode::NoError) {
    Log::e(std::string("==Couldn't load google bundle pack : ") + engine::AssetDeliveryErrorName(request->error()));
    playAssetPackRequest.reset();
  } else {
    Log::w("====Pack 资源加载成功");
    playAssetPackRequest = request;
  }
  co_await engine::NextFrame();
}

std::unique_ptr<IAssetInterface> Asset::CreateLoaderWithPlatformAndSetting() { return std::make_unique<AssetMobile>(); }

bool Asset::IsAnyLoading() { return _Loader && _Loader->IsAnyLoading(); }
bool Asset::IsLoading(const std::string& name) { return _Loader && _Loader->IsLoading(name); }
bool Asset::HasAb(const std::string& name) { return _Loader && _Loader->HasAb(name); }
std::optional<std::vector<std::string>> Asset::GetLoadedABNames() {
  // No value means there is no loader, which callers can tell apart from an empty list.
  if (!_Loader) return std::nullopt;
  return _Loader->GetLoadedABNames();
}

void Asset::LoadABAsync(const std::vector<std::string>& names, std::function<void()> callback,
                        std::function<void()> onFailed) {
  auto load = std::make_shared<MultipleAbLoad>();
  load->abNames = names;
  load->onComplete = std::move(callback);
  load->onFiald = std::move(onFailed);
  // Counted before any load starts, because bundles already loaded complete inside the loop. Empty
  // names are left out: {"a", "", "b"} waits for 2. A name given twice counts twice and also
  // reports twice.
  const int wanted = static_cast<int>(std::count_if(names.begin(), names.end(), [](auto& n) { return !n.empty(); }));
  // Nothing to wait for counts as success, and the callback runs before this returns.
  if (wanted == 0) {
    auto done = std::move(load->onComplete);
    if (done) done();
    return;
  }
  for (const auto& name : names) {
    if (name.empty()) continue;
    LoadABAsync(
        name,
        [load, wanted] {
          // Runs the callback once the last bundle has reported. After a failure the count stays
          // short, for example 2 of 3, so success is not reported as well.
          if (++load->loadCout == wanted && load->onComplete) {
            auto done = std::move(load->onComplete);
            load->onComplete = nullptr;
            done();
          }
        },
        [load] {
          // Only the first failure is reported. The action is moved out and cleared before it
          // runs, so later failures find it empty; the other bundles keep loading and are
          // registered.
          if (load->onFiald) {
            auto failed = std::move(load->onFiald);
            load->onFiald = nullptr;
            failed();
          }
        });
  }
}

void Asset::LoadABAsync(const std::string& name, std::function<void()> callback, std::function<void()> onFailed) {
  // Both actions are dropped when there is no loader, so Init has to come first;
  // LoadWhenBundleReady checks for this case itself.
  if (_Loader) _Loader->LoadABAsync(name, std::move(callback), std::move(onFailed));
}

std::shared_ptr<engine::Asset> Asset::LoadAssetWith(const std::string& abName, const std::string& assetName,
                                                    const AssetPicker& pick, const char* typeName) {
  // Only lookups lower the name. Loading, registering and unloading use it as given, so bundles
  // should be loaded under lower-case names to be matched directly.
  const std::string lower = Lower(abName);
  std::shared_ptr<engine::Asset> result = _Loader ? _Loader->LoadAssetWith(lower, assetName, pick) : nullptr;
  if (!result)
    Log::e("AssetBundle加载 " + std::string(typeName) + " [" + assetName + "]  in AB  [" + lower + "]  失败");
  return result;
}

void Asset::Unload(const std::string& name, bool unloadAll) {
  if (_Loader) _Loader->Unload(name, unloadAll);
}

void Asset::RegisterAB(const std::string& name, BundlePtr bundle) {
  if (_Loader) _Loader->RegisterAB(name, std::move(bundle));
}

void Asset::update() {
  // Drives every pending request: completion actions for bundles that had to be loaded run from
  // here.
  if (_Loader) _Loader->Update();
}

void Asset::ResetStatics() {
  // Until Init runs again, load requests are ignored and asset lookups give null.
  _Loader.reset();
  playAssetPackRequest.reset();
}

std::shared_ptr<engine::Sprite> TransparentSprite() { return engine::Resources::Load<engine::Sprite>("QuorvanMask_a"); }

void LoadWhenBundleReady(const std::string& abName, std::function<void()> loaded, std::function<void()> failed) {
  // Without a loader nothing would ever answer: fail now rather than wait for ever.
  if (!Asset::Loader()) {
    if (failed) failed();
    return;
  }
  // LoadABAsync covers both a loaded bundle and one not yet requested; only a load under way needs
  // the waiting routine below.
  if (!Asset::IsLoading(abName)) {
    Asset::LoadABAsync(abName, std::move(loaded), std::move(failed));
    return;
  }
  Asset* runner = Asset::Instance();
  if (!runner) {
    if (failed) failed();
    return;
  }
  // Waits for the current load to end, then asks again: a bundle that arrived completes at once,
  // and one that failed gets a new attempt. The values are passed as parameters, since captures
  // would vanish with the temporary lambda while the routine is suspended.
  runner->StartCoroutine([](std::string ab, std::function<void()> ok, std::function<void()> bad) -> engine::Routine {
    while (Asset::IsLoading(ab)) co_await engine::NextFrame();
    Asset::LoadABAsync(ab, std::move(ok), std::move(bad));
  }(abName, std::move(loaded), std::move(failed)));
}

}  // namespace Quorvan::Asset

QUORVAN_COMPONENT(Quorvan::Asset::Asset, engine::Behaviour);
