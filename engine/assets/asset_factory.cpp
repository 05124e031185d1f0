/*
 * Turns the bytes of a packed asset and its manifest metadata into a typed engine object. Make
 * switches on the asset kind: texts and templates are built from the bytes directly, while
 * materials, animations and animators pass through ParseDoc before their own reader. Pictures go
 * through MakeSprite, which needs only the header up front and leaves the pixels to a reader
 * callback. Failures come back as null, and the functions hold no shared state.
 */
#include "engine/assets/asset_factory.h"

#include "engine/core/bounded_json.h"
#include "engine/core/files.h"
#include "engine/media/codecs.h"
#include "engine/assets/text_asset.h"
#include "engine/media/animation_clip.h"
#include "engine/media/animator.h"
#include "engine/media/audio_clip.h"
#include "engine/media/material.h"
#include "engine/media/sprite.h"
#include "engine/templates/template.h"

namespace engine::asset_factory {
namespace {

// Falls back per element, so a short array still counts for what it has: "pivot": [0.25] gives
// 0.25 for index 0 and the fallback for index 1.
float Number(const Json& meta, const char* key, size_t index, float fallback) {
  auto it = meta.find(key);
  if (it == meta.end() || !it->is_array() || it->size() <= index || !(*it)[index].is_number()) return fallback;
  return (*it)[index].get<float>();
}

std::shared_ptr<Asset> MakeAudio(const std::string& name, std::string bytes, std::string* error) {
  auto info = codecs::ReadWavInfo(bytes, error);
  if (!info) return nullptr;
  // Headless only the length matters; the desktop build decodes the bytes it carries.
  auto clip = AudioClip::Create(name, info->length(), info->frequency, info->channels);
  // Copied rather than moved, since a string's buffer cannot be handed to a vector of unsigned
  // char.
  clip->SetEncoded(std::vector<unsigned char>(bytes.begin(), bytes.end()));
  return clip;
}

// Failure is signalled by a discarded value, not an exception, so callers must test is_discarded()
// before using the result.
Json ParseDoc(const std::string& bytes, std::string* error) {
  std::string_view text = bytes;
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string why;
  Json doc = ParseJsonBounded(text, &why);
  if (doc.is_discarded() && error) *error = "not readable JSON: " + why;
  return doc;
}

// The size a template shows a picture at, when the build rendered it larger.
Vector2 Units(const Json& meta) { return {Number(meta, "units", 0, 0.0f), Number(meta, "units", 1, 0.0f)}; }

}  // namespace

std::shared_ptr<Asset> MakeSprite(const std::string& name, const std::string& group, std::string_view head,
                                  const Json& meta, Picture::Reader read, std::string* error) {
  auto info = codecs::ReadPngInfo(head, error);
  if (!info) return nullptr;
  // Without "units" in the metadata the size passed here is 0 by 0.
  auto picture = std::make_shared<Picture>(name, group, info->width, info->height, Units(meta), std::move(read));
  auto texture = Texture2D::FromPicture(name, std::move(picture));
  const Vector2 pivot{Number(meta, "pivot", 0, 0.5f), Number(meta, "pivot", 1, 0.5f)};
  const float ppu =
      meta.contains("pixelsPerUnit") && meta["pixelsPerUnit"].is_number() ? meta["pixelsPerUnit"].get<float>() : 100.0f;
  // A zero or negative pixelsPerUnit is replaced by 100, just like a missing one.
  auto sprite =
      Sprite::Create(texture, Rect(0, 0, float(info->width), float(info->height)), pivot, ppu > 0 ? ppu : 100.0f);
  // Missing border elements count as 0: [4, 4] becomes 4, 4, 0, 0.
  if (meta.contains("border"))
    sprite->SetBorder({Number(meta, "border", 0, 0), Number(meta, "border", 1, 0), Number(meta, "border", 2, 0),
                       Number(meta, "border", 3, 0)});
  sprite->SetName(name);
  return sprite;
}

// A kind added to the enum gets the table limit unless it has its own case here.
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
    case AssetKind::Sprite: {
      // Bytes with no home of their own are kept for the decoding.
      auto kept = std::make_shared<const std::string>(std::move(bytes));
      // The lambda shares ownership of the buffer, so the bytes outlive this call for as long as
      // the reader does.
      return MakeSprite(
          name, {}, *kept, meta,
          [kept](std::string& out, std::string*) {
            // Copies instead of moving, so the picture can be decoded again after its pixels were
            // released.
            out = *kept;
            return true;
          },
          error);
    }
    case AssetKind::Audio: return MakeAudio(name, std::move(bytes), error);
    case AssetKind::Material: {
      Json doc = ParseDoc(bytes, error);
      // Stopping here keeps the parse error as the reported cause and keeps the discarded document
      // away from the reader.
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
  // Reached only for a value outside the cases above; error is left untouched then.
  return nullptr;
}

}  // namespace engine::asset_factory
