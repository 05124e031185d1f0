#pragma once
// Makes an asset of a kind from its file's bytes; shared by bundles and resources.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/bundle_format.h"
#include "engine/media/picture_cache.h"

namespace engine::asset_factory {

// Null with `error` set when the bytes do not make an asset of that kind. `meta` is what the
// bundle manifest records for it (sprite pivot, size ...); empty for resources.
std::shared_ptr<Asset> Make(AssetKind kind, const std::string& name, std::string bytes, const Json& meta,
                            std::string* error);

// A sprite whose pixels are decoded when it is drawn or read, from the bytes `read` gives
// then. `head` is the start of its PNG (at least its header), from which its size is read and
// bounded now. `group` is its bundle's name, empty for a resource.
std::shared_ptr<Asset> MakeSprite(const std::string& name, const std::string& group, std::string_view head,
                                  const Json& meta, Picture::Reader read, std::string* error);

// How many bytes the file of one asset of that kind may hold (the bounds of files.h).
uint64_t MaxBytesOf(AssetKind kind);

}  // namespace engine::asset_factory
