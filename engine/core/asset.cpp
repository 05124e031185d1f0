/*
 * Keeps two replaceable process-wide hooks, one that finds assets and one that tells whether a
 * bundle lists them, so asset references can be read without this code knowing the bundle system.
 */
#include "engine/core/asset.h"

#include <mutex>

namespace engine {
namespace {
AssetResolver& Resolver() {
  static AssetResolver resolver;
  return resolver;
}
AssetListing& Listing() {
  static AssetListing listing;
  return listing;
}
}  // namespace

void SetAssetListing(AssetListing listing) { Listing() = std::move(listing); }

bool AssetListed(std::string_view bundle, std::string_view name) {
  auto& l = Listing();
  // False when no listing is set, so FieldCodec then reports an unresolved reference as not found.
  return l && l(bundle, name);
}

void SetAssetResolver(AssetResolver resolver) { Resolver() = std::move(resolver); }

std::shared_ptr<Asset> ResolveAsset(std::string_view bundle, std::string_view name, std::type_index wanted) {
  auto& r = Resolver();
  return r ? r(bundle, name, wanted) : nullptr;
}

}  // namespace engine
