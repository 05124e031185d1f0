#include "engine/desktop/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/desktop/blend.h"
#include "engine/media/material.h"
#include "engine/ui/canvas.h"

namespace engine::desktop {

struct UiRenderer::Item {
  Graphic* graphic = nullptr;
  Camera* camera = nullptr;
  CanvasDrawOrder order;
  bool clipped = false;
  Rect clip{};
};

struct UiRenderer::Command {
  enum class Kind : uint8_t { Fill, Copy, Triangles };
  // Who drew it, and which of its commands it is: the same command of the next frame.
  const void* owner = nullptr;
  uint32_t ordinal = 0;
  Kind kind = Kind::Fill;
  bool opaque = false;  // writes every pixel of `box` with alpha 255
  Rect box;             // what it may write: its rectangle within its clip and the screen
  Rect clip;
  Rect dst;              // fills and copies
  Rect occluder;         // a copy that is not opaque throughout: a part of it that is
  uint32_t color = 0;    // fill: premultiplied ARGB; copy: the modulation, premultiplied
  const Pixels* px = nullptr;
  uint64_t pxId = 0;
  int sx = 0, sy = 0, sw = 0, sh = 0;  // copy: source rectangle
  int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
  const Graphic* graphic = nullptr;  // not part of what is drawn
};

struct UiRenderer::Scratch {
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
};

namespace {

static_assert(sizeof(SDL_Vertex) == 5 * sizeof(float), "vertices are kept as five floats");
constexpr int kFloatsPerVertex = 5;
using Rect = UiRenderer::Rect;

Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  if (r.empty()) r = Rect{};
  return r;
}
Rect Union(const Rect& a, const Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
bool Touch(const Rect& a, const Rect& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }
bool operator==(const Rect& a, const Rect& b) { return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1; }

SDL_Color ToSdl(Color c) {
  auto q = [](float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}
uint32_t Argb(SDL_Color c) {
  return (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
}
uint32_t Premultiplied(SDL_Color c) { return blend::Premultiply(Argb(c)); }

// Maps the unit square of a rectangle (x right, y up) to window pixels and texture space.
struct QuadMap {
  Matrix4x4 toWorld;
  const Camera* camera = nullptr;
  float screenHeight = 0;
  engine::Rect local;
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;  // texture space, v up
  SDL_Color color{255, 255, 255, 255};

  SDL_FPoint Screen(float lx, float ly) const {
    const Vector3 w = toWorld.MultiplyPoint3x4({lx, ly, 0});
    const Vector2 s = RectTransformUtility::WorldToScreenPoint(camera, w);
    return {s.x, screenHeight - s.y};
  }
  SDL_Vertex Vertex(float nx, float ny) const {
    SDL_Vertex v;
    v.position = Screen(local.x + nx * local.width, local.y + ny * local.height);
    v.color = color;
    // Pictures are kept top row first, so v runs downward in the target's space.
    v.tex_coord = {u0 + nx * (u1 - u0), 1.0f - (v0 + ny * (v1 - v0))};
    return v;
  }
};

// The whole rectangle of a graphic, in one colour.
QuadMap WholeRect(const Graphic* g, const Camera* camera, int screenHeight, Color c) {
  RectTransform* rt = g->rectTransform();
  QuadMap m;
  m.toWorld = rt->localToWorldMatrix();
  m.camera = camera;
  m.screenHeight = static_cast<float>(screenHeight);
  m.local = rt->rect();
  m.color = ToSdl(c);
  return m;
}

void Quad(std::vector<SDL_Vertex>& verts, std::vector<int>& idx, const QuadMap& m, float x0, float y0, float x1,
          float y1) {
  const int base = static_cast<int>(verts.size());
  verts.push_back(m.Vertex(x0, y0));
  verts.push_back(m.Vertex(x0, y1));
  verts.push_back(m.Vertex(x1, y1));
  verts.push_back(m.Vertex(x1, y0));
  for (int i : {0, 1, 2, 0, 2, 3}) idx.push_back(base + i);
}

// The point where a ray from `c` at `angle` (radians, counter-clockwise from +x) leaves the
// unit square.
Vector2 RayToSquare(Vector2 c, float angle) {
  const float dx = std::cos(angle), dy = std::sin(angle);
  float t = 1e9f;
  if (dx > 1e-6f) t = std::min(t, (1 - c.x) / dx);
  if (dx < -1e-6f) t = std::min(t, -c.x / dx);
  if (dy > 1e-6f) t = std::min(t, (1 - c.y) / dy);
  if (dy < -1e-6f) t = std::min(t, -c.y / dy);
  return {std::clamp(c.x + dx * t, 0.0f, 1.0f), std::clamp(c.y + dy * t, 0.0f, 1.0f)};
}

// A radial fill as a fan around its centre: the centre, the start direction and the sweep
// (negative is clockwise), in the unit square.
void RadialFan(const Image& img, std::vector<SDL_Vertex>& verts, std::vector<int>& idx, const QuadMap& m) {
  constexpr float D = Mathf::Deg2Rad;
  Vector2 c{0.5f, 0.5f};
  float start = -90, range = 360;
  const int o = std::clamp(img.fillOrigin, 0, 3);
  switch (img.fillMethod) {
    case Image::FillMethod::Radial90: {
      static const Vector2 centres[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      static const float starts[] = {90, 0, -90, 180};
      c = centres[o];
      start = starts[o];
      range = 90;
      break;
    }
    case Image::FillMethod::Radial180: {
      static const Vector2 centres[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      static const float starts[] = {180, 90, 0, -90};
      c = centres[o];
      start = starts[o];
      range = 180;
      break;
    }
    default: {
      static const float starts[] = {-90, 0, 90, 180};
      start = starts[o];
      break;
    }
  }
  if (!img.fillClockwise && range < 360) start -= range;  // the far edge, sweeping back
  const float sweep = (img.fillClockwise ? -1.0f : 1.0f) * range * Mathf::Clamp01(img.fillAmount);
  if (std::fabs(sweep) < 1e-3f) return;
  float angles[6] = {0.0f, std::fabs(sweep)};
  int count = 2;
  // Corners inside the sweep keep the fan's outline on the rectangle.
  for (Vector2 k : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) {
    if (k.x == c.x && k.y == c.y) continue;
    float a = std::atan2(k.y - c.y, k.x - c.x) / D - start;
    if (sweep < 0) a = -a;
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a > 0 && a < std::fabs(sweep)) angles[count++] = a;
  }
  std::sort(angles, angles + count);
  const int centre = static_cast<int>(verts.size());
  verts.push_back(m.Vertex(c.x, c.y));
  for (int i = 0; i < count; ++i) {
    const float ang = (start + (sweep < 0 ? -angles[i] : angles[i])) * D;
    const Vector2 p = RayToSquare(c, ang);
    verts.push_back(m.Vertex(p.x, p.y));
  }
  for (int i = centre + 1; i + 1 < static_cast<int>(verts.size()); ++i) {
    idx.push_back(centre);
    idx.push_back(i);
    idx.push_back(i + 1);
  }
}

// Whether the object or one below it shows a text (a labelled button needs no name on it).
bool HasText(const GameObject* go, int depth = 0) {
  if (!go->activeInHierarchy()) return false;
  if (auto* t = go->GetComponent<Text>(); t && t->isActiveAndEnabled() && !t->text.empty()) return true;
  if (depth >= 3) return false;
  for (const GameObject* c : go->children())
    if (HasText(c, depth + 1)) return true;
  return false;
}

PlaceholderLabel& PlaceholderLabels() {
  static PlaceholderLabel label;
  return label;
}

// The one conversion from a picture's pixels to what the drawing blends: premultiplied ARGB,
// top row first (the engine's rows run bottom up).
void ConvertPicture(const Color32* rows, int w, int h, std::vector<uint32_t>& out) {
  out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    const Color32* src = rows + static_cast<ptrdiff_t>(y) * w;
    uint32_t* dst = out.data() + static_cast<ptrdiff_t>(h - 1 - y) * w;
    for (int x = 0; x < w; ++x)
      dst[x] = blend::Premultiply((uint32_t{src[x].a} << 24) | (uint32_t{src[x].r} << 16) |
                                  (uint32_t{src[x].g} << 8) | src[x].b);
  }
}

// Notes what the drawing may skip.
void Classify(UiRenderer::Pixels& p) {
  p.opaque = true;
  p.uniform = !p.argb.empty();
  const uint32_t first = p.argb.empty() ? 0 : p.argb[0];
  for (uint32_t v : p.argb) {
    if ((v >> 24) != 255) p.opaque = false;
    if (v != first) p.uniform = false;
  }
  p.innerX0 = p.innerY0 = 0;
  p.innerX1 = p.opaque ? p.width : 0;
  p.innerY1 = p.opaque ? p.height : 0;
  if (p.opaque || p.width < 8 || p.height < 8) return;
  // A picture with soft or rounded edges still hides what is under its middle: the opaque
  // run through its centre row and column, shrunk until every pixel inside is opaque.
  auto solid = [&](int x, int y) { return (p.argb[static_cast<size_t>(y) * p.width + x] >> 24) == 255; };
  const int cx = p.width / 2, cy = p.height / 2;
  if (!solid(cx, cy)) return;
  int x0 = cx, x1 = cx + 1, y0 = cy, y1 = cy + 1;
  while (x0 > 0 && solid(x0 - 1, cy)) --x0;
  while (x1 < p.width && solid(x1, cy)) ++x1;
  while (y0 > 0 && solid(cx, y0 - 1)) --y0;
  while (y1 < p.height && solid(cx, y1)) ++y1;
  for (int tries = 0; tries < 8 && x0 < x1 && y0 < y1; ++tries) {
    bool all = true;
    for (int y = y0; y < y1 && all; ++y)
      for (int x = x0; x < x1; ++x)
        if (!solid(x, y)) {
          all = false;
          break;
        }
    if (all) {
      p.innerX0 = x0, p.innerY0 = y0, p.innerX1 = x1, p.innerY1 = y1;
      return;
    }
    const int dx = std::max(1, (x1 - x0) / 10), dy = std::max(1, (y1 - y0) / 10);
    x0 += dx, x1 -= dx, y0 += dy, y1 -= dy;
  }
}

bool SameTriangles(const UiRenderer::Command& a, const std::vector<float>& av, const std::vector<int>& ai,
                   const UiRenderer::Command& b, const std::vector<float>& bv, const std::vector<int>& bi) {
  if (a.vertexCount != b.vertexCount || a.indexCount != b.indexCount) return false;
  return std::memcmp(av.data() + a.firstVertex * kFloatsPerVertex, bv.data() + b.firstVertex * kFloatsPerVertex,
                     sizeof(float) * kFloatsPerVertex * a.vertexCount) == 0 &&
         std::memcmp(ai.data() + a.firstIndex, bi.data() + b.firstIndex, sizeof(int) * a.indexCount) == 0;
}

bool SameCommand(const UiRenderer::Command& a, const std::vector<float>& av, const std::vector<int>& ai,
                 const UiRenderer::Command& b, const std::vector<float>& bv, const std::vector<int>& bi) {
  if (a.kind != b.kind || !(a.box == b.box) || !(a.clip == b.clip) || a.color != b.color || a.pxId != b.pxId)
    return false;
  if (a.kind == UiRenderer::Command::Kind::Triangles) return SameTriangles(a, av, ai, b, bv, bi);
  return a.dst == b.dst && a.sx == b.sx && a.sy == b.sy && a.sw == b.sw && a.sh == b.sh;
}

}  // namespace

UiRenderer::UiRenderer(SDL_Renderer* renderer, SDL_Surface* target, std::shared_ptr<FontSet> fonts)
    : renderer_(renderer), target_(target), fonts_(std::move(fonts)), scratch_(std::make_unique<Scratch>()) {}

UiRenderer::~UiRenderer() {
  for (auto& [k, e] : textures_)
    if (e.pixels.texture) SDL_DestroyTexture(e.pixels.texture);
  for (auto& [k, e] : lines_)
    if (e.pixels.texture) SDL_DestroyTexture(e.pixels.texture);
}

UiRenderer::Rect UiRenderer::ClipOf(const Item* item) const {
  const Rect screen{0, 0, width_, height_};
  return item && item->clipped ? Intersect(item->clip, screen) : screen;
}

const void* UiRenderer::OwnerOf(const Item* item) const {
  if (item) return item->graphic;
  return painting_ ? static_cast<const void*>(overlay_) : nullptr;  // the overlay's, or the background
}

void UiRenderer::Collect(World& world) {
  items_.clear();
  int depth = 0;
  auto visit = [&](auto&& self, GameObject* go, bool clipped, Rect clip) -> void {
    if (!go->activeInHierarchy()) return;
    const Mask* mask = go->GetComponent<Mask>();
    if (mask && !mask->isActiveAndEnabled()) mask = nullptr;
    for (Component* comp : go->components()) {
      auto* g = ComponentAs<Graphic>(comp);
      if (!g || !g->isActiveAndEnabled()) continue;
      Canvas* canvas = g->canvas();
      if (!canvas) continue;
      if (mask && !mask->showMaskGraphic) continue;
      Item it;
      it.graphic = g;
      it.camera = canvas->eventCamera();
      it.order = CanvasDrawOrder::Of(*canvas, depth++);
      it.clipped = clipped;
      it.clip = clip;
      items_.push_back(it);
    }
    // Children draw inside the mask's rectangle on screen.
    bool childClipped = clipped;
    Rect childClip = clip;
    if (mask) {
      const Camera* cam = nullptr;
      for (GameObject* p = go; p; p = p->parent())
        if (auto* cv = p->GetComponent<Canvas>(); cv && cv->isActiveAndEnabled()) {
          cam = cv->eventCamera();
          break;
        }
      Vector3 corners[4];
      RectTransform::Of(go)->GetWorldCorners(corners);
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (const Vector3& w : corners) {
        const Vector2 s = RectTransformUtility::WorldToScreenPoint(cam, w);
        const float sy = static_cast<float>(height_) - s.y;
        x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, sy), y1 = std::max(y1, sy);
      }
      // Edges round to the nearest pixel: a mask folded to no width (or under a pixel) clips all.
      const Rect r{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                   static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1))};
      childClip = clipped ? Intersect(clip, r) : r;
      childClipped = true;
    }
    for (GameObject* child : go->children()) self(self, child, childClipped, childClip);
  };
  for (GameObject* r : world.roots()) visit(visit, r, false, Rect{});
  // Depths are unique, so a plain sort keeps the tree's order (and needs no buffer).
  std::sort(items_.begin(), items_.end(),
            [](const Item& a, const Item& b) { return CanvasDrawOrder::Behind(a.order, b.order); });
}

void UiRenderer::Draw(World& world, int width, int height, Color background) {
  ++frame_;
  if (width != width_ || height != height_) invalid_ = true;
  width_ = width;
  height_ = height;
  stats_ = {};
  Canvas::ForceUpdateCanvases();
  Collect(world);

  commands_.clear();
  vertexPool_.clear();
  indexPool_.clear();
  lastOwner_ = &lastOwner_;  // no owner yet
  SDL_Color bg = ToSdl(background);
  bg.a = 255;
  if (Argb(bg) != background_) invalid_ = true;
  background_ = Argb(bg);
  AddFill(nullptr, Rect{0, 0, width_, height_}, background_);
  for (const Item& it : items_) {
    if (it.clipped && it.clip.empty()) continue;
    if (ComponentAs<Text>(it.graphic)) AddText(it);
    else if (ComponentAs<Image>(it.graphic)) AddImage(it);
  }
  if (overlay_) {
    painting_ = true;
    overlay_->Paint(*this, width_, height_);
    painting_ = false;
  }
  stats_.commands = static_cast<int>(commands_.size());

  const int dim = DimmingLayer();
  Damage(dim);
  std::vector<Rect>& areas = areas_;
  if (dim >= 0) {
    // What lies under the dimming is kept as a layer: only its changed parts are drawn again.
    for (const Rect& a : layerAreas_) RenderLayer(static_cast<size_t>(dim), a);
    layerOwner_ = commands_[static_cast<size_t>(dim)].owner;
    layerOrdinal_ = commands_[static_cast<size_t>(dim)].ordinal;
  }
  layerEnd_ = dim;
  invalid_ = false;
  if (!areas.empty()) {
    const Rect screen{0, 0, width_, height_};
    SDL_RenderFlush(renderer_);
    for (const Rect& a : areas) stats_.pixelsWritten += Render(a, true);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    stats_.changed = true;
    Rect all;
    for (const Rect& a : areas) all = Union(all, a);
    stats_.dirtyX0 = all.x0, stats_.dirtyY0 = all.y0, stats_.dirtyX1 = all.x1, stats_.dirtyY1 = all.y1;
    // What a full redraw writes, once per change of the picture.
    const int culled = stats_.culled;
    composed_ = Render(screen, false);
    stats_.culled = culled;
  }
  stats_.pixelsComposed = composed_;
  commands_.swap(previous_);
  vertexPool_.swap(previousVertices_);
  indexPool_.swap(previousIndices_);
  if (frame_ % 120 == 0) Sweep();
}

void UiRenderer::VisitFrontToBack(const std::function<bool(const Graphic&, int64_t)>& visit) const {
  for (auto it = previous_.rbegin(); it != previous_.rend(); ++it)
    if (it->graphic && visit(*it->graphic, it->box.area())) return;
}

namespace {
// Adds `r` (within the screen) to a list of areas: touching ones become one, and a long list
// becomes its bounds, so the list stays short.
void AddArea(std::vector<Rect>& out, Rect r, const Rect& screen) {
  r = Intersect(r, screen);
  if (r.empty()) return;
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < out.size(); ++i)
      if (Touch(out[i], r)) {
        r = Union(out[i], r);
        out[i] = out.back();
        out.pop_back();
        merged = true;
        break;
      }
  }
  out.push_back(r);
  if (out.size() > 12) {
    Rect all;
    for (const Rect& a : out) all = Union(all, a);
    out.assign(1, all);
  }
}

// Most of the screen in many parts: one pass over all of it.
void Consolidate(std::vector<Rect>& out, const Rect& screen) {
  int64_t total = 0;
  for (const Rect& a : out) total += a.area();
  if (out.size() > 1 && total * 10 > screen.area() * 7) out.assign(1, screen);
}
}  // namespace

void UiRenderer::Damage(int dim) {
  std::vector<Rect>& screenAreas = areas_;
  screenAreas.clear();
  layerAreas_.clear();
  const Rect screen{0, 0, width_, height_};
  // The layer under the dimming holds what it held last frame only if the same dimming lay
  // over it then.
  const bool layerKept = !invalid_ && dim >= 0 && layerEnd_ >= 0 &&
                         commands_[static_cast<size_t>(dim)].owner == layerOwner_ &&
                         commands_[static_cast<size_t>(dim)].ordinal == layerOrdinal_;
  if (dim >= 0 && !layerKept) layerAreas_.push_back(screen);
  if (invalid_) {
    screenAreas.push_back(screen);
    return;
  }
  // Each command against the same owner's of the last frame: a command that changed, came,
  // went or changed places with another damages where it was and where it is, so two
  // changes far apart stay two small areas.
  const std::vector<Command>& p = previous_;
  const std::vector<Command>& c = commands_;
  byOwner_.clear();
  for (size_t j = 0; j < p.size(); ++j) byOwner_.push_back({p[j].owner, p[j].ordinal, static_cast<uint32_t>(j)});
  auto before = [](const OwnerIndex& a, const OwnerIndex& b) {
    return a.owner != b.owner ? std::less<const void*>()(a.owner, b.owner) : a.ordinal < b.ordinal;
  };
  std::sort(byOwner_.begin(), byOwner_.end(), before);
  matched_.assign(p.size(), 0);
  // Where a command lies against the dimming: under it (0), the dimming itself (1), over it (2).
  const int dimBefore = layerKept ? layerEnd_ : -1;
  auto side = [](size_t k, int d) { return d < 0 ? 2 : static_cast<int>(k) < d ? 0 : static_cast<int>(k) == d ? 1 : 2; };
  auto damage = [&](const Rect& box, bool underDimming) {
    AddArea(screenAreas, box, screen);
    if (underDimming && layerKept) AddArea(layerAreas_, box, screen);
  };
  int64_t lastMatched = -1;
  for (size_t i = 0; i < c.size(); ++i) {
    const OwnerIndex key{c[i].owner, c[i].ordinal, 0};
    const auto it = std::lower_bound(byOwner_.begin(), byOwner_.end(), key, before);
    const bool found = it != byOwner_.end() && it->owner == key.owner && it->ordinal == key.ordinal;
    const size_t j = found ? it->index : 0;
    bool same = found && SameCommand(p[j], previousVertices_, previousIndices_, c[i], vertexPool_, indexPool_) &&
                side(j, dimBefore) == side(i, dim);
    if (found) {
      matched_[j] = 1;
      // Out of the last frame's order: it moved in front of or behind another.
      if (static_cast<int64_t>(j) < lastMatched) same = false;
      else lastMatched = static_cast<int64_t>(j);
    }
    if (same) continue;
    damage(c[i].box, side(i, dim) == 0);
    if (found) damage(p[j].box, side(j, dimBefore) == 0);
  }
  for (size_t j = 0; j < p.size(); ++j)
    if (!matched_[j]) damage(p[j].box, side(j, dimBefore) == 0);
  Consolidate(screenAreas, screen);
  Consolidate(layerAreas_, screen);
}

int UiRenderer::DimmingLayer() const {
  const Rect screen{0, 0, width_, height_};
  for (size_t k = commands_.size(); k-- > 1;) {
    const Command& c = commands_[k];
    // A flat veil: a fill, or flat triangles (a guide's veil around its hole).
    const bool flat = c.kind == Command::Kind::Fill || (c.kind == Command::Kind::Triangles && !c.px);
    if (flat && !c.opaque && c.box == screen) return static_cast<int>(k);
  }
  return -1;
}

void UiRenderer::RenderLayer(size_t end, const Rect& area) {
  const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  if (layer_.size() != pixels) layer_.assign(pixels, 0);
  stats_.pixelsWritten += Render(area, true, end);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderFlush(renderer_);
  const auto* base = static_cast<const uint8_t*>(target_->pixels);
  for (int y = area.y0; y < area.y1; ++y)
    std::memcpy(layer_.data() + static_cast<ptrdiff_t>(y) * width_ + area.x0,
                reinterpret_cast<const uint32_t*>(base + static_cast<ptrdiff_t>(y) * target_->pitch) + area.x0,
                sizeof(uint32_t) * static_cast<size_t>(area.x1 - area.x0));
}

int64_t UiRenderer::Render(const Rect& area, bool execute, size_t end) {
  const bool limited = end < commands_.size();
  const size_t n = limited ? end : commands_.size();
  // Unlimited, the dimming and what lies under it come from the layer, dimmed as they are put back.
  const int dim = !limited ? layerEnd_ : -1;
  opaqueAbove_.clear();
  pieces_.clear();
  // Front to back: what lies under an opaque command is cut away, so each command draws only
  // the rectangles of it that still show.
  for (size_t k = n; k-- > 0;) {
    const bool kept = dim >= 0 && static_cast<int>(k) == dim;
    const Command& c = commands_[k];
    const Rect v = kept ? area : Intersect(c.box, area);
    if (v.empty()) continue;
    const size_t first = pieces_.size();
    const int id = kept ? -1 : static_cast<int>(k);
    pieces_.push_back({id, v});
    // The occluders are kept largest first, so a picture under a full-screen one is cut away
    // at once instead of being split by the small ones until it stops being cut.
    for (const Rect& o : opaqueAbove_) {
      // A command cut into many pieces is drawn as it stands.
      if (pieces_.size() - first > 12) break;
      for (size_t i = first; i < pieces_.size();) {
        const Rect pc = pieces_[i].second;
        const Rect x = Intersect(pc, o);
        if (x.empty()) {
          ++i;
          continue;
        }
        pieces_.erase(pieces_.begin() + static_cast<ptrdiff_t>(i));
        const Rect parts[4] = {{pc.x0, pc.y0, pc.x1, x.y0}, {pc.x0, x.y1, pc.x1, pc.y1}, {pc.x0, x.y0, x.x0, x.y1},
                               {x.x1, x.y0, pc.x1, x.y1}};
        for (const Rect& r : parts)
          if (!r.empty()) pieces_.insert(pieces_.begin() + static_cast<ptrdiff_t>(i++), {id, r});
      }
    }
    if (pieces_.size() == first) ++stats_.culled;
    if (kept) break;
    const Rect o = c.opaque ? v : Intersect(c.occluder, area);
    if (!o.empty()) {
      const auto at = std::find_if(opaqueAbove_.begin(), opaqueAbove_.end(),
                                   [&](const Rect& r) { return r.area() < o.area(); });
      opaqueAbove_.insert(at, o);
    }
  }
  int64_t written = 0;
  for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it) {
    written += it->second.area();
    if (!execute) continue;
    if (it->first >= 0) Execute(commands_[static_cast<size_t>(it->first)], it->second);
    else ComposeLayer(commands_[static_cast<size_t>(dim)], it->second);
  }
  return written;
}

void UiRenderer::ComposeLayer(const Command& dimming, const Rect& r) {
  auto* base = static_cast<uint8_t*>(target_->pixels);
  const int n = r.x1 - r.x0;
  for (int y = r.y0; y < r.y1; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * target_->pitch) + r.x0;
    const uint32_t* kept = layer_.data() + static_cast<ptrdiff_t>(y) * width_ + r.x0;
    if (dimming.kind == Command::Kind::Fill) blend::FillOverFrom(row, kept, n, dimming.color);
    else std::memcpy(row, kept, sizeof(uint32_t) * static_cast<size_t>(n));
  }
  // A veil with a hole is drawn over what was put back.
  if (dimming.kind != Command::Kind::Fill) Execute(dimming, r);
}

void UiRenderer::Execute(const Command& c, const Rect& clip) {
  auto* base = static_cast<uint8_t*>(target_->pixels);
  const int pitch = target_->pitch;
  const int n = clip.x1 - clip.x0;
  switch (c.kind) {
    case Command::Kind::Fill: {
      for (int y = clip.y0; y < clip.y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * pitch) + clip.x0;
        if (c.opaque) std::fill(row, row + n, c.color);
        else blend::FillOver(row, n, c.color);
      }
      break;
    }
    case Command::Kind::Copy: {
      const Pixels& px = *c.px;
      const Rect& d = c.dst;
      // The source pixel of every target pixel is fixed by the whole rectangle, so a part
      // drawn again matches the rest to the pixel.
      const int64_t incx = (int64_t{c.sw} << 16) / (d.x1 - d.x0), incy = (int64_t{c.sh} << 16) / (d.y1 - d.y0);
      const bool direct = px.opaque && c.color == 0xFFFFFFFFu;
      const bool unit = incx == 0x10000;
      const int64_t pos0 = incx / 2 + (clip.x0 - d.x0) * incx;
      if (!unit) {
        // Stretched: the source column of each target column, once for the whole piece.
        columns_.resize(static_cast<size_t>(n));
        int64_t pos = pos0;
        for (int i = 0; i < n; ++i, pos += incx) columns_[static_cast<size_t>(i)] = static_cast<int32_t>(pos >> 16);
        if (!direct) gathered_.resize(static_cast<size_t>(n));
      }
      int gatheredRow = -1;
      for (int y = clip.y0; y < clip.y1; ++y) {
        const int sy = c.sy + static_cast<int>((incy / 2 + (y - d.y0) * incy) >> 16);
        const uint32_t* src = px.argb.data() + static_cast<ptrdiff_t>(sy) * px.width + c.sx;
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * pitch) + clip.x0;
        const uint32_t* s = src + (pos0 >> 16);
        if (!unit) {
          if (direct) {
            for (int i = 0; i < n; ++i) row[i] = src[columns_[static_cast<size_t>(i)]];
            continue;
          }
          // Rows of an enlarged picture repeat: gathered once.
          if (sy != gatheredRow) {
            for (int i = 0; i < n; ++i) gathered_[static_cast<size_t>(i)] = src[columns_[static_cast<size_t>(i)]];
            gatheredRow = sy;
          }
          s = gathered_.data();
        }
        if (direct) std::memcpy(row, s, sizeof(uint32_t) * static_cast<size_t>(n));
        else if (c.color == 0xFFFFFFFFu) blend::Over(row, s, n);
        else blend::OverModulated(row, s, n, c.color);
      }
      break;
    }
    case Command::Kind::Triangles: {
      const SDL_Rect r{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
      SDL_RenderSetClipRect(renderer_, &r);
      SDL_Texture* tex = c.px ? SdlTextureOf(*const_cast<Pixels*>(c.px)) : nullptr;
      SDL_RenderGeometry(renderer_, tex, reinterpret_cast<const SDL_Vertex*>(vertexPool_.data()) + c.firstVertex,
                         c.vertexCount, indexPool_.data() + c.firstIndex, c.indexCount);
      SDL_RenderFlush(renderer_);
      break;
    }
  }
}

SDL_Texture* UiRenderer::SdlTextureOf(Pixels& px) {
  if (px.texture) return px.texture;
  px.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, px.width, px.height);
  if (!px.texture) return nullptr;
  SDL_SetTextureBlendMode(px.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(px.texture, px.pointFilter ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  // The display's blending takes straight alpha.
  std::vector<uint32_t> straight(px.argb.size());
  for (size_t i = 0; i < straight.size(); ++i) straight[i] = blend::Unpremultiply(px.argb[i]);
  SDL_UpdateTexture(px.texture, nullptr, straight.data(), px.width * 4);
  return px.texture;
}

void UiRenderer::Push(Command& c, const void* owner) {
  if (owner != lastOwner_) {
    lastOwner_ = owner;
    ordinal_ = 0;
  }
  c.owner = owner;
  c.ordinal = ordinal_++;
  commands_.push_back(c);
}

void UiRenderer::AddFill(const Item* item, Rect dst, uint32_t premultiplied, const Rect* extraClip) {
  if ((premultiplied >> 24) == 0) return;  // draws nothing
  Command c;
  c.kind = Command::Kind::Fill;
  c.clip = ClipOf(item);
  if (extraClip) c.clip = Intersect(c.clip, *extraClip);
  c.dst = dst;
  c.box = Intersect(dst, c.clip);
  if (c.box.empty()) return;
  c.color = premultiplied;
  c.opaque = (premultiplied >> 24) == 255;
  c.graphic = item ? item->graphic : nullptr;
  Push(c, OwnerOf(item));
}

void UiRenderer::AddCopy(const Item* item, const Pixels& px, int sx, int sy, int sw, int sh, Rect dst, uint32_t mod,
                         const Rect* extraClip) {
  // The source is kept inside the picture; the target rectangle stays as asked.
  const int x0 = std::max(sx, 0), y0 = std::max(sy, 0);
  const int x1 = std::min(sx + sw, px.width), y1 = std::min(sy + sh, px.height);
  if (x1 <= x0 || y1 <= y0 || dst.empty() || (mod >> 24) == 0) return;
  if (px.uniform) {
    // One colour stretched is a fill of that colour.
    AddFill(item, dst, blend::Modulate(px.argb[0], mod), extraClip);
    return;
  }
  Command c;
  c.kind = Command::Kind::Copy;
  c.clip = ClipOf(item);
  if (extraClip) c.clip = Intersect(c.clip, *extraClip);
  c.dst = dst;
  c.box = Intersect(dst, c.clip);
  if (c.box.empty()) return;
  c.px = &px;
  c.pxId = px.id;
  c.sx = x0, c.sy = y0, c.sw = x1 - x0, c.sh = y1 - y0;
  c.color = mod;
  c.opaque = px.opaque && (mod >> 24) == 255;
  if (!c.opaque && (mod >> 24) == 255 && px.innerX1 > px.innerX0) {
    // The target pixels whose source lies in the picture's opaque middle, a pixel inside.
    const int ix0 = std::max(px.innerX0, c.sx), ix1 = std::min(px.innerX1, c.sx + c.sw);
    const int iy0 = std::max(px.innerY0, c.sy), iy1 = std::min(px.innerY1, c.sy + c.sh);
    const double incx = static_cast<double>(int64_t{c.sw} << 16) / (dst.x1 - dst.x0);
    const double incy = static_cast<double>(int64_t{c.sh} << 16) / (dst.y1 - dst.y0);
    auto at = [](int d0, int s, double inc, int from) { return d0 + static_cast<int>(std::ceil(((s - from) * 65536.0 - inc / 2) / inc)); };
    if (ix1 > ix0 && iy1 > iy0)
      c.occluder = Intersect(Rect{at(dst.x0, ix0, incx, c.sx) + 1, at(dst.y0, iy0, incy, c.sy) + 1,
                                  at(dst.x0, ix1, incx, c.sx) - 1, at(dst.y0, iy1, incy, c.sy) - 1},
                             c.box);
  }
  c.graphic = item ? item->graphic : nullptr;
  Push(c, OwnerOf(item));
}

// A single upright rectangle becomes a copy or a fill, far cheaper than triangles; the
// rest are triangles.
void UiRenderer::Submit(const Item& item, const Pixels* tex, const void* vertices, int vertexCount, const int* idx,
                        int indexCount) {
  const auto* v = static_cast<const SDL_Vertex*>(vertices);
  auto eq = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
  if (vertexCount == 4 && indexCount == 6 && eq(v[0].position.x, v[1].position.x) &&
      eq(v[2].position.x, v[3].position.x) && eq(v[1].position.y, v[2].position.y) &&
      eq(v[0].position.y, v[3].position.y) && v[0].position.x < v[3].position.x && v[1].position.y < v[0].position.y) {
    const float fx = v[1].position.x, fy = v[1].position.y;
    const float fw = v[3].position.x - v[1].position.x, fh = v[0].position.y - v[1].position.y;
    const SDL_Color c = v[0].color;
    if (!tex) {
      // As a renderer's fill: the corner truncated, at least one pixel each way.
      const int x = static_cast<int>(fx), y = static_cast<int>(fy);
      AddFill(&item, Rect{x, y, x + std::max(1, static_cast<int>(fw)), y + std::max(1, static_cast<int>(fh))},
              Premultiplied(c));
      return;
    }
    const float u0 = v[1].tex_coord.x, v0 = v[1].tex_coord.y, u1 = v[3].tex_coord.x, v1 = v[3].tex_coord.y;
    if (u1 >= u0 && v1 >= v0) {
      const int tw = tex->width, th = tex->height;
      const int x = static_cast<int>(fx), y = static_cast<int>(fy);
      AddCopy(&item, *tex, static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
              std::max(1, static_cast<int>(std::lround((u1 - u0) * tw))),
              std::max(1, static_cast<int>(std::lround((v1 - v0) * th))),
              Rect{x, y, x + static_cast<int>(fw), y + static_cast<int>(fh)}, Premultiplied(c));
      return;
    }
  }
  // Triangles: their bounds, for the changed area and culling.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (int i = 0; i < vertexCount; ++i) {
    x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
    y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
  }
  Command c;
  c.kind = Command::Kind::Triangles;
  c.clip = ClipOf(&item);
  c.box = Intersect(Rect{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                         static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1},
                    c.clip);
  if (c.box.empty()) return;
  c.px = tex;
  c.pxId = tex ? tex->id : 0;
  c.firstVertex = static_cast<int>(vertexPool_.size() / kFloatsPerVertex);
  c.vertexCount = vertexCount;
  c.firstIndex = static_cast<int>(indexPool_.size());
  c.indexCount = indexCount;
  const auto* f = reinterpret_cast<const float*>(v);
  vertexPool_.insert(vertexPool_.end(), f, f + static_cast<ptrdiff_t>(vertexCount) * kFloatsPerVertex);
  indexPool_.insert(indexPool_.end(), idx, idx + indexCount);
  c.graphic = item.graphic;
  Push(c, OwnerOf(&item));
}

void UiRenderer::AddImage(const Item& item) {
  auto* img = static_cast<Image*>(item.graphic);
  const Color c = img->drawnColor();
  if (c.a <= 0.002f) return;
  RectTransform* rt = img->rectTransform();
  const engine::Rect r = rt->rect();
  if (r.width <= 0 || r.height <= 0) return;
  const std::shared_ptr<Sprite>& sprite = img->sprite;
  std::shared_ptr<Texture2D> tex = sprite ? sprite->texture() : nullptr;
  const Material* mat = img->material.get();
  // A material's working texture ("_RendTex", a picture being scratched or drawn) shows in
  // place of the sprite's.
  bool wholeTexture = false;
  if (mat && tex)
    if (auto work = std::dynamic_pointer_cast<Texture2D>(mat->GetTexture("_RendTex")); work && work != tex) {
      wholeTexture = work->width() != tex->width() || work->height() != tex->height();
      tex = std::move(work);
    }
  if (!tex) {
    if (!AddHole(item, c)) AddPlaceholder(item, c);
    return;
  }
  const Pixels* t = TextureFor(tex);
  if (!t) return;
  QuadMap m;
  m.toWorld = rt->localToWorldMatrix();
  m.camera = item.camera;
  m.screenHeight = static_cast<float>(height_);
  m.local = r;
  m.color = ToSdl(c);
  const engine::Rect sr = wholeTexture ? engine::Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()))
                                      : sprite->textureRect();
  const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
  m.u0 = sr.x / tw, m.u1 = (sr.x + sr.width) / tw, m.v0 = sr.y / th, m.v1 = (sr.y + sr.height) / th;
  if (img->preserveAspect && sr.width > 0 && sr.height > 0 && img->type != Image::Type::Sliced) {
    const float aspect = sr.width / sr.height;
    if (r.width / r.height > aspect) {
      const float w = r.height * aspect;
      m.local.x += (r.width - w) * rt->pivot().x;
      m.local.width = w;
    } else {
      const float h = r.width / aspect;
      m.local.y += (r.height - h) * rt->pivot().y;
      m.local.height = h;
    }
  }
  std::vector<SDL_Vertex>& verts = scratch_->verts;
  std::vector<int>& idx = scratch_->idx;
  verts.clear();
  idx.clear();
  const Vector4 border = sprite ? sprite->border() : Vector4();
  float embers = 0;
  const bool filled = img->type == Image::Type::Filled && img->fillAmount < 1.0f;
  if (filled) {
    const float f = Mathf::Clamp01(img->fillAmount);
    if (f <= 0) return;
    switch (img->fillMethod) {
      case Image::FillMethod::Horizontal:
        if (img->fillOrigin == 1) Quad(verts, idx, m, 1 - f, 0, 1, 1);
        else Quad(verts, idx, m, 0, 0, f, 1);
        break;
      case Image::FillMethod::Vertical:
        if (img->fillOrigin == 1) Quad(verts, idx, m, 0, 1 - f, 1, 1);
        else Quad(verts, idx, m, 0, 0, 1, f);
        break;
      default:
        RadialFan(*img, verts, idx, m);
        break;
    }
  } else if (img->type == Image::Type::Sliced && (border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0)) {
    // Nine patches: corners keep their size, edges and the middle stretch.
    const float w = m.local.width, h = m.local.height;
    float l = border.x, b = border.y, rr = border.z, tp = border.w;
    const float sx = (l + rr) > w ? w / (l + rr) : 1.0f, sy = (b + tp) > h ? h / (b + tp) : 1.0f;
    const float xs[4] = {0, l * sx / w, 1 - rr * sx / w, 1};
    const float ys[4] = {0, b * sy / h, 1 - tp * sy / h, 1};
    const float us[4] = {0, l / sr.width, 1 - rr / sr.width, 1};
    const float vs[4] = {0, b / sr.height, 1 - tp / sr.height, 1};
    for (int yi = 0; yi < 3; ++yi)
      for (int xi = 0; xi < 3; ++xi) {
        const int base = static_cast<int>(verts.size());
        auto vert = [&](int i, int j) {
          SDL_Vertex v = m.Vertex(xs[i], ys[j]);
          v.tex_coord = {m.u0 + us[i] * (m.u1 - m.u0), 1.0f - (m.v0 + vs[j] * (m.v1 - m.v0))};
          return v;
        };
        verts.push_back(vert(xi, yi));
        verts.push_back(vert(xi, yi + 1));
        verts.push_back(vert(xi + 1, yi + 1));
        verts.push_back(vert(xi + 1, yi));
        for (int i : {0, 1, 2, 0, 2, 3}) idx.push_back(base + i);
      }
  } else if (mat && mat->HasProperty("_DistortionPower") && mat->GetFloat("_DistortionPower") > 0) {
    // Heat haze: bands of the picture swaying sideways, the wave rising with the scroll.
    constexpr int kBands = 12;
    const float power = mat->GetFloat("_DistortionPower");
    const float phase = mat->GetFloat("_DistortionScrollY") + mat->GetFloat("_DistortionScrollX");
    for (int band = 0; band < kBands; ++band) {
      QuadMap shifted = m;
      const float y0 = static_cast<float>(band) / kBands, y1 = static_cast<float>(band + 1) / kBands;
      shifted.local.x += power * m.local.width * std::sin(2 * Mathf::PI * (phase + 1.5f * y0));
      Quad(verts, idx, shifted, 0, y0, 1, y1);
    }
  } else if (mat && mat->HasProperty("_CutoffHeight")) {
    // Burning away from the foot: below the cut-off height (0 whole, 1 and above gone) nothing is left.
    const float cut = Mathf::Clamp01(mat->GetFloat("_CutoffHeight"));
    if (cut < 1) Quad(verts, idx, m, 0, cut, 1, 1);
    if (cut > 0 && cut < 1) embers = cut;
  } else {
    Quad(verts, idx, m, 0, 0, 1, 1);
  }
  if (idx.empty()) return;
  Submit(item, t, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
  ++stats_.images;
  if (embers > 0) {
    // The glowing edge where it burns.
    QuadMap edge = m;
    edge.color = ToSdl(Color{1.0f, 0.55f, 0.15f, c.a});
    const float band = std::min(0.03f, 6.0f / std::max(m.local.height, 1.0f));
    verts.clear();
    idx.clear();
    Quad(verts, idx, edge, 0, std::max(0.0f, embers - band), 1, std::min(1.0f, embers + band));
    Submit(item, nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
  }
}

void UiRenderer::AddPlaceholder(const Item& item, Color c) {
  Graphic* g = item.graphic;
  const QuadMap m = WholeRect(g, item.camera, height_, c);
  std::vector<SDL_Vertex>& verts = scratch_->verts;
  std::vector<int>& idx = scratch_->idx;
  verts.clear();
  idx.clear();
  Quad(verts, idx, m, 0, 0, 1, 1);
  Submit(item, nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
  ++stats_.placeholders;
  if (c.a < 0.2f || !PlaceholderLabels()) return;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const SDL_Vertex& v : verts) {
    x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
  }
  if (x1 - x0 < 24 || y1 - y0 < 12 || HasText(g->gameObject())) return;
  const std::string name = PlaceholderLabels()(*g);
  if (name.empty()) return;
  const int px = std::clamp(static_cast<int>((y1 - y0) * 0.3f), 10, 18);
  const LineEntry* e = LineFor(name, px, FontStyle::Normal);
  if (!e) return;
  const int w = e->pixels.width;
  const float lum = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  const Color ink = lum > 0.55f ? Color{0, 0, 0, 0.75f * c.a} : Color{1, 1, 1, 0.8f * c.a};
  const Rect box{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x0) + static_cast<int>(x1 - x0),
                 static_cast<int>(y0) + static_cast<int>(y1 - y0)};
  const int lx = static_cast<int>((x0 + x1) * 0.5f) - w / 2;
  const int ly = static_cast<int>((y0 + y1) * 0.5f) - px * 2 / 3;
  AddCopy(&item, e->pixels, 0, 0, e->pixels.width, e->pixels.height,
          Rect{lx, ly, lx + e->pixels.width, ly + e->pixels.height}, Premultiplied(ToSdl(ink)), &box);
}

void UiRenderer::SetPlaceholderLabel(PlaceholderLabel label) { PlaceholderLabels() = std::move(label); }

bool UiRenderer::AddHole(const Item& item, Color c) {
  auto* img = static_cast<Image*>(item.graphic);
  const Material* mat = img->material.get();
  if (!mat || mat->shaderName() != "UI/GuideHole") return false;
  const QuadMap m = WholeRect(item.graphic, item.camera, height_, c);
  const engine::Rect& r = m.local;
  const Vector4 centre = mat->GetVector("_Center");
  const float radius = std::max(0.0f, mat->GetFloat("_Silder"));
  // In the unit square of the rectangle.
  const Vector2 cu{(centre.x - r.x) / r.width, (centre.y - r.y) / r.height};
  std::vector<SDL_Vertex>& verts = scratch_->verts;
  std::vector<int>& idx = scratch_->idx;
  verts.clear();
  idx.clear();
  if (cu.x <= 0 || cu.x >= 1 || cu.y <= 0 || cu.y >= 1) {
    Quad(verts, idx, m, 0, 0, 1, 1);  // a hole off the rectangle clears nothing
  } else {
    // A ring of quads from the disc's edge out to the rectangle's, through its corners.
    constexpr int kSteps = 64;
    float angles[kSteps + 4];
    for (int i = 0; i < kSteps; ++i) angles[i] = static_cast<float>(i) * 2 * Mathf::PI / kSteps;
    int n = kSteps;
    for (Vector2 k : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) {
      float a = std::atan2((k.y - cu.y) * r.height, (k.x - cu.x) * r.width);
      angles[n++] = a < 0 ? a + 2 * Mathf::PI : a;
    }
    std::sort(angles, angles + n);
    for (int i = 0; i < n; ++i) {
      const float a = angles[i];
      const Vector2 outer = RayToSquare(cu, std::atan2(std::sin(a) / r.height, std::cos(a) / r.width));
      const Vector2 inner{std::clamp(cu.x + radius * std::cos(a) / r.width, 0.0f, 1.0f),
                          std::clamp(cu.y + radius * std::sin(a) / r.height, 0.0f, 1.0f)};
      verts.push_back(m.Vertex(outer.x, outer.y));
      verts.push_back(m.Vertex(inner.x, inner.y));
    }
    for (int i = 0; i < n; ++i) {
      const int o0 = 2 * i, i0 = 2 * i + 1, o1 = 2 * ((i + 1) % n), i1 = o1 + 1;
      for (int v : {o0, i0, i1, o0, i1, o1}) idx.push_back(v);
    }
  }
  Submit(item, nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
  ++stats_.images;
  return true;
}

const UiRenderer::Layout& UiRenderer::LayoutFor(Text& text, float width, float height) {
  const bool wrap = text.horizontalOverflow == HorizontalWrapMode::Wrap;
  const int flags = (wrap ? 1 : 0) | (text.resizeTextForBestFit ? 2 : 0) | (text.supportRichText ? 4 : 0) |
                    (static_cast<int>(text.fontStyle) << 3);
  // Width and height matter only where they change the lines.
  const float w = wrap || text.resizeTextForBestFit ? width : 0;
  const float h = text.resizeTextForBestFit ? height : 0;
  Layout& l = layouts_[&text];
  l.lastUsed = frame_;
  if (l.size > 0 && l.text == text.text && l.fontSize == text.fontSize && l.minSize == text.resizeTextMinSize &&
      l.maxSize == text.resizeTextMaxSize && l.flags == flags && l.width == w && l.height == h &&
      l.lineSpacing == text.lineSpacing)
    return l;
  l.text = text.text;
  l.fontSize = text.fontSize;
  l.minSize = text.resizeTextMinSize;
  l.maxSize = text.resizeTextMaxSize;
  l.flags = flags;
  l.width = w;
  l.height = h;
  l.lineSpacing = text.lineSpacing;
  const FontMetric& metric = CurrentFontMetric();
  auto layout = [&](int s) {
    // Lines() reads the size from the text; it is put back at once.
    const int keep = text.fontSize;
    text.fontSize = s;
    l.lines = text.Lines(wrap ? width : -1.0f);
    text.fontSize = keep;
    return static_cast<float>(l.lines.size()) * metric.LineHeight(s, text.fontStyle) * text.lineSpacing;
  };
  int size = text.fontSize;
  if (text.resizeTextForBestFit) {
    size = std::max(1, text.resizeTextMaxSize);
    while (size > std::max(1, text.resizeTextMinSize) && layout(size) > height + 0.5f) --size;
    layout(size);
  } else {
    layout(size);
  }
  l.size = std::max(1, size);
  return l;
}

void UiRenderer::AddText(const Item& item) {
  auto* text = static_cast<Text*>(item.graphic);
  const Color c = text->drawnColor();
  if (c.a <= 0.002f || text->text.empty()) return;
  RectTransform* rt = text->rectTransform();
  const engine::Rect r = rt->rect();
  QuadMap m;
  m.toWorld = rt->localToWorldMatrix();
  m.camera = item.camera;
  m.screenHeight = static_cast<float>(height_);
  m.color = ToSdl(c);
  const SDL_FPoint a = m.Screen(0, 0), b = m.Screen(1, 0);
  const float scale = std::hypot(b.x - a.x, b.y - a.y);
  if (scale <= 1e-4f) return;

  const Layout& l = LayoutFor(*text, r.width, r.height);
  const FontMetric& metric = CurrentFontMetric();
  const bool truncate = text->verticalOverflow == VerticalWrapMode::Truncate;
  const int size = text->resizeTextForBestFit ? l.size : text->fontSize;
  const float lineH = metric.LineHeight(size, text->fontStyle) * text->lineSpacing;
  size_t shown = l.lines.size();
  if (truncate && lineH > 0) {
    // A line shows when it fits, give or take a quarter line of rounding.
    shown = std::min(shown, static_cast<size_t>(std::max(0.0f, std::floor((r.height + lineH * 0.25f) / lineH))));
    if (shown == 0 && !l.lines.empty()) shown = 1;
  }
  const float block = static_cast<float>(shown) * lineH;
  const int row = static_cast<int>(text->alignment) / 3, col = static_cast<int>(text->alignment) % 3;
  float top = r.yMax();
  if (row == 1) top = r.y + r.height * 0.5f + block * 0.5f;
  if (row == 2) top = r.y + block;
  const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
  std::vector<SDL_Vertex>& verts = scratch_->verts;
  std::vector<int>& idx = scratch_->idx;
  for (size_t i = 0; i < shown; ++i) {
    const LineEntry* e = LineFor(l.lines[i], px, text->fontStyle);
    if (!e) continue;
    const float lw = static_cast<float>(e->pixels.width) / scale, lh = static_cast<float>(e->pixels.height) / scale;
    float x = r.x;
    if (col == 1) x = r.x + (r.width - lw) * 0.5f;
    if (col == 2) x = r.xMax() - lw;
    const float lineTop = top - static_cast<float>(i) * lineH - (lineH - lh) * 0.5f;
    m.local = engine::Rect{x, lineTop - lh, lw, lh};
    m.u0 = 0, m.u1 = 1, m.v0 = 0, m.v1 = 1;
    verts.clear();
    idx.clear();
    Quad(verts, idx, m, 0, 0, 1, 1);
    Submit(item, &e->pixels, verts.data(), 4, idx.data(), 6);
  }
  ++stats_.texts;
}

void UiRenderer::OverlayFill(int x, int y, int w, int h, Color color) {
  if (!painting_ || w <= 0 || h <= 0) return;
  AddFill(nullptr, Rect{x, y, x + w, y + h}, Premultiplied(ToSdl(color)));
}

int UiRenderer::OverlayLabel(const std::string& utf8, int x, int y, int pixelSize, Color color, FontStyle style) {
  const LineEntry* e = LineFor(utf8, pixelSize, style);
  if (!e) return 0;
  if (painting_)
    AddCopy(nullptr, e->pixels, 0, 0, e->pixels.width, e->pixels.height,
            Rect{x, y, x + e->pixels.width, y + e->pixels.height}, Premultiplied(ToSdl(color)));
  return e->pixels.width;
}

int UiRenderer::MeasureLabel(const std::string& utf8, int pixelSize, FontStyle style) {
  const LineEntry* e = LineFor(utf8, pixelSize, style);
  return e ? e->pixels.width : 0;
}

UiRenderer::Pixels* UiRenderer::TextureFor(const std::shared_ptr<Texture2D>& tex) {
  TextureEntry& e = textures_[tex.get()];
  if (e.pixels.id && e.source.lock() != tex) {
    // Another texture at a freed one's address.
    if (e.pixels.texture) SDL_DestroyTexture(e.pixels.texture);
    e = TextureEntry{};
  }
  e.lastUsed = frame_;
  if (e.pixels.id && e.revision == tex->revision()) return &e.pixels;
  const int w = tex->width(), h = tex->height();
  const auto& px = tex->GetPixels32();
  if (w <= 0 || h <= 0 || px.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) {
    textures_.erase(tex.get());
    return nullptr;
  }
  e.source = tex;
  if (e.pixels.texture) SDL_DestroyTexture(e.pixels.texture);
  e.pixels.texture = nullptr;
  e.pixels.id = ++nextId_;
  e.pixels.width = w;
  e.pixels.height = h;
  e.pixels.pointFilter = tex->filterMode() == FilterMode::Point;
  ConvertPicture(px.data(), w, h, e.pixels.argb);
  Classify(e.pixels);
  e.revision = tex->revision();
  return &e.pixels;
}

const UiRenderer::LineEntry* UiRenderer::LineFor(const std::string& utf8, int pixelSize, FontStyle style) {
  if (utf8.empty()) return nullptr;
  key_.clear();
  key_ += std::to_string(pixelSize);
  key_ += '/';
  key_ += static_cast<char>('0' + static_cast<int>(style));
  key_ += '/';
  key_ += utf8;
  if (auto it = lines_.find(key_); it != lines_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  SDL_Surface* s = fonts_->RenderLine(utf8, pixelSize, style);
  if (!s) return nullptr;
  SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  LineEntry e;
  e.lastUsed = frame_;
  if (argb) {
    e.pixels.id = ++nextId_;
    e.pixels.width = argb->w;
    e.pixels.height = argb->h;
    e.pixels.argb.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y)
      blend::Premultiply(e.pixels.argb.data() + static_cast<ptrdiff_t>(y) * argb->w,
                         reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                           static_cast<ptrdiff_t>(y) * argb->pitch),
                         argb->w);
    SDL_UnlockSurface(argb);
    Classify(e.pixels);
    if (argb != s) SDL_FreeSurface(argb);
  }
  SDL_FreeSurface(s);
  if (!e.pixels.id || e.pixels.argb.empty()) return nullptr;
  return &lines_.emplace(key_, std::move(e)).first->second;
}

void UiRenderer::Sweep() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if ((it->second.source.expired() || frame_ - it->second.lastUsed > 600)) {
      if (it->second.pixels.texture) SDL_DestroyTexture(it->second.pixels.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = lines_.begin(); it != lines_.end();) {
    if (frame_ - it->second.lastUsed > 300) {
      if (it->second.pixels.texture) SDL_DestroyTexture(it->second.pixels.texture);
      it = lines_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(layouts_, [&](const auto& kv) { return frame_ - kv.second.lastUsed > 300; });
}

}  // namespace engine::desktop
