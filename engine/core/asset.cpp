#include "engine/core/asset.h"

#include <mutex>

namespace engine {
namespace {
AssetResolver& Resolver() {
  static AssetResolver resolver;
  return resolver;
}
}  // namespace

void SetAssetResolver(AssetResolver resolver) { Resolver() = std::move(resolver); }

std::shared_ptr<Asset> ResolveAsset(std::string_view bundle, std::string_view name, std::type_index wanted) {
  auto& r = Resolver();
  return r ? r(bundle, name, wanted) : nullptr;
}

}  // namespace engine
