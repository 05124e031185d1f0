/*
 * Holds the data behind textures, sprites, materials, sounds and animation: it creates these
 * assets, checks or clamps what they are given and answers lookups and samples. A texture may
 * start from a picture; pixel access goes through Read, while writers drop the picture so that the
 * pixel array becomes the only source, and they raise a revision number. Materials keep typed
 * values by name and can log each write under one process-wide switch. Curves keep their keys
 * sorted by distinct time, which the evaluation depends on, and clips bind such curves to
 * properties and keep events in time order.
 */
#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/media/picture_cache.h"
#include "engine/core/log.h"
#include "engine/media/animation_clip.h"
#include "engine/media/animation_curve.h"
#include "engine/media/audio_clip.h"
#include "engine/media/material.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"

namespace engine {

// ---- Texture2D ----------------------------------------------------------------------------
Texture2D::Texture2D(int width, int height, Color fill, TextureFormat format) : format_(format) {
  Reinitialize(width, height, fill);
}

std::shared_ptr<Texture2D> Texture2D::Create(std::string name, int width, int height, Color fill) {
  auto t = std::make_shared<Texture2D>(width, height, fill);
  t->SetName(std::move(name));
  return t;
}

// Takes only the size from the picture and does not decode it here. DecodePicture later compares
// the decoded image with this size, so the two must agree.
std::shared_ptr<Texture2D> Texture2D::FromPicture(std::string name, std::shared_ptr<Picture> picture) {
  auto t = std::make_shared<Texture2D>();
  t->SetName(std::move(name));
  if (picture) {
    t->width_ = std::max(1, picture->width());
    t->height_ = std::max(1, picture->height());
  } else {
    t->width_ = t->height_ = 1;
  }
  t->picture_ = std::move(picture);
  ++t->revision_;
  return t;
}

// Needs picture_ to be set. Fills pixels_ from the decoded image and returns true only when its
// size matches the texture's. With sayFailure false a failure leaves pixels_ as it was; with true
// it is logged and pixels_ becomes transparent black at full size, so indexing stays valid, though
// the result is still false.
bool Texture2D::DecodePicture(bool sayFailure) const {
  std::string why;
  auto image = picture_->DecodeWhole(&why);
  const size_t count = static_cast<size_t>(width_) * height_;
  if (!image || image->width != width_ || image->height != height_) {
    if (!sayFailure) return false;
    // An empty reason means either that the decoder gave none or that the image decoded at another
    // size.
    LogError("Picture " + picture_->Describe() + " cannot be read: " + (why.empty() ? "its size changed" : why));
    pixels_.assign(count, Color32{0, 0, 0, 0});
    return false;
  }
  // PNG rows run from the top; texture rows from the bottom.
  pixels_.resize(count);
  for (int y = 0; y < height_; ++y) {
    // Flips vertically: with a height of 4, texture row 0 reads image row 3. The factor 4 is the
    // bytes per RGBA pixel.
    const uint8_t* row = image->rgba.data() + static_cast<size_t>(height_ - 1 - y) * width_ * 4;
    for (int x = 0; x < width_; ++x, row += 4)
      pixels_[static_cast<size_t>(y) * width_ + x] = {row[0], row[1], row[2], row[3]};
  }
  return true;
}

// Makes the pixels the texture's own before an edit. Read must come first, since without the
// picture there would be nothing left to decode the untouched pixels from.
void Texture2D::Write() {
  Read();
  picture_.reset();
}

void Texture2D::Reinitialize(int width, int height, Color fill) {
  picture_.reset();
  // Sizes below 1 become 1, so the clamps to width_ - 1 and height_ - 1 elsewhere keep a valid
  // range.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  pixels_.assign(static_cast<size_t>(width_) * height_, Color32::From(fill));
  ++revision_;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  Read();
  if (pixels_.empty()) return {0, 0, 0, 0};
  // Coordinates outside the texture take the nearest edge pixel. GetPixelBilinear relies on this
  // for neighbours that fall past a border.
  x = Mathf::Clamp(x, 0, width_ - 1);
  y = Mathf::Clamp(y, 0, height_ - 1);
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }

Color Texture2D::GetPixelBilinear(float u, float v) const {
  Read();
  if (pixels_.empty()) return Color::clear();
  // Pixel centres lie at half steps, hence the 0.5. With width 4, u = 0.5 gives fx = 1.5, an even
  // mix of columns 1 and 2; u = 0 gives -0.5, where columns -1 and 0 both clamp to column 0.
  const float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - x0, ty = fy - y0;
  Color a = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
  Color b = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
  return Color::LerpUnclamped(a, b, ty);
}

void Texture2D::SetPixel(int x, int y, Color c) {
  // Unlike reads, writes outside the texture are dropped rather than clamped, and before Write, so
  // they neither decode the picture nor raise the revision.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Write();
  pixels_[static_cast<size_t>(y) * width_ + x] = Color32::From(c);
  ++revision_;
}

std::vector<Color> Texture2D::GetPixels() const { return GetPixels(0, 0, width_, height_); }

std::vector<Color> Texture2D::GetPixels(int x, int y, int bw, int bh) const {
  // The block is cut to the texture, so the result can hold fewer than bw * bh colours, row by row
  // from the lowest y. On a 4x4 texture, a 2x1 block at (3, 0) returns one colour.
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width_, x + bw), y1 = std::min(height_, y + bh);
  Read();
  std::vector<Color> out;
  if (x1 <= x0 || y1 <= y0) return out;
  out.reserve(static_cast<size_t>(x1 - x0) * (y1 - y0));
  for (int j = y0; j < y1; ++j)
    for (int i = x0; i < x1; ++i) out.push_back(pixels_[static_cast<size_t>(j) * width_ + i].ToColor());
  return out;
}

bool Texture2D::SetPixels(const std::vector<Color>& colors) { return SetPixels(0, 0, width_, height_, colors); }

bool Texture2D::SetPixels(int x, int y, int bw, int bh, const std::vector<Color>& colors) {
  // Checked before Write, so a refused call leaves pixels, picture and revision alone. An empty
  // block is refused too.
  if (bw <= 0 || bh <= 0 || colors.size() != static_cast<size_t>(bw) * bh) {
    LogFault(FaultKind::Program, "Texture2D",
             "Texture2D.SetPixels: " + std::to_string(colors.size()) + " colours for a block of " + std::to_string(bw) +
                 "x" + std::to_string(bh) + " on texture \"" + name() + "\"");
    return false;
  }
  Write();
  for (int j = 0; j < bh; ++j)
    for (int i = 0; i < bw; ++i) {
      const int px = x + i, py = y + j;
      // Clipping skips the target pixel but keeps the source index. With x = -1 and bw = 2, colour
      // 0 of a row is skipped and colour 1 lands in column 0.
      if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
      pixels_[static_cast<size_t>(py) * width_ + px] = Color32::From(colors[static_cast<size_t>(j) * bw + i]);
    }
  ++revision_;
  return true;
}

bool Texture2D::SetPixels32(const std::vector<Color32>& colors) {
  // While a picture is held, pixels_ may not be filled yet, so its size is compared only when
  // there is no picture.
  if (colors.size() != static_cast<size_t>(width_) * height_ || (!picture_ && colors.size() != pixels_.size())) {
    LogFault(FaultKind::Program, "Texture2D",
             "Texture2D.SetPixels32: " + std::to_string(colors.size()) + " colours for " +
                 std::to_string(static_cast<size_t>(width_) * height_) + " pixels on texture \"" + name() + "\"");
    return false;
  }
  // All pixels are replaced, so the picture is dropped without the decode that Write would ask
  // for.
  picture_.reset();
  pixels_ = colors;
  ++revision_;
  return true;
}

// Counts calls only; the revision was already raised by the methods that changed pixels.
void Texture2D::Apply() { ++applyCount_; }

// ---- Sprite -------------------------------------------------------------------------------
Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
  // The constructor turns a pixelsPerUnit that is not above zero into 100.
  return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture2D> texture, Vector2 pivot) {
  Rect r = texture ? Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())) : Rect();
  // The name is copied before the next line moves the texture pointer away, which leaves it null.
  std::string name = texture ? texture->name() : std::string();
  auto s = Create(std::move(texture), r, pivot);
  s->SetName(std::move(name));
  return s;
}

// A sprite with a size but no texture.
std::shared_ptr<Sprite> Sprite::Blank(std::string name, float width, float height) {
  auto s = Create(nullptr, Rect(0, 0, width, height));
  s->SetName(std::move(name));
  return s;
}

// ---- Material -----------------------------------------------------------------------------
namespace {
// Shared by all materials. Relaxed access in Store is enough because the flag guards no other
// data.
std::atomic<bool> gRecordWrites{true};
}

Material::Material(std::string shaderName) : shader_(std::move(shaderName)) {}

std::shared_ptr<Material> Material::Create(std::string name, std::string shaderName) {
  auto m = std::make_shared<Material>(std::move(shaderName));
  m->SetName(std::move(name));
  return m;
}

// Copies the property values, so later sets on the instance do not reach the source; textures are
// shared pointers, so both refer to the same ones. The source's write log is not carried over.
std::shared_ptr<Material> Material::Instantiate(const Material& source) {
  auto m = std::make_shared<Material>(source.shader_);
  m->properties_ = source.properties_;
  m->renderQueue_ = source.renderQueue_;
  m->isInstance_ = true;
  m->SetName(source.name() + " (Instance)");
  return m;
}

void Material::SetRecordWrites(bool record) { gRecordWrites = record; }

bool Material::HasProperty(std::string_view name) const { return properties_.find(name) != properties_.end(); }

// Setting a name replaces the type of its value as well as the value: a float stored over a colour
// makes GetColor fall back to white. The log gets an entry for each call made while recording is
// on, even if the value is unchanged.
void Material::Store(std::string_view name, Value value) {
  auto it = properties_.find(name);
  // The map takes a copy, since `value` is moved into the log below. A key string for the map is
  // built only for a new name.
  if (it == properties_.end()) it = properties_.emplace(std::string(name), value).first;
  else it->second = value;
  if (gRecordWrites.load(std::memory_order_relaxed)) writes_.push_back({std::string(name), std::move(value)});
}

// A missing name and a value of another type both give 0.
float Material::GetFloat(std::string_view name) const {
  auto it = properties_.find(name);
  if (it == properties_.end()) return 0;
  if (auto f = std::get_if<float>(&it->second)) return *f;
  return 0;
}
void Material::SetFloat(std::string_view name, float value) { Store(name, value); }

Vector4 Material::GetVector(std::string_view name) const {
  auto it = properties_.find(name);
  if (it == properties_.end()) return {};
  if (auto v = std::get_if<Vector4>(&it->second)) return *v;
  // Colours and vectors read as each other, component by component, here and in GetColor.
  if (auto c = std::get_if<Color>(&it->second)) return {c->r, c->g, c->b, c->a};
  return {};
}
void Material::SetVector(std::string_view name, Vector4 value) { Store(name, value); }

Color Material::GetColor(std::string_view name) const {
  auto it = properties_.find(name);
  // The fallback is white, not a zero colour as GetVector's default might suggest.
  if (it == properties_.end()) return Color::white();
  if (auto c = std::get_if<Color>(&it->second)) return *c;
  if (auto v = std::get_if<Vector4>(&it->second)) return {v->x, v->y, v->z, v->w};
  return Color::white();
}
void Material::SetColor(std::string_view name, Color value) { Store(name, value); }

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  auto it = properties_.find(name);
  if (it == properties_.end()) return nullptr;
  if (auto t = std::get_if<std::shared_ptr<Texture>>(&it->second)) return *t;
  return nullptr;
}
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) { Store(name, std::move(texture)); }

// ---- AudioClip ----------------------------------------------------------------------------
AudioClip::AudioClip(std::string name, float length, int frequency, int channels)
    : length_(length < 0 ? 0 : length),
      frequency_(frequency > 0 ? frequency : 44100),
      channels_(channels > 0 ? channels : 1) {
  SetName(std::move(name));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float length, int frequency, int channels) {
  return std::make_shared<AudioClip>(std::move(name), length, frequency, channels);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int frequency,
                                                  int channels) {
  // The length passed is a placeholder; SetData works it out from the samples.
  auto c = Create(std::move(name), 0, frequency, channels);
  c->SetData(std::move(samples));
  return c;
}

// Counts samples per channel. Without data it comes from the length: 0.5 s at 44100 Hz gives
// 22050.
int AudioClip::samples() const {
  if (!data_.empty()) return static_cast<int>(data_.size() / channels_);
  return static_cast<int>(std::lround(length_ * frequency_));
}

void AudioClip::SetData(std::vector<float> samples) {
  data_ = std::move(samples);
  // The integer division drops an incomplete last frame. 88200 values in 2 channels at 44100 Hz
  // are 44100 frames, or 1 s. The constructor keeps both divisors above zero.
  length_ = static_cast<float>(data_.size() / channels_) / static_cast<float>(frequency_);
}

// ---- AnimationCurve -----------------------------------------------------------------------
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  // The sort is stable so that among keys at equal times the last one given wins below. Distinct
  // times also keep the divisions by time differences in SmoothTangents and EvaluateInside from
  // being by zero.
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  keys_.clear();
  for (const Keyframe& k : keys) {
    if (!keys_.empty() && keys_.back().time == k.time) keys_.back() = k;
    else keys_.push_back(k);
  }
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
  // With both inner tangents equal to the slope the cubic becomes a straight line: from (0, 0) to
  // (2, 4) the slope is 2 and t = 1 gives 2.
  const float s = (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe(t0, v0, 0, s), Keyframe(t1, v1, s, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
  // Flat tangents at both ends give a slow start and stop: from 0 to 1, a quarter of the way in
  // time yields about 0.156.
  return AnimationCurve({Keyframe(t0, v0, 0, 0), Keyframe(t1, v1, 0, 0)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({Keyframe(t0, value), Keyframe(t1, value)});
}

// Returns the index of the new key, or -1 when a key already has that time; unlike SetKeys, the
// existing key stays.
int AnimationCurve::AddKey(Keyframe key) {
  auto it =
      std::lower_bound(keys_.begin(), keys_.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == key.time) return -1;
  return static_cast<int>(keys_.insert(it, key) - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
  if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SmoothTangents(int index, float /*weight*/) {
  if (index < 0 || index >= length()) return;
  Keyframe& k = keys_[index];
  float slope = 0;
  // An inner key takes the slope between its two neighbours: (0, 0) and (2, 4) give 2. The first
  // and last keys become flat.
  if (index > 0 && index + 1 < length()) {
    const Keyframe& a = keys_[index - 1];
    const Keyframe& b = keys_[index + 1];
    slope = (b.value - a.value) / (b.time - a.time);
  }
  k.inTangent = k.outTangent = slope;
}

// Needs at least one key. Times before the first or from the last key on give that key's value.
float AnimationCurve::EvaluateInside(float t) const {
  // The segment holding t: the last key at or before it.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  if (it == keys_.begin()) return keys_.front().value;
  if (it == keys_.end()) return keys_.back().value;
  const Keyframe& a = *(it - 1);
  const Keyframe& b = *it;
  const float dt = b.time - a.time;
  // An infinite tangent marks a step: the left value holds until the next key. Put through the
  // formula below, it would not give a finite curve.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Cubic Hermite blend. Tangents are slopes per unit of time while s runs from 0 to 1, so they
  // are scaled by dt.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (keys_.size() == 1) return keys_.front().value;
  // Two or more keys at distinct times make the span positive, as wrapping requires.
  const float t0 = keys_.front().time, t1 = keys_.back().time, span = t1 - t0;
  auto wrap = [&](WrapMode m) {
    if (m == WrapMode::Loop) return t0 + Mathf::Repeat(t - t0, span);
    if (m == WrapMode::PingPong) return t0 + Mathf::PingPong(t - t0, span);
    return Mathf::Clamp(t, t0, t1);
  };
  // Only times strictly outside the keys are wrapped, so t1 itself gives the last key's value even
  // when looping. For keys from 0 to 2, t = 2.5 becomes 0.5 with Loop and 1.5 with PingPong.
  if (t < t0) t = wrap(pre_);
  else if (t > t1) t = wrap(post_);
  return EvaluateInside(t);
}

// ---- AnimationClip ------------------------------------------------------------------------
AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : length_(length < 0 ? 0 : length), loop_(loop) {
  SetName(std::move(name));
}

std::shared_ptr<AnimationClip> AnimationClip::Create(std::string name, float length, bool loop) {
  return std::make_shared<AnimationClip>(std::move(name), length, loop);
}

void AnimationClip::AddEvent(AnimationEvent event) {
  // Inserts after events of equal time, so these keep the order in which they were added.
  auto it = std::upper_bound(events_.begin(), events_.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events_.insert(it, std::move(event));
}

void AnimationClip::AddEvent(float time, std::string functionName, MethodArg argument) {
  AddEvent(AnimationEvent{time, std::move(functionName), std::move(argument)});
}

// Path, type and property together identify a binding; setting it again replaces its curve, so no
// two curves drive the same one.
void AnimationClip::SetCurve(std::string path, std::string type, std::string property, AnimationCurve curve) {
  for (auto& b : curves_)
    if (b.path == path && b.type == type && b.property == property) {
      b.curve = std::move(curve);
      return;
    }
  curves_.push_back({std::move(path), std::move(type), std::move(property), std::move(curve)});
}

void AnimationClip::EnsureLength() {
  // A positive length is kept, even if curves or events reach past it. Otherwise the latest one
  // decides: a curve ending at 1.5 and an event at 2 give 2. Call it after adding them, because a
  // length once found does not grow.
  if (length_ > 0) return;
  for (const auto& b : curves_) length_ = std::max(length_, b.curve.lastTime());
  for (const auto& e : events_) length_ = std::max(length_, e.time);
}

}  // namespace engine
