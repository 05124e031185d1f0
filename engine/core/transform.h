#pragma once
// Positions in the tree: Transform (position, rotation, scale relative to the parent) and
// RectTransform (a rectangle placed by anchors and a pivot inside the parent's rectangle).
// Every object gets its transform when it is made. It is one component for the object's
// whole life: turning it into a rectangle (RectTransform::Of) switches the same component
// into rectangle mode, so a Transform* or Ref held anywhere stays valid. Until then it is a
// plain transform to every query (GetComponent<RectTransform>, the type registry).
#include <array>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include <typeindex>

namespace engine {

// Column vectors; m[row][column].
struct Matrix4x4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector3 MultiplyPoint(Vector3 p) const;     // with the projective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;  // affine
  Vector3 MultiplyVector(Vector3 v) const;    // no translation
  Vector4 operator*(Vector4 v) const;
  Matrix4x4 inverse() const;  // identity when singular
};

struct Ray {
  Vector3 origin;
  Vector3 direction;
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Transform : public Component {
 public:
  ~Transform() override;

  // ---- local values ----
  virtual Vector3 localPosition() const { return localPosition_; }
  virtual void SetLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);

  // ---- world values ----
  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 forward() const { return rotation() * Vector3::forward(); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(Vector3 local) const { return localToWorldMatrix().MultiplyPoint3x4(local); }
  Vector3 InverseTransformPoint(Vector3 world) const { return worldToLocalMatrix().MultiplyPoint3x4(world); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }
  Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }
  void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
  void Rotate(Vector3 eulerDelta) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDelta)); }

  // ---- hierarchy ----
  Transform* parent() const;
  // Moves the object under `parent` (null: to the roots). With `worldPositionStays` the
  // world position, rotation and scale are kept, otherwise the local ones.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  Transform* Find(std::string_view path) const;
  Transform* root() const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const Transform* ancestor) const;

  // Copies the local values of another transform (of the same kind where it has more).
  virtual void CopyLocalFrom(const Transform& other);
  virtual bool isRect() const { return false; }

  // Every change that can move any object (a local value, a rectangle's anchors or size, the
  // tree's shape) turns this clock; a world matrix or rectangle worked out since is reused.
  // A frame's drawing and hit tests ask for the same deep chains again and again.
  static void Moved() { ++movedClock_; }

 protected:
  friend class GameObject;
  Transform() = default;
  // The matrix of the parent, identity at the roots.
  Matrix4x4 ParentMatrix() const;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_{1, 1, 1};

  // The tree is the main thread's: so are these.
  static inline uint64_t movedClock_ = 1;
  mutable uint64_t worldAt_ = 0;
  mutable Matrix4x4 world_;
};

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal, Vertical };
  enum class Edge { Left, Right, Top, Bottom };

  // The object's transform as a rectangle: a plain one turns into one, keeping its identity
  // and its local values (the position's x and y become the anchored position).
  static RectTransform* Of(GameObject* go);
  // The transform when it is a rectangle, else null.
  static RectTransform* Cast(Transform* t) { return t && t->isRect() ? static_cast<RectTransform*>(t) : nullptr; }
  static const RectTransform* Cast(const Transform* t) {
    return t && t->isRect() ? static_cast<const RectTransform*>(t) : nullptr;
  }

  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v);
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 v);
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 v);
  Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition_.z}; }
  void SetAnchoredPosition3D(Vector3 v);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);
  // Edges relative to the anchors.
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 v);

  // The rectangle in local space (the pivot at the origin).
  Rect rect() const;
  Vector2 size() const;
  // Bottom left, top left, top right, bottom right.
  void GetLocalCorners(Vector3 corners[4]) const;
  void GetWorldCorners(Vector3 corners[4]) const;
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  Vector3 localPosition() const override;
  void SetLocalPosition(Vector3 p) override;
  void CopyLocalFrom(const Transform& other) override;
  bool isRect() const override { return rect_; }
  std::type_index RegistryType() const override;

 private:
  friend class GameObject;
  // Every object's transform is made as one of these, plain until Of turns it.
  explicit RectTransform(bool rect) : rect_(rect) {}
  // The parent's rectangle, or an empty one at the origin when the parent has none.
  Rect ParentRect() const;
  Vector2 AnchorReference() const;
  void DimensionsChanged();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100, 100};
  bool rect_ = true;
  mutable uint64_t rectAt_ = 0;
  mutable Rect rectCache_;
};

}  // namespace engine
