/*
 * Small value types with componentwise arithmetic and exact comparison, plus the conversions
 * between them. A Vector2 widens to a Vector3 implicitly with z = 0, while the way back drops z
 * and must be written as a cast. Colours pass between float and byte channels through ToColor32,
 * which clamps and rounds, and ToColor.
 */
#pragma once
#include <cmath>
#include <cstdint>

// Plain value types shared by every layer: vectors, colours and rectangles, single precision.
namespace host {

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
  // The divisor is not checked: with IEEE floats, zero gives infinities or NaN.
  friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
  // Compares exactly, without tolerance; a NaN component makes a vector unequal even to itself.
  friend constexpr bool operator==(Vector2, Vector2) = default;
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  constexpr explicit operator Vector2() const { return {x, y}; }
  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  Vector3& operator+=(Vector3 b) { return *this = *this + b; }
  Vector3& operator-=(Vector3 b) { return *this = *this - b; }
  friend constexpr bool operator==(Vector3, Vector3) = default;
  // Enough for comparing lengths without the cost of a square root: (3, 4, 0) gives 25 here and 5
  // from Magnitude().
  float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
};

// Multiplies matching components and is no dot or cross product: (1, 2, 3) and (2, 2, 2) give (2,
// 4, 6).
inline constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// Colour with float channels, nominally 0..1.
struct Color {
  // Alpha defaults to 1, so a default colour is opaque black; Clear() is the transparent one.
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  friend constexpr bool operator==(Color, Color) = default;
};

// Colour with byte channels.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
      : r(r_), g(g_), b(b_), a(a_) {}
  friend constexpr bool operator==(Color32, Color32) = default;
};

inline Color32 ToColor32(Color c) {
  auto q = [](float v) {
    // Clamps before scaling because the byte conversion wraps: 1.2 would become 306 and end up as
    // 50.
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    // Rounds to nearest, so 0.5 becomes 127.5 and then 128, and a byte that went through ToColor
    // comes back unchanged.
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
  };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}
inline constexpr Color ToColor(Color32 c) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// Axis-aligned rectangle: position of the lower-left (or top-left, by the user's convention)
// corner and size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr float XMax() const { return x + width; }
  constexpr float YMax() const { return y + height; }
  constexpr bool Contains(Vector2 p) const {
    // Low edges are inside and high edges outside, so neighbours sharing an edge do not both claim
    // a point on it: with x = 0 and width = 10, 0 is in and 10 is out. A zero or negative size
    // contains nothing.
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  friend constexpr bool operator==(Rect, Rect) = default;
};

}  // namespace host
