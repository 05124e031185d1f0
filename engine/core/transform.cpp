/*
 * Builds matrices, turns local positions, rotations and scales into world ones and back, and lays
 * out rectangles inside their parents. Setters store local values and turn one shared clock. A
 * world matrix or rectangle is worked out on demand, recursing up through the parents, and kept
 * until the clock moves, so code that writes a local field directly must call Moved() before
 * anyone reads. World setters go the other way, through the inverse of the parent's matrix or
 * rotation. Rectangles derive their position and size from anchors, pivot and parent, and announce
 * size changes to active behaviours.
 */
#include "engine/core/transform.h"

#include <cmath>

#include "engine/core/guard.h"
#include "engine/core/world.h"

namespace engine {

// ---- matrices ---------------------------------------------------------------------------------

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
  // Expects a unit quaternion. The columns are the rotated axes times the scale: a quarter turn
  // about z (z = w = 0.7071) gives m[0][0] = 0 and m[1][0] = 1, so x turns to y. The bottom row
  // stays 0 0 0 1 from the default matrix.
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  Matrix4x4 r;
  r.m[0][0] = (1 - 2 * (y * y + z * z)) * s.x;
  r.m[1][0] = (2 * (x * y + w * z)) * s.x;
  r.m[2][0] = (2 * (x * z - w * y)) * s.x;
  r.m[0][1] = (2 * (x * y - w * z)) * s.y;
  r.m[1][1] = (1 - 2 * (x * x + z * z)) * s.y;
  r.m[2][1] = (2 * (y * z + w * x)) * s.y;
  r.m[0][2] = (2 * (x * z + w * y)) * s.z;
  r.m[1][2] = (2 * (y * z - w * x)) * s.z;
  r.m[2][2] = (1 - 2 * (x * x + y * y)) * s.z;
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

// The product applies `o` first, then this matrix, which is why a parent's matrix stands on the
// left.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float v = 0;
      for (int k = 0; k < 4; ++k) v += m[i][k] * o.m[k][j];
      r.m[i][j] = v;
    }
  return r;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector3 r = MultiplyPoint3x4(p);
  float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
  // An affine matrix has w = 1 and the divide changes nothing. A w near zero has no finite point,
  // so the undivided one is returned.
  return std::fabs(w) > 1e-12f ? r / w : r;
}

// Leaves out column 3, so differences and directions are turned and scaled but not moved.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  float in[4] = {v.x, v.y, v.z, v.w}, out[4];
  for (int i = 0; i < 4; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2] + m[i][3] * in[3];
  return {out[0], out[1], out[2], out[3]};
}

// Reduces the left half of [M | I] to the identity, which leaves the inverse in the right half.
// Scale 2 with offset 6 on x becomes scale 0.5 with offset -3.
Matrix4x4 Matrix4x4::inverse() const {
  // Gauss-Jordan on doubles; precise enough for the small trees of an interface.
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = m[i][j];
      a[i][j + 4] = i == j ? 1.0 : 0.0;
    }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    // Taking the largest remaining entry as pivot avoids dividing by zero or by a tiny number.
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (std::fabs(a[pivot][c]) < 1e-14) return identity();
    if (pivot != c)
      for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[pivot][j]);
    // Copied first, since the loop overwrites a[c][c] with 1 on its way; `f` below is held for the
    // same reason.
    const double d = a[c][c];
    for (int j = 0; j < 8; ++j) a[c][j] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c || a[r][c] == 0.0) continue;
      const double f = a[r][c];
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
    }
  }
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(a[i][j + 4]);
  return r;
}

// ---- the object's transform -------------------------------------------------------------------

void GameObject::MakeTransform() {
  // First among the components, for the object's whole life.
  transform_ = new RectTransform(false);
  transform_->gameObject_ = this;
  transform_->classId_ = detail::ComponentClassId<RectTransform>();
  components_.insert(components_.begin(), transform_);
}

Transform::~Transform() {
  // Clears the owner's pointer only if it still names this transform.
  if (GameObject* go = gameObject(); go && go->transform_ == this) go->transform_ = nullptr;
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  Moved();
}
void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q;
  Moved();
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  Moved();
}

// The tree is kept by the game objects; transforms hold no links of their own.
Transform* Transform::parent() const {
  GameObject* go = gameObject();
  return go && go->parent() ? go->parent()->transform() : nullptr;
}

Matrix4x4 Transform::ParentMatrix() const {
  Transform* p = parent();
  return p ? p->localToWorldMatrix() : Matrix4x4::identity();
}

Matrix4x4 Transform::localToWorldMatrix() const {
  // worldAt_ starts at 0 and the clock at 1, so the first call computes. Ancestors fill their own
  // caches during the recursion, and siblings then reuse them.
  if (worldAt_ != movedClock_) {
    world_ = ParentMatrix() * Matrix4x4::TRS(localPosition(), localRotation_, localScale_);
    worldAt_ = movedClock_;
  }
  return world_;
}

// Needs only the parent's matrix, as an object's own rotation and scale do not move its origin.
Vector3 Transform::position() const { return ParentMatrix().MultiplyPoint3x4(localPosition()); }

// If the parent's matrix is singular, for instance with a zero scale, inverse() yields identity
// and the world point is stored as the local one.
void Transform::SetPosition(Vector3 world) { SetLocalPosition(ParentMatrix().inverse().MultiplyPoint3x4(world)); }

Quaternion Transform::rotation() const {
  Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion world) {
  Transform* p = parent();
  // World rotation is parent * local, so local is inverse(parent) * world: under a parent turned
  // 90 degrees about z, a wanted 120 gives a local 30.
  localRotation_ = p ? p->rotation().Inverse() * world : world;
  Moved();
}

// A plain product per axis up the chain; skew from rotated, unevenly scaled parents is not
// represented.
Vector3 Transform::lossyScale() const {
  Transform* p = parent();
  return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  GameObject* go = gameObject();
  if (!go) return;
  if (!worldPositionStays) {
    go->SetParent(parent ? parent->gameObject() : nullptr);
    return;
  }
  // Read before the move, because afterwards the same calls would answer for the new parent.
  const Vector3 pos = position();
  const Quaternion rot = rotation();
  const Vector3 scale = lossyScale();
  go->SetParent(parent ? parent->gameObject() : nullptr);
  // When the object did not end up under the requested parent, its local values are left
  // untouched.
  if (go->parent() != (parent ? parent->gameObject() : nullptr)) return;  // refused
  SetRotation(rot);
  Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
  // World scale 6 under a parent of scale 2 becomes local 3. A parent scale near zero cannot be
  // divided out, so the world value is kept.
  auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
  localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
  Moved();
  SetPosition(pos);
}

int Transform::childCount() const { return gameObject() ? static_cast<int>(gameObject()->childCount()) : 0; }

Transform* Transform::GetChild(int index) const {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  GameObject* c = gameObject() && index >= 0 ? gameObject()->GetChild(static_cast<size_t>(index)) : nullptr;
  return c ? c->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* g = gameObject() ? gameObject()->FindPath(path) : nullptr;
  // An empty path finds nothing, whatever FindPath returned for it.
  return g && !path.empty() ? g->transform() : nullptr;
}

Transform* Transform::root() const {
  GameObject* g = gameObject();
  if (!g) return nullptr;
  while (g->parent()) g = g->parent();
  return g->transform();
}

int Transform::GetSiblingIndex() const { return gameObject() ? gameObject()->GetSiblingIndex() : -1; }
void Transform::SetSiblingIndex(int index) {
  if (gameObject()) gameObject()->SetSiblingIndex(index);
}
void Transform::SetAsLastSibling() {
  if (gameObject()) gameObject()->SetAsLastSibling();
}
void Transform::SetAsFirstSibling() {
  if (gameObject()) gameObject()->SetAsFirstSibling();
}
// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
  if (!ancestor || !gameObject()) return false;
  return ancestor == this || gameObject()->IsChildOf(ancestor->gameObject());
}

void Transform::CopyLocalFrom(const Transform& other) {
  // Read through the virtual getter, so a rectangle as source gives the position computed from its
  // anchors, not its raw field.
  localPosition_ = other.localPosition();
  localRotation_ = other.localRotation_;
  localScale_ = other.localScale_;
  Moved();
}

// ---- rectangles -------------------------------------------------------------------------------

RectTransform* RectTransform::Of(GameObject* go) {
  if (!go || !go->transform_) return nullptr;
  auto* r = static_cast<RectTransform*>(go->transform_);  // every object's is made as one
  if (!r->rect_) {
    // The same component becomes a rectangle at its place: centre anchors and pivot, its
    // position's x and y as the anchored position (the parent's rectangle is not read).
    const Vector3 lp = r->localPosition_;
    r->rect_ = true;
    r->anchoredPosition_ = {lp.x, lp.y};
    r->localPosition_ = lp;
    Moved();
  }
  return r;
}

// Lets the registry see a plain transform until rect_ is set, although the C++ class is
// RectTransform throughout.
std::type_index RectTransform::RegistryType() const {
  return rect_ ? std::type_index(typeid(RectTransform)) : std::type_index(typeid(Transform));
}

Rect RectTransform::ParentRect() const {
  Transform* p = parent();
  return p && p->isRect() ? static_cast<RectTransform*>(p)->rect() : Rect{};
}

// The point in the parent's rectangle that anchoredPosition_ is measured from: the pivot's share
// of the way between the anchors. With a parent from x = -400 and 800 wide, anchors 0 and 1 and
// pivot 0.5 give 0; both anchors at 1 give 400.
Vector2 RectTransform::AnchorReference() const {
  const Rect pr = ParentRect();
  const Vector2 a{Mathf::LerpUnclamped(anchorMin_.x, anchorMax_.x, pivot_.x),
                  Mathf::LerpUnclamped(anchorMin_.y, anchorMax_.y, pivot_.y)};
  return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

// The span between the anchors plus sizeDelta_: anchors 0 and 1 in a parent 800 wide with a delta
// of -20 give 780. Equal anchors leave the delta alone as the size.
Vector2 RectTransform::size() const {
  const Rect pr = ParentRect();
  return {pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
          pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

Rect RectTransform::rect() const {
  if (rectAt_ != movedClock_) {
    const Vector2 s = size();
    // The pivot is the origin: pivot 0.25 and width 200 run from x = -50 to 150.
    rectCache_ = {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
    rectAt_ = movedClock_;
  }
  return rectCache_;
}

// For a rectangle x and y are derived on each call, so they follow the parent's size; only z comes
// from localPosition_.
Vector3 RectTransform::localPosition() const {
  if (!rect_) return Transform::localPosition();
  const Vector2 ref = AnchorReference();
  return {ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, localPosition_.z};
}

void RectTransform::SetLocalPosition(Vector3 p) {
  if (!rect_) return Transform::SetLocalPosition(p);
  const Vector2 ref = AnchorReference();
  // The reverse of localPosition(): with the reference at 400, a wanted x of 390 is stored as -10.
  anchoredPosition_ = {p.x - ref.x, p.y - ref.y};
  localPosition_.z = p.z;
  Moved();
}

void RectTransform::SetAnchorMin(Vector2 v) {
  // An unchanged value neither drops the caches nor wakes listeners.
  if (v == anchorMin_) return;
  anchorMin_ = v;
  // The clock turns before listeners are called, so a rect() they ask for already has the new
  // size.
  Moved();
  DimensionsChanged();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  if (v == anchorMax_) return;
  anchorMax_ = v;
  Moved();
  DimensionsChanged();
}
// size() does not read the pivot, so moving it shifts the rectangle without a size notification.
void RectTransform::SetPivot(Vector2 v) {
  pivot_ = v;
  Moved();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  anchoredPosition_ = v;
  Moved();
}
void RectTransform::SetAnchoredPosition3D(Vector3 v) {
  anchoredPosition_ = {v.x, v.y};
  localPosition_.z = v.z;
  Moved();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  if (v == sizeDelta_) return;
  sizeDelta_ = v;
  Moved();
  DimensionsChanged();
}

Vector2 RectTransform::offsetMin() const {
  return {anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}
Vector2 RectTransform::offsetMax() const {
  return {anchoredPosition_.x + sizeDelta_.x * (1 - pivot_.x), anchoredPosition_.y + sizeDelta_.y * (1 - pivot_.y)};
}
void RectTransform::SetOffsetMin(Vector2 v) {
  // The opposite edge is read first and held fixed. With pivot 0.5, position 0 and delta 100, a
  // new minimum of -30 keeps the maximum at 50, giving size 80 and position 10.
  const Vector2 max = offsetMax();
  const Vector2 size{max.x - v.x, max.y - v.y};
  anchoredPosition_ = {v.x + size.x * pivot_.x, v.y + size.y * pivot_.y};
  // Needed here because SetSizeDelta returns early when the size is unchanged.
  Moved();
  SetSizeDelta(size);
}
void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 min = offsetMin();
  const Vector2 size{v.x - min.x, v.y - min.y};
  anchoredPosition_ = {min.x + size.x * pivot_.x, min.y + size.y * pivot_.y};
  Moved();
  SetSizeDelta(size);
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
  const Rect r = rect();
  corners[0] = {r.xMin(), r.yMin(), 0};
  corners[1] = {r.xMin(), r.yMax(), 0};
  corners[2] = {r.xMax(), r.yMax(), 0};
  corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  GetLocalCorners(corners);
  const Matrix4x4 m = localToWorldMatrix();
  // Corners are relative to the pivot, which the matrix carries to the object's world position.
  for (int i = 0; i < 4; ++i) corners[i] = m.MultiplyPoint3x4(corners[i]);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const Rect pr = ParentRect();
  Vector2 sd = sizeDelta_;
  // Solves size() for the delta: 500 wanted with anchors 0.25 and 0.75 in a parent 800 wide gives
  // 500 - 400 = 100.
  if (axis == Axis::Horizontal) sd.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
  else sd.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
  SetSizeDelta(sd);
}

// Pins both anchors of one axis to the chosen edge and leaves the other axis as it was.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
  const float anchor = fromEnd ? 1.0f : 0.0f;
  Vector2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_, ap = anchoredPosition_;
  (axis == 0 ? amin.x : amin.y) = anchor;
  (axis == 0 ? amax.x : amax.y) = anchor;
  (axis == 0 ? sd.x : sd.y) = size;
  const float piv = axis == 0 ? pivot_.x : pivot_.y;
  (axis == 0 ? ap.x : ap.y) = fromEnd ? -inset - size * (1 - piv) : inset + size * piv;
  // Stored together rather than through the setters, so listeners hear once, when the fields
  // agree.
  anchorMin_ = amin;
  anchorMax_ = amax;
  anchoredPosition_ = ap;
  sizeDelta_ = sd;
  Moved();
  DimensionsChanged();
}

void RectTransform::CopyLocalFrom(const Transform& other) {
  if (!rect_) return Transform::CopyLocalFrom(other);
  // Between rectangles the layout values are copied, not the resulting position, so the copy is
  // laid out against its own parent.
  if (auto* r = Cast(&other)) {
    anchorMin_ = r->anchorMin_;
    anchorMax_ = r->anchorMax_;
    pivot_ = r->pivot_;
    anchoredPosition_ = r->anchoredPosition_;
    sizeDelta_ = r->sizeDelta_;
    localPosition_ = r->localPosition_;
    localRotation_ = r->localRotation_;
    localScale_ = r->localScale_;
    Moved();
    return;
  }
  Transform::CopyLocalFrom(other);
  // A plain source has no anchors; its position is converted into an anchored one against this
  // rectangle's own.
  SetLocalPosition(other.localPosition());
}

void RectTransform::DimensionsChanged() {
  GameObject* go = gameObject();
  if (!go || !go->activeInHierarchy()) return;
  // The object and the children that stretch with it hear of the new size.
  std::vector<Ref<Behaviour>> told;
  for (Component* c : go->components())
    if (auto* b = ComponentAs<Behaviour>(c); b && b->isActiveAndEnabled()) told.emplace_back(b);
  for (auto& b : told)
    if (Behaviour* listener = b.Get())
      Guard("OnRectTransformDimensionsChange", listener, [listener] { listener->OnRectTransformDimensionsChange(); });
  for (GameObject* child : go->children()) {
    auto* r = Cast(child->transform());
    // A child whose anchors coincide on both axes takes its size from sizeDelta_ alone, so the
    // walk stops there.
    if (r && (r->anchorMin_.x != r->anchorMax_.x || r->anchorMin_.y != r->anchorMax_.y)) r->DimensionsChanged();
  }
}

}  // namespace engine

// Neither class lists fields or methods of its own for data to reach.
QUORVAN_COMPONENT(engine::Transform, engine::Component);
QUORVAN_COMPONENT(engine::RectTransform, engine::Transform);
