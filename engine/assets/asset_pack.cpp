/*
 * Finds asset packs as folders on disk and opens bundles from them. A retrieval copies the pack's
 * registered location or error out of one mutex-guarded table, checks the folder on a worker, then
 * posts the outcome to the main thread, where the request is finished. Bundles can be opened once
 * the request is available; before that, or after a failure, a load returns a request already
 * finished with null. Changes to the table affect later retrievals, not those already started.
 */
#include "engine/assets/asset_pack.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "engine/core/application.h"
#include "engine/core/dispatcher.h"
#include "engine/core/log.h"

namespace engine {
namespace {

struct Packs {
  std::mutex mutex;
  std::map<std::string, std::string> locations;
  std::map<std::string, AssetDeliveryErrorCode> errors;
};
// Built on first use, so it is ready even for a call made during static initialisation.
Packs& ThePacks() {
  static Packs p;
  return p;
}

}  // namespace

const char* AssetDeliveryErrorName(AssetDeliveryErrorCode code) {
  switch (code) {
    case AssetDeliveryErrorCode::NoError: return "NoError";
    case AssetDeliveryErrorCode::AppUnavailable: return "AppUnavailable";
    case AssetDeliveryErrorCode::PackUnavailable: return "PackUnavailable";
    case AssetDeliveryErrorCode::NetworkError: return "NetworkError";
    case AssetDeliveryErrorCode::InsufficientStorage: return "InsufficientStorage";
    case AssetDeliveryErrorCode::AccessDenied: return "AccessDenied";
    case AssetDeliveryErrorCode::InternalError: return "InternalError";
  }
  return "InternalError";
}

void AssetPackRequest::Finish(AssetDeliveryErrorCode error, std::string location) {
  error_ = error;
  status_ = error == AssetDeliveryErrorCode::NoError ? AssetDeliveryStatus::Available : AssetDeliveryStatus::Failed;
  if (error == AssetDeliveryErrorCode::NoError) location_ = std::move(location);
  // Completion comes last, so whoever waits on the request finds error, status and location
  // already set.
  Complete();
}

std::shared_ptr<AssetBundleCreateRequest> AssetPackRequest::LoadAssetBundleAsync(const std::string& bundleName) const {
  // The name must be a single path component, so joining it to the location cannot leave the pack
  // folder: "textures" passes, "../x" does not.
  const bool safe = !bundleName.empty() && bundleName.find('/') == std::string::npos &&
                    bundleName.find('\\') == std::string::npos && bundleName != "." && bundleName != "..";
  if (status_ != AssetDeliveryStatus::Available || !safe) {
    auto failed = std::make_shared<AssetBundleCreateRequest>(bundleName);
    LogFault(FaultKind::Program, "AssetPack",
             "Asset pack \"" + packName_ + "\" cannot open the bundle \"" + bundleName + "\"");
    failed->Finish(nullptr);
    return failed;
  }
  return AssetBundle::LoadFromFileAsync((std::filesystem::path(location_) / bundleName).string());
}

std::shared_ptr<AssetPackRequest> AssetDelivery::RetrieveAssetPackAsync(const std::string& packName) {
  auto request = std::make_shared<AssetPackRequest>(packName);
  AssetDeliveryErrorCode error = AssetDeliveryErrorCode::NoError;
  std::string location;
  {
    auto& p = ThePacks();
    std::lock_guard<std::mutex> lock(p.mutex);
    // A registered error wins over a location: the worker then skips the folder check and passes
    // the error on.
    if (auto it = p.errors.find(packName); it != p.errors.end()) error = it->second;
    if (auto it = p.locations.find(packName); it != p.locations.end()) location = it->second;
    else if (packName == kDefaultPack)
      location = (std::filesystem::path(Application::streamingAssetsPath()) / "Android").string();
  }
  // The lambdas hold copies and a shared pointer, so the table is not touched after the lock is
  // released and the request lives until it is finished.
  WorkerPool::Instance().Run([request, error, location] {
    AssetDeliveryErrorCode result = error;
    std::error_code ec;
    // With the error_code overload, a path that cannot be examined counts as no folder instead of
    // throwing on the worker.
    if (result == AssetDeliveryErrorCode::NoError && (location.empty() || !std::filesystem::is_directory(location, ec)))
      result = AssetDeliveryErrorCode::PackUnavailable;
    MainThread::Post([request, result, location] { request->Finish(result, location); });
  });
  return request;
}

void AssetDelivery::SetPackLocation(const std::string& packName, const std::string& folder) {
  auto& p = ThePacks();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (folder.empty()) p.locations.erase(packName);
  else p.locations[packName] = folder;
}

void AssetDelivery::SetPackError(const std::string& packName, AssetDeliveryErrorCode code) {
  auto& p = ThePacks();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (code == AssetDeliveryErrorCode::NoError) p.errors.erase(packName);
  else p.errors[packName] = code;
}

void AssetDelivery::ResetPacks() {
  auto& p = ThePacks();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.locations.clear();
  p.errors.clear();
}

}  // namespace engine
