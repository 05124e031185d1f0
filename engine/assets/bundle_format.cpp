/*
 * Converts bundle manifests to and from JSON, builds materials, clips and animator controllers
 * from JSON documents, and packs a bundle folder into a zip archive. Packing gathers the sources
 * named by the folder's manifest, locates and checks each file, adds measured facts to its
 * metadata, and writes the archive under a temporary name before renaming it into place. The
 * checks run the same document readers that build the objects, so a document they refuse is not
 * packed. Readers and packing steps report failure as null, an empty optional or false, with the
 * reason in the caller's error string if one is given.
 */
#include "engine/assets/bundle_format.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <deque>
#include <system_error>

#include "engine/core/bounded_json.h"
#include "engine/media/codecs.h"
#include "engine/media/picture_cache.h"
#include "engine/core/files.h"
#include "engine/media/animation_clip.h"
#include "engine/media/animator.h"
#include "engine/media/material.h"
#include "engine/media/sprite.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Serves both directions of the lookup. The names are what manifests store as "type", so changing
// one makes existing bundles unreadable. A new kind needs a row here and a larger array size.
constexpr std::array<std::pair<AssetKind, const char*>, 8> kKindNames{{
    {AssetKind::Text, "text"},
    {AssetKind::Template, "template"},
    {AssetKind::Sprite, "sprite"},
    {AssetKind::Audio, "audio"},
    {AssetKind::Material, "material"},
    {AssetKind::Animation, "animation"},
    {AssetKind::Settings, "settings"},
    {AssetKind::Animator, "animator"},
}};

// Returns false so that a caller can report and leave in one statement. A null `error` drops the
// message, and a later call replaces an earlier one's text.
bool Fail(std::string* error, std::string what) {
  if (error) *error = std::move(what);
  return false;
}

// Once this holds, callers may index up to n - 1 and read numbers without further checks.
bool NumberArray(const Json& v, size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (const auto& x : v)
    if (!x.is_number()) return false;
  return true;
}

// Components left out become 0, so [1, 2] gives (1, 2, 0, 0). Fewer than 2, more than 4, or a
// non-number gives nothing.
std::optional<Vector4> ReadVector(const Json& v) {
  if (!v.is_array() || v.size() < 2 || v.size() > 4) return std::nullopt;
  float c[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return std::nullopt;
    c[i] = v[i].get<float>();
  }
  return Vector4(c[0], c[1], c[2], c[3]);
}

std::optional<WrapMode> ReadWrap(const Json& v) {
  static const std::pair<const char*, WrapMode> names[] = {{"Default", WrapMode::Default},
                                                           {"Once", WrapMode::Once},
                                                           {"Loop", WrapMode::Loop},
                                                           {"PingPong", WrapMode::PingPong},
                                                           {"ClampForever", WrapMode::ClampForever}};
  if (!v.is_string()) return std::nullopt;
  for (auto& [n, m] : names)
    if (v.get<std::string>() == n) return m;
  return std::nullopt;
}

// A relative path that stays inside its folder: no root, no "..", no empty part.
bool SafeRelative(const std::string& path) {
  // A backslash is refused on all platforms, since some treat it as a separator and others as part
  // of a name.
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  fs::path p(path);
  // Iterating a path gives an empty last part for a trailing slash, so "a/" is refused just as
  // "a/../b" is.
  for (const auto& part : p) {
    if (part == ".." || part == "." || part.empty()) return false;
  }
  return true;
}

}  // namespace

const char* AssetKindName(AssetKind kind) {
  // A kind without a row falls through to "text".
  for (auto& [k, n] : kKindNames)
    if (k == kind) return n;
  return "text";
}

std::optional<AssetKind> AssetKindFromName(std::string_view name) {
  for (auto& [k, n] : kKindNames)
    if (name == n) return k;
  return std::nullopt;
}

// Metadata is written flat beside the entry's own members, so it must not use the keys name, type
// or file: it would overwrite them. FromJson gathers all other keys back into `meta`, so they
// survive a round trip.
Json BundleManifest::ToJson() const {
  Json j = Json::object();
  j["format"] = kFormat;
  j["bundle"] = bundle;
  Json list = Json::array();
  for (const auto& a : assets) {
    Json e = Json::object();
    e["name"] = a.name;
    e["type"] = AssetKindName(a.kind);
    e["file"] = a.file;
    for (auto it = a.meta.begin(); it != a.meta.end(); ++it) e[it.key()] = it.value();
    list.push_back(std::move(e));
  }
  j["assets"] = std::move(list);
  return j;
}

// The format must equal kFormat exactly, and one bad entry refuses the whole manifest. Member
// types are tested before each read because the JSON library throws on a mismatched get.
std::optional<BundleManifest> BundleManifest::FromJson(const Json& j, std::string* error) {
  if (!j.is_object() || !j.contains("format") || j["format"] != kFormat || !j.contains("bundle") ||
      !j["bundle"].is_string() || !j.contains("assets") || !j["assets"].is_array()) {
    Fail(error, "bundle manifest has not the expected form");
    return std::nullopt;
  }
  BundleManifest m;
  m.bundle = j["bundle"].get<std::string>();
  for (const auto& e : j["assets"]) {
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("type") ||
        !e["type"].is_string() || !e.contains("file") || !e["file"].is_string()) {
      Fail(error, "bundle manifest holds an asset without name, type or file");
      return std::nullopt;
    }
    auto kind = AssetKindFromName(e["type"].get<std::string>());
    if (!kind) {
      Fail(error, "bundle manifest names the unknown type \"" + e["type"].get<std::string>() + "\"");
      return std::nullopt;
    }
    BundleEntry entry;
    entry.name = e["name"].get<std::string>();
    entry.kind = *kind;
    entry.file = e["file"].get<std::string>();
    for (auto it = e.begin(); it != e.end(); ++it)
      if (it.key() != "name" && it.key() != "type" && it.key() != "file") entry.meta[it.key()] = it.value();
    m.assets.push_back(std::move(entry));
  }
  return m;
}

// ---- documents ------------------------------------------------------------------------------

namespace asset_readers {

// A bad float, vector, colour or texture entry does not stop the reading. It clears `ok`, the
// remaining entries are still looked at, and null is returned at the end, with the last message
// written left in `error`.
std::shared_ptr<Material> ReadMaterial(std::string name, const Json& doc, std::string* error) {
  if (!doc.is_object() || !doc.contains("shader") || !doc["shader"].is_string()) {
    Fail(error, "a material needs a \"shader\" name");
    return nullptr;
  }
  auto m = Material::Create(std::move(name), doc["shader"].get<std::string>());
  if (doc.contains("renderQueue") && doc["renderQueue"].is_number_integer())
    m->SetRenderQueue(doc["renderQueue"].get<int>());
  auto section = [&](const char* key) -> const Json* {
    auto it = doc.find(key);
    if (it == doc.end()) return nullptr;
    if (!it->is_object()) {
      Fail(error, std::string("material member \"") + key + "\" must be an object");
      return nullptr;
    }
    return &*it;
  };
  bool ok = true;
  if (const Json* floats = section("floats")) {
    for (auto it = floats->begin(); it != floats->end(); ++it) {
      if (!it->is_number()) ok = Fail(error, "material float \"" + it.key() + "\" is not a number");
      else m->SetFloat(it.key(), it->get<float>());
    }
  }
  if (const Json* vectors = section("vectors")) {
    for (auto it = vectors->begin(); it != vectors->end(); ++it) {
      auto v = ReadVector(*it);
      if (!v) ok = Fail(error, "material vector \"" + it.key() + "\" is not 2 to 4 numbers");
      else m->SetVector(it.key(), *v);
    }
  }
  if (const Json* colors = section("colors")) {
    for (auto it = colors->begin(); it != colors->end(); ++it) {
      // Three numbers leave alpha at 1, so [1, 0.5, 0] is an opaque orange.
      if (!NumberArray(*it, 4) && !NumberArray(*it, 3)) {
        ok = Fail(error, "material colour \"" + it.key() + "\" is not 3 or 4 numbers");
        continue;
      }
      const Json& c = *it;
      m->SetColor(it.key(), Color(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(),
                                  c.size() == 4 ? c[3].get<float>() : 1.0f));
    }
  }
  if (const Json* textures = section("textures")) {
    for (auto it = textures->begin(); it != textures->end(); ++it) {
      const Json& t = *it;
      if (!t.is_object() || !t.contains("asset") || !t["asset"].is_string() ||
          t["asset"].get<std::string>().find('/') == std::string::npos) {
        ok = Fail(error, "material texture \"" + it.key() + "\" is not {\"asset\": \"bundle/name\"}");
        continue;
      }
      // Resolved when the material loads; at packing time there is nothing to resolve against.
      const std::string ref = t["asset"].get<std::string>();
      // The first slash splits the reference: "ui/icons/star" is asset "icons/star" of bundle
      // "ui".
      const auto slash = ref.find('/');
      auto asset = ResolveAsset(std::string_view(ref).substr(0, slash), std::string_view(ref).substr(slash + 1),
                                typeid(Texture));
      std::shared_ptr<Texture> tex = std::dynamic_pointer_cast<Texture>(asset);
      // The reference may also name a sprite, whose texture is then used.
      if (!tex) {
        if (auto sprite = std::dynamic_pointer_cast<Sprite>(asset)) tex = sprite->texture();
      }
      // An unresolved reference is not an error: the slot stays unset. CheckAsset relies on this,
      // as it reads materials while the referenced bundle need not be loaded.
      if (tex) m->SetTexture(it.key(), std::move(tex));
    }
  }
  if (!ok) return nullptr;
  m->ClearWrites();
  return m;
}

// The clip starts with length 0 and is filled with events and curves before its length is settled.
// The first malformed event, key or wrap mode ends the reading with null, unlike ReadMaterial,
// which reads on.
std::shared_ptr<AnimationClip> ReadAnimationClip(std::string name, const Json& doc, std::string* error) {
  if (!doc.is_object()) {
    Fail(error, "an animation clip must be a JSON object");
    return nullptr;
  }
  auto clip = AnimationClip::Create(std::move(name), 0.0f, doc.value("loop", false));
  if (doc.contains("frameRate") && doc["frameRate"].is_number()) clip->SetFrameRate(doc["frameRate"].get<float>());
  if (doc.contains("events")) {
    if (!doc["events"].is_array()) return Fail(error, "animation \"events\" must be a list"), nullptr;
    for (const auto& e : doc["events"]) {
      if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("function") ||
          !e["function"].is_string())
        return Fail(error, "an animation event needs \"time\" and \"function\""), nullptr;
      // Keeps its default value when the event has no "arg" or a null one.
      MethodArg arg;
      if (e.contains("arg")) {
        const Json& a = e["arg"];
        // Integers must be tested before numbers in general, because is_number also holds for
        // them: 3 is passed as an int, 3.0 as a float.
        if (a.is_boolean()) arg = a.get<bool>();
        else if (a.is_number_integer()) arg = a.get<int>();
        else if (a.is_number()) arg = a.get<float>();
        else if (a.is_string()) arg = a.get<std::string>();
        else if (!a.is_null())
          return Fail(error, "an animation event argument must be a number, text or bool"), nullptr;
      }
      clip->AddEvent(e["time"].get<float>(), e["function"].get<std::string>(), std::move(arg));
    }
  }
  if (doc.contains("curves")) {
    if (!doc["curves"].is_array()) return Fail(error, "animation \"curves\" must be a list"), nullptr;
    for (const auto& c : doc["curves"]) {
      if (!c.is_object() || !c.contains("property") || !c["property"].is_string() || !c.contains("keys") ||
          !c["keys"].is_array())
        return Fail(error, "an animation curve needs \"property\" and \"keys\""), nullptr;
      std::vector<Keyframe> keys;
      for (const auto& k : c["keys"]) {
        if (!NumberArray(k, 2) && !NumberArray(k, 4))
          return Fail(error, "an animation key is [time, value] or [time, value, in, out]"), nullptr;
        // A two-number key gets 0 for both in and out, so [0.5, 2] reads as [0.5, 2, 0, 0].
        keys.emplace_back(k[0].get<float>(), k[1].get<float>(), k.size() == 4 ? k[2].get<float>() : 0.0f,
                          k.size() == 4 ? k[3].get<float>() : 0.0f);
      }
      AnimationCurve curve(std::move(keys));
      if (c.contains("preWrap")) {
        auto w = ReadWrap(c["preWrap"]);
        if (!w) return Fail(error, "unknown animation wrap mode"), nullptr;
        curve.SetPreWrapMode(*w);
      }
      if (c.contains("postWrap")) {
        auto w = ReadWrap(c["postWrap"]);
        if (!w) return Fail(error, "unknown animation wrap mode"), nullptr;
        curve.SetPostWrapMode(*w);
      }
      clip->SetCurve(c.value("path", std::string()), c.value("type", std::string()), c["property"].get<std::string>(),
                     std::move(curve));
    }
  }
  // A length in the document is taken as given. EnsureLength is called just when there is none,
  // and after the events and curves have been added.
  if (doc.contains("length") && doc["length"].is_number()) clip->SetLength(doc["length"].get<float>());
  else clip->EnsureLength();
  return clip;
}

// Each state holds a reference to a clip, a clip document of its own, or no clip. A document
// without "layers" is wrapped as a list of one, so the loop below handles both forms.
std::shared_ptr<AnimatorController> ReadAnimatorController(std::string name, const Json& doc, std::string* error) {
  if (!doc.is_object()) return Fail(error, "an animator must be a JSON object"), nullptr;
  // One layer may be written as its "states" alone.
  Json layers = doc.contains("layers") ? doc["layers"] : Json::array({doc});
  if (!layers.is_array()) return Fail(error, "animator \"layers\" must be a list"), nullptr;
  auto controller = AnimatorController::Create(name);
  for (size_t li = 0; li < layers.size(); ++li) {
    const Json& layer = layers[li];
    if (!layer.is_object() || !layer.contains("states") || !layer["states"].is_array())
      return Fail(error, "an animator layer needs a list \"states\""), nullptr;
    // The layer must exist before its fields are set and before AddState is given its index.
    controller->layers.resize(li + 1);
    controller->layers[li].name = layer.value("name", std::string());
    controller->layers[li].defaultState = layer.value("default", std::string());
    for (const auto& st : layer["states"]) {
      if (!st.is_object() || !st.contains("name") || !st["name"].is_string())
        return Fail(error, "an animator state needs a \"name\""), nullptr;
      const std::string state = st["name"].get<std::string>();
      std::shared_ptr<AnimationClip> clip;
      if (st.contains("clip")) {
        const Json& c = st["clip"];
        // An object with "asset" is a reference. Anything else is read as a clip named after the
        // state, with its error kept apart so that the state's name can be put in front.
        if (c.is_object() && c.contains("asset")) {
          // An "asset" that is not a string becomes empty text, which has no slash and so meets
          // the same refusal.
          const std::string ref = c["asset"].is_string() ? c["asset"].get<std::string>() : "";
          const auto slash = ref.find('/');
          if (slash == std::string::npos)
            return Fail(error, "animator state \"" + state + "\" names no clip {\"asset\": \"bundle/name\"}"), nullptr;
          // Resolved when the controller loads; at packing time there is nothing to resolve against.
          clip = std::dynamic_pointer_cast<AnimationClip>(ResolveAsset(
              std::string_view(ref).substr(0, slash), std::string_view(ref).substr(slash + 1), typeid(AnimationClip)));
        } else {
          std::string why;
          clip = ReadAnimationClip(state, c, &why);
          if (!clip) return Fail(error, "animator state \"" + state + "\": " + why), nullptr;
        }
      }
      const float speed = st.contains("speed") && st["speed"].is_number() ? st["speed"].get<float>() : 1.0f;
      // The clip is null when the state has none or its reference did not resolve; the state is
      // added all the same.
      controller->AddState(state, std::move(clip), static_cast<int>(li), speed);
    }
  }
  return controller;
}

}  // namespace asset_readers

// ---- packing --------------------------------------------------------------------------------

namespace {

// One asset on its way into the bundle. CollectSources fills it from the manifest, CheckAsset and
// PackPicture add to `meta`, and PackBundle finally moves `meta` into the manifest entry.
struct Source {
  std::string name;
  AssetKind kind;
  std::string file;  // relative to the bundle folder
  Json meta;
  std::string origin;  // where it was named: the manifest, or the folder rule
};

// Checks one asset file and fills in what the manifest records for it.
bool CheckAsset(const fs::path& path, const std::string& bytes, Source& s, std::string* error) {
  const std::string where = path.string() + ": ";
  auto parseJson = [&](Json& out) {
    std::string why;
    out = ParseJsonBounded(bytes, &why);
    if (out.is_discarded()) return Fail(error, where + "not readable JSON: " + why);
    return true;
  };
  switch (s.kind) {
    case AssetKind::Text: {
      // The extension decides: text ending in .json must parse, while other text is accepted
      // whatever its bytes.
      if (path.extension() == ".json") {
        Json j;
        if (!parseJson(j)) return false;
      }
      return true;
    }
    case AssetKind::Template:
    case AssetKind::Settings: {
      Json j;
      if (!parseJson(j)) return false;
      if (!j.is_object()) return Fail(error, where + "must hold a JSON object");
      return true;
    }
    case AssetKind::Material:
    case AssetKind::Animation:
    case AssetKind::Animator: {
      Json j;
      if (!parseJson(j)) return false;
      std::string why;
      // The object built here is dropped; what counts is whether the reader accepts the document.
      // References to other assets need not resolve for that.
      bool ok = s.kind == AssetKind::Material    ? asset_readers::ReadMaterial(s.name, j, &why) != nullptr
                : s.kind == AssetKind::Animation ? asset_readers::ReadAnimationClip(s.name, j, &why) != nullptr
                                                 : asset_readers::ReadAnimatorController(s.name, j, &why) != nullptr;
      return ok || Fail(error, where + why);
    }
    case AssetKind::Sprite: {
      std::string why;
      // The whole picture is decoded rather than its header alone, so damaged pixel data is found
      // at packing time too.
      auto image = codecs::DecodePng(bytes, &why);
      if (!image) return Fail(error, where + "not a readable PNG (" + why + ")");
      // The measured size replaces one written in the manifest, while pivot and pixelsPerUnit are
      // filled in just when absent. Their checks follow the defaults, so the values that get
      // recorded have been checked either way.
      s.meta["size"] = Json::array({image->width, image->height});
      if (!s.meta.contains("pivot")) s.meta["pivot"] = Json::array({0.5, 0.5});
      if (!NumberArray(s.meta["pivot"], 2)) return Fail(error, where + "sprite pivot must be [x, y]");
      if (!s.meta.contains("pixelsPerUnit")) s.meta["pixelsPerUnit"] = 100;
      if (!s.meta["pixelsPerUnit"].is_number() || s.meta["pixelsPerUnit"].get<double>() <= 0)
        return Fail(error, where + "sprite pixelsPerUnit must be a positive number");
      if (s.meta.contains("border") && !NumberArray(s.meta["border"], 4))
        return Fail(error, where + "sprite border must be [left, bottom, right, top]");
      return true;
    }
    case AssetKind::Audio: {
      std::string why;
      auto info = codecs::ReadWavInfo(bytes, &why);
      if (!info) return Fail(error, where + "not a readable WAV (" + why + ")");
      // These four are measured from the file and replace members of the same name from the
      // manifest.
      s.meta["length"] = info->length();
      s.meta["channels"] = info->channels;
      s.meta["frequency"] = info->frequency;
      s.meta["frames"] = info->frames;
      return true;
    }
  }
  return true;
}

// A drawn picture: its sprite is the PNG the build renders from it.
bool IsDrawing(const std::string& file) { return fs::path(file).extension() == ".svg"; }

// The size a drawing is authored at (its view box), when it renders to more pixels than that:
// the size a template shows its picture at.
std::optional<std::array<double, 2>> DrawingUnits(const fs::path& svg) {
  auto text = files::ReadAll(svg, 1 << 20);
  if (!text) return std::nullopt;
  // This is a text search, not an XML parser: it takes the first "<svg" up to the next '>' and
  // looks for attributes in that stretch.
  const size_t open = text->find("<svg");
  const size_t close = open == std::string::npos ? std::string::npos : text->find('>', open);
  if (close == std::string::npos) return std::nullopt;
  const std::string tag = text->substr(open, close - open);
  auto attribute = [&](const std::string& name) -> std::string {
    // The leading space keeps "width" from matching inside "stroke-width". The value must stand in
    // double quotes.
    const size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos) return {};
    // Skips the name plus three characters: the space, the equals sign and the opening quote. For
    // "width" the value starts 8 past `at`.
    const size_t from = at + name.size() + 3, to = tag.find('"', from);
    return to == std::string::npos ? std::string() : tag.substr(from, to - from);
  };
  // Plain decimals, whatever the machine's locale.
  auto number = [](const char*& at, const char* end, double& out) {
    while (at < end && (*at == ' ' || *at == ',')) ++at;
    // `at` moves past the number just read, which lets the loop over the view box take its four
    // numbers in turn.
    const auto [next, ec] = std::from_chars(at, end, out);
    if (ec != std::errc() || next == at) return false;
    at = next;
    return true;
  };
  // Text after the number is ignored, so "512px" gives 512. Zero and negative sizes are refused.
  auto whole = [&](const std::string& v, double& out) {
    const char* at = v.data();
    return number(at, v.data() + v.size(), out) && out > 0;
  };
  double width = 0, height = 0, box[4] = {};
  if (!whole(attribute("width"), width) || !whole(attribute("height"), height)) return std::nullopt;
  const std::string view = attribute("viewBox");
  const char* at = view.data();
  for (double& v : box)
    if (!number(at, view.data() + view.size(), v)) return std::nullopt;
  // The first two numbers are the box's origin and are not used further. Width and height 512 with
  // the view box "0 0 128 128" give {128, 128}; a box equal to width and height gives nothing, and
  // the sprite then has no "units".
  if (box[2] <= 0 || box[3] <= 0 || (box[2] == width && box[3] == height)) return std::nullopt;
  return std::array<double, 2>{box[2], box[3]};
}

// A sprite's straight pixels, as both of the decoder's paths read them: libpng's whole-picture
// reading (the game's own reads) and the drawing's, premultiplied.
struct Pixels {
  std::optional<codecs::RgbaImage> whole;
  std::optional<codecs::ArgbImage> drawn;
  // A failed decode on either side makes the two unequal, so two unreadable pictures do not pass
  // as a match.
  bool operator==(const Pixels& o) const {
    return whole && o.whole && drawn && o.drawn && whole->rgba == o.whole->rgba && drawn->argb == o.drawn->argb;
  }
};
Pixels PixelsOf(const std::string& png) { return {codecs::DecodePng(png), codecs::DecodePngScaled(png, 0, 0)}; }

// Premultiplied pixels as straight ones, which premultiply back to the same: a colour c of
// alpha a is held as the nearest of c * 255 / a, within half a step of a's, so it rounds back.
codecs::RgbaImage Straight(const codecs::ArgbImage& in) {
  codecs::RgbaImage out{in.width, in.height, std::vector<uint8_t>(in.argb.size() * 4)};
  for (size_t i = 0; i < in.argb.size(); ++i) {
    // Each pixel is one 32-bit value with alpha in the top byte, then red, green and blue; the
    // output is four bytes in the order red, green, blue, alpha.
    const uint32_t p = in.argb[i], a = p >> 24;
    // Adding a / 2 rounds to the nearest: c = 64 at a = 128 gives (16320 + 64) / 128 = 128. Alpha
    // 0 is taken apart to avoid dividing by zero, and the cap at 255 covers a colour larger than
    // its alpha.
    auto un = [a](uint32_t c) { return a == 0 ? 0u : std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    out.rgba[4 * i] = static_cast<uint8_t>(un((p >> 16) & 255));
    out.rgba[4 * i + 1] = static_cast<uint8_t>(un((p >> 8) & 255));
    out.rgba[4 * i + 2] = static_cast<uint8_t>(un(p & 255));
    out.rgba[4 * i + 3] = static_cast<uint8_t>(a);
  }
  return out;
}

// A sprite's PNG packed to be decoded fast (PngPacking::FastToDecode), kept only when both of
// the decoder's paths read exactly the pixels they read from the original, and it is not much
// larger; and for a picture drawn larger than a template shows it, a copy at the size a common
// window draws it (`scale` times its template size), filtered down as a decoding at that size
// would, so that decoding it gives that decoding's very pixels. Its entry name is the
// sprite's with the copy's size added.
bool PackPicture(const fs::path& path, std::string& bytes, Source& s, float scale,
                 std::vector<std::pair<std::string, std::string>>& extra, std::string* error) {
  // Read before `bytes` may be replaced, as the reference that the repacked file is compared with.
  const Pixels before = PixelsOf(bytes);
  if (!before.whole || !before.drawn) return Fail(error, path.string() + ": not a readable PNG");
  std::string fast = codecs::EncodePng(*before.whole, codecs::PngPacking::FastToDecode);
  // The limit is one and a half times the original, so 1000 bytes may become 1500. If the encoding
  // failed, is too large or reads differently, the original bytes stay, which is no error. The
  // cheap tests run first and spare the decoding.
  if (!fast.empty() && fast.size() <= bytes.size() + bytes.size() / 2 && PixelsOf(fast) == before)
    bytes = std::move(fast);
  // Units come from the manifest or from a drawing's view box. Without them, or with a scale of 0
  // or less, there is no size to aim for and the sprite keeps its one picture.
  if (scale <= 0 || !s.meta.contains("units") || !s.meta["units"].is_array() || s.meta["units"].size() != 2)
    return true;
  // The size the picture cache asks for at that scale (floats, as it works them out).
  const float ux = s.meta["units"][0].get<float>(), uy = s.meta["units"][1].get<float>();
  // The copy is at least 1 pixel and at most the full size: 100 units at scale 2 ask for 200,
  // which a picture 150 wide limits to 150.
  const int w = std::clamp(PictureCache::WholePixels(ux * scale), 1, before.drawn->width);
  const int h = std::clamp(PictureCache::WholePixels(uy * scale), 1, before.drawn->height);
  // A copy at full size would just repeat the picture.
  if (w == before.drawn->width && h == before.drawn->height) return true;
  std::string why;
  const auto small = codecs::DecodePngScaled(bytes, w, h, &why);
  if (!small) return Fail(error, path.string() + ": cannot be made smaller: " + why);
  // PNG holds straight colours while the scaled decoding is premultiplied, hence the conversion.
  // Decoding the result again at its own size must give the same pixels, or packing fails rather
  // than shipping a copy that looks different.
  std::string png = codecs::EncodePng(Straight(*small), codecs::PngPacking::FastToDecode);
  const auto back = png.empty() ? std::nullopt : codecs::DecodePngScaled(png, w, h);
  if (!back || back->argb != small->argb)
    return Fail(error, path.string() + ": its smaller copy does not decode to the pixels it was made of");
  fs::path file = fs::path("files") / s.file;
  file.replace_filename(file.stem().string() + "@" + std::to_string(w) + "x" + std::to_string(h) + ".png");
  // The copy is not an asset of its own: this metadata is what ties its size and entry name to the
  // sprite.
  s.meta["smaller"] = Json::array({Json::object({{"size", Json::array({w, h})}, {"file", file.generic_string()}})});
  extra.emplace_back(file.generic_string(), std::move(png));
  return true;
}

// Where the bytes of `file` lie: the bundle folder, or the rendered folder for a PNG that is
// drawn as SVG in the bundle folder.
fs::path Locate(const fs::path& folder, const fs::path& rendered, const std::string& file, fs::path* root) {
  std::error_code ec;
  const fs::path own = folder / file;
  const fs::path drawing = fs::path(own).replace_extension(".svg");
  // A PNG in the bundle folder wins over a drawing of the same name; the drawing counts just when
  // that PNG is absent.
  if (fs::path(file).extension() == ".png" && !fs::exists(own, ec) && fs::is_regular_file(drawing, ec)) {
    *root = rendered;
    // Without a rendered folder `root` is left empty, which PackBundle takes as its sign to refuse
    // the drawing. The drawing's path is returned for that message.
    return rendered.empty() ? drawing : rendered / file;
  }
  *root = folder;
  return own;
}

// Appends to `out` the manifest's single assets in their listed order, then the files of its
// folder rules. Names are not compared here; PackBundle refuses duplicates across both. On failure
// `out` may be partly filled.
bool CollectSources(const fs::path& folder, const Json& doc, const std::string& manifestName, std::vector<Source>& out,
                    std::string* error) {
  auto kindOf = [&](const Json& e, AssetKind& kind) {
    if (!e.contains("type") || !e["type"].is_string()) return Fail(error, manifestName + ": an entry has no \"type\"");
    auto k = AssetKindFromName(e["type"].get<std::string>());
    if (!k) return Fail(error, manifestName + ": unknown asset type \"" + e["type"].get<std::string>() + "\"");
    kind = *k;
    return true;
  };
  // Copies the members not in `skip`, so extra keys in the manifest travel into the bundle as
  // metadata.
  auto metaOf = [](const Json& e, std::initializer_list<const char*> skip) {
    Json meta = Json::object();
    for (auto it = e.begin(); it != e.end(); ++it) {
      if (std::find_if(skip.begin(), skip.end(), [&](const char* s) { return it.key() == s; }) == skip.end())
        meta[it.key()] = it.value();
    }
    return meta;
  };
  if (doc.contains("assets")) {
    if (!doc["assets"].is_array()) return Fail(error, manifestName + ": \"assets\" must be a list");
    for (const auto& e : doc["assets"]) {
      if (!e.is_object() || !e.contains("file") || !e["file"].is_string())
        return Fail(error, manifestName + ": an asset entry has no \"file\"");
      Source s;
      if (!kindOf(e, s.kind)) return false;
      s.file = e["file"].get<std::string>();
      if (!SafeRelative(s.file))
        return Fail(error, manifestName + ": the file \"" + s.file + "\" is not a path inside the bundle folder");
      // Without a name the file's stem is used: "ui/star.png" becomes "star". An empty name given
      // explicitly is kept here and refused in PackBundle.
      s.name =
          e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>() : fs::path(s.file).stem().string();
      s.meta = metaOf(e, {"name", "type", "file"});
      s.origin = manifestName;
      out.push_back(std::move(s));
    }
  }
  if (doc.contains("folders")) {
    if (!doc["folders"].is_array()) return Fail(error, manifestName + ": \"folders\" must be a list");
    for (const auto& rule : doc["folders"]) {
      if (!rule.is_object() || !rule.contains("folder") || !rule["folder"].is_string())
        return Fail(error, manifestName + ": a folder rule has no \"folder\"");
      AssetKind kind;
      if (!kindOf(rule, kind)) return false;
      const std::string sub = rule["folder"].get<std::string>();
      if (!SafeRelative(sub))
        return Fail(error, manifestName + ": the folder \"" + sub + "\" is not inside the bundle folder");
      const fs::path dir = folder / sub;
      std::error_code ec;
      if (!fs::is_directory(dir, ec)) return Fail(error, dir.string() + ": folder named in the manifest is missing");
      std::vector<std::string> files;
      for (const auto& f : fs::directory_iterator(dir, ec)) {
        const std::string fname = f.path().filename().string();
        // A folder rule does not descend into subfolders, and it passes over links and names
        // starting with a dot.
        if (fname.empty() || fname[0] == '.' || !f.is_regular_file() || f.is_symlink()) continue;
        // A drawing is listed under the PNG it renders to, the form Locate expects. If star.svg
        // and star.png both lie here, "star.png" is listed twice and PackBundle stops at the
        // duplicate name.
        files.push_back(IsDrawing(fname) ? fs::path(fname).replace_extension(".png").string() : fname);
      }
      // Directory order is unspecified; sorting keeps the archive the same from one machine to the
      // next.
      std::sort(files.begin(), files.end());
      for (const auto& fname : files) {
        Source s;
        s.kind = kind;
        s.file = sub + "/" + fname;
        s.name = fs::path(fname).stem().string();
        // What the rule says beyond folder and type applies to each of its files, so one "pivot"
        // serves the whole folder.
        s.meta = metaOf(rule, {"folder", "type"});
        s.origin = (fs::path(manifestName).parent_path() / sub).string();
        out.push_back(std::move(s));
      }
    }
  }
  return true;
}

}  // namespace

// All sources are checked before the archive is created, and `outFile` is replaced by the final
// rename, so a failure before that leaves an existing bundle as it was. `assetCount` may be null,
// is set on success alone, and does not include smaller copies.
bool PackBundle(const fs::path& folder, const std::string& bundleName, const fs::path& outFile, std::string* error,
                int* assetCount, const fs::path& rendered, float smallerScale) {
  const fs::path manifestPath = folder / "manifest.json";
  const std::string manifestName = manifestPath.string();
  auto text = files::ReadAll(manifestPath, files::kMaxManifestBytes);
  if (!text) return Fail(error, manifestName + ": missing or unreadable");
  std::string parseError;
  Json doc = ParseJsonBounded(*text, &parseError);
  if (doc.is_discarded()) return Fail(error, manifestName + ": not readable JSON: " + parseError);
  if (!doc.is_object()) return Fail(error, manifestName + ": must hold a JSON object");

  std::vector<Source> sources;
  if (!CollectSources(folder, doc, manifestName, sources, error)) return false;

  std::error_code ec;
  // Links are resolved in the roots as well as in each file, so that the containment test below
  // compares real locations. The weakly canonical form also accepts a rendered folder that does
  // not exist.
  const fs::path folderRoot = fs::canonical(folder, ec);
  const fs::path renderedRoot = rendered.empty() ? fs::path() : fs::weakly_canonical(rendered, ec);
  BundleManifest manifest;
  manifest.bundle = bundleName;
  std::deque<std::string> contents;  // libzip reads the buffers when the archive closes
  // The file of each accepted asset, at the same index as in manifest.assets, for the duplicate
  // message.
  std::vector<std::string> seen;
  std::vector<std::pair<std::string, std::string>> extra;  // entries of no asset's own: smaller copies
  for (auto& s : sources) {
    if (s.name.empty()) return Fail(error, s.origin + ": an asset has an empty name");
    // Names must be unique across kinds: a text and a sprite both called "star" are refused.
    for (size_t i = 0; i < manifest.assets.size(); ++i) {
      if (manifest.assets[i].name == s.name)
        return Fail(error, s.origin + ": two assets are named \"" + s.name + "\" (" + seen[i] + " and " + s.file + ")");
    }
    fs::path base;
    const fs::path path = Locate(folder, rendered, s.file, &base);
    if (base.empty())
      return Fail(error, path.string() + ": a drawn picture, but the pack was given no folder of rendered pictures");
    if (!fs::is_regular_file(path, ec))
      return Fail(error, manifestName + ": asset \"" + s.name + "\" names the missing file " + path.string());
    const fs::path& root = base == folder ? folderRoot : renderedRoot;
    const fs::path real = fs::canonical(path, ec);
    // The file is inside when the whole root is matched, part by part. With root /a/b, /a/b/c
    // passes and /a/bc does not, although a plain text prefix would accept it.
    if (ec || std::mismatch(root.begin(), root.end(), real.begin(), real.end()).first != root.end())
      return Fail(error, path.string() + ": the file lies outside the bundle folder");
    auto bytes = files::ReadAll(path);
    if (!bytes) return Fail(error, path.string() + ": unreadable");
    // A base other than the bundle folder means the PNG was rendered from a drawing. The units
    // have to be set before PackPicture, which sizes the smaller copy by them.
    if (s.kind == AssetKind::Sprite && base != folder)
      if (auto units = DrawingUnits(fs::path(folder / s.file).replace_extension(".svg")))
        s.meta["units"] = Json::array({(*units)[0], (*units)[1]});
    if (!CheckAsset(path, *bytes, s, error)) return false;
    // Runs after CheckAsset, which has recorded the size. That size still holds if the bytes are
    // replaced, because the pixels are the same.
    if (s.kind == AssetKind::Sprite && !PackPicture(path, *bytes, s, smallerScale, extra, error)) return false;
    // Takes the metadata by move, so this must follow the steps that add to it.
    BundleEntry entry{s.name, s.kind, "files/" + s.file, std::move(s.meta)};
    manifest.assets.push_back(std::move(entry));
    seen.push_back(s.file);
    // One push to each list per asset keeps their indices in step; the loop that fills the archive
    // pairs assets[i] with contents[i].
    contents.push_back(std::move(*bytes));
  }

  fs::create_directories(outFile.parent_path(), ec);
  // Lies beside the target, so the rename stays within one file system and needs no copy.
  const fs::path temp = outFile.string() + ".tmp";
  int zerr = 0;
  zip_t* zip = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
  if (!zip) return Fail(error, temp.string() + ": cannot create the archive");
  auto add = [&](const std::string& entryName, const std::string& data, bool compress) {
    // The final 0 leaves the buffer with the caller, so the data must stay in place until
    // zip_close. A deque does not move its elements on push_back, and `extra` no longer grows at
    // this point.
    zip_source_t* src = zip_source_buffer(zip, data.data(), data.size(), 0);
    if (!src) return false;
    zip_int64_t index = zip_file_add(zip, entryName.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // The archive takes over the source just when adding succeeds; after a failure it has to be
      // freed here.
      zip_source_free(src);
      return false;
    }
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), 315576000, 0);  // 1980: reproducible output
    return true;
  };
  // The manifest can be written out only now that the metadata is complete. It goes in behind the
  // assets' bytes, which leaves their indices unchanged, yet becomes the first entry of the
  // archive.
  contents.push_back(manifest.ToJson().dump(1));
  bool ok = add(BundleManifest::kEntryName, contents.back(), true);
  // Sprites and their smaller copies are stored as they are, since PNG data is already deflated
  // and would hardly shrink again.
  for (size_t i = 0; ok && i < manifest.assets.size(); ++i)
    ok = add(manifest.assets[i].file, contents[i], manifest.assets[i].kind != AssetKind::Sprite);
  for (size_t i = 0; ok && i < extra.size(); ++i) ok = add(extra[i].first, extra[i].second, false);
  if (!ok) {
    // Frees the archive without writing it.
    zip_discard(zip);
    fs::remove(temp, ec);
    return Fail(error, outFile.string() + ": cannot add to the archive");
  }
  if (zip_close(zip) != 0) {
    // The text belongs to the archive, so it is copied before zip_discard frees it. A failed
    // zip_close leaves the archive open, which is why it still has to be discarded.
    std::string why = zip_strerror(zip);
    zip_discard(zip);
    fs::remove(temp, ec);
    return Fail(error, outFile.string() + ": cannot write the archive (" + why + ")");
  }
  fs::rename(temp, outFile, ec);
  if (ec) {
    fs::remove(temp, ec);
    return Fail(error, outFile.string() + ": cannot replace the bundle file");
  }
  if (assetCount) *assetCount = static_cast<int>(manifest.assets.size());
  return true;
}

}  // namespace engine
