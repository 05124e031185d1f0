/*
 * Supplies the value types of the game's maths, namely scalar helpers, vectors, colours,
 * rectangles and quaternions, with codecs that read most of them from template JSON. Where a type
 * has both forms, Lerp holds t within 0 to 1 and LerpUnclamped lets it run past the ends.
 * Quaternion's product applies its right operand first, and Euler and eulerAngles both depend on
 * that order. The codecs check an array's shape through detail::ReadFloats and assign the target
 * only after the whole array has been read.
 */
#pragma once
// Vectors, colours, rectangles and rotations as the game's maths expects them
// (left-handed, y up; Euler angles in degrees applied Z, then X, then Y).
#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.h"

namespace engine {

struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // The smallest normal float, not the gap between 1 and the next float; on its own it is far too
  // small a tolerance for ordinary values.
  static constexpr float Epsilon = 1.17549435e-38f;
  // Expects lo <= hi. A NaN fails both comparisons and comes back as it is.
  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Also works with a above b: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25. Equal ends
  // give 0 instead of a division by zero.
  static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
  // The tolerance grows with the larger value: near 1000 it is about 0.001, so 1000 and 1000.0005
  // match. Close to zero the Epsilon term takes over, which lets two zeros match although the
  // comparison is strict.
  static bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
  }
  // Wraps t into [0, length).
  static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
  // Runs up to length and back down. With length 3, t = 4 is 4 within the period of 6 and gives 3
  // - |4 - 3| = 2; t = 7 wraps to 1 and gives 1.
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
  }
  // The shortest difference between two angles in degrees, in [-180, 180].
  static float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
    // Exactly opposite angles give 180.
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
  }
  // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
  static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
  static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
  // Zero counts as positive, so the result is never 0.
  static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
};

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator-() const { return {-x, -y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  Vector2& operator*=(float s) { return *this = *this * s; }
  // Exact comparison of each component; values that went through different arithmetic may differ
  // by a rounding step.
  bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
  // Spares the square root, which is enough for comparing lengths.
  float sqrMagnitude() const { return x * x + y * y; }
  // A vector of length 1e-5 or less gives zero and not a huge or undefined direction, so callers
  // cannot count on a length of 1.
  Vector2 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
  }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
};
inline Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Implicit, as widening loses nothing; the way back drops z and must be asked for.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  explicit operator Vector2() const { return {x, y}; }
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  bool operator==(const Vector3&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
  }
  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Swapping the arguments flips the sign. Here right x up gives forward: only the last term is
  // non-zero, 1 * 1 - 0 * 0 = 1.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};
inline Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_ = 0, float w_ = 0) : x(x_), y(y_), z(z_), w(w_) {}
  Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  bool operator==(const Vector4&) const = default;
  static Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }
};

// Channels are not held to 0..1, and the operators treat alpha like the rest: adding two opaque
// colours gives alpha 2, subtracting them gives 0. Color32::From is where values are clamped.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // Not the pure (1, 1, 0): in 8-bit channels it is 255, 235, 4.
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  bool operator==(const Color&) const = default;
  static Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
  static Color LerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }
};

// A colour of 8-bit channels.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color32&) const = default;
  // Rounds to the nearest step after clamping: 0.5 * 255 = 127.5 becomes 128, which ToColor
  // returns as about 0.502. A colour that starts as 8-bit comes back unchanged from the round
  // trip.
  static Color32 From(Color c) {
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
  }
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

// A corner and a size. Width and height should not be negative: xMax would then lie below xMin and
// Contains would accept no point.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 position() const { return {x, y}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  // Edges count as inside.
  bool Contains(Vector2 p) const { return p.x >= xMin() && p.x <= xMax() && p.y >= yMin() && p.y <= yMax(); }
  // Strict, unlike Contains: unit squares at x = 0 and x = 1 share an edge, each contains its
  // points, yet they do not overlap.
  bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  bool operator==(const Rect&) const = default;
};

// A rotation when its length is 1. The constructor does not normalise, and the product with a
// vector relies on unit length.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  // Composes rotations so that (a * b) * v equals a * (b * v). The right one acts first, and
  // swapping them generally gives another rotation.
  Quaternion operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vector3 operator*(Vector3 v) const {
    // v' = q v q^-1, expanded
    Vector3 u{x, y, z};
    // For 90 degrees about up, u is (0, 0.707, 0) and w is 0.707. Forward gives t = (1.414, 0, 0),
    // so the sum is (0, 0, 1) + (1, 0, 0) + (0, 0, -1), which is right.
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  bool operator==(const Quaternion&) const = default;

  // Uses half the angle, because the product with a vector applies the quaternion twice. The axis
  // may have any length above the 1e-5 that normalized() asks for; a shorter one leaves no vector
  // part and so no turn.
  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }
  // Rotation about Z, then X, then Y (degrees).
  static Quaternion Euler(float ex, float ey, float ez) {
    return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  // Euler angles in degrees, each in [0, 360).
  Vector3 eulerAngles() const {
    // Brings -90 to 270. Results within a ten-thousandth of 360 become 0, so a rounding error just
    // below zero does not read as nearly a full turn.
    auto wrap = [](float a) {
      a = std::fmod(a, 360.0f);
      if (a < 0) a += 360.0f;
      return a >= 359.9999f ? 0.0f : a;
    };
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    const float sinX = Mathf::Clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
    float ax = std::asin(sinX);
    float ay, az;
    if (std::fabs(sinX) < 0.99999f) {
      ay = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
      az = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    } else {
      // With X near 90 or -90 degrees, Y and Z turn about the same line and only their combination
      // can be recovered. All of it goes to Y and Z is set to 0: Euler(90, 30, 10) reads back as
      // about (90, 20, 0), the same rotation.
      ay = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
      az = 0;
    }
    return {wrap(ax * Mathf::Rad2Deg), wrap(ay * Mathf::Rad2Deg), wrap(az * Mathf::Rad2Deg)};
  }
  // The conjugate divided by the squared length, so it also undoes a quaternion that is not of
  // unit length. An all-zero one has no inverse and gives the identity.
  Quaternion Inverse() const {
    float n = x * x + y * y + z * z + w * w;
    return n > 0 ? Quaternion{-x / n, -y / n, -z / n, w / n} : identity();
  }
  static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static Quaternion Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    // q and -q are the same rotation. Flipping one when the dot product is negative makes the
    // blend take the shorter way round.
    if (d < 0) {
      b = {-b.x, -b.y, -b.z, -b.w};
      d = -d;
    }
    // For rotations less than about 3.6 degrees apart, sin(th) nears zero and the division below
    // loses precision. A straight blend brought back to unit length replaces it. This branch also
    // catches a dot product that rounding has pushed above 1, where acos would give NaN.
    if (d > 0.9995f) {
      Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
      float n = std::sqrt(Dot(r, r));
      return {r.x / n, r.y / n, r.z / n, r.w / n};
    }
    float th = std::acos(d);
    float s = std::sin(th);
    // The weights move the result at an even angular speed. Halfway through th = 60 degrees both
    // are 0.5 / 0.866 = 0.577, which keeps unit length where plain halves would shorten it.
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  }
};

// Templates write vectors, colours and rectangles as arrays of numbers.
namespace detail {
// The size of `out` sets the upper limit. Entries the array leaves out keep the caller's values,
// so callers fill in defaults first. On failure `out` may be partly overwritten, which is why the
// codecs read into a local array.
template <size_t N>
bool ReadFloats(const Json& v, float (&out)[N], size_t minimum, ReadContext& ctx) {
  if (!v.is_array() || v.size() < minimum || v.size() > N) {
    ctx.Report("expected an array of " + std::to_string(minimum) + " to " + std::to_string(N) + " numbers");
    return false;
  }
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) {
      ctx.Report("expected numbers in the array");
      return false;
    }
    out[i] = v[i].get<float>();
  }
  return true;
}
}  // namespace detail

// Minimum and size are both 2, so exactly two numbers are accepted.
template <>
struct FieldCodec<Vector2> : PlainCopy<Vector2> {
  static bool Read(Vector2& o, const Json& v, ReadContext& ctx) {
    float f[2] = {0, 0};
    if (!detail::ReadFloats(v, f, 2, ctx)) return false;
    o = {f[0], f[1]};
    return true;
  }
};
template <>
struct FieldCodec<Vector3> : PlainCopy<Vector3> {
  static bool Read(Vector3& o, const Json& v, ReadContext& ctx) {
    float f[3] = {0, 0, 0};
    // Two numbers are enough: [1, 2] gives (1, 2, 0).
    if (!detail::ReadFloats(v, f, 2, ctx)) return false;
    o = {f[0], f[1], f[2]};
    return true;
  }
};
template <>
struct FieldCodec<Vector4> : PlainCopy<Vector4> {
  static bool Read(Vector4& o, const Json& v, ReadContext& ctx) {
    float f[4] = {0, 0, 0, 0};
    // Accepts two to four numbers; missing z and w are 0.
    if (!detail::ReadFloats(v, f, 2, ctx)) return false;
    o = {f[0], f[1], f[2], f[3]};
    return true;
  }
};
// [r, g, b] or [r, g, b, a], channels 0..1.
template <>
struct FieldCodec<Color> : PlainCopy<Color> {
  static bool Read(Color& o, const Json& v, ReadContext& ctx) {
    // Alpha starts at 1, so a three-number colour is opaque.
    float f[4] = {0, 0, 0, 1};
    if (!detail::ReadFloats(v, f, 3, ctx)) return false;
    o = {f[0], f[1], f[2], f[3]};
    return true;
  }
};
template <>
struct FieldCodec<Rect> : PlainCopy<Rect> {
  static bool Read(Rect& o, const Json& v, ReadContext& ctx) {
    float f[4] = {0, 0, 0, 0};
    // Needs all four numbers, in the order x, y, width, height.
    if (!detail::ReadFloats(v, f, 4, ctx)) return false;
    o = {f[0], f[1], f[2], f[3]};
    return true;
  }
};

}  // namespace engine
