#pragma once
// Asset packs of app-bundle builds: the store delivers a named pack, whose bundles are then
// opened from it. Here a pack is a folder of built bundles; the build's one pack "pack"
// is the platform folder of the read-only asset folder, so both kinds of build open the
// same files.
//   auto pack = engine::AssetDelivery::RetrieveAssetPackAsync("pack");
//   co_await pack;
//   if (pack->error() == engine::AssetDeliveryErrorCode::NoError)
//     auto req = pack->LoadAssetBundleAsync("textures");
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/asset_bundle.h"
#include "engine/core/routine.h"

namespace engine {

enum class AssetDeliveryErrorCode {
  NoError = 0,
  AppUnavailable,
  PackUnavailable,
  NetworkError,
  InsufficientStorage,
  AccessDenied,
  InternalError,
};
enum class AssetDeliveryStatus { Pending, Retrieving, Available, Failed };
const char* AssetDeliveryErrorName(AssetDeliveryErrorCode code);

class AssetPackRequest : public AsyncOperation {
 public:
  explicit AssetPackRequest(std::string packName) : packName_(std::move(packName)) {}
  const std::string& packName() const { return packName_; }
  AssetDeliveryErrorCode error() const { return error_; }
  AssetDeliveryStatus status() const { return status_; }
  // The folder holding the pack's bundles; empty unless the pack is available.
  const std::string& location() const { return location_; }
  // Opens a bundle of the pack by name; the request fails when the pack is not available.
  std::shared_ptr<AssetBundleCreateRequest> LoadAssetBundleAsync(const std::string& bundleName) const;

  // Main thread.
  void Finish(AssetDeliveryErrorCode error, std::string location);

 private:
  std::string packName_;
  AssetDeliveryErrorCode error_ = AssetDeliveryErrorCode::NoError;
  AssetDeliveryStatus status_ = AssetDeliveryStatus::Pending;
  std::string location_;
};

class AssetDelivery {
 public:
  static constexpr const char* kDefaultPack = "pack";
  // Retrieval checks the pack on a worker and completes on the main thread.
  static std::shared_ptr<AssetPackRequest> RetrieveAssetPackAsync(const std::string& packName);
  // Where a pack's bundles are (by default only "pack": the platform folder "Android" of
  // the read-only asset folder). An empty folder forgets the pack.
  static void SetPackLocation(const std::string& packName, const std::string& folder);
  // Makes retrieving a pack fail with `code` (NoError restores it): the store's failures.
  static void SetPackError(const std::string& packName, AssetDeliveryErrorCode code);
  static void ResetPacks();
};

}  // namespace engine
