#pragma once
// Cameras, canvases and the point conversions between screen pixels (origin bottom left),
// world space and the local space of rectangles.
#include <vector>

#include "engine/core/world.h"
#include "engine/core/transform.h"

namespace engine {

class Camera : public Behaviour {
 public:
  bool orthographic = false;
  float orthographicSize = 5.0f;
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;
  Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};

  // The first enabled camera tagged "MainCamera", or null.
  static Camera* main();
  static std::vector<Camera*> allCameras();

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // Screen points are pixels with the origin at the bottom left; z is the distance in front
  // of the camera in world units.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector2 screen) const;

  void OnEnable() override;
  void OnDisable() override;
};

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Behaviour {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100.0f;
  int sortingOrder = 0;
  bool overrideSorting = false;  // nested canvases: sort by their own order

  // Set by the canvas scaler of the root canvas.
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float f);

  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // The camera that sees this canvas's events: null for overlay canvases (and for camera
  // canvases without a camera, which then behave as overlays).
  Camera* eventCamera();
  // The canvas whose sorting order this one's graphics use: the nearest enabled canvas
  // upward that sorts on its own, else the root.
  Canvas* sortingCanvas();

  // Places and sizes every root screen-space canvas of the current world for the screen.
  static void ForceUpdateCanvases();
  // Places and sizes this canvas now when it is a root screen-space canvas.
  void UpdateRect();

  void OnEnable() override;
  void OnDisable() override;

 private:
  float scaleFactor_ = 1.0f;
};

// Where a graphic lies in drawing order. Drawing walks it back to front and raycasts front
// to back, so both read this one rule: camera canvases behind overlays, then the sorting
// order of the graphic's sorting canvas, then the tree (later siblings in front).
struct CanvasDrawOrder {
  bool overlay = true;
  int sortingOrder = 0;
  int depth = 0;  // the graphic's index in a depth-first walk of the tree

  static CanvasDrawOrder Of(Canvas& canvas, int depth);
  // True when `a` is drawn before, so behind, `b`.
  static bool Behind(const CanvasDrawOrder& a, const CanvasDrawOrder& b) {
    if (a.overlay != b.overlay) return !a.overlay;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.depth < b.depth;
  }
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Behaviour {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;  // constant pixel size
  Vector2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;  // 0 width, 1 height
  float referencePixelsPerUnit = 100.0f;

  // The factor for a screen of that size.
  float ComputeScaleFactor(float screenWidth, float screenHeight) const;
  // Applies the factor to the canvas of this object.
  void Handle();

  void OnEnable() override;
  void Update() override;
};

class CanvasGroup : public Behaviour {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Whether controls under `go` may be used, and whether its graphics take raycasts,
  // after the canvas groups above it.
  static bool AllowsInteraction(const GameObject* go);
  static bool AllowsRaycasts(const GameObject* go);
  // The product of the group alphas above `go`.
  static float InheritedAlpha(const GameObject* go);
};

// Its canvas takes part in raycasts while it is enabled (a canvas without one takes part too).
class GraphicRaycaster : public Behaviour {
 public:
  bool ignoreReversedGraphics = true;
};

struct RectTransformUtility {
  // The point of `rect`'s plane under the screen point, in the rect's local space; false
  // when the ray misses the plane.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* cam,
                                                 Vector2& localOut);
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* cam,
                                                 Vector3& worldOut);
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* cam);
  // Without a camera, world x and y are pixels.
  static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 world);
  // The box `rect` would take in its root canvas's local space were that canvas `rootSize`
  // units: each rectangle between them laid out afresh from its anchors (a ScaleToFit from
  // its factor), the rest of each transform as it stands. With the root canvas's own size it
  // is where the rectangle lies now. Positions given for a reference screen are carried to
  // this one through the object that lies there (the tutorial's holes, the phone's limiter).
  static Rect RectOnRootOfSize(const RectTransform* rect, Vector2 rootSize);
  static Ray ScreenPointToRay(const Camera* cam, Vector2 screen);
};

// Cameras and canvases of a world, in the order they were enabled.
class UiRegistry {
 public:
  explicit UiRegistry(World& world);
  ~UiRegistry();
  std::vector<Ref<Camera>> cameras;
  std::vector<Ref<Canvas>> canvases;
  template <class T>
  static void Add(std::vector<Ref<T>>& list, T* item) {
    for (auto& r : list)
      if (r == item) return;
    list.emplace_back(item);
  }
  template <class T>
  static void Remove(std::vector<Ref<T>>& list, T* item) {
    std::erase_if(list, [item](const Ref<T>& r) { return !r || r == item; });
  }
  static UiRegistry& Of(World& world) { return world.Service<UiRegistry>(); }

 private:
  World& world_;
  int renderHook_ = 0;
};

}  // namespace engine

QUORVAN_ENUM_NAMES(engine::RenderMode, {engine::RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                   {engine::RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"},
                   {engine::RenderMode::WorldSpace, "WorldSpace"});
QUORVAN_ENUM_NAMES(engine::ScaleMode, {engine::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                   {engine::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"},
                   {engine::ScaleMode::ConstantPhysicalSize, "ConstantPhysicalSize"});
QUORVAN_ENUM_NAMES(engine::ScreenMatchMode, {engine::ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
                   {engine::ScreenMatchMode::Expand, "Expand"}, {engine::ScreenMatchMode::Shrink, "Shrink"});
