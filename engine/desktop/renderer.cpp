// The software renderer of the interface (renderer.h says how a frame is drawn). Sections, in
// file order (each opens with a "// ----" line):
//   the frame's records       UiRenderer::Item, Node, NodeState, Command
//   rectangles and colours    Intersect, Union, ToSdl, Argb
//   quads and fans            QuadMap, WholeRect, Quad, RadialFan
//   pixels and comparisons    Classify, ConvertPicture, SameTriangles, SameCommand, HoleSpan
//   what is drawn             UiRenderer::Collect, ClipOf, OwnerOf
//   a frame                   UiRenderer::Draw, VisitFrontToBack
//   what changed              AddArea, Consolidate, UiRenderer::Damage
//   the dimming's layer       IsDimming, KeepScreenAsLayer, RenderLayer
//   drawing commands          Render, ComposeLayer, DimLayer, Execute, DrawTriangles
//   making commands           Push, AddFill, AddCopy, SubmitRect, Submit
//   images and placeholders   AddImage, AddPlaceholder, AddHole
//   texts                     LayoutFor, AddText
//   the overlay               OverlayFill, OverlayLabel, MeasureLabel
//   the caches                TextureFor, LineFor, Sweep
//   the self-check            UiRenderer::Validate, UiRendererTesting
#include "engine/desktop/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/desktop/blend.h"
#include "engine/media/material.h"
#include "engine/ui/canvas.h"

namespace engine::desktop {

// ---- the frame's records ------------------------------------------------------------------

struct UiRenderer::Item {
  Graphic* graphic = nullptr;
  Camera* camera = nullptr;
  const Matrix4x4* toWorld = nullptr;  // its object's, this frame
  CanvasDrawOrder order;
  bool clipped = false;
  Rect clip{};
  float alpha = 1;  // of the canvas groups over it
  // The colour it is drawn in: its own, with the groups' alpha.
  Color Drawn() const {
    Color c = graphic->color;
    c.a *= alpha;
    return c;
  }
};

// An object of the tree that was live when the tree was last looked at, with what of it
// the drawing reads.
struct UiRenderer::Node {
  GameObject* go = nullptr;
  int32_t parent = -1;       // index of its parent's node
  Canvas* canvas = nullptr;  // its own, live
  Mask* mask = nullptr;      // its own, live
  uint32_t firstGroup = 0, groupCount = 0, firstGraphic = 0, graphicCount = 0;
};
// What a node's state is this frame.
struct UiRenderer::NodeState {
  Canvas* canvas = nullptr;  // the nearest live canvas from here up
  Camera* camera = nullptr;
  CanvasDrawOrder order;
  // Its local-to-world matrix, made from its parent's once a frame: the one Transform would
  // make walking up the tree for each graphic, product for product.
  Matrix4x4 toWorld;
  float alpha = 1;
  bool childClipped = false;
  Rect childClip{};
};

struct UiRenderer::Command {
  enum class Kind : uint8_t { Fill, Copy, Triangles, Veil };
  // Who drew it, and which of its commands it is: the same command of the next frame.
  const void* owner = nullptr;
  uint32_t ordinal = 0;
  Kind kind = Kind::Fill;
  bool opaque = false;  // writes every pixel of `box` with alpha 255
  Rect box;             // what it may write: its rectangle within its clip and the screen
  Rect clip;
  Rect dst;            // fills and copies
  Rect occluder;       // a copy that is not opaque throughout: a part of it that is
  uint32_t color = 0;  // fill: premultiplied ARGB; copy: the modulation, premultiplied
  const Pixels* px = nullptr;
  uint64_t pxId = 0;
  int sx = 0, sy = 0, sw = 0, sh = 0;  // copy: source rectangle
  int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
  float hole[4] = {0, 0, 0, 0};      // veil: a fill of `dst` but for this ellipse (centre, radii on screen)
  const Graphic* graphic = nullptr;  // not part of what is drawn
};

struct UiRenderer::Scratch {
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  // A background's calming strips beside its picture (fills, after the picture).
  std::vector<SDL_Vertex> fills;
  std::vector<int> fillIdx;
};

// ---- rectangles and colours ---------------------------------------------------------------

namespace {

static_assert(sizeof(SDL_Vertex) == 5 * sizeof(float), "vertices are kept as five floats");
constexpr int kFloatsPerVertex = 5;
using Rect = UiRenderer::Rect;

Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  if (r.empty()) r = Rect{};
  return r;
}
// What of `r` lies outside `cut`, a part of it: the rows above and below, then the two sides
// between them; the empty ones are left out.
struct RectRest {
  Rect part[4];
  int count = 0;
  const Rect* begin() const { return part; }
  const Rect* end() const { return part + count; }
};
RectRest Outside(const Rect& r, const Rect& cut) {
  RectRest rest;
  for (const Rect& p : {Rect{r.x0, r.y0, r.x1, cut.y0}, Rect{r.x0, cut.y1, r.x1, r.y1},
                        Rect{r.x0, cut.y0, cut.x0, cut.y1}, Rect{cut.x1, cut.y0, r.x1, cut.y1}})
    if (!p.empty()) rest.part[rest.count++] = p;
  return rest;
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

// ---- quads and fans -----------------------------------------------------------------------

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
QuadMap WholeRect(const Graphic* g, const Matrix4x4& toWorld, const Camera* camera, int screenHeight, Color c) {
  RectTransform* rt = g->rectTransform();
  QuadMap m;
  m.toWorld = toWorld;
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

// The picture's edge rows (or columns) drawn on outward over the rest of `whole`, the
// rectangle the picture was fitted into, so a background reaches the screen's edges without
// being stretched: each free band shows the picture's last line of texels drawn on across it,
// calming into that line's mean colour towards the screen's edge (a line drawn on alone shows
// every joint of a wall or a shelf as a stripe). The line's quads go into `verts` and `idx`
// (textured), the calming strips into `fills` and `fillIdx` (fills of one colour each).
struct EdgeBandQuads {
  std::vector<SDL_Vertex>& verts;
  std::vector<int>& idx;
  std::vector<SDL_Vertex>& fills;
  std::vector<int>& fillIdx;
};
void EdgeBands(EdgeBandQuads out, const QuadMap& m, const engine::Rect& whole, const UiRenderer::Pixels& px) {
  const engine::Rect& pic = m.local;
  if (pic.width <= 0 || pic.height <= 0 || px.width <= 0 || px.height <= 0 || !px.data) return;
  const float du = 1.0f / static_cast<float>(px.width), dv = 1.0f / static_cast<float>(px.height);
  auto vertex = [&](float x, float y, float u, float v, SDL_Color color) {
    SDL_Vertex o;
    o.position = m.Screen(x, y);
    o.color = color;
    o.tex_coord = {u, 1.0f - v};
    return o;
  };
  // The corners in Quad's order: (x0, y0), (x0, y1), (x1, y1), (x1, y0).
  auto quad = [&](std::vector<SDL_Vertex>& vs, std::vector<int>& is, float x0, float y0, float x1, float y1, float u0,
                  float v0, float u1, float v1, SDL_Color color) {
    const int base = static_cast<int>(vs.size());
    vs.push_back(vertex(x0, y0, u0, v0, color));
    vs.push_back(vertex(x0, y1, u0, v1, color));
    vs.push_back(vertex(x1, y1, u1, v1, color));
    vs.push_back(vertex(x1, y0, u1, v0, color));
    for (int i : {0, 1, 2, 0, 2, 3}) is.push_back(base + i);
  };
  // The mean colour of the texels from (x0, y0) to (x1, y1) inclusive, one line of them.
  auto mean = [&](int x0, int y0, int x1, int y1) {
    x0 = std::clamp(x0, 0, px.width - 1), x1 = std::clamp(x1, 0, px.width - 1);
    y0 = std::clamp(y0, 0, px.height - 1), y1 = std::clamp(y1, 0, px.height - 1);
    uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x, ++n) {
        const uint32_t p = px.data[static_cast<size_t>(y) * static_cast<size_t>(px.width) + static_cast<size_t>(x)];
        a += p >> 24, r += (p >> 16) & 0xff, g += (p >> 8) & 0xff, b += p & 0xff;
      }
    if (n == 0 || a == 0) return SDL_Color{0, 0, 0, 0};
    // Premultiplied sums: the straight colour is each channel over the alpha.
    auto straight = [&](uint64_t c) { return static_cast<Uint8>(std::min<uint64_t>(255, c * 255 / a)); };
    return SDL_Color{straight(r), straight(g), straight(b), static_cast<Uint8>(a / n)};
  };
  // Strips of the edge's mean colour over a band (t from its lower to its upper end): clear at
  // the seam with the picture, whole from the middle of the band to the screen's edge.
  auto calm = [&](SDL_Color edge, float x0, float y0, float x1, float y1, bool vertical, bool towardMax) {
    constexpr int kStrips = 8;
    for (int k = 0; k < kStrips; ++k) {
      const float t0 = static_cast<float>(k) / kStrips, t1 = static_cast<float>(k + 1) / kStrips;
      const float mid = (t0 + t1) * 0.5f;
      const float a = std::min(1.0f, 2.0f * (towardMax ? mid : 1.0f - mid));
      SDL_Color strip = edge;
      strip.a = static_cast<Uint8>(std::lround(static_cast<float>(edge.a) * a));
      if (strip.a == 0) continue;
      if (vertical) quad(out.fills, out.fillIdx, x0, y0 + (y1 - y0) * t0, x1, y0 + (y1 - y0) * t1, 0, 0, 0, 0, strip);
      else quad(out.fills, out.fillIdx, x0 + (x1 - x0) * t0, y0, x0 + (x1 - x0) * t1, y1, 0, 0, 0, 0, strip);
    }
  };
  const int col0 = static_cast<int>(m.u0 * static_cast<float>(px.width));
  const int col1 = static_cast<int>(std::ceil(m.u1 * static_cast<float>(px.width))) - 1;
  const int row0 = static_cast<int>((1.0f - m.v1) * static_cast<float>(px.height));  // the picture's top line
  const int row1 = static_cast<int>(std::ceil((1.0f - m.v0) * static_cast<float>(px.height))) - 1;
  const float top = m.v1, bottom = m.v0 + dv, left = m.u0, right = m.u1 - du;
  if (whole.yMax() - pic.yMax() > 0.5f) {  // above
    quad(out.verts, out.idx, pic.x, pic.yMax(), pic.xMax(), whole.yMax(), m.u0, top, m.u1, top, m.color);
    calm(mean(col0, row0, col1, row0), pic.x, pic.yMax(), pic.xMax(), whole.yMax(), true, true);
  }
  if (pic.y - whole.y > 0.5f) {  // below
    quad(out.verts, out.idx, pic.x, whole.y, pic.xMax(), pic.y, m.u0, bottom, m.u1, bottom, m.color);
    calm(mean(col0, row1, col1, row1), pic.x, whole.y, pic.xMax(), pic.y, true, false);
  }
  if (pic.x - whole.x > 0.5f) {  // left
    quad(out.verts, out.idx, whole.x, pic.y, pic.x, pic.yMax(), left, m.v0, left, m.v1, m.color);
    calm(mean(col0, row0, col0, row1), whole.x, pic.y, pic.x, pic.yMax(), false, false);
  }
  if (whole.xMax() - pic.xMax() > 0.5f) {  // right
    quad(out.verts, out.idx, pic.xMax(), pic.y, whole.xMax(), pic.yMax(), right, m.v0, right, m.v1, m.color);
    calm(mean(col1, row0, col1, row1), pic.xMax(), pic.y, whole.xMax(), pic.yMax(), false, true);
  }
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

// ---- pixels and comparisons ---------------------------------------------------------------

// Points the drawing at pixels converted here and notes what it may skip of them.
void Classify(UiRenderer::Pixels& p) {
  p.data = p.argb.data();
  const PixelShape shape = PixelShape::Of(p.data, p.width, p.height);
  p.opaque = shape.opaque;
  p.uniform = shape.uniform;
  p.innerX0 = shape.innerX0, p.innerY0 = shape.innerY0, p.innerX1 = shape.innerX1, p.innerY1 = shape.innerY1;
}

// The one conversion from pixels the game wrote to what the drawing blends: premultiplied ARGB,
// top row first (the engine's rows run bottom up). Pictures come premultiplied from the cache.
void ConvertPicture(const Color32* rows, int w, int h, UiRenderer::Pixels& out) {
  static_assert(sizeof(Color32) == 4, "pixels are four bytes: r, g, b, a");
  out.argb.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  uint32_t alphas = 0xFFFFFFFFu, differ = 0;  // unused: Classify finds the shape, inner rectangle included
  for (int y = 0; y < h; ++y)
    blend::FromRgba(out.argb.data() + static_cast<ptrdiff_t>(h - 1 - y) * w,
                    reinterpret_cast<const uint8_t*>(rows + static_cast<ptrdiff_t>(y) * w), w, 0, alphas, differ);
  Classify(out);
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
  if (a.kind == UiRenderer::Command::Kind::Veil && std::memcmp(a.hole, b.hole, sizeof a.hole) != 0) return false;
  return a.dst == b.dst && a.sx == b.sx && a.sy == b.sy && a.sw == b.sw && a.sh == b.sh;
}

// The pixels of row `y` inside a veil's hole: [x0, x1), by their centres.
void HoleSpan(const UiRenderer::Command& c, int y, int& x0, int& x1) {
  x0 = x1 = 0;
  if (c.hole[2] <= 0 || c.hole[3] <= 0) return;
  const float dy = (static_cast<float>(y) + 0.5f - c.hole[1]) / c.hole[3];
  if (dy <= -1 || dy >= 1) return;
  const float half = c.hole[2] * std::sqrt(1 - dy * dy);
  x0 = static_cast<int>(std::floor(c.hole[0] - half - 0.5f)) + 1;
  x1 = std::max(x0, static_cast<int>(std::ceil(c.hole[0] + half - 0.5f)));
}

}  // namespace

// ---- what is drawn ------------------------------------------------------------------------

UiRenderer::UiRenderer(SDL_Surface* target, std::shared_ptr<FontSet> fonts)
    : target_(target), fonts_(std::move(fonts)), scratch_(std::make_unique<Scratch>()) {}

UiRenderer::~UiRenderer() {
  if (dimmedSurface_) SDL_FreeSurface(dimmedSurface_);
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
  // What is live in the tree is looked for again only when the tree's shape changed; each
  // frame then reads the live objects' state from what was found.
  if (world.structureVersion() != structure_) {
    structure_ = world.structureVersion();
    nodes_.clear();
    groups_.clear();
    graphics_.clear();
    auto visit = [&](auto&& self, GameObject* go, int32_t parent) -> void {
      if (!go->activeInHierarchy()) return;
      Node n;
      n.parent = parent;
      n.go = go;
      n.firstGroup = static_cast<uint32_t>(groups_.size());
      n.firstGraphic = static_cast<uint32_t>(graphics_.size());
      // The first canvas and mask of an object count, when live; every live group and graphic.
      bool seenCanvas = false, seenMask = false;
      for (Component* comp : go->components()) {
        if (auto* cv = ComponentAs<Canvas>(comp); cv && !seenCanvas) {
          seenCanvas = true;
          if (cv->isActiveAndEnabled()) n.canvas = cv;
        }
        if (auto* m = ComponentAs<Mask>(comp); m && !seenMask) {
          seenMask = true;
          if (m->isActiveAndEnabled()) n.mask = m;
        }
        if (auto* cg = ComponentAs<CanvasGroup>(comp); cg && cg->isActiveAndEnabled()) groups_.push_back(cg);
        if (auto* g = ComponentAs<Graphic>(comp); g && g->isActiveAndEnabled()) graphics_.push_back(g);
      }
      n.groupCount = static_cast<uint32_t>(groups_.size()) - n.firstGroup;
      n.graphicCount = static_cast<uint32_t>(graphics_.size()) - n.firstGraphic;
      const auto self_index = static_cast<int32_t>(nodes_.size());
      nodes_.push_back(n);
      for (GameObject* child : go->children()) self(self, child, self_index);
    };
    for (GameObject* r : world.roots()) visit(visit, r, -1);
  }
  items_.clear();
  states_.resize(nodes_.size());
  int depth = 0;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    NodeState& st = states_[i];
    const NodeState* up = n.parent >= 0 ? &states_[static_cast<size_t>(n.parent)] : nullptr;
    // The nearest canvas, its camera and its sorting, once per canvas.
    if (n.canvas) {
      st.canvas = n.canvas;
      st.camera = n.canvas->eventCamera();
      st.order = CanvasDrawOrder::Of(*n.canvas, 0);
    } else if (up) {
      st.canvas = up->canvas, st.camera = up->camera, st.order = up->order;
    } else {
      st.canvas = nullptr, st.camera = nullptr, st.order = {};
    }
    const Transform* t = n.go->transform();
    st.toWorld = (up ? up->toWorld : Matrix4x4::identity()) *
                 Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
    // The groups' alpha from here up, as far as one that ignores those above it.
    float alpha = 1.0f;
    bool stop = false;
    for (uint32_t k = 0; k < n.groupCount; ++k) {
      const CanvasGroup* cg = groups_[n.firstGroup + k];
      alpha *= cg->alpha;
      stop = stop || cg->ignoreParentGroups;
    }
    st.alpha = stop || !up ? alpha : alpha * up->alpha;
    const bool clipped = up && up->childClipped;
    const Rect clip = up ? up->childClip : Rect{};
    if (!(n.mask && !n.mask->showMaskGraphic))
      for (uint32_t k = 0; k < n.graphicCount; ++k) {
        if (!st.canvas) break;
        Item it;
        it.graphic = graphics_[n.firstGraphic + k];
        it.camera = st.camera;
        it.toWorld = &st.toWorld;
        it.order = st.order;
        it.order.depth = depth++;
        it.clipped = clipped;
        it.clip = clip;
        it.alpha = st.alpha;
        items_.push_back(it);
      }
    // Children draw inside the mask's rectangle on screen.
    st.childClipped = clipped;
    st.childClip = clip;
    if (n.mask) {
      Vector3 corners[4];
      RectTransform::Of(n.go)->GetWorldCorners(corners);
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (const Vector3& w : corners) {
        const Vector2 sp = RectTransformUtility::WorldToScreenPoint(st.camera, w);
        const float sy = static_cast<float>(height_) - sp.y;
        x0 = std::min(x0, sp.x), x1 = std::max(x1, sp.x), y0 = std::min(y0, sy), y1 = std::max(y1, sy);
      }
      // Edges round to the nearest pixel: a mask folded to no width (or under a pixel) clips all.
      const Rect r{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                   static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1))};
      st.childClip = clipped ? Intersect(clip, r) : r;
      st.childClipped = true;
    }
  }
  // Depths are unique, so a plain sort keeps the tree's order (and needs no buffer).
  std::sort(items_.begin(), items_.end(),
            [](const Item& a, const Item& b) { return CanvasDrawOrder::Behind(a.order, b.order); });
}

// ---- a frame ------------------------------------------------------------------------------

void UiRenderer::Draw(World& world, int width, int height, Color background) {
  try {
    DrawFrame(world, width, height, background);
    shortSaid_ = false;
  } catch (const std::bad_alloc&) {
    MemoryShort();
  }
}

void UiRenderer::MemoryShort() noexcept {
  // Whatever the frame had built is let go of, with every cache, and the next frame starts
  // afresh over the whole screen; the target keeps what was last drawn.
  ++stats_.memoryShort;
  auto release = [](auto& container) { std::decay_t<decltype(container)>().swap(container); };
  release(items_);
  release(nodes_);
  release(states_);
  release(groups_);
  release(graphics_);
  release(commands_);
  release(previous_);
  release(vertexPool_);
  release(previousVertices_);
  release(indexPool_);
  release(previousIndices_);
  release(opaqueAbove_);
  release(pieces_);
  release(textures_);
  release(lines_);
  release(layouts_);
  release(areas_);
  release(layerAreas_);
  release(underAreas_);
  release(byOwner_);
  release(matched_);
  release(same_);
  release(prevOf_);
  release(layer_);
  if (dimmedSurface_) SDL_FreeSurface(dimmedSurface_);
  dimmedSurface_ = nullptr;
  release(dimmed_);
  dimmedWith_.reset();
  release(dimmedVertices_);
  release(dimmedIndices_);
  release(undimmed_);
  release(dimmedOnScreen_);
  release(dimParts_);
  release(columns_);
  release(pieceColumns_);
  release(columnsOf_);
  release(folded_);
  release(fillParts_);
  release(gathered_);
  layerEnd_ = -1;
  layerOwner_ = nullptr;
  structure_ = ~uint64_t{0};  // looked for again
  invalid_ = true;
  painting_ = false;
  const int64_t budget = PictureCache::Instance().MemoryShort();
  if (shortSaid_) return;
  shortSaid_ = true;
  try {
    LogWarning("Out of memory drawing the frame: it is not drawn, the drawing's caches are let go of" +
               (budget >= 0 ? ", and the pictures' budget is lowered to " + std::to_string(budget >> 20) +
                                  " MB with the decoded pictures not on screen let go of"
                            : std::string()) +
               "; the next frame is drawn whole");
  } catch (...) {
    // Not even the line could be made.
  }
}

namespace {
void AddArea(std::vector<Rect>& out, Rect r, const Rect& screen);
void Consolidate(std::vector<Rect>& out, const Rect& screen);
}  // namespace

void UiRenderer::DrawFrame(World& world, int width, int height, Color background) {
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
  ++totals_.frames;
  if (HoldForPictures(world)) return;

  LayerPlan plan;
  Damage(plan);
  const int dim = plan.dim;
  std::vector<Rect>& areas = areas_;
  if (dim >= 0) {
    // What lies under the dimming is kept as a layer: only its changed parts are drawn again.
    // Raised to a dimming in front, it is put together from itself and what lies between; a new
    // one starts as the last frame's picture.
    if (plan.raisedFrom >= 0) layerAreas_.assign(1, Rect{0, 0, width_, height_});
    // A new layer starts as the last frame's picture, unless all of it is drawn again (the
    // dimming was there the frame before: what lay under it is drawn anew whole).
    const Rect whole{0, 0, width_, height_};
    const bool redrawnWhole = layerAreas_.size() == 1 && layerAreas_[0] == whole;
    if (plan.seeded && !redrawnWhole) KeepScreenAsLayer();
    else if (plan.seeded) undimmed_.assign(1, whole);
    // A new step of a fade (a plain veil, other than the one last dimmed under) goes onto the
    // screen dimmed straight from the layer: where the layer is drawn again, it is dimmed in
    // the pass that keeps it, and not dimmed again where it is put back.
    const Command& veil = commands_[static_cast<size_t>(dim)];
    // So does a still dimming over a layer drawn again over most of the screen (the room under
    // it zooms): its dimmed copy would be made whole and copied back each frame. The copy is
    // made again once the layer rests.
    int64_t redrawn = 0;
    for (const Rect& a : layerAreas_) redrawn += a.area();
    const bool moving = redrawn * 2 > int64_t{width_} * height_;
    const bool fold = plan.raisedFrom < 0 && veil.kind == Command::Kind::Fill && (moving || !DimsAsBefore(veil));
    if (fold) dimmedWith_.reset();
    dimmedOnScreen_.clear();
    for (const Rect& a : layerAreas_) RenderLayer(static_cast<size_t>(dim), a, plan.raisedFrom, fold ? &veil : nullptr);
    // The layer is made on the screen: what lies over the boundary is drawn there again (a layer
    // raised to a dimming that came the frame before covers the screen, though nothing changed).
    if (!layerAreas_.empty()) {
      const Rect screen{0, 0, width_, height_};
      for (const Rect& a : layerAreas_) AddArea(areas, a, screen);
      Consolidate(areas, screen);
    }
    layerOwner_ = commands_[static_cast<size_t>(dim)].owner;
    layerOrdinal_ = commands_[static_cast<size_t>(dim)].ordinal;
  }
  layerEnd_ = dim;
  invalid_ = false;
  if (!areas.empty()) {
    const Rect screen{0, 0, width_, height_};
    for (const Rect& a : areas) stats_.pixelsWritten += Render(a, true, commands_.size(), layerEnd_);
    stats_.changed = true;
    Rect all;
    for (const Rect& a : areas) all = Union(all, a);
    stats_.dirtyX0 = all.x0, stats_.dirtyY0 = all.y0, stats_.dirtyX1 = all.x1, stats_.dirtyY1 = all.y1;
    // What a full redraw writes, once per change of the picture.
    const int culled = stats_.culled;
    composed_ = Render(screen, false, commands_.size(), layerEnd_);
    stats_.culled = culled;
  }
  stats_.pixelsComposed = composed_;
  presentedW_ = width_, presentedH_ = height_;
  commands_.swap(previous_);
  vertexPool_.swap(previousVertices_);
  indexPool_.swap(previousIndices_);
  // The frame shown names this frame's extra pixels, and those of the frames that waited.
  extras_.swap(previousExtras_);
  extras_.clear();
  ReleasePictures();
  if (frame_ % 120 == 0) Sweep();
  if (world.validatesEachFrame()) {
    Validate();
    // The frame's matrices, made top down, are the transforms' own to the bit.
    for (const Item& it : items_) {
      const Matrix4x4 own = it.graphic->rectTransform()->localToWorldMatrix();
      if (!QUORVAN_CHECK(std::memcmp(it.toWorld->m, own.m, sizeof own.m) == 0, "UiRenderer",
                         "the frame's matrix of " + it.graphic->gameObject()->name() + " is not its transform's"))
        break;
    }
  }
}

bool UiRenderer::HoldForPictures(World& world) {
  const int64_t now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  auto waited = [&] { return holdStart_ < 0 ? 0.0 : static_cast<double>(now - holdStart_) / 1e6; };
  // A new size draws at once: the last frame no longer fits the screen.
  const bool resized = presentedW_ != 0 && (presentedW_ != width_ || presentedH_ != height_);
  if (stats_.missing > 0 && !resized && holdLimit_ > 0 && waited() < holdLimit_ * 1000.0) {
    if (holdStart_ < 0) holdStart_ = now;
    // The last whole frame stays as it is, and so does everything that names it: the commands
    // to compare with, the kept layer and the pictures they draw.
    stats_.held = true;
    stats_.pixelsComposed = composed_;
    areas_.clear();
    ++totals_.held;
    if (world.validatesEachFrame()) Validate();
    return true;
  }
  if (stats_.missing > 0) ++totals_.incomplete;
  totals_.longestHoldMs = std::max(totals_.longestHoldMs, waited());
  holdStart_ = -1;
  return false;
}

void UiRenderer::VisitFrontToBack(const std::function<bool(const Graphic&, int64_t)>& visit) const {
  // While a frame waits for its pictures, the frame shown may name graphics gone since: the
  // frame waiting names the live ones.
  const std::vector<Command>& frame = stats_.held ? commands_ : previous_;
  for (auto it = frame.rbegin(); it != frame.rend(); ++it)
    if (it->graphic && visit(*it->graphic, it->box.area())) return;
}

// ---- what changed -------------------------------------------------------------------------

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

void UiRenderer::Damage(LayerPlan& plan) {
  std::vector<Rect>& screenAreas = areas_;
  screenAreas.clear();
  layerAreas_.clear();
  const Rect screen{0, 0, width_, height_};
  const std::vector<Command>& p = previous_;
  const std::vector<Command>& c = commands_;
  // Each command against the same owner's of the last frame: the same when it draws the same
  // and keeps its place in the order.
  prevOf_.assign(c.size(), -1);
  same_.assign(c.size(), 0);
  matched_.assign(p.size(), 0);
  if (!invalid_) {
    byOwner_.clear();
    for (size_t j = 0; j < p.size(); ++j) byOwner_.push_back({p[j].owner, p[j].ordinal, static_cast<uint32_t>(j)});
    auto before = [](const OwnerIndex& x, const OwnerIndex& y) {
      return x.owner != y.owner ? std::less<const void*>()(x.owner, y.owner) : x.ordinal < y.ordinal;
    };
    std::sort(byOwner_.begin(), byOwner_.end(), before);
    int64_t lastMatched = -1;
    for (size_t i = 0; i < c.size(); ++i) {
      const OwnerIndex key{c[i].owner, c[i].ordinal, 0};
      const auto it = std::lower_bound(byOwner_.begin(), byOwner_.end(), key, before);
      if (it == byOwner_.end() || it->owner != key.owner || it->ordinal != key.ordinal) continue;
      const size_t j = it->index;
      prevOf_[i] = static_cast<int32_t>(j);
      matched_[j] = 1;
      // Out of the last frame's order: it moved in front of or behind another.
      const bool inOrder = static_cast<int64_t>(j) > lastMatched;
      if (inOrder) lastMatched = static_cast<int64_t>(j);
      same_[i] = inOrder && SameCommand(p[j], previousVertices_, previousIndices_, c[i], vertexPool_, indexPool_);
    }
  }
  // The leading commands that are as they were, where they were.
  size_t head = 0;
  while (head < c.size() && same_[head] && prevOf_[head] == static_cast<int32_t>(head)) ++head;

  // The layer's boundary, a translucent layer over the whole screen. The kept one while nothing
  // under it changed, or raised to one in front under which nothing changed (the layer is then
  // put together from itself); where what lies under the kept one changes, a boundary behind
  // it under which nothing changed if that saves drawing, else the kept one; else a new layer
  // under the frontmost dimming that stays still, or else the frontmost. A new layer starts as
  // the last frame's picture, which holds every command of the last frame.
  int kept = -1, front = -1, frontStable = -1;
  for (size_t k = c.size(); k-- > 1;) {
    if (!IsDimming(c[k])) continue;
    if (front < 0) front = static_cast<int>(k);
    if (frontStable < 0 && k <= head) frontStable = static_cast<int>(k);
    if (layerEnd_ >= 0 && c[k].owner == layerOwner_ && c[k].ordinal == layerOrdinal_) kept = static_cast<int>(k);
  }
  if (invalid_) kept = -1;
  plan = LayerPlan{};
  int dim = front;
  int raisedFrom = -1;
  if (kept >= 0 && static_cast<size_t>(kept) <= head) {
    dim = kept;
    if (frontStable > kept) {
      dim = frontStable;
      raisedFrom = kept;
    }
  } else if (kept >= 0) {
    dim = kept;
  } else if (frontStable >= 0) {
    dim = frontStable;
  }

  // Where a command lies against the boundary: under it (0), the boundary itself (1), over it (2).
  auto side = [](int64_t k, int d) { return d < 0 ? 2 : k < d ? 0 : k == d ? 1 : 2; };
  // A command that changed, came, went, moved or crossed the boundary damages where it was and
  // where it is, so two changes far apart stay two small areas; under the boundary, the layer too.
  // `dBefore`: what the layer held in the last frame's order (the commands before it).
  auto areasFor = [&](int d, int dBefore) {
    screenAreas.clear();
    layerAreas_.clear();
    const bool layerKept = d >= 0 && dBefore >= 0 && !invalid_;
    if (d >= 0 && !layerKept) layerAreas_.push_back(screen);
    if (invalid_) {
      screenAreas.push_back(screen);
      return;
    }
    auto damage = [&](const Rect& box, bool under) {
      AddArea(screenAreas, box, screen);
      if (under && layerKept) AddArea(layerAreas_, box, screen);
    };
    for (size_t i = 0; i < c.size(); ++i) {
      const int32_t j = prevOf_[i];
      if (same_[i] && side(j, dBefore) == side(static_cast<int64_t>(i), d)) continue;
      damage(c[i].box, side(static_cast<int64_t>(i), d) == 0);
      if (j >= 0) damage(p[static_cast<size_t>(j)].box, side(j, dBefore) == 0);
    }
    for (size_t j = 0; j < p.size(); ++j)
      if (!matched_[j]) damage(p[j].box, side(static_cast<int64_t>(j), dBefore) == 0);
    Consolidate(screenAreas, screen);
    Consolidate(layerAreas_, screen);
  };
  const int lastFrame = static_cast<int>(p.size());  // a picture of the last frame holds all of it
  if (dim < 0) areasFor(dim, -1);
  // Raised, the layer holds what it will hold: what lies under the new boundary, unchanged.
  else if (raisedFrom >= 0) areasFor(dim, dim);
  else if (dim == kept) areasFor(dim, layerEnd_);
  else areasFor(dim, lastFrame);
  if (dim == kept && dim >= 0 && frontStable >= 0 && frontStable < kept) {
    // Keeping the layer costs about as much as making it anew under a boundary that stays still.
    int64_t layerDamage = 0;
    for (const Rect& a : layerAreas_) layerDamage += a.area();
    if (layerDamage * 2 > screen.area()) {
      dim = frontStable;
      areasFor(dim, lastFrame);
    }
  }
  // What lies under the boundary drawn again over most of the screen, this frame and the last (a
  // room zooming under a still dimming or under a fade): no layer is kept, as what it would keep
  // is drawn again the next frame all the same, and keeping it costs a pass more over the screen;
  // the dimming is drawn as any other fill. Without one, a frame in which nothing changed draws
  // nothing; the layer is made again at the first that draws anything.
  bool moving = false, drop = false;
  if (dim >= 0 && raisedFrom < 0 && !invalid_) {
    underAreas_.clear();
    for (size_t i = 0; i < static_cast<size_t>(dim); ++i)
      if (!same_[i]) AddArea(underAreas_, c[i].box, screen);
    for (size_t j = 0; j < p.size(); ++j)
      if (!matched_[j]) AddArea(underAreas_, p[j].box, screen);
    int64_t changed = 0;
    for (const Rect& a : underAreas_) changed += a.area();
    moving = changed * 2 > screen.area();
    const bool still = head == c.size() && p.size() == c.size();
    drop = (moving && underMoving_) || (layerDropped_ && still);
    if (drop) {
      dim = -1;
      areasFor(-1, -1);
    }
  }
  underMoving_ = moving;
  layerDropped_ = drop;
  plan.dim = dim;
  plan.raisedFrom = raisedFrom;
  plan.seeded = dim >= 0 && dim != kept && raisedFrom < 0 && !invalid_;
}

// ---- the dimming's layer ------------------------------------------------------------------

bool UiRenderer::IsDimming(const Command& c) const {
  // A flat veil: a fill, a veil with a hole, or flat triangles (a guide's veil around its hole).
  const bool flat =
      c.kind == Command::Kind::Fill || c.kind == Command::Kind::Veil || (c.kind == Command::Kind::Triangles && !c.px);
  return flat && !c.opaque && c.box == Rect{0, 0, width_, height_};
}

void UiRenderer::KeepScreenAsLayer() {
  const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  if (layer_.size() != pixels) layer_.assign(pixels, 0);
  const auto* base = static_cast<const uint8_t*>(target_->pixels);
  for (int y = 0; y < height_; ++y)
    blend::Copy(layer_.data() + static_cast<ptrdiff_t>(y) * width_,
                reinterpret_cast<const uint32_t*>(base + static_cast<ptrdiff_t>(y) * target_->pitch), width_);
  undimmed_.assign(1, Rect{0, 0, width_, height_});
}

void UiRenderer::RenderLayer(size_t end, const Rect& area, int from, const Command* veil) {
  const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  if (layer_.size() != pixels) layer_.assign(pixels, 0);
  stats_.pixelsWritten += Render(area, true, end, from, true, veil);
  if (veil) {
    dimmedOnScreen_.push_back(area);
    stats_.pixelsDimmed += area.area();
  }
  AddArea(undimmed_, area, Rect{0, 0, width_, height_});
}

bool UiRenderer::DimsAsBefore(const Command& dimming) const {
  const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  return dimmed_.size() == pixels && dimmedSurface_ && dimmedSurface_->w == width_ && dimmedSurface_->h == height_ &&
         dimmedWith_ && SameCommand(*dimmedWith_, dimmedVertices_, dimmedIndices_, dimming, vertexPool_, indexPool_);
}

// ---- drawing commands ---------------------------------------------------------------------

int64_t UiRenderer::Render(const Rect& area, bool execute, size_t end, int dim, bool keep, const Command* veil) {
  const size_t n = std::min(end, commands_.size());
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
        for (const Rect& r : Outside(pc, x)) pieces_.insert(pieces_.begin() + static_cast<ptrdiff_t>(i++), {id, r});
      }
    }
    if (pieces_.size() == first) ++stats_.culled;
    if (kept) break;
    const Rect o = c.opaque ? v : Intersect(c.occluder, area);
    if (!o.empty()) {
      const auto at =
          std::find_if(opaqueAbove_.begin(), opaqueAbove_.end(), [&](const Rect& r) { return r.area() < o.area(); });
      opaqueAbove_.insert(at, o);
    }
  }
  int64_t written = 0;
  for (const auto& piece : pieces_) written += piece.second.area();
  if (!execute) return written;
  // Back to front, band by band: each pixel meets the same commands in the same order as drawn
  // whole, but a band of a large screen stays in the cache through all of them, where a pass
  // over the whole screen reads and writes memory each time.
  const int rows = std::max(1, bandPixels_ / std::max(1, area.x1 - area.x0));
  // As long as the pieces' own list: steady frames allocate nothing.
  if (columnsOf_.capacity() < pieces_.capacity()) columnsOf_.reserve(pieces_.capacity());
  columnsOf_.assign(pieces_.size(), -1);
  size_t columnsUsed = 0;
  auto* base = static_cast<uint8_t*>(target_->pixels);
  for (int y0 = area.y0; y0 < area.y1; y0 += rows) {
    const Rect band{area.x0, y0, area.x1, std::min(area.y1, y0 + rows)};
    for (size_t i = pieces_.size(); i-- > 0;) {
      const Rect x = Intersect(pieces_[i].second, band);
      if (x.empty()) continue;
      if (pieces_[i].first < 0) {
        ComposeLayer(commands_[static_cast<size_t>(dim)], x);
        continue;
      }
      const auto k = static_cast<size_t>(pieces_[i].first);
      const Command& c = commands_[k];
      // A translucent fill drawn where an earlier piece of this band drew it with the opaque
      // command under it: the rest of it only.
      if (c.kind == Command::Kind::Fill && !c.opaque && !folded_.empty()) {
        fillParts_.assign(1, x);
        for (const auto& [fi, r] : folded_) {
          if (fi != k) continue;
          for (size_t q = 0; q < fillParts_.size();) {
            const Rect pc = fillParts_[q];
            const Rect cut = Intersect(pc, r);
            if (cut.empty()) {
              ++q;
              continue;
            }
            fillParts_[q] = fillParts_.back();
            fillParts_.pop_back();
            for (const Rect& part : Outside(pc, cut)) fillParts_.push_back(part);
          }
        }
        for (const Rect& part : fillParts_) Execute(c, part);
        continue;
      }
      // A translucent fill straight over an opaque fill or copy is drawn with it, row by row,
      // where it lies over this piece: the row is blended while it is in the nearest cache.
      const Command* over = nullptr;
      Rect overArea;
      if (foldFills_ && c.opaque && (c.kind == Command::Kind::Copy || c.kind == Command::Kind::Fill) && k + 1 < n) {
        const Command& f = commands_[k + 1];
        overArea = Intersect(x, f.box);
        if (f.kind == Command::Kind::Fill && !f.opaque && !overArea.empty()) {
          over = &f;
          folded_.push_back({k + 1, overArea});
        }
      }
      const blend::Columns* columns = nullptr;
      if (c.kind == Command::Kind::Copy && (int64_t{c.sw} << 16) / (c.dst.x1 - c.dst.x0) != 0x10000) {
        // A stretched piece's columns, made once for all its bands (every band holds its columns).
        if (columnsOf_[i] < 0) {
          if (pieceColumns_.size() <= columnsUsed) {
            pieceColumns_.resize(columnsUsed + 1);
            pieceColumns_.back().Reserve(width_);
          }
          const int64_t incx = (int64_t{c.sw} << 16) / (c.dst.x1 - c.dst.x0);
          pieceColumns_[columnsUsed].Set(incx / 2 + (x.x0 - c.dst.x0) * incx, incx, x.x1 - x.x0, c.px->width - c.sx);
          columnsOf_[i] = static_cast<int32_t>(columnsUsed++);
        }
        columns = &pieceColumns_[static_cast<size_t>(columnsOf_[i])];
      }
      Execute(c, x, columns, over, &overArea);
    }
    folded_.clear();
    if (!keep) continue;
    for (int y = band.y0; y < band.y1; ++y) {
      uint32_t* kept = layer_.data() + static_cast<ptrdiff_t>(y) * width_ + band.x0;
      auto* row = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * target_->pitch) + band.x0;
      if (veil) blend::KeepFillOver(kept, row, band.x1 - band.x0, veil->color);
      else blend::Copy(kept, row, band.x1 - band.x0);
    }
  }
  return written;
}

void UiRenderer::ComposeLayer(const Command& dimming, const Rect& r) {
  const Rect screen{0, 0, width_, height_};
  const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  if (dimmed_.size() != pixels || !dimmedSurface_ || dimmedSurface_->w != width_ || dimmedSurface_->h != height_) {
    dimmed_.assign(pixels, 0);
    if (dimmedSurface_) SDL_FreeSurface(dimmedSurface_);
    dimmedSurface_ =
        SDL_CreateRGBSurfaceWithFormatFrom(dimmed_.data(), width_, height_, 32, width_ * 4, SDL_PIXELFORMAT_ARGB8888);
    dimmedWith_.reset();
  }
  if (!dimmedSurface_) {
    // No surface over the copy (out of memory): dimmed as it is put back.
    DimOntoScreen(dimming, r);
    return;
  }
  // Another dimming than the one the copy was made under: new this frame, it is put back
  // dimmed straight onto the screen (a fade changes it every frame); from the next frame it
  // stays, the copy is made anew where it is put back, and copied from then on.
  if (!dimmedWith_ || !SameCommand(*dimmedWith_, dimmedVertices_, dimmedIndices_, dimming, vertexPool_, indexPool_)) {
    dimmedWith_ = std::make_unique<Command>(dimming);
    dimmedVertices_.clear();
    dimmedIndices_.clear();
    if (dimming.kind == Command::Kind::Triangles) {
      const auto* v = vertexPool_.data() + static_cast<ptrdiff_t>(dimming.firstVertex) * kFloatsPerVertex;
      dimmedVertices_.assign(v, v + static_cast<ptrdiff_t>(dimming.vertexCount) * kFloatsPerVertex);
      dimmedIndices_.assign(indexPool_.data() + dimming.firstIndex,
                            indexPool_.data() + dimming.firstIndex + dimming.indexCount);
      dimmedWith_->firstVertex = dimmedWith_->firstIndex = 0;
    }
    dimmedSince_ = frame_;
    undimmed_.assign(1, screen);
  }
  if (dimmedSince_ == frame_) {
    DimOntoScreen(dimming, r);
    return;
  }
  // What changed in the layer (all of it, under a new dimming) is dimmed once, where it is
  // first put back and only there (a fade's step that stays for a frame or two, with a cursor
  // blinking over it, dims the cursor's box, not the screen); then only copied.
  for (size_t i = 0; i < undimmed_.size();) {
    const Rect u = undimmed_[i];
    const Rect x = Intersect(u, r);
    if (x.empty()) {
      ++i;
      continue;
    }
    DimLayer(dimming, x, dimmedSurface_);
    stats_.pixelsDimmed += x.area();
    undimmed_[i] = undimmed_.back();
    undimmed_.pop_back();
    // The rest of it stays to be dimmed: outside `r`, so the loop passes over it.
    for (const Rect& part : Outside(u, x)) undimmed_.push_back(part);
  }
  // Too many parts: one around them all (dimming a pixel again gives it the same value).
  if (undimmed_.size() > 12) {
    Rect all;
    for (const Rect& a : undimmed_) all = Union(all, a);
    undimmed_.assign(1, all);
  }
  auto* base = static_cast<uint8_t*>(target_->pixels);
  for (int y = r.y0; y < r.y1; ++y)
    blend::Copy(reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * target_->pitch) + r.x0,
                dimmed_.data() + static_cast<ptrdiff_t>(y) * width_ + r.x0, r.x1 - r.x0);
}

void UiRenderer::DimOntoScreen(const Command& dimming, const Rect& r) {
  // Where the layer was drawn again this frame it was dimmed as it was kept, and nothing has
  // drawn there since: only the rest is dimmed.
  dimParts_.assign(1, r);
  for (const Rect& done : dimmedOnScreen_)
    for (size_t i = 0; i < dimParts_.size();) {
      const Rect pc = dimParts_[i];
      const Rect x = Intersect(pc, done);
      if (x.empty()) {
        ++i;
        continue;
      }
      dimParts_.erase(dimParts_.begin() + static_cast<ptrdiff_t>(i));
      for (const Rect& part : Outside(pc, x)) dimParts_.insert(dimParts_.begin() + static_cast<ptrdiff_t>(i++), part);
    }
  for (const Rect& part : dimParts_) {
    DimLayer(dimming, part, target_);
    stats_.pixelsDimmed += part.area();
  }
}

void UiRenderer::DimLayer(const Command& dimming, const Rect& r, SDL_Surface* target) {
  auto* base = static_cast<uint8_t*>(target->pixels);
  for (int y = r.y0; y < r.y1; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * target->pitch);
    const uint32_t* kept = layer_.data() + static_cast<ptrdiff_t>(y) * width_;
    // The dimmed parts, and a veil's hole put back as it was.
    int h0 = r.x1, h1 = r.x1;
    if (dimming.kind == Command::Kind::Veil) {
      HoleSpan(dimming, y, h0, h1);
      h0 = std::clamp(h0, r.x0, r.x1), h1 = std::clamp(h1, h0, r.x1);
      if (h0 == h1) h0 = h1 = r.x1;
    }
    if (dimming.kind == Command::Kind::Triangles) {
      blend::Copy(row + r.x0, kept + r.x0, r.x1 - r.x0);
      continue;
    }
    blend::FillOverFrom(row + r.x0, kept + r.x0, h0 - r.x0, dimming.color);
    blend::Copy(row + h0, kept + h0, h1 - h0);
    blend::FillOverFrom(row + h1, kept + h1, r.x1 - h1, dimming.color);
  }
  // A veil of triangles is drawn over what was put back.
  if (dimming.kind == Command::Kind::Triangles) {
    SDL_Surface* screen = std::exchange(target_, target);
    Execute(dimming, r);
    target_ = screen;
  }
}

void UiRenderer::Execute(const Command& c, const Rect& clip, const blend::Columns* columns, const Command* fill,
                         const Rect* filledArea) {
  const Rect filled = fill && filledArea ? *filledArea : Rect{};
  auto* base = static_cast<uint8_t*>(target_->pixels);
  const int pitch = target_->pitch;
  const int n = clip.x1 - clip.x0;
  switch (c.kind) {
    case Command::Kind::Fill: {
      for (int y = clip.y0; y < clip.y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * pitch) + clip.x0;
        if (c.opaque) std::fill(row, row + n, c.color);
        else blend::FillOver(row, n, c.color);
        if (fill && y >= filled.y0 && y < filled.y1)
          blend::FillOver(row + (filled.x0 - clip.x0), filled.x1 - filled.x0, fill->color);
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
      // Stretched: the source column of each target column, and how to fetch them, once for
      // the whole piece; a row's gather may read the rest of its row.
      if (!unit && !columns) {
        columns_.Set(pos0, incx, n, px.width - c.sx);
        columns = &columns_;
      }
      int lastSy = -1;
      bool lastFilled = false;
      const uint32_t* lastRow = nullptr;
      for (int y = clip.y0; y < clip.y1; ++y) {
        const int sy = c.sy + static_cast<int>((incy / 2 + (y - d.y0) * incy) >> 16);
        const uint32_t* src = px.data + static_cast<ptrdiff_t>(sy) * px.width + c.sx;
        if (incy > 0x10000 && !unit && y + 1 < clip.y1) {
          // A shrunk picture's rows skip source rows, which the memory's own prediction of the
          // next reads misses: the next row's source row is asked for ahead, over its columns.
          const int nextSy = c.sy + static_cast<int>((incy / 2 + (y + 1 - d.y0) * incy) >> 16);
          if (nextSy != sy) {
            const uint32_t* next = px.data + static_cast<ptrdiff_t>(nextSy) * px.width + c.sx;
            for (int x = columns->at(0), last = columns->at(n - 1); x <= last; x += 16) __builtin_prefetch(next + x);
          }
        }
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * pitch) + clip.x0;
        const bool inFill = fill && y >= filled.y0 && y < filled.y1;
        if (unit) {
          const uint32_t* s = src + (pos0 >> 16);
          if (direct) blend::Copy(row, s, n);
          else if (c.color == 0xFFFFFFFFu) blend::Over(row, s, n);
          else blend::OverModulated(row, s, n, c.color);
        } else if (direct) {
          // Rows of an enlarged picture repeat: the row above is copied (with the fill over it,
          // when it has the same).
          if (sy == lastSy && lastFilled == inFill) {
            blend::Copy(row, lastRow, n);
            lastRow = row;
            continue;
          }
          blend::Gather(row, src, *columns);
          lastSy = sy;
          lastRow = row;
          lastFilled = inFill;
        } else if (c.color == 0xFFFFFFFFu) {
          blend::GatherOver(row, src, *columns);
        } else {
          blend::GatherOverModulated(row, src, *columns, c.color);
        }
        if (inFill) blend::FillOver(row + (filled.x0 - clip.x0), filled.x1 - filled.x0, fill->color);
      }
      break;
    }
    case Command::Kind::Veil: {
      for (int y = clip.y0; y < clip.y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * pitch);
        int h0 = 0, h1 = 0;
        HoleSpan(c, y, h0, h1);
        h0 = std::clamp(h0, clip.x0, clip.x1), h1 = std::clamp(h1, h0, clip.x1);
        if (h0 == h1) h0 = h1 = clip.x1;
        blend::FillOver(row + clip.x0, h0 - clip.x0, c.color);
        blend::FillOver(row + h1, clip.x1 - h1, c.color);
      }
      break;
    }
    case Command::Kind::Triangles: DrawTriangles(c, clip); break;
  }
}

namespace {
// The texel column (or row) at position f of a picture `size` texels across: f floored and
// held to the picture (a position outside it, or not a number, takes the edge's texel). Held
// first, the floor is the conversion's truncation, without the C library's call (which took
// half of a rotated picture's time).
inline int TexelAt(float f, float size, int last) {
  const float held = f > 0.0f ? (f < size ? f : size) : 0.0f;
  return std::min(static_cast<int>(held), last);
}
}  // namespace

void UiRenderer::DrawTriangles(const Command& c, const Rect& clip) {
  const auto* v = reinterpret_cast<const SDL_Vertex*>(vertexPool_.data()) + c.firstVertex;
  const int* idx = indexPool_.data() + c.firstIndex;
  auto* base = static_cast<uint8_t*>(target_->pixels);
  const Pixels* px = c.px;
  for (int t = 0; t + 2 < c.indexCount; t += 3) {
    const SDL_Vertex& a = v[idx[t]];
    const SDL_Vertex& b = v[idx[t + 1]];
    const SDL_Vertex& d = v[idx[t + 2]];
    const float area = (b.position.x - a.position.x) * (d.position.y - a.position.y) -
                       (d.position.x - a.position.x) * (b.position.y - a.position.y);
    if (std::fabs(area) < 1e-6f) continue;
    // The picture's texel at each screen point: an affine map, fixed by the three corners.
    float ux = 0, uy = 0, u0 = 0, vx = 0, vy = 0, v0 = 0;
    if (px) {
      auto solve = [&](float ta, float tb, float td, float& gx, float& gy, float& g0) {
        gx = ((tb - ta) * (d.position.y - a.position.y) - (td - ta) * (b.position.y - a.position.y)) / area;
        gy = ((td - ta) * (b.position.x - a.position.x) - (tb - ta) * (d.position.x - a.position.x)) / area;
        g0 = ta - gx * a.position.x - gy * a.position.y;
      };
      const float w = static_cast<float>(px->width), h = static_cast<float>(px->height);
      solve(a.tex_coord.x * w, b.tex_coord.x * w, d.tex_coord.x * w, ux, uy, u0);
      solve(a.tex_coord.y * h, b.tex_coord.y * h, d.tex_coord.y * h, vx, vy, v0);
    }
    const uint32_t colour = Premultiplied(a.color);
    if ((colour >> 24) == 0) continue;
    const float top = std::min({a.position.y, b.position.y, d.position.y});
    const float bottom = std::max({a.position.y, b.position.y, d.position.y});
    // Rows and columns by their pixel centres, edges half open, so triangles that share an
    // edge never both draw a pixel of it.
    const int y0 = std::max(clip.y0, static_cast<int>(std::ceil(top - 0.5f)));
    const int y1 = std::min(clip.y1, static_cast<int>(std::ceil(bottom - 0.5f)));
    const SDL_FPoint* corners[3] = {&a.position, &b.position, &d.position};
    for (int y = y0; y < y1; ++y) {
      const float yc = static_cast<float>(y) + 0.5f;
      float xs[3];
      int found = 0;
      for (int e = 0; e < 3; ++e) {
        const SDL_FPoint& p = *corners[e];
        const SDL_FPoint& q = *corners[(e + 1) % 3];
        if ((p.y <= yc && yc < q.y) || (q.y <= yc && yc < p.y))
          xs[found++] = p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y);
      }
      if (found < 2) continue;
      const float left = std::min(xs[0], xs[1]), right = std::max(xs[0], xs[1]);
      const int x0 = std::max(clip.x0, static_cast<int>(std::ceil(left - 0.5f)));
      const int x1 = std::min(clip.x1, static_cast<int>(std::ceil(right - 0.5f)));
      if (x1 <= x0) continue;
      auto* row = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * target_->pitch) + x0;
      const int n = x1 - x0;
      if (!px) {
        if ((colour >> 24) == 255) std::fill(row, row + n, colour);
        else blend::FillOver(row, n, colour);
        continue;
      }
      gathered_.resize(static_cast<size_t>(n));
      float u = ux * (static_cast<float>(x0) + 0.5f) + uy * yc + u0;
      float vv = vx * (static_cast<float>(x0) + 0.5f) + vy * yc + v0;
      const float uMax = static_cast<float>(px->width), vMax = static_cast<float>(px->height);
      const uint32_t* texels = px->data;
      const size_t stride = static_cast<size_t>(px->width);
      uint32_t* out = gathered_.data();
      for (int i = 0; i < n; ++i, u += ux, vv += vx) {
        const int tx = TexelAt(u, uMax, px->width - 1), ty = TexelAt(vv, vMax, px->height - 1);
        out[i] = texels[static_cast<size_t>(ty) * stride + static_cast<size_t>(tx)];
      }
      if (colour == 0xFFFFFFFFu) blend::Over(row, gathered_.data(), n);
      else blend::OverModulated(row, gathered_.data(), n, colour);
    }
  }
}

// ---- making commands ----------------------------------------------------------------------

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
    AddFill(item, dst, blend::Modulate(px.data[0], mod), extraClip);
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
    auto at = [](int d0, int s, double inc, int from) {
      return d0 + static_cast<int>(std::ceil(((s - from) * 65536.0 - inc / 2) / inc));
    };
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
namespace {
// Whether four vertices made by Quad (or the same way) are an upright rectangle on screen,
// with the picture upright in it.
bool UprightQuad(const SDL_Vertex* v, bool textured) {
  auto eq = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
  return eq(v[0].position.x, v[1].position.x) && eq(v[2].position.x, v[3].position.x) &&
         eq(v[1].position.y, v[2].position.y) && eq(v[0].position.y, v[3].position.y) &&
         v[0].position.x <= v[3].position.x && v[1].position.y <= v[0].position.y &&
         (!textured || (v[3].tex_coord.x >= v[1].tex_coord.x && v[3].tex_coord.y >= v[1].tex_coord.y));
}
// Pixels whose centres a span covers.
int Edge(float f) { return static_cast<int>(std::ceil(f - 0.5f)); }
}  // namespace

void UiRenderer::SubmitRect(const Item& item, const Pixels* tex, const SDL_Vertex* v, bool centres) {
  const float fx = v[1].position.x, fy = v[1].position.y;
  const float fw = v[3].position.x - v[1].position.x, fh = v[0].position.y - v[1].position.y;
  // A lone rectangle as a renderer's fill: the corner truncated, at least one pixel each way.
  // The parts of a larger shape by the pixels their area covers, so that they meet exactly.
  Rect dst;
  if (centres) {
    dst = Rect{Edge(fx), Edge(fy), Edge(fx + fw), Edge(fy + fh)};
    if (dst.empty()) return;
  } else {
    const int x = static_cast<int>(fx), y = static_cast<int>(fy);
    dst = tex ? Rect{x, y, x + static_cast<int>(fw), y + static_cast<int>(fh)}
              : Rect{x, y, x + std::max(1, static_cast<int>(fw)), y + std::max(1, static_cast<int>(fh))};
  }
  const SDL_Color c = v[0].color;
  if (!tex) {
    AddFill(&item, dst, Premultiplied(c));
    return;
  }
  const float u0 = v[1].tex_coord.x, v0 = v[1].tex_coord.y, u1 = v[3].tex_coord.x, v1 = v[3].tex_coord.y;
  const int tw = tex->width, th = tex->height;
  AddCopy(&item, *tex, static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
          std::max(1, static_cast<int>(std::lround((u1 - u0) * tw))),
          std::max(1, static_cast<int>(std::lround((v1 - v0) * th))), dst, Premultiplied(c));
}

void UiRenderer::Submit(const Item& item, const Pixels* tex, const void* vertices, int vertexCount, const int* idx,
                        int indexCount) {
  const auto* v = static_cast<const SDL_Vertex*>(vertices);
  // Upright rectangles (an image, the nine parts of a sliced one, the bands of a haze) become
  // copies or fills, far cheaper than triangles; the rest are triangles.
  const int quads = vertexCount / 4;
  bool upright = vertexCount % 4 == 0 && indexCount == quads * 6 && quads > 0;
  for (int q = 0; upright && q < quads; ++q) {
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6 && upright; ++k) upright = idx[q * 6 + k] == q * 4 + kOrder[k];
    upright = upright && UprightQuad(v + q * 4, tex != nullptr);
  }
  if (upright && quads == 1 && v[0].position.x < v[3].position.x && v[1].position.y < v[0].position.y) {
    SubmitRect(item, tex, v, false);
    return;
  }
  if (upright && quads > 1) {
    for (int q = 0; q < quads; ++q) SubmitRect(item, tex, v + q * 4, true);
    return;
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

// ---- images and placeholders --------------------------------------------------------------

void UiRenderer::AddImage(const Item& item) {
  auto* img = static_cast<Image*>(item.graphic);
  const Color c = item.Drawn();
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
  QuadMap m;
  m.toWorld = *item.toWorld;
  m.camera = item.camera;
  m.screenHeight = static_cast<float>(height_);
  m.local = r;
  m.color = ToSdl(c);
  const engine::Rect sr = wholeTexture
                              ? engine::Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()))
                              : sprite->textureRect();
  const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
  m.u0 = sr.x / tw, m.u1 = (sr.x + sr.width) / tw, m.v0 = sr.y / th, m.v1 = (sr.y + sr.height) / th;
  if (img->preserveAspect && !wholeTexture) {
    m.local = img->PictureRect();
  } else if (img->preserveAspect && sr.width > 0 && sr.height > 0 && img->type != Image::Type::Sliced) {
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
  // The size the whole picture has as drawn now (a sliced one's corners keep a texel to a unit).
  const SDL_FPoint o = m.Screen(m.local.x, m.local.y), ex = m.Screen(m.local.xMax(), m.local.y),
                   ey = m.Screen(m.local.x, m.local.yMax());
  const float across = std::hypot(ex.x - o.x, ex.y - o.y), up = std::hypot(ey.x - o.x, ey.y - o.y);
  const Vector4 edges = sprite ? sprite->border() : Vector4();
  const bool sliced = img->type == Image::Type::Sliced && (edges.x > 0 || edges.y > 0 || edges.z > 0 || edges.w > 0);
  const float perX = sliced ? m.local.width : sr.width, perY = sliced ? m.local.height : sr.height;
  // In whole pixels as a lone rectangle is drawn (its size cut to whole pixels), so that a
  // picture decoded at that size is copied as it stands.
  auto whole = [](float v) { return static_cast<float>(PictureCache::WholePixels(v)); };
  const Pixels* t = TextureFor(tex, perX > 0 ? whole(across * tw / perX) : 0, perY > 0 ? whole(up * th / perY) : 0);
  if (!t) return;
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
      default: RadialFan(*img, verts, idx, m); break;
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
    if (img->extendEdges && img->preserveAspect) EdgeBands({verts, idx, scratch_->fills, scratch_->fillIdx}, m, r, *t);
  }
  if (idx.empty()) return;
  Submit(item, t, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
  ++stats_.images;
  if (!scratch_->fillIdx.empty()) {
    Submit(item, nullptr, scratch_->fills.data(), static_cast<int>(scratch_->fills.size()), scratch_->fillIdx.data(),
           static_cast<int>(scratch_->fillIdx.size()));
    scratch_->fills.clear();
    scratch_->fillIdx.clear();
  }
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
  const QuadMap m = WholeRect(g, *item.toWorld, item.camera, height_, c);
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
  const QuadMap m = WholeRect(item.graphic, *item.toWorld, item.camera, height_, c);
  const engine::Rect& r = m.local;
  const Vector4 centre = mat->GetVector("_Center");
  const float radius = std::max(0.0f, mat->GetFloat("_Silder"));
  // In the unit square of the rectangle.
  const Vector2 cu{(centre.x - r.x) / r.width, (centre.y - r.y) / r.height};
  std::vector<SDL_Vertex>& verts = scratch_->verts;
  std::vector<int>& idx = scratch_->idx;
  verts.clear();
  idx.clear();
  // Upright on the screen, the veil is a fill with an elliptic hole, drawn row by row.
  const SDL_FPoint p00 = m.Screen(r.x, r.y), p01 = m.Screen(r.x, r.yMax()), p10 = m.Screen(r.xMax(), r.y),
                   p11 = m.Screen(r.xMax(), r.yMax());
  auto eq = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
  const bool upright =
      eq(p00.x, p01.x) && eq(p10.x, p11.x) && eq(p00.y, p10.y) && eq(p01.y, p11.y) && p00.x < p10.x && p01.y < p00.y;
  if (cu.x <= 0 || cu.x >= 1 || cu.y <= 0 || cu.y >= 1) {
    Quad(verts, idx, m, 0, 0, 1, 1);  // a hole off the rectangle clears nothing
  } else if (upright) {
    const int x = static_cast<int>(p01.x), y = static_cast<int>(p01.y);
    Command v;
    v.kind = Command::Kind::Veil;
    v.clip = ClipOf(&item);
    v.dst =
        Rect{x, y, x + std::max(1, static_cast<int>(p10.x - p01.x)), y + std::max(1, static_cast<int>(p00.y - p01.y))};
    v.box = Intersect(v.dst, v.clip);
    v.color = Premultiplied(m.color);
    const SDL_FPoint at = m.Screen(centre.x, centre.y);
    v.hole[0] = at.x;
    v.hole[1] = at.y;
    v.hole[2] = radius * (p10.x - p00.x) / r.width;
    v.hole[3] = radius * (p00.y - p01.y) / r.height;
    v.graphic = item.graphic;
    if (!v.box.empty() && (v.color >> 24) != 0) Push(v, OwnerOf(&item));
    ++stats_.images;
    return true;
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

// ---- texts --------------------------------------------------------------------------------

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
  const Color c = item.Drawn();
  if (c.a <= 0.002f || text->text.empty()) return;
  RectTransform* rt = text->rectTransform();
  const engine::Rect r = rt->rect();
  QuadMap m;
  m.toWorld = *item.toWorld;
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

// ---- the overlay --------------------------------------------------------------------------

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

// ---- the caches ---------------------------------------------------------------------------

UiRenderer::Pixels* UiRenderer::TextureFor(const std::shared_ptr<Texture2D>& tex, float drawnWidth, float drawnHeight) {
  TextureEntry& e = textures_[tex.get()];
  if (e.pixels.id && e.source.lock() != tex) {
    // Another texture at a freed one's address.
    e = TextureEntry{};
  }
  // Commands made earlier in this frame point at the entry's pixels: they stay as they are.
  const bool drawnThisFrame = e.pixels.id && e.lastUsed == frame_;
  e.lastUsed = frame_;
  if (const std::shared_ptr<Picture>& picture = tex->picture()) {
    // A picture draws from the cache's decoding at the size it is drawn; until it is there,
    // it draws nothing.
    std::shared_ptr<const PicturePixels> decoded = PictureCache::Instance().Pixels(picture, drawnWidth, drawnHeight);
    if (!decoded) {
      // The entry stays: the last whole frame, kept while this one waits, may draw from it.
      if (PictureCache::Instance().Pending(*picture)) ++stats_.missing;
      return nullptr;
    }
    if (e.pixels.picture != decoded) {
      Pixels& px = drawnThisFrame ? extras_.emplace_back() : (e.pixels = Pixels{});
      px.id = ++nextId_;
      px.width = decoded->width;
      px.height = decoded->height;
      px.data = decoded->argb.data();
      px.opaque = decoded->shape.opaque;
      px.uniform = decoded->shape.uniform;
      px.innerX0 = decoded->shape.innerX0, px.innerY0 = decoded->shape.innerY0;
      px.innerX1 = decoded->shape.innerX1, px.innerY1 = decoded->shape.innerY1;
      px.picture = std::move(decoded);
      if (drawnThisFrame) return &px;
      e.source = tex;
    }
    return &e.pixels;
  }
  if (e.pixels.id && !e.pixels.picture && e.revision == tex->revision()) return &e.pixels;
  const int w = tex->width(), h = tex->height();
  const auto& px = tex->GetPixels32();
  if (w <= 0 || h <= 0 || px.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) {
    textures_.erase(tex.get());
    return nullptr;
  }
  e.source = tex;
  e.pixels.picture.reset();
  e.pixels.id = ++nextId_;
  e.pixels.width = w;
  e.pixels.height = h;
  ConvertPicture(px.data(), w, h, e.pixels);
  e.revision = tex->revision();
  return &e.pixels;
}

void UiRenderer::ReleasePictures() {
  const uint64_t releases = PictureCache::Instance().releaseCount();
  if (releases == pictureReleases_) return;
  pictureReleases_ = releases;
  std::erase_if(textures_, [&](const auto& kv) { return kv.second.pixels.picture && kv.second.lastUsed != frame_; });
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
  SDL_Surface* argb =
      s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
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
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = lines_.begin(); it != lines_.end();) {
    if (frame_ - it->second.lastUsed > 300) {
      it = lines_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(layouts_, [&](const auto& kv) { return frame_ - kv.second.lastUsed > 300; });
}

// ---- the self-check -----------------------------------------------------------------------
bool UiRenderer::Validate() const {
  bool ok = true;
  const Rect screen{0, 0, width_, height_};

  const size_t vertices = previousVertices_.size() / kFloatsPerVertex;
  std::vector<std::pair<const void*, uint32_t>> names;
  names.reserve(previous_.size());
  for (size_t i = 0; i < previous_.size(); ++i) {
    const Command& c = previous_[i];
    const std::string at = "command " + std::to_string(i);
    names.emplace_back(c.owner, c.ordinal);
    ok &= QUORVAN_CHECK(!c.box.empty() && Intersect(c.box, screen).area() == c.box.area() &&
                            Intersect(c.box, c.clip).area() == c.box.area(),
                        "UiRenderer", at + " writes outside the screen or its clip");
    // While a frame waits for its pictures, the pictures of the one shown may be decoded anew.
    if (c.px && !stats_.held)
      ok &= QUORVAN_CHECK(c.px->id != 0 && c.pxId == c.px->id, "UiRenderer", at + " names pixels it does not hold");
    if (c.kind == Command::Kind::Triangles) {
      const bool inPools =
          c.firstVertex >= 0 && c.vertexCount >= 0 && c.firstIndex >= 0 && c.indexCount >= 0 &&
          static_cast<size_t>(c.firstVertex) + static_cast<size_t>(c.vertexCount) <= vertices &&
          static_cast<size_t>(c.firstIndex) + static_cast<size_t>(c.indexCount) <= previousIndices_.size();
      ok &= QUORVAN_CHECK(inPools, "UiRenderer", at + "'s vertices or indices lie outside the pools");
      if (inPools)
        for (int k = 0; k < c.indexCount; ++k) {
          const int v = previousIndices_[static_cast<size_t>(c.firstIndex + k)];
          if (!QUORVAN_CHECK(v >= 0 && v < c.vertexCount, "UiRenderer", at + " indexes a vertex it does not have")) {
            ok = false;
            break;
          }
        }
    }
  }
  std::sort(names.begin(), names.end());
  ok &= QUORVAN_CHECK(std::adjacent_find(names.begin(), names.end()) == names.end(), "UiRenderer",
                      "two commands share an owner and an ordinal, so the next frame cannot tell them apart");
  if (layerEnd_ >= 0) {
    const bool inside = static_cast<size_t>(layerEnd_) < previous_.size();
    ok &= QUORVAN_CHECK(inside && previous_[static_cast<size_t>(layerEnd_)].owner == layerOwner_ &&
                            previous_[static_cast<size_t>(layerEnd_)].ordinal == layerOrdinal_,
                        "UiRenderer", "the kept layer's dimming is not the command it names");
  }
  for (const auto& [texture, entry] : textures_) {
    // Pixels are the renderer's own conversion or the picture cache's decoded copy.
    const Pixels& px = entry.pixels;
    const size_t area = static_cast<size_t>(px.width) * static_cast<size_t>(px.height);
    const std::vector<uint32_t>& held = px.picture ? px.picture->argb : px.argb;
    ok &= QUORVAN_CHECK(held.size() == area && (area == 0 || px.data == held.data()), "UiRenderer",
                        "a kept picture's pixels do not fill its size");
  }
  for (const auto& [key, entry] : lines_)
    ok &= QUORVAN_CHECK(
        entry.pixels.argb.size() == static_cast<size_t>(entry.pixels.width) * static_cast<size_t>(entry.pixels.height),
        "UiRenderer", "a kept line's pixels do not fill its size");
  return ok;
}

size_t UiRendererTesting::Commands(const UiRenderer& r) { return r.previous_.size(); }
void UiRendererTesting::RepeatLastCommand(UiRenderer& r) { r.previous_.push_back(r.previous_.back()); }
void UiRendererTesting::DropLastCommand(UiRenderer& r) { r.previous_.pop_back(); }
int& UiRendererTesting::LastRight(UiRenderer& r) { return r.previous_.back().box.x1; }
int& UiRendererTesting::LayerEnd(UiRenderer& r) { return r.layerEnd_; }
int& UiRendererTesting::BandPixels(UiRenderer& r) { return r.bandPixels_; }
bool& UiRendererTesting::FoldsFills(UiRenderer& r) { return r.foldFills_; }

}  // namespace engine::desktop
