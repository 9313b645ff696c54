/*
 * Defines the plain value types that carry positions, rotations, colours and transforms, with the
 * short operations inline and the longer ones in Math.cpp. Operators return new values, apart from
 * the compound assignments, which change their left side. Axes are x right, y up and z forward,
 * and LookRotation and Euler build on them. A Quat turns a Vec3 with operator*, and Mat4::TRS
 * bakes a move, a rotation and a scale into one matrix for MultiplyPoint. Comparisons are exact,
 * component by component, with no tolerance for rounding.
 */
#pragma once
// Small vector, quaternion and colour types of the engine. Units: metres, degrees
// at the API surface (radians inside), colours as 0..1 floats.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tavrik::Engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // The divisor is not tested here; Normalized checks the length before it divides.
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Avoids the square root, which is enough for comparing lengths or testing against a small
    // squared limit, as LookRotation does.
    constexpr float LengthSquared() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const {
        float l = Length();
        // (3, 0, 4) has length 5 and gives (0.6, 0, 0.8). A vector too short to have a usable
        // direction gives zero, so a caller that needs a direction must test for that.
        return l > 1e-8f ? *this / l : Vec3{};
    }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
};

constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
// Positive when the vectors point broadly the same way, 0 when they are at right angles;
// SmoothDamp uses the sign to notice that it has passed its target.
constexpr float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Order matters: Cross(Up, Forward) is Right, and swapping the arguments negates it. Parallel
// vectors give zero.
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 Scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
// t is not limited to 0..1, here or in the other Lerp overloads: with plain floats, Lerp(2, 6,
// 1.5) is 8. Pass t through Clamp01 to stay between the ends.
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
inline float Distance(Vec3 a, Vec3 b) {
    return (a - b).Length();
}
// Critically damped approach of `target`: about `smoothTime` seconds to get
// there, never past it. `velocity` is the caller's state between frames;
// `maxSpeed` caps the speed (infinite: no cap). A frame time of 0 stays put.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = INFINITY);
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float Clamp01(float v) {
    // NaN fails both comparisons and is returned as it came.
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Unit quaternion. Euler angles are degrees, applied about z, then x, then y.
struct Quat {
    // The default is the rotation that changes nothing, not four zeros.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat Identity() { return {}; }

    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 n = axis.Normalized();
        // A quaternion holds half the angle: 90 degrees about y gives h = 45 degrees and (0,
        // 0.707, 0, 0.707).
        float h = degrees * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());

    // The right operand turns first: (a * b) * v equals a * (b * v). Swapping the operands
    // generally gives another rotation.
    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    constexpr Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        // Gives the same as q * v * inverse(q) for a unit quaternion, with two cross products. For
        // 90 degrees about y and v = Forward, t is (1.414, 0, 0), t * w adds (1, 0, 0) and the
        // last term adds (0, 0, -1), so the result is Right.
        Vec3 t = Cross(u, v) * 2.0f;
        return v + t * w + Cross(u, t);
    }
    // Flipping the axis is the inverse only at unit length; normalize first if the value may have
    // drifted.
    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        // A quaternion with almost no length becomes the identity, so the result is a usable
        // rotation.
        return l > 1e-8f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }
    // Euler angles in degrees (each in 0..360), the inverse of Euler().
    Vec3 EulerAngles() const;
    // q and -q turn a vector the same way but compare unequal here; Angle treats them as the same
    // rotation.
    constexpr bool operator==(const Quat&) const = default;
};

float Dot(Quat a, Quat b);
float Angle(Quat a, Quat b);  // degrees between two rotations
// Takes the shorter way round. t is not clamped, so values outside 0..1 go past the ends.
Quat Slerp(Quat a, Quat b, float t);

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // Scales alpha along with the colour channels, and neither this nor the sum below limits the
    // result to 1.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // From 8-bit channels as themes and designers give them: each channel / 255.
    static constexpr Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                     std::uint8_t a = 255) {
        // Dividing by a float keeps the fraction: 51 becomes 0.2.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};
constexpr Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Column-major 4x4 matrix, enough for transforms and the renderer.
struct Mat4 {
    // Starts as the identity. Each group of four is a column, so the translation sits in m[12],
    // m[13] and m[14].
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    static Mat4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Mat4 Ortho(float l, float r, float b, float t, float n, float f);
    // a * b applies b first, so a parent's matrix goes on the left of its child's.
    Mat4 operator*(const Mat4& o) const;
    Vec3 MultiplyPoint(Vec3 p) const;
    // Valid for matrices such as those from TRS, not for Perspective, whose bottom row it would
    // ignore.
    Mat4 InverseAffine() const;
};

}  // namespace Tavrik::Engine
