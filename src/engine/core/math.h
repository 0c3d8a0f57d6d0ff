// Small value types of the engine: vectors, colours, rectangles and rotations about the screen axis.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// Small structs and free functions that return new values instead of changing their operands,
// Vec3's += apart. Interpolation passes its parameter through Clamp01, so a glide cannot overshoot
// its ends. Functions take and return angles in degrees, and radians appear only around the
// trigonometric calls. Affine2 builds on the vectors: Trs makes a map from shift, turn and scale,
// operator* chains maps, Inverse undoes one, and RotationDegrees and LossyScale read the parts
// back.
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vec2 can be passed where a Vec3 is taken, such as to Distance, and then
  // lies at z 0.
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  static constexpr Vec3 One() { return {1, 1, 1}; }
};

inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
inline float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
// Linear interpolation with the parameter clamped to 0..1, as every glide of the game uses.
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  t = Clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  // White with zero alpha, not black, so a fade between this and White changes the alpha alone.
  static constexpr Color Clear() { return {1, 1, 1, 0}; }
  // Maps 0..255 to 0..1 without clamping; 51 gives 0.2.
  static constexpr Color Rgba8(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // x, y: the lower-left corner
  // All four edges count as inside, so a point on the border shared by two touching rectangles is
  // in both.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  constexpr bool operator==(const Rect&) const = default;
};

// A rotation about the z axis held as a unit quaternion (z, w), so that turns interpolate the
// way the game's animations expect (shortest way, normalised).
struct ZRotation {
  float z = 0, w = 1;
  static ZRotation FromDegrees(float deg) {
    // The quaternion holds half the angle: 90 degrees gives h = pi/4, so z and w are both about
    // 0.707.
    float h = deg * kDeg2Rad * 0.5f;
    return {std::sin(h), std::cos(h)};
  }
  // atan2 gives half the turn, so the result spans -360 to 360, and (-z, -w), the same turn, reads
  // 360 degrees away. NormalizeDegrees brings both to one value.
  float Degrees() const { return 2.0f * std::atan2(z, w) * kRad2Deg; }
};

// Normalised linear interpolation between two turns, parameter clamped to 0..1.
inline ZRotation Nlerp(ZRotation a, ZRotation b, float t) {
  t = Clamp01(t);
  float dot = a.z * b.z + a.w * b.w;
  // Since (z, w) and (-z, -w) are the same turn, b is negated when it lies on the far side. From 0
  // to 270 degrees the dot is about -0.707, so the blend goes to -90 instead.
  float sign = dot < 0 ? -1.0f : 1.0f;
  float z = a.z + (b.z * sign - a.z) * t;
  float w = a.w + (b.w * sign - a.w) * t;
  float n = std::sqrt(z * z + w * w);
  // After the sign flip two unit inputs cannot cancel out, so this guards the division against
  // inputs of zero length.
  if (n <= 0) return a;
  return {z / n, w / n};
}

// Angle in degrees brought into (-180, 180].
inline float NormalizeDegrees(float deg) {
  // fmod keeps the sign of deg, so both ends need a correction: 270 becomes -90, -270 becomes 90,
  // and -180 becomes 180.
  float d = std::fmod(deg, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

// 2D affine map used for world placement: [a c tx; b d ty].
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static Affine2 Trs(Vec2 t, float deg, Vec2 s) {
    float r = deg * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    // Scale acts first, then the turn, then the shift, so s stretches along the object's own axes.
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  }
  // The right-hand map acts first: (m * o).Apply(p) is m.Apply(o.Apply(p)), so a parent's map goes
  // on the left of its child's.
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  float Det() const { return a * d - b * c; }
  Affine2 Inverse() const {
    float det = Det();
    // A map with determinant 0 has no inverse, and the identity comes back instead. A caller that
    // must tell the two apart checks Det() first.
    if (det == 0) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  float RotationDegrees() const { return std::atan2(b, a) * kRad2Deg; }
  Vec2 LossyScale() const {
    float sx = std::sqrt(a * a + b * b);
    // The determinant carries the sign, so a mirrored map always reports the flip in y: a scale of
    // (-2, 3) reads back as (2, -3), with RotationDegrees half a turn away.
    float sy = sx == 0 ? 0 : Det() / sx;
    return {sx, sy};
  }
};

}  // namespace engine
