#include "engine/assets/asset_factory.h"

#include "engine/core/bounded_json.h"
#include "engine/core/files.h"
#include "engine/assets/codecs.h"
#include "engine/assets/text_asset.h"
#include "engine/media/animation_clip.h"
#include "engine/media/animator.h"
#include "engine/media/audio_clip.h"
#include "engine/media/material.h"
#include "engine/media/sprite.h"
#include "engine/templates/template.h"

namespace engine::asset_factory {
namespace {

float Number(const Json& meta, const char* key, size_t index, float fallback) {
  auto it = meta.find(key);
  if (it == meta.end() || !it->is_array() || it->size() <= index || !(*it)[index].is_number()) return fallback;
  return (*it)[index].get<float>();
}

std::shared_ptr<Asset> MakeSprite(const std::string& name, const std::string& bytes, const Json& meta,
                                  std::string* error) {
  auto image = codecs::DecodePng(bytes, error);
  if (!image) return nullptr;
  auto texture = Texture2D::Create(name, image->width, image->height);
  // PNG rows run from the top; texture rows from the bottom.
  std::vector<Color32> pixels(size_t(image->width) * image->height);
  for (int y = 0; y < image->height; ++y) {
    const uint8_t* row = image->rgba.data() + size_t(image->height - 1 - y) * image->width * 4;
    for (int x = 0; x < image->width; ++x, row += 4) pixels[size_t(y) * image->width + x] = {row[0], row[1], row[2], row[3]};
  }
  texture->SetPixels32(pixels);
  const Vector2 pivot{Number(meta, "pivot", 0, 0.5f), Number(meta, "pivot", 1, 0.5f)};
  const float ppu = meta.contains("pixelsPerUnit") && meta["pixelsPerUnit"].is_number()
                        ? meta["pixelsPerUnit"].get<float>()
                        : 100.0f;
  auto sprite = Sprite::Create(texture, Rect(0, 0, float(image->width), float(image->height)), pivot,
                               ppu > 0 ? ppu : 100.0f);
  if (meta.contains("border"))
    sprite->SetBorder({Number(meta, "border", 0, 0), Number(meta, "border", 1, 0), Number(meta, "border", 2, 0),
                       Number(meta, "border", 3, 0)});
  sprite->SetName(name);
  return sprite;
}

std::shared_ptr<Asset> MakeAudio(const std::string& name, std::string bytes, std::string* error) {
  auto info = codecs::ReadWavInfo(bytes, error);
  if (!info) return nullptr;
  // Headless only the length matters; the desktop build decodes the bytes it carries.
  auto clip = AudioClip::Create(name, info->length(), info->frequency, info->channels);
  clip->SetEncoded(std::vector<unsigned char>(bytes.begin(), bytes.end()));
  return clip;
}

Json ParseDoc(const std::string& bytes, std::string* error) {
  std::string_view text = bytes;
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string why;
  Json doc = ParseJsonBounded(text, &why);
  if (doc.is_discarded() && error) *error = "not readable JSON: " + why;
  return doc;
}

}  // namespace

uint64_t MaxBytesOf(AssetKind kind) {
  switch (kind) {
    case AssetKind::Sprite: return files::kMaxPictureBytes;
    case AssetKind::Audio: return files::kMaxSoundBytes;
    default: return files::kMaxTableBytes;  // tables, texts, templates and other documents
  }
}

std::shared_ptr<Asset> Make(AssetKind kind, const std::string& name, std::string bytes, const Json& meta,
                            std::string* error) {
  switch (kind) {
    case AssetKind::Text: return TextAsset::Create(name, std::move(bytes));
    case AssetKind::Template: {
      std::string_view text = bytes;
      if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
      auto t = Template::Parse(name, text);
      if (!t && error) *error = "not a readable template";
      return t;
    }
    case AssetKind::Sprite: return MakeSprite(name, bytes, meta, error);
    case AssetKind::Audio: return MakeAudio(name, std::move(bytes), error);
    case AssetKind::Material: {
      Json doc = ParseDoc(bytes, error);
      return doc.is_discarded() ? nullptr : asset_readers::ReadMaterial(name, doc, error);
    }
    case AssetKind::Animation: {
      Json doc = ParseDoc(bytes, error);
      return doc.is_discarded() ? nullptr : asset_readers::ReadAnimationClip(name, doc, error);
    }
    case AssetKind::Animator: {
      Json doc = ParseDoc(bytes, error);
      return doc.is_discarded() ? nullptr : asset_readers::ReadAnimatorController(name, doc, error);
    }
    case AssetKind::Settings: {
      auto s = SettingsObject::Parse(name, bytes);
      if (!s && error) *error = "not a JSON object";
      return s;
    }
  }
  return nullptr;
}

}  // namespace engine::asset_factory
