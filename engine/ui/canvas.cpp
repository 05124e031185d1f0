/*
 * Keeps screen-space canvases fitted to the screen and converts points between screen pixels,
 * world space and the local space of rectangles. Cameras and canvases enter the current world's
 * registry when enabled and leave it when disabled. The registry's render hook drives the frame:
 * scalers set their canvas's factor, root canvases are placed and sized from it, and then the
 * layouts are rebuilt. Pointer conversions go the other way: a screen point becomes a ray, through
 * a camera or straight along z for overlays, and the ray is cut with the rectangle's plane. Canvas
 * groups and drawing order are found by walking up the parents.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/media/picture_cache.h"
#include "engine/core/application.h"
#include "engine/templates/references.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout.h"

namespace engine {
namespace {
// Null when there is no current world, so callers test the result before using it.
UiRegistry* Registry() {
  World* w = World::Current();
  return w ? &UiRegistry::Of(*w) : nullptr;
}
// The floor of one pixel keeps the divisions by width and height further down away from zero.
float ScreenW() { return static_cast<float>(std::max(1, Screen::width())); }
float ScreenH() { return static_cast<float>(std::max(1, Screen::height())); }
}  // namespace

// ---- registry ---------------------------------------------------------------------------------

UiRegistry::UiRegistry(World& world) : world_(world) {
  // Canvases are placed for the screen and laid out before anything draws.
  renderHook_ = world_.AddFrameHook(FramePhase::Render, [] {
    // Canvases come first, so that the layout pass works from root sizes that already match this
    // frame's screen and scale.
    Canvas::ForceUpdateCanvases();
    LayoutRebuilder::RebuildAll();
    // What the last two frames drew stays decoded.
    PictureCache::Instance().NextFrame();
  });
}

// Takes back the hook by the id kept from the constructor, so the per-frame pass ends with the
// registry.
UiRegistry::~UiRegistry() { world_.RemoveFrameHook(renderHook_); }

// ---- camera -----------------------------------------------------------------------------------

void Camera::OnEnable() {
  if (auto* r = Registry()) UiRegistry::Add(r->cameras, this);
}
void Camera::OnDisable() {
  // Remove also drops entries whose object is gone, which is why readers of the list still test
  // each reference for null.
  if (auto* r = Registry()) UiRegistry::Remove(r->cameras, this);
}

// The list is in enable order, so among several cameras with the tag the one enabled earliest
// wins.
Camera* Camera::main() {
  auto* r = Registry();
  if (!r) return nullptr;
  for (auto& c : r->cameras)
    if (c && c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c.Get();
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  if (auto* r = Registry())
    for (auto& c : r->cameras)
      if (c && c->isActiveAndEnabled()) out.push_back(c.Get());
  return out;
}

int Camera::pixelWidth() const { return std::max(1, Screen::width()); }
int Camera::pixelHeight() const { return std::max(1, Screen::height()); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

namespace {
// Half extents of the view at distance 1 (perspective) or in all (orthographic).
void HalfExtents(const Camera& c, float& hx, float& hy) {
  if (c.orthographic) {
    hy = c.orthographicSize;
  } else {
    // Half the vertical angle gives the half height at distance 1: a field of view of 60 gives
    // tan(30°), about 0.577.
    hy = std::tan(c.fieldOfView * 0.5f * Mathf::Deg2Rad);
  }
  hx = hy * c.aspect();
}
Transform* CamTransform(const Camera& c) { return c.gameObject() ? c.gameObject()->transform() : nullptr; }
}  // namespace

// Brings the point into the camera's own axes by undoing position and rotation (the transform's
// scale plays no part), then maps the visible range to 0..1 with 0.5 in the middle. The returned z
// is the depth along the camera's forward axis.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Transform* t = CamTransform(*this);
  if (!t) return {};
  const Vector3 p = t->rotation().Inverse() * (world - t->position());
  float hx, hy;
  HalfExtents(*this, hx, hy);
  if (orthographic) return {0.5f + p.x / hx * 0.5f, 0.5f + p.y / hy * 0.5f, p.z};
  // A point level with the camera has no projection; it is reported at the centre with depth 0
  // instead of dividing by zero.
  if (std::fabs(p.z) < 1e-12f) return {0.5f, 0.5f, 0};
  // With hx = 1, a point at x = 1 and depth 2 lands at 0.5 + 1 / 2 * 0.5 = 0.75. Behind the camera
  // p.z is negative, which mirrors x and y, so callers have to look at the sign of z.
  return {0.5f + p.x / (p.z * hx) * 0.5f, 0.5f + p.y / (p.z * hy) * 0.5f, p.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 v = WorldToViewportPoint(world);
  return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

// The inverse of WorldToViewportPoint, with v.z as the depth. In perspective a depth of 0 gives
// the camera's position whatever x and y are.
Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  Transform* t = CamTransform(*this);
  if (!t) return {};
  float hx, hy;
  HalfExtents(*this, hx, hy);
  Vector3 local;
  if (orthographic) local = {(v.x - 0.5f) * 2 * hx, (v.y - 0.5f) * 2 * hy, v.z};
  else local = {(v.x - 0.5f) * 2 * hx * v.z, (v.y - 0.5f) * 2 * hy * v.z, v.z};
  return t->position() + t->rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  return ViewportToWorldPoint({s.x / pixelWidth(), s.y / pixelHeight(), s.z});
}

// Perspective rays start at the camera and pass through the point on the near plane, so
// nearClipPlane must not be 0 or there would be no direction left. Orthographic rays start on the
// near plane and run parallel to the camera's forward axis.
Ray Camera::ScreenPointToRay(Vector2 s) const {
  Transform* t = CamTransform(*this);
  if (!t) return {{}, Vector3::forward()};
  const Vector3 nearPoint = ScreenToWorldPoint({s.x, s.y, nearClipPlane});
  if (orthographic) return {nearPoint, t->forward()};
  return {t->position(), (nearPoint - t->position()).normalized()};
}

// ---- canvas -----------------------------------------------------------------------------------

void Canvas::OnEnable() {
  if (World* w = World::Current()) {
    UiRegistry::Add(UiRegistry::Of(*w).canvases, this);
    // A canvas brings the pointer input with it.
    w->Service<EventSystem>();
  }
  // Sized at once rather than at the next render hook, so code that runs earlier in the frame
  // already finds a fitted rectangle.
  UpdateRect();
}

void Canvas::OnDisable() {
  if (auto* r = Registry()) UiRegistry::Remove(r->canvases, this);
}

void Canvas::SetScaleFactor(float f) {
  // UpdateRect divides by the factor, so zero and negative values are refused. An unchanged factor
  // returns early, which keeps the repeated calls from the scaler cheap.
  if (f <= 0 || f == scaleFactor_) return;
  scaleFactor_ = f;
  UpdateRect();
}

// Only enabled canvases above count, so disabling a parent canvas turns a nested one into a root,
// which UpdateRect will then place and resize.
bool Canvas::isRootCanvas() const {
  GameObject* go = gameObject();
  for (GameObject* g = go ? go->parent() : nullptr; g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return false;
  return true;
}

// Walks to the top without stopping and keeps the last enabled canvas met, so the result is the
// outermost one, or this canvas when there is none above.
Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  GameObject* go = gameObject();
  for (GameObject* g = go ? go->parent() : nullptr; g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) root = c;
  return root;
}

// Starts at this canvas itself and stops at the first enabled one with overrideSorting; without
// such a stop, the last one found is the outermost. For a plain canvas inside an overriding one of
// order 5 inside a root of order 0, the middle one is returned.
Canvas* Canvas::sortingCanvas() {
  Canvas* found = this;
  for (GameObject* g = gameObject(); g; g = g->parent()) {
    auto* cv = g->GetComponent<Canvas>();
    if (!cv || !cv->isActiveAndEnabled()) continue;
    found = cv;
    if (cv->overrideSorting) break;
  }
  return found;
}

CanvasDrawOrder CanvasDrawOrder::Of(Canvas& canvas, int depth) {
  return {canvas.eventCamera() == nullptr, canvas.sortingCanvas()->sortingOrder, depth};
}

// Render mode and camera are read from the root, so a nested canvas's own settings have no effect
// here. Only world-space canvases fall back to the main camera; a camera canvas without a camera
// yields null, and CanvasDrawOrder then ranks it among the overlays.
Camera* Canvas::eventCamera() {
  Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  Camera* cam = root->worldCamera.Get();
  if (root->renderMode == RenderMode::WorldSpace && !cam) return Camera::main();
  return cam;
}

void Canvas::UpdateRect() {
  GameObject* go = gameObject();
  if (!go || !isActiveAndEnabled() || !isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
  RectTransform* rt = RectTransform::Of(go);
  const float w = ScreenW(), h = ScreenH();
  // The size is in canvas units: a 1920x1080 screen at factor 2 gives 960x540.
  const Vector2 size{w / scaleFactor_, h / scaleFactor_};
  // Both anchors on one point make sizeDelta the size itself, independent of any parent rectangle.
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta(size);
  Camera* cam = worldCamera.Get();
  Transform* parent = rt->parent();
  const Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
  // Divides the parent's scale out, so the canvas ends up with world scale s. An axis on which the
  // parent's scale is practically zero takes s undivided.
  auto setWorldScale = [&](float s) {
    auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
    rt->SetLocalScale({div(s, parentScale.x), div(s, parentScale.y), div(s, parentScale.z)});
  };
  if (renderMode == RenderMode::ScreenSpaceCamera && cam && cam->gameObject()) {
    Transform* ct = cam->gameObject()->transform();
    const float d = planeDistance;
    // The height of the camera's view at the plane's distance: a field of view of 60 at distance
    // 100 gives about 115.5 world units. Spread over a canvas 540 units high, that is a scale of
    // about 0.214, so the canvas exactly fills the view from top to bottom.
    const float worldHeight = cam->orthographic ? 2.0f * cam->orthographicSize
                                                : 2.0f * d * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
    rt->SetRotation(ct->rotation());
    setWorldScale(worldHeight / size.y);
    rt->SetPosition(ct->position() + ct->forward() * d);
    return;
  }
  // Overlay: one world unit is one pixel, the canvas centred on the screen.
  rt->SetRotation(Quaternion::identity());
  // Undoes the division in the size: 960 units at scale 2 cover 1920 pixels again.
  setWorldScale(scaleFactor_);
  rt->SetPosition({w * 0.5f, h * 0.5f, 0});
}

void Canvas::ForceUpdateCanvases() {
  auto* r = Registry();
  if (!r) return;
  // By index, without a copy (this runs every frame): a scaler adds or removes no canvas.
  float largest = 0;
  for (size_t i = 0; i < r->canvases.size(); ++i) {
    Canvas* c = r->canvases[i].Get();
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    // The scaler runs first so that UpdateRect sees the new factor. UpdateRect is still called
    // afterwards, because SetScaleFactor does nothing for an unchanged factor while the screen or
    // the camera may have changed.
    if (auto* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) scaler->Handle();
    c->UpdateRect();
    // World-space canvases are not fitted to screen pixels, so their factor says nothing about the
    // scale pictures are shown at.
    if (c->renderMode != RenderMode::WorldSpace) largest = std::max(largest, c->scaleFactor_);
  }
  // Pictures are decoded for the largest scale a canvas shows them at.
  if (largest > 0) {
    PictureCache& pictures = PictureCache::Instance();
    pictures.SetDrawScale(largest);
    pictures.SetScreenSize(Screen::width(), Screen::height());
  }
}

// ---- scaler -----------------------------------------------------------------------------------

float CanvasScaler::ComputeScaleFactor(float w, float h) const {
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
    // The constant modes ignore the screen size; a factor that is not positive counts as 1.
    case ScaleMode::ConstantPhysicalSize: return scaleFactor > 0 ? scaleFactor : 1.0f;
    case ScaleMode::ScaleWithScreenSize: break;
  }
  // Keeps zero and negative sizes away from the divisions and logarithms below.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1.0f;
  // On a 1920x1080 screen with an 800x600 reference, sx is 2.4 and sy is 1.8. Expand takes 1.8, a
  // canvas of about 1067x600 that holds the whole reference; Shrink takes 2.4, a canvas of 800x450
  // that stays within it.
  const float sx = w / referenceResolution.x, sy = h / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(sx, sy);
    case ScreenMatchMode::Shrink: return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  // Blend in log space so that doubling either side weighs the same.
  const float t = Mathf::Clamp01(matchWidthOrHeight);
  if (t == 0.0f) return sx;
  if (t == 1.0f) return sy;
  const float logW = std::log2(sx), logH = std::log2(sy);
  // At t = 0.5 this is the geometric mean: 2.4 and 1.8 give about 2.08.
  return std::pow(2.0f, Mathf::LerpUnclamped(logW, logH, t));
}

// Applies only to a root screen-space canvas, the same kind UpdateRect sizes; on others the factor
// stays as it was.
void CanvasScaler::Handle() {
  Canvas* canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->isRootCanvas()) return;
  if (canvas->renderMode == RenderMode::WorldSpace) return;
  canvas->SetScaleFactor(ComputeScaleFactor(ScreenW(), ScreenH()));
}

void CanvasScaler::OnEnable() { Handle(); }
void CanvasScaler::Update() { Handle(); }

// ---- canvas groups ----------------------------------------------------------------------------

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
  for (const GameObject* g = go; g; g = g->parent()) {
    bool stop = false;
    for (Component* c : g->components()) {
      auto* cg = ComponentAs<CanvasGroup>(c);
      if (!cg || !cg->isActiveAndEnabled()) continue;
      if (!cg->interactable) return false;
      // Noted rather than acted on at once, so the other groups on the same object still count. A
      // group that is itself not interactable denies use even when it ignores its parents.
      if (cg->ignoreParentGroups) stop = true;
    }
    if (stop) break;
  }
  return true;
}

// The same walk as AllowsInteraction, decided by blocksRaycasts.
bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
  for (const GameObject* g = go; g; g = g->parent()) {
    bool stop = false;
    for (Component* c : g->components()) {
      auto* cg = ComponentAs<CanvasGroup>(c);
      if (!cg || !cg->isActiveAndEnabled()) continue;
      if (!cg->blocksRaycasts) return false;
      if (cg->ignoreParentGroups) stop = true;
    }
    if (stop) break;
  }
  return true;
}

// Includes the groups on `go` itself: 0.5 there and 0.5 on a parent give 0.25. A group that
// ignores its parents still contributes its own alpha, then ends the walk after its object.
float CanvasGroup::InheritedAlpha(const GameObject* go) {
  float a = 1.0f;
  for (const GameObject* g = go; g; g = g->parent()) {
    bool stop = false;
    for (Component* c : g->components()) {
      auto* cg = ComponentAs<CanvasGroup>(c);
      if (!cg || !cg->isActiveAndEnabled()) continue;
      a *= cg->alpha;
      if (cg->ignoreParentGroups) stop = true;
    }
    if (stop) break;
  }
  return a;
}

// ---- conversions ------------------------------------------------------------------------------

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, Vector2 s) {
  if (cam) return cam->ScreenPointToRay(s);
  // Overlay canvases: pixels are world units, seen along +z from far in front.
  return {{s.x, s.y, -100000.0f}, Vector3::forward()};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                              const Camera* cam, Vector3& worldOut) {
  // Cleared before any test, so a false result leaves zero rather than an old point.
  worldOut = {};
  if (!rect) return false;
  const Ray ray = ScreenPointToRay(cam, screen);
  const Vector3 normal = rect->rotation() * Vector3{0, 0, -1};
  const Vector3 point = rect->position();
  const float denom = Vector3::Dot(ray.direction, normal);
  // The ray runs along the plane and meets it nowhere in particular; dividing would blow up.
  if (std::fabs(denom) < 1e-9f) return false;
  // Distance along the ray to the plane; a negative one means the plane lies behind the start. For
  // an overlay rectangle at z = 0 the ray starts at z = -100000, so t is 100000.
  const float t = Vector3::Dot(point - ray.origin, normal) / denom;
  if (t < 0) return false;
  worldOut = ray.GetPoint(t);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                              const Camera* cam, Vector2& localOut) {
  localOut = {};
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screen, cam, world)) return false;
  const Vector3 local = rect->InverseTransformPoint(world);
  localOut = {local.x, local.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* cam) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screen, cam, local)) return false;
  return rect->rect().Contains(local);
}

Rect RectTransformUtility::RectOnRootOfSize(const RectTransform* rect, Vector2 rootSize) {
  // The rectangles from the root canvas down to `rect`.
  std::vector<const RectTransform*> chain;
  for (const Transform* t = rect; t; t = t->parent()) {
    const RectTransform* r = RectTransform::Cast(t);
    // A plain transform in the chain has no anchors to lay out from, so the result is an empty
    // rectangle.
    if (!r) return {};
    chain.push_back(r);
    const GameObject* go = r->gameObject();
    if (auto* c = go ? go->GetComponent<Canvas>() : nullptr; c && c->isRootCanvas()) break;
  }
  if (chain.empty()) return {};
  // The root's rectangle is centred on its origin, matching the middle pivot UpdateRect gives a
  // screen-space root.
  Rect parentRect{-rootSize.x * 0.5f, -rootSize.y * 0.5f, rootSize.x, rootSize.y};
  Matrix4x4 toRoot = Matrix4x4::identity();
  // Starts just below the root, which is last in the chain, and works down to `rect`. When `rect`
  // is the root itself, the loop does not run and the root's box is returned.
  for (size_t i = chain.size() - 1; i-- > 0;) {
    const RectTransform* r = chain[i];
    Vector2 aMin = r->anchorMin(), aMax = r->anchorMax(), pivot = r->pivot(), delta = r->sizeDelta();
    Vector2 anchored = r->anchoredPosition();
    Vector3 scale = r->localScale();
    if (const auto* fit = r->gameObject()->GetComponent<ScaleToFit>(); fit && fit->isActiveAndEnabled()) {
      const float k = fit->FactorFor(parentRect.size());
      aMin = {0, 0}, aMax = {1, 1}, pivot = {0.5f, 0.5f}, anchored = {0, 0};
      // Chosen so that the size times k fills the parent: in a 1000x500 parent with k = 0.5, the
      // deltas are 1000 and 500, the size is 2000x1000, and scaled it covers 1000x500.
      delta = {parentRect.width / k - parentRect.width, parentRect.height / k - parentRect.height};
      scale = {k, k, 1};
    }
    // Stretched anchors take their share of the parent: anchors 0 to 1 in a width of 1000 with a
    // delta of -20 give 980.
    const Vector2 size{parentRect.width * (aMax.x - aMin.x) + delta.x, parentRect.height * (aMax.y - aMin.y) + delta.y};
    const Vector2 at{parentRect.x + parentRect.width * Mathf::LerpUnclamped(aMin.x, aMax.x, pivot.x),
                     parentRect.y + parentRect.height * Mathf::LerpUnclamped(aMin.y, aMax.y, pivot.y)};
    const Vector3 local{at.x + anchored.x, at.y + anchored.y, r->localPosition().z};
    toRoot = toRoot * Matrix4x4::TRS(local, r->localRotation(), scale);
    // Measured from the pivot, which is the origin of this rectangle's local space; its children
    // are laid out against it in the next round.
    parentRect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  }
  // Rotation can tilt the rectangle, so the box is taken around all four transformed corners.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (Vector2 c : {Vector2{parentRect.x, parentRect.y}, Vector2{parentRect.xMax(), parentRect.y},
                    Vector2{parentRect.x, parentRect.yMax()}, Vector2{parentRect.xMax(), parentRect.yMax()}}) {
    const Vector3 p = toRoot.MultiplyPoint3x4({c.x, c.y, 0});
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Drops the depth, so a point behind the camera cannot be told from one in front by the result.
Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 world) {
  if (!cam) return {world.x, world.y};
  const Vector3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

}  // namespace engine

QUORVAN_COMPONENT(engine::Camera, engine::Behaviour, FIELD(orthographic), FIELD(orthographicSize), FIELD(fieldOfView),
                  FIELD(nearClipPlane), FIELD(farClipPlane), FIELD(depth), FIELD(backgroundColor));
// The scale factor is not listed, since the scaler works it out at run time.
QUORVAN_COMPONENT(engine::Canvas, engine::Behaviour, FIELD(renderMode), FIELD(worldCamera), FIELD(planeDistance),
                  FIELD(sortingOrder), FIELD(overrideSorting));
QUORVAN_COMPONENT(engine::CanvasScaler, engine::Behaviour, FIELD(uiScaleMode), FIELD(scaleFactor),
                  FIELD(referenceResolution), FIELD(screenMatchMode), FIELD(matchWidthOrHeight),
                  FIELD(referencePixelsPerUnit));
QUORVAN_COMPONENT(engine::CanvasGroup, engine::Behaviour, FIELD(alpha), FIELD(interactable), FIELD(blocksRaycasts),
                  FIELD(ignoreParentGroups));
QUORVAN_COMPONENT(engine::GraphicRaycaster, engine::Behaviour, FIELD(ignoreReversedGraphics));
