#include "engine/desktop/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/media/material.h"
#include "engine/ui/canvas.h"

namespace engine::desktop {

struct UiRenderer::Item {
  Graphic* graphic = nullptr;
  Camera* camera = nullptr;
  CanvasDrawOrder order;
  bool clipped = false;
  SDL_Rect clip{};
};

namespace {

SDL_Color ToSdl(Color c) {
  auto q = [](float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

// Maps the unit square of a rectangle (x right, y up) to window pixels and texture space.
struct QuadMap {
  Matrix4x4 toWorld;
  const Camera* camera = nullptr;
  float screenHeight = 0;
  Rect local;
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
    // Textures are uploaded top row first, so v runs downward in SDL's space.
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
  std::vector<float> angles{0.0f, std::fabs(sweep)};
  // Corners inside the sweep keep the fan's outline on the rectangle.
  for (Vector2 k : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) {
    if (k.x == c.x && k.y == c.y) continue;
    float a = std::atan2(k.y - c.y, k.x - c.x) / D - start;
    if (sweep < 0) a = -a;
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a > 0 && a < std::fabs(sweep)) angles.push_back(a);
  }
  std::sort(angles.begin(), angles.end());
  const int centre = static_cast<int>(verts.size());
  verts.push_back(m.Vertex(c.x, c.y));
  for (float a : angles) {
    const float ang = (start + (sweep < 0 ? -a : a)) * D;
    const Vector2 p = RayToSquare(c, ang);
    verts.push_back(m.Vertex(p.x, p.y));
  }
  for (int i = centre + 1; i + 1 < static_cast<int>(verts.size()); ++i) {
    idx.push_back(centre);
    idx.push_back(i);
    idx.push_back(i + 1);
  }
}

// Draws triangles; a single upright rectangle takes the renderer's copy or fill, which is
// far cheaper than triangles on the software renderer.
void Submit(SDL_Renderer* r, SDL_Texture* tex, const std::vector<SDL_Vertex>& v, const std::vector<int>& idx) {
  auto eq = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
  if (v.size() == 4 && idx.size() == 6 && eq(v[0].position.x, v[1].position.x) && eq(v[2].position.x, v[3].position.x) &&
      eq(v[1].position.y, v[2].position.y) && eq(v[0].position.y, v[3].position.y) &&
      v[0].position.x < v[3].position.x && v[1].position.y < v[0].position.y) {
    const SDL_FRect dst{v[1].position.x, v[1].position.y, v[3].position.x - v[1].position.x,
                        v[0].position.y - v[1].position.y};
    const SDL_Color c = v[0].color;
    if (!tex) {
      SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(r, &dst);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      return;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    const float u0 = v[1].tex_coord.x, v0 = v[1].tex_coord.y, u1 = v[3].tex_coord.x, v1 = v[3].tex_coord.y;
    if (u1 >= u0 && v1 >= v0) {
      const SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                         std::max(1, static_cast<int>(std::lround((u1 - u0) * tw))),
                         std::max(1, static_cast<int>(std::lround((v1 - v0) * th)))};
      SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(tex, c.a);
      SDL_RenderCopyF(r, tex, &src, &dst);
      SDL_SetTextureColorMod(tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex, 255);
      return;
    }
  }
  SDL_RenderGeometry(r, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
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

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r;
  if (!SDL_IntersectRect(&a, &b, &r)) r = {a.x, a.y, 0, 0};
  return r;
}

}  // namespace

UiRenderer::UiRenderer(SDL_Renderer* renderer, std::shared_ptr<FontSet> fonts)
    : renderer_(renderer), fonts_(std::move(fonts)) {}

UiRenderer::~UiRenderer() {
  for (auto& [k, e] : textures_) SDL_DestroyTexture(e.texture);
  for (auto& [k, e] : lines_) SDL_DestroyTexture(e.texture);
}

void UiRenderer::Collect(World& world) {
  items_.clear();
  int depth = 0;
  auto visit = [&](auto&& self, GameObject* go, bool clipped, SDL_Rect clip) -> void {
    if (!go->activeInHierarchy()) return;
    const Mask* mask = go->GetComponent<Mask>();
    if (mask && !mask->isActiveAndEnabled()) mask = nullptr;
    for (Component* comp : go->components()) {
      auto* g = dynamic_cast<Graphic*>(comp);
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
    SDL_Rect childClip = clip;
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
      SDL_Rect r{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                 static_cast<int>(std::ceil(x1) - std::floor(x0)), static_cast<int>(std::ceil(y1) - std::floor(y0))};
      childClip = clipped ? Intersect(clip, r) : r;
      childClipped = true;
    }
    for (GameObject* child : go->children()) self(self, child, childClipped, childClip);
  };
  for (GameObject* r : world.roots()) visit(visit, r, false, SDL_Rect{});
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Item& a, const Item& b) { return CanvasDrawOrder::Behind(a.order, b.order); });
}

void UiRenderer::Draw(World& world, int width, int height, Color background) {
  ++frame_;
  width_ = width;
  height_ = height;
  stats_ = {};
  Canvas::ForceUpdateCanvases();
  Collect(world);
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (!CoversScreen(items_.empty() ? nullptr : &items_.front())) {
    const SDL_Color bg = ToSdl(background);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
  }
  bool clipOn = false;
  for (const Item& it : items_) {
    if (it.clipped) {
      if (it.clip.w <= 0 || it.clip.h <= 0) continue;
      SDL_RenderSetClipRect(renderer_, &it.clip);
      clipOn = true;
    } else if (clipOn) {
      SDL_RenderSetClipRect(renderer_, nullptr);
      clipOn = false;
    }
    if (dynamic_cast<Text*>(it.graphic)) DrawText(it);
    else if (dynamic_cast<Image*>(it.graphic)) DrawImage(it);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (frame_ % 120 == 0) Sweep();
}

bool UiRenderer::CoversScreen(const Item* item) const {
  // An opaque picture-less rectangle over the whole screen makes the clear redundant.
  auto* img = item ? dynamic_cast<Image*>(item->graphic) : nullptr;
  if (!img || item->clipped || (img->sprite && img->sprite->texture()) || img->type == Image::Type::Filled) return false;
  if (img->drawnColor().a < 1.0f) return false;
  Vector3 c[4];
  img->rectTransform()->GetWorldCorners(c);
  for (Vector3& w : c) {
    const Vector2 s = RectTransformUtility::WorldToScreenPoint(item->camera, w);
    w = {s.x, s.y, 0};
  }
  const float eps = 0.5f;
  return std::fabs(c[0].x - c[1].x) < 0.01f && std::fabs(c[1].y - c[2].y) < 0.01f && c[0].x <= eps &&
         c[0].y <= eps && c[2].x >= static_cast<float>(width_) - eps && c[2].y >= static_cast<float>(height_) - eps;
}

void UiRenderer::DrawImage(const Item& item) {
  auto* img = static_cast<Image*>(item.graphic);
  const Color c = img->drawnColor();
  if (c.a <= 0.002f) return;
  RectTransform* rt = img->rectTransform();
  const Rect r = rt->rect();
  if (r.width <= 0 || r.height <= 0) return;
  const std::shared_ptr<Sprite>& sprite = img->sprite;
  const std::shared_ptr<Texture2D> tex = sprite ? sprite->texture() : nullptr;
  if (!tex) {
    if (!DrawHole(item, c)) DrawPlaceholder(item, c);
    return;
  }
  SDL_Texture* t = TextureFor(tex);
  if (!t) return;
  QuadMap m;
  m.toWorld = rt->localToWorldMatrix();
  m.camera = item.camera;
  m.screenHeight = static_cast<float>(height_);
  m.local = r;
  m.color = ToSdl(c);
  const Rect sr = sprite->textureRect();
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
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  const Vector4 border = sprite->border();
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
  } else {
    Quad(verts, idx, m, 0, 0, 1, 1);
  }
  if (idx.empty()) return;
  Submit(renderer_, t, verts, idx);
  ++stats_.images;
}

bool UiRenderer::DrawHole(const Item& item, Color c) {
  auto* img = static_cast<Image*>(item.graphic);
  const Material* mat = img->material.get();
  if (!mat || mat->shaderName() != "UI/GuideHole") return false;
  const QuadMap m = WholeRect(item.graphic, item.camera, height_, c);
  const Rect& r = m.local;
  const Vector4 centre = mat->GetVector("_Center");
  const float radius = std::max(0.0f, mat->GetFloat("_Silder"));
  // In the unit square of the rectangle.
  const Vector2 cu{(centre.x - r.x) / r.width, (centre.y - r.y) / r.height};
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  if (cu.x <= 0 || cu.x >= 1 || cu.y <= 0 || cu.y >= 1) {
    Quad(verts, idx, m, 0, 0, 1, 1);  // a hole off the rectangle clears nothing
  } else {
    // A ring of quads from the disc's edge out to the rectangle's, through its corners.
    std::vector<float> angles;
    constexpr int kSteps = 64;
    for (int i = 0; i < kSteps; ++i) angles.push_back(static_cast<float>(i) * 2 * Mathf::PI / kSteps);
    for (Vector2 k : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) {
      float a = std::atan2((k.y - cu.y) * r.height, (k.x - cu.x) * r.width);
      angles.push_back(a < 0 ? a + 2 * Mathf::PI : a);
    }
    std::sort(angles.begin(), angles.end());
    for (size_t i = 0; i < angles.size(); ++i) {
      const float a = angles[i];
      const Vector2 outer = RayToSquare(cu, std::atan2(std::sin(a) / r.height, std::cos(a) / r.width));
      const Vector2 inner{std::clamp(cu.x + radius * std::cos(a) / r.width, 0.0f, 1.0f),
                          std::clamp(cu.y + radius * std::sin(a) / r.height, 0.0f, 1.0f)};
      verts.push_back(m.Vertex(outer.x, outer.y));
      verts.push_back(m.Vertex(inner.x, inner.y));
    }
    const int n = static_cast<int>(angles.size());
    for (int i = 0; i < n; ++i) {
      const int o0 = 2 * i, i0 = 2 * i + 1, o1 = 2 * ((i + 1) % n), i1 = o1 + 1;
      for (int v : {o0, i0, i1, o0, i1, o1}) idx.push_back(v);
    }
  }
  SDL_RenderGeometry(renderer_, nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(),
                     static_cast<int>(idx.size()));
  ++stats_.images;
  return true;
}

void UiRenderer::DrawPlaceholder(const Item& item, Color c) {
  Graphic* g = item.graphic;
  const QuadMap m = WholeRect(item.graphic, item.camera, height_, c);
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  Quad(verts, idx, m, 0, 0, 1, 1);
  Submit(renderer_, nullptr, verts, idx);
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
  const int w = MeasureLabel(name, px);
  const float lum = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  const Color ink = lum > 0.55f ? Color{0, 0, 0, 0.75f * c.a} : Color{1, 1, 1, 0.8f * c.a};
  SDL_Rect box{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
  SDL_Rect clip = item.clipped ? Intersect(item.clip, box) : box;
  SDL_RenderSetClipRect(renderer_, &clip);
  DrawLabel(name, static_cast<int>((x0 + x1) * 0.5f) - w / 2, static_cast<int>((y0 + y1) * 0.5f) - px * 2 / 3, px, ink);
  if (item.clipped) SDL_RenderSetClipRect(renderer_, &item.clip);
  else SDL_RenderSetClipRect(renderer_, nullptr);
}

void UiRenderer::SetPlaceholderLabel(PlaceholderLabel label) { PlaceholderLabels() = std::move(label); }

void UiRenderer::DrawText(const Item& item) {
  auto* text = static_cast<Text*>(item.graphic);
  const Color c = text->drawnColor();
  if (c.a <= 0.002f || text->text.empty()) return;
  RectTransform* rt = text->rectTransform();
  const Rect r = rt->rect();
  QuadMap m;
  m.toWorld = rt->localToWorldMatrix();
  m.camera = item.camera;
  m.screenHeight = static_cast<float>(height_);
  m.color = ToSdl(c);
  const SDL_FPoint a = m.Screen(0, 0), b = m.Screen(1, 0);
  const float scale = std::hypot(b.x - a.x, b.y - a.y);
  if (scale <= 1e-4f) return;

  const FontMetric& metric = CurrentFontMetric();
  const bool wrap = text->horizontalOverflow == HorizontalWrapMode::Wrap;
  const bool truncate = text->verticalOverflow == VerticalWrapMode::Truncate;
  int size = text->fontSize;
  std::vector<std::string> lines;
  auto layout = [&](int s) {
    // Lines() reads the size from the text; it is put back at once.
    const int keep = text->fontSize;
    text->fontSize = s;
    lines = text->Lines(wrap ? r.width : -1.0f);
    text->fontSize = keep;
    return static_cast<float>(lines.size()) * metric.LineHeight(s, text->fontStyle) * text->lineSpacing;
  };
  if (text->resizeTextForBestFit) {
    size = std::max(1, text->resizeTextMaxSize);
    while (size > std::max(1, text->resizeTextMinSize) && layout(size) > r.height + 0.5f) --size;
    layout(size);
  } else {
    layout(size);
  }
  const float lineH = metric.LineHeight(size, text->fontStyle) * text->lineSpacing;
  size_t shown = lines.size();
  if (truncate && lineH > 0) {
    // A line shows when it fits, give or take a quarter line of rounding.
    shown = std::min(shown, static_cast<size_t>(std::max(0.0f, std::floor((r.height + lineH * 0.25f) / lineH))));
    if (shown == 0 && !lines.empty()) shown = 1;
  }
  const float block = static_cast<float>(shown) * lineH;
  const int row = static_cast<int>(text->alignment) / 3, col = static_cast<int>(text->alignment) % 3;
  float top = r.yMax();
  if (row == 1) top = r.y + r.height * 0.5f + block * 0.5f;
  if (row == 2) top = r.y + block;
  const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  for (size_t i = 0; i < shown; ++i) {
    const LineEntry* e = LineFor(lines[i], px, text->fontStyle);
    if (!e) continue;
    const float lw = static_cast<float>(e->width) / scale, lh = static_cast<float>(e->height) / scale;
    float x = r.x;
    if (col == 1) x = r.x + (r.width - lw) * 0.5f;
    if (col == 2) x = r.xMax() - lw;
    const float lineTop = top - static_cast<float>(i) * lineH - (lineH - lh) * 0.5f;
    m.local = Rect{x, lineTop - lh, lw, lh};
    m.u0 = 0, m.u1 = 1, m.v0 = 0, m.v1 = 1;
    verts.clear();
    idx.clear();
    Quad(verts, idx, m, 0, 0, 1, 1);
    Submit(renderer_, e->texture, verts, idx);
  }
  ++stats_.texts;
}

int UiRenderer::DrawLabel(const std::string& utf8, int x, int y, int pixelSize, Color color, FontStyle style) {
  const LineEntry* e = LineFor(utf8, pixelSize, style);
  if (!e) return 0;
  const SDL_Color c = ToSdl(color);
  SDL_SetTextureColorMod(e->texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(e->texture, c.a);
  SDL_Rect dst{x, y, e->width, e->height};
  SDL_RenderCopy(renderer_, e->texture, nullptr, &dst);
  SDL_SetTextureColorMod(e->texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(e->texture, 255);
  return e->width;
}

int UiRenderer::MeasureLabel(const std::string& utf8, int pixelSize, FontStyle style) {
  const LineEntry* e = LineFor(utf8, pixelSize, style);
  return e ? e->width : 0;
}

SDL_Texture* UiRenderer::TextureFor(const std::shared_ptr<Texture2D>& tex) {
  TextureEntry& e = textures_[tex.get()];
  if (e.texture && e.source.lock() != tex) {
    // Another texture at a freed one's address.
    SDL_DestroyTexture(e.texture);
    e = TextureEntry{};
  }
  e.lastUsed = frame_;
  if (e.texture && e.revision == tex->revision()) return e.texture;
  const int w = tex->width(), h = tex->height();
  if (!e.texture) {
    e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!e.texture) {
      LogWarning("Renderer: cannot make a texture for '" + tex->name() + "': " + SDL_GetError());
      textures_.erase(tex.get());
      return nullptr;
    }
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.texture, tex->filterMode() == FilterMode::Point ? SDL_ScaleModeNearest
                                                                              : SDL_ScaleModeLinear);
    e.source = tex;
  }
  // Engine rows run bottom up; SDL's top down.
  const auto& px = tex->GetPixels32();
  if (px.size() == static_cast<size_t>(w) * static_cast<size_t>(h)) {
    std::vector<Uint32> out(px.size());
    for (int y = 0; y < h; ++y) {
      const Color32* src = px.data() + static_cast<ptrdiff_t>(y) * w;
      Uint32* dst = out.data() + static_cast<ptrdiff_t>(h - 1 - y) * w;
      for (int x = 0; x < w; ++x)
        dst[x] = (Uint32{src[x].a} << 24) | (Uint32{src[x].r} << 16) | (Uint32{src[x].g} << 8) | src[x].b;
    }
    SDL_UpdateTexture(e.texture, nullptr, out.data(), w * 4);
  }
  e.revision = tex->revision();
  return e.texture;
}

const UiRenderer::LineEntry* UiRenderer::LineFor(const std::string& utf8, int pixelSize, FontStyle style) {
  if (utf8.empty()) return nullptr;
  std::string key = std::to_string(pixelSize) + '/' + std::to_string(static_cast<int>(style)) + '/' + utf8;
  if (auto it = lines_.find(key); it != lines_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  SDL_Surface* s = fonts_->RenderLine(utf8, pixelSize, style);
  if (!s) return nullptr;
  LineEntry e;
  e.texture = SDL_CreateTextureFromSurface(renderer_, s);
  e.width = s->w;
  e.height = s->h;
  e.lastUsed = frame_;
  SDL_FreeSurface(s);
  if (!e.texture) return nullptr;
  SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  return &lines_.emplace(std::move(key), e).first->second;
}

void UiRenderer::Sweep() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired() || frame_ - it->second.lastUsed > 600) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = lines_.begin(); it != lines_.end();) {
    if (frame_ - it->second.lastUsed > 300) {
      SDL_DestroyTexture(it->second.texture);
      it = lines_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::desktop
