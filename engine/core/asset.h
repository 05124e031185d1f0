#pragma once
// Assets (sprites, clips, texts, templates ...) are shared, never copied: components hold
// them by std::shared_ptr. Templates name them as {"asset": "bundle/name"}; the resolver set
// by the bundle system turns such a name into the loaded asset.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/type_registry.h"

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

// Finds an asset by bundle and asset name, of the wanted type (which is a base of or
// equal to the asset's class); null when it is missing.
using AssetResolver =
    std::function<std::shared_ptr<Asset>(std::string_view bundle, std::string_view name, std::type_index wanted)>;
void SetAssetResolver(AssetResolver resolver);
std::shared_ptr<Asset> ResolveAsset(std::string_view bundle, std::string_view name, std::type_index wanted);
// Whether a loaded bundle lists the asset: a listed asset that does not resolve could not be
// read, and its bundle has said why.
using AssetListing = std::function<bool(std::string_view bundle, std::string_view name)>;
void SetAssetListing(AssetListing listing);
bool AssetListed(std::string_view bundle, std::string_view name);

// An asset reference holds its asset.
template <class T>
struct FieldAssets<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static constexpr bool defined = true;
  template <class F>
  static void Visit(const std::shared_ptr<T>& asset, const F& visit) {
    if (asset) visit(static_cast<const Asset&>(*asset));
  }
};

// {"asset": "bundle/name"}: the asset's name may itself hold slashes; the bundle is the part
// before the first one.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static bool Read(std::shared_ptr<T>& out, const Json& v, ReadContext& ctx) {
    if (v.is_null()) return out.reset(), true;
    if (!v.is_object() || !v.contains("asset") || !v["asset"].is_string()) {
      ctx.Report("expected an asset reference {\"asset\": \"bundle/name\"}");
      return false;
    }
    const std::string ref = v["asset"].get<std::string>();
    const auto slash = ref.find('/');
    if (slash == std::string::npos) {
      ctx.Report("asset reference \"" + ref + "\" names no bundle");
      return false;
    }
    auto asset = std::dynamic_pointer_cast<T>(
        ResolveAsset(std::string_view(ref).substr(0, slash), std::string_view(ref).substr(slash + 1), typeid(T)));
    if (!asset) {
      // One that is there but broken was named with its cause when it was read.
      if (!AssetListed(std::string_view(ref).substr(0, slash), std::string_view(ref).substr(slash + 1)))
        ctx.Report("asset \"" + ref + "\" not found");
      out.reset();
      return false;
    }
    out = std::move(asset);
    return true;
  }
  static void Copy(const std::shared_ptr<T>& src, std::shared_ptr<T>& dst, RemapContext&) { dst = src; }
};

}  // namespace engine
