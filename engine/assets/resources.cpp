/*
 * Turns a resource path without extension into a shared asset. LoadObject checks the path, scans
 * the folder for files of that name, lets Rank choose among them, then returns the cached asset or
 * reads and builds a new one. UnloadUnusedAssets prunes the same cache, and one mutex guards it in
 * both.
 */
#include "engine/assets/resources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_factory.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Keyed by file path and kind, so one .json file loaded as text and as settings gives two assets.
// The map holds a reference of its own to each, which UnloadUnusedAssets allows for.
struct Cache {
  std::mutex mutex;
  std::map<std::pair<std::string, int>, std::shared_ptr<Asset>> assets;
};
Cache& TheCache() {
  static Cache c;
  return c;
}

bool SafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  // The bound includes size(): "a/" then yields an empty last part and is refused.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// Lower rank is preferred; -1: not a file for that kind.
int Rank(std::optional<AssetKind> kind, const std::string& ext) {
  // Without a kind all files tie, and LoadObject falls back to path order: "x.json" is taken
  // before "x.png".
  if (!kind) return 0;
  switch (*kind) {
    case AssetKind::Sprite: return ext == ".png" ? 0 : -1;
    case AssetKind::Audio: return ext == ".wav" ? 0 : -1;
    case AssetKind::Text:
      if (ext == ".png" || ext == ".wav") return -1;
      return ext == ".txt" ? 0 : ext == ".json" ? 1 : ext == ".bytes" ? 2 : 3;
    default: return ext == ".json" ? 0 : -1;
  }
}

AssetKind KindOfExtension(const std::string& ext) {
  if (ext == ".png") return AssetKind::Sprite;
  if (ext == ".wav") return AssetKind::Audio;
  return AssetKind::Text;
}

}  // namespace

std::shared_ptr<Asset> Resources::LoadObject(std::string_view path, std::optional<AssetKind> kind) {
  if (!SafePath(path)) {
    if (!path.empty())
      LogFault(FaultKind::Input, "Resources",
               "Resource path \"" + std::string(path) + "\" is not a path inside the resources");
    return nullptr;
  }
  const fs::path root = Application::resourcesPath();
  if (root.empty()) return nullptr;
  const fs::path wanted = root / std::string(path);
  const std::string stem = wanted.filename().string();
  std::error_code ec;
  fs::path best;
  int bestRank = -1;
  for (const auto& e : fs::directory_iterator(wanted.parent_path(), ec)) {
    // stem() drops only the last extension: "table.v2" finds "table.v2.json", "table" does not.
    if (!e.is_regular_file(ec) || e.path().stem().string() != stem) continue;
    const int rank = Rank(kind, e.path().extension().string());
    if (rank < 0) continue;
    // Directory order is unspecified; comparing paths on a tie makes the choice repeatable.
    if (bestRank < 0 || rank < bestRank || (rank == bestRank && e.path() < best)) {
      best = e.path();
      bestRank = rank;
    }
  }
  if (bestRank < 0) return nullptr;
  const AssetKind k = kind ? *kind : KindOfExtension(best.extension().string());

  auto& cache = TheCache();
  const auto key = std::make_pair(best.string(), static_cast<int>(k));
  {
    // The lock ends with this block, so a slow read does not hold up other loads.
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (auto it = cache.assets.find(key); it != cache.assets.end()) return it->second;
  }
  auto bytes = files::ReadAll(best, asset_factory::MaxBytesOf(k));
  if (!bytes) {
    LogFault(FaultKind::Program, "Resources", "Resource " + best.string() + " cannot be read");
    return nullptr;
  }
  std::string why;
  auto asset = asset_factory::Make(k, stem, std::move(*bytes), Json::object(), &why);
  if (!asset) {
    LogFault(FaultKind::Program, "Resources",
             "Resource " + best.string() + " is not a readable " + AssetKindName(k) + (why.empty() ? "" : ": " + why));
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(cache.mutex);
  // Two threads may both miss and build the asset; emplace keeps the first, and the later thread
  // gets that one while its own is dropped.
  return cache.assets.emplace(key, std::move(asset)).first->second;
}

int Resources::UnloadUnusedAssets() {
  int released = AssetBundle::ReleaseUnusedAssets();
  auto& cache = TheCache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  // A count of 1 means the cache is the sole owner; the lock keeps LoadObject from handing out
  // another reference meanwhile.
  released += static_cast<int>(std::erase_if(cache.assets, [](const auto& kv) { return kv.second.use_count() == 1; }));
  return released;
}

}  // namespace engine
