#pragma once
// Small value types shared by the engine layer and the game. Transforms carry no
// rotation, so three-component vectors and an RGBA colour are all we need.
#include <cmath>

namespace kc {

struct Vec2 {
  float x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  // Component-wise product: how a parent's scale applies to a child's offset.
  constexpr Vec3 Scaled(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
  friend bool operator==(const Vec3&, const Vec3&) = default;

  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
};

// Component-wise division that treats a zero divisor as "no scale" rather than
// producing infinities; a zero-scaled parent makes local values meaningless anyway.
inline Vec3 DivideSafe(const Vec3& a, const Vec3& b) {
  auto div = [](float n, float d) { return d == 0.0f ? n : n / d; };
  return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace kc
