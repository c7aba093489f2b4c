/*
 * Provides plain float value types whose operations return new values, apart from the compound
 * assignments of Vector2. Nothing is clamped or normalised, so callers keep factors and colour
 * components in range themselves. Equality compares the floats exactly, without a tolerance.
 */
#pragma once
// Small value types shared by the engine: 2D and 3D vectors, colours and rectangles.
#include <cmath>
#include <cstdint>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // A zero divisor is not caught: the result then holds infinities or NaN.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vector2&) const = default;
    // Length by Pythagoras: (3, 4) gives sqrt(9 + 16) = 5.
    [[nodiscard]] float magnitude() const { return std::sqrt(x * x + y * y); }
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    // t is not limited to 0..1, so values outside it extrapolate: from 0 to 10, t = 0.5 gives 5
    // and t = 1.5 gives 15.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Being implicit, this lets a Vector2 be passed where a Vector3 is expected, with z = 0; xy()
    // goes the other way and drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit as in the original engine
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vector3&) const = default;
    [[nodiscard]] constexpr Vector2 xy() const { return {x, y}; }
    [[nodiscard]] float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
};

// Colour with components in 0..1, as the original engine's colour type.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    [[nodiscard]] constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Multiplies channel by channel, alpha included, so white leaves a colour unchanged and two
    // half-transparent colours give alpha 0.25.
    [[nodiscard]] constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static constexpr Color FromRgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        // Dividing by 255 rather than 256 maps the full byte to exactly 1; 51 becomes 0.2.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // 0xRRGGBB.
    static constexpr Color FromHex(uint32_t rgb, float alpha = 1) {
        // Each shift brings one byte to the bottom and the mask drops the rest, so bits above the
        // lowest 24 are ignored. 0xFF8000 splits into 255, 128 and 0, giving about (1, 0.502, 0).
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // Alpha is interpolated like the other channels, without premultiplying, and t is not clamped.
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

// Axis-aligned rectangle; y grows upwards, (x, y) is the lower-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Rect&) const = default;
    [[nodiscard]] constexpr float xMin() const { return x; }
    [[nodiscard]] constexpr float yMin() const { return y; }
    // The far edges are derived from the size, so changing x or y moves the rectangle and does not
    // resize it.
    [[nodiscard]] constexpr float xMax() const { return x + width; }
    [[nodiscard]] constexpr float yMax() const { return y + height; }
    [[nodiscard]] constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    [[nodiscard]] constexpr bool Contains(Vector2 p) const {
        // All four edges count as inside: with x = 0 and width = 10, both 0 and 10 match.
        // Rectangles that share an edge therefore both contain its points, and a negative width or
        // height contains nothing.
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

}  // namespace engine
