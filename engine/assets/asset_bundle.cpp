#include "engine/assets/asset_bundle.h"

#include <zip.h>

#include <algorithm>
#include <cctype>

#include "engine/assets/asset_factory.h"
#include "engine/core/dispatcher.h"
#include "engine/core/log.h"

namespace engine {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::weak_ptr<AssetBundle>> bundles;  // in the order they were loaded
  // Assets taken from bundles unloaded without their objects: kept until unused.
  std::vector<std::shared_ptr<Asset>> orphans;
};
Registry& TheRegistry() {
  static Registry r;
  return r;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::shared_ptr<Asset> Resolve(std::string_view bundle, std::string_view name, std::type_index wanted) {
  auto b = AssetBundle::FindLoaded(bundle);
  if (!b) return nullptr;
  auto asset = b->LoadAssetObject(name);
  // A texture wanted from a sprite entry: the sprite's texture.
  if (wanted == std::type_index(typeid(Texture)) || wanted == std::type_index(typeid(Texture2D))) {
    if (auto sprite = std::dynamic_pointer_cast<Sprite>(asset)) return sprite->texture();
  }
  return asset;
}

const bool kResolverInstalled = (AssetBundle::InstallAssetResolver(), true);

}  // namespace

AssetBundle::~AssetBundle() {
  if (zip_) zip_discard(zip_);
}

std::shared_ptr<AssetBundle> AssetBundle::Open(const std::string& path) {
  int zerr = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
  if (!z) {
    zip_error_t e;
    zip_error_init_with_code(&e, zerr);
    LogError("Asset bundle " + path + " cannot be opened: " + zip_error_strerror(&e));
    zip_error_fini(&e);
    return nullptr;
  }
  std::shared_ptr<AssetBundle> b(new AssetBundle());
  b->zip_ = z;
  b->path_ = path;
  BundleEntry manifestEntry{"", AssetKind::Settings, BundleManifest::kEntryName, {}};
  std::string text, why;
  if (!b->ReadEntry(manifestEntry, text, &why)) {
    LogError("Asset bundle " + path + " has no readable manifest: " + why);
    return nullptr;
  }
  Json doc = Json::parse(text, nullptr, false);
  auto manifest = doc.is_discarded() ? std::nullopt : BundleManifest::FromJson(doc, &why);
  if (!manifest) {
    LogError("Asset bundle " + path + " has a broken manifest" + (why.empty() ? "" : ": " + why));
    return nullptr;
  }
  b->manifest_ = std::move(*manifest);
  for (size_t i = 0; i < b->manifest_.assets.size(); ++i) {
    const auto& a = b->manifest_.assets[i];
    if (zip_name_locate(z, a.file.c_str(), 0) < 0) {
      LogError("Asset bundle " + path + " lacks the file " + a.file + " of asset \"" + a.name + "\"");
      return nullptr;
    }
    b->index_.emplace(a.name, i);
  }
  return b;
}

bool AssetBundle::Register(const std::shared_ptr<AssetBundle>& bundle) {
  auto& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::erase_if(r.bundles, [](const std::weak_ptr<AssetBundle>& w) { return w.expired(); });
  for (const auto& w : r.bundles) {
    if (auto other = w.lock(); other && other->name() == bundle->name()) {
      LogError("Asset bundle " + bundle->path() + " cannot be loaded: the bundle \"" + bundle->name() +
               "\" is loaded already");
      return false;
    }
  }
  r.bundles.push_back(bundle);
  return true;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
  auto b = Open(path);
  if (!b || !Register(b)) return nullptr;
  return b;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  auto request = std::make_shared<AssetBundleCreateRequest>(path);
  WorkerPool::Instance().Run([request] {
    auto opened = Open(request->path());
    MainThread::Post([request, opened = std::move(opened)]() mutable { request->Finish(std::move(opened)); });
  });
  return request;
}

void AssetBundleCreateRequest::Finish(std::shared_ptr<AssetBundle> opened) {
  if (opened && AssetBundle::Register(opened)) bundle_ = std::move(opened);
  Complete();
}

bool AssetBundle::isLoaded() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return zip_ != nullptr;
}

const BundleEntry* AssetBundle::Find(std::string_view assetName) const {
  auto it = index_.find(std::string(assetName));
  if (it != index_.end()) return &manifest_.assets[it->second];
  for (const auto& a : manifest_.assets)
    if (EqualsIgnoreCase(a.name, assetName)) return &a;
  return nullptr;
}

bool AssetBundle::Contains(std::string_view assetName) const { return isLoaded() && Find(assetName) != nullptr; }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  for (const auto& a : manifest_.assets) names.push_back(a.name);
  return names;
}

bool AssetBundle::ReadEntry(const BundleEntry& entry, std::string& out, std::string* error) {
  if (!zip_) return (error ? *error = "bundle is unloaded" : ""), false;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(zip_, entry.file.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    if (error) *error = zip_strerror(zip_);
    return false;
  }
  zip_file_t* f = zip_fopen(zip_, entry.file.c_str(), 0);
  if (!f) {
    if (error) *error = zip_strerror(zip_);
    return false;
  }
  out.assign(st.size, '\0');
  zip_int64_t got = st.size ? zip_fread(f, out.data(), st.size) : 0;
  bool ok = got == static_cast<zip_int64_t>(st.size);
  // A further read reports a checksum mismatch at the end of the entry.
  char probe;
  if (ok && zip_fread(f, &probe, 1) != 0) ok = false;
  if (!ok && error) *error = zip_file_strerror(f);
  zip_fclose(f);
  return ok;
}

std::shared_ptr<Asset> AssetBundle::LoadAssetObject(std::string_view assetName) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!zip_) return nullptr;
  const BundleEntry* entry = Find(assetName);
  if (!entry) return nullptr;
  if (auto it = loaded_.find(entry->name); it != loaded_.end()) return it->second;
  std::string bytes, why;
  if (!ReadEntry(*entry, bytes, &why)) {
    LogError("Asset \"" + entry->name + "\" of bundle \"" + name() + "\" cannot be read: " + why);
    return nullptr;
  }
  auto asset = asset_factory::Make(entry->kind, entry->name, std::move(bytes), entry->meta, &why);
  if (!asset) {
    LogError("Asset \"" + entry->name + "\" of bundle \"" + name() + "\" is not a readable " +
             AssetKindName(entry->kind) + (why.empty() ? "" : ": " + why));
    return nullptr;
  }
  if (asset->name().empty()) asset->SetName(entry->name);
  loaded_.emplace(entry->name, asset);
  return asset;
}

std::vector<std::shared_ptr<Asset>> AssetBundle::LoadAllAssets() {
  std::vector<std::shared_ptr<Asset>> all;
  for (const auto& a : manifest_.assets)
    if (auto asset = LoadAssetObject(a.name)) all.push_back(std::move(asset));
  return all;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  std::unordered_map<std::string, std::shared_ptr<Asset>> assets;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!zip_) return;
    zip_discard(zip_);
    zip_ = nullptr;
    assets.swap(loaded_);
  }
  auto& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::erase_if(r.bundles, [this](const std::weak_ptr<AssetBundle>& w) {
    auto b = w.lock();
    return !b || b.get() == this;
  });
  if (!unloadAllLoadedObjects)
    for (auto& [n, a] : assets) r.orphans.push_back(std::move(a));
}

std::shared_ptr<AssetBundle> AssetBundle::FindLoaded(std::string_view name) {
  auto& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const auto& w : r.bundles)
    if (auto b = w.lock(); b && b->name() == name) return b;
  for (const auto& w : r.bundles)
    if (auto b = w.lock(); b && EqualsIgnoreCase(b->name(), name)) return b;
  return nullptr;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
  auto& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::vector<std::shared_ptr<AssetBundle>> out;
  for (const auto& w : r.bundles)
    if (auto b = w.lock()) out.push_back(std::move(b));
  return out;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
  for (auto& b : GetAllLoadedAssetBundles()) b->Unload(unloadAllObjects);
}

int AssetBundle::ReleaseUnusedAssets() {
  int released = 0;
  for (auto& b : GetAllLoadedAssetBundles()) {
    std::lock_guard<std::recursive_mutex> lock(b->mutex_);
    released += static_cast<int>(std::erase_if(b->loaded_, [](const auto& kv) { return kv.second.use_count() == 1; }));
  }
  auto& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  released += static_cast<int>(std::erase_if(r.orphans, [](const auto& a) { return a.use_count() == 1; }));
  return released;
}

void AssetBundle::InstallAssetResolver() { SetAssetResolver(Resolve); }

}  // namespace engine
