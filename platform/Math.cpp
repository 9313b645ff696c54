/*
 * Holds the longer rotation, smoothing and matrix routines behind the small value types. Rotations
 * pass between three forms: Euler angles become quaternions, LookRotation goes through a matrix to
 * a quaternion, and TRS turns a quaternion into matrix columns. The quaternion routines expect
 * unit length and do not check it. Matrices store element (row, column) at m[column * 4 + row],
 * and a product applies its right operand first. The functions keep no state of their own;
 * SmoothDamp's velocity belongs to the caller.
 */
#include "platform/Math.h"

namespace Tavrik::Engine {

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    Quat qx = AngleAxis(xDeg, Vec3::Right());
    Quat qy = AngleAxis(yDeg, Vec3::Up());
    Quat qz = AngleAxis(zDeg, Vec3::Forward());
    return qy * qx * qz;  // z first, then x, then y
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    // Normalized gives the zero vector for a direction too short to use, and there is then nothing
    // to look along.
    if (f.LengthSquared() < 1e-12f) return Identity();
    Vec3 r = Cross(up, f);
    // up is parallel to f, so the cross product vanishes. World forward replaces it, and if f lies
    // along that too, the right axis is used directly.
    if (r.LengthSquared() < 1e-12f) r = Cross(Vec3::Forward(), f);
    if (r.LengthSquared() < 1e-12f) r = Vec3::Right();
    r = r.Normalized();
    Vec3 u = Cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times one quaternion component, picked so that it is not near
    // zero. Looking along (0, 0, -1) gives the diagonal -1, 1, -1 and trace -1, so the m11 branch
    // runs: s = 4, y = 1, w = 0, a half turn about y.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

static float Wrap360(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    // Rounding can leave a tiny negative angle that wraps to just under 360; it is reported as 0.
    if (d >= 359.9999f) d = 0;
    return d;
}

Vec3 Quat::EulerAngles() const {
    // Inverse of q = qy * qx * qz.
    float sinX = 2.0f * (w * x - y * z);
    float ex, ey, ez;
    // This branch also keeps asin below from getting a value that rounding pushed past 1, which
    // would give NaN.
    if (std::fabs(sinX) >= 0.99999f) {
        // At the pole only y + z or y - z is defined; put it all on y.
        ex = std::copysign(kPi / 2, sinX);
        ey = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z));
        ez = 0;
    } else {
        // asin only covers -90 to 90, so other x angles come back as an equal rotation with
        // different numbers: Euler(120, 0, 0) reads as (60, 180, 180).
        ex = std::asin(sinX);
        ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    }
    return {Wrap360(ex * kRad2Deg), Wrap360(ey * kRad2Deg), Wrap360(ez * kRad2Deg)};
}

float Dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

float Angle(Quat a, Quat b) {
    // q and -q are the same rotation, hence the absolute value; the result lies in 0 to 180. The
    // cap at 1 keeps acos in its domain.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
    // Written as a negation so that a NaN time step also returns here, with velocity untouched.
    if (!(dt > 0)) return current;
    smoothTime = std::max(1e-4f, smoothTime);
    // A spring with damping ratio 1, integrated exactly up to a cubic fit of exp(-x).
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // For smoothTime 0.2 and dt 0.02, x is 0.2 and decay 0.8189, against 0.8187 for the true
    // exponential.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    float maxChange = maxSpeed * smoothTime;
    float len = change.Length();
    // The pull grows with distance, so limiting the distance limits the speed: with maxSpeed 10
    // and smoothTime 0.5, a target 20 away pulls as if it were 5 away. An infinite maxSpeed never
    // enters here.
    if (len > maxChange && len > 0) change = change * (maxChange / len);
    Vec3 goal = current - change;  // the target, moved closer when the speed is capped
    Vec3 temp = (velocity + change * omega) * dt;
    // Must use the old velocity through temp, so temp is computed first.
    velocity = (velocity - temp * omega) * decay;
    Vec3 out = goal + (change + temp) * decay;
    // Arriving: stop on the target instead of swinging past it.
    if (Dot(target - current, out - target) > 0) {
        out = target;
        velocity = Vec3{};
    }
    return out;
}

Quat Slerp(Quat a, Quat b, float t) {
    float d = Dot(a, b);
    if (d < 0) {
        // Negating b keeps its rotation but makes the blend take the shorter way round.
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations would divide by a sine close to 0; a straight blend, normalized, is
    // close enough there.
    if (d > 0.9995f) {
        Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
               a.w + (b.w - a.w) * t};
        return q.Normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    Mat4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Each column is a rotated axis times its scale, so a point is scaled first, then rotated,
    // then moved.
    r.m[0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[1] = (2 * (xy + wz)) * s.x;
    r.m[2] = (2 * (xz - wy)) * s.x;
    r.m[3] = 0;
    r.m[4] = (2 * (xy - wz)) * s.y;
    r.m[5] = (1 - 2 * (xx + zz)) * s.y;
    r.m[6] = (2 * (yz + wx)) * s.y;
    r.m[7] = 0;
    r.m[8] = (2 * (xz + wy)) * s.z;
    r.m[9] = (2 * (yz - wx)) * s.z;
    r.m[10] = (1 - 2 * (xx + yy)) * s.z;
    r.m[11] = 0;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    r.m[15] = 1;
    return r;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float n, float f) {
    Mat4 r;
    float t = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    // A new Mat4 is the identity; the 1 left in m[15] would otherwise add to w.
    for (float& v : r.m)
        v = 0;
    r.m[0] = t / aspect;
    r.m[5] = t;
    r.m[10] = (f + n) / (n - f);
    // Makes w equal to -z, so the view looks down -z; z = -n lands at depth -1 and z = -f at 1.
    r.m[11] = -1;
    r.m[14] = 2 * f * n / (n - f);
    return r;
}

Mat4 Mat4::Ortho(float l, float rt, float b, float t, float n, float f) {
    Mat4 r;
    // Elements not set here keep their identity values, so w stays 1. With l = 0 and rt = 800, x =
    // 400 maps to 0.
    r.m[0] = 2 / (rt - l);
    r.m[5] = 2 / (t - b);
    r.m[10] = -2 / (f - n);
    r.m[12] = -(rt + l) / (rt - l);
    r.m[13] = -(t + b) / (t - b);
    r.m[14] = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Only a projection gives a w other than 1; a w of 0 leaves the point undivided.
    if (w != 0 && w != 1) return {x / w, y / w, z / w};
    return {x, y, z};
}

Mat4 Mat4::InverseAffine() const {
    // Inverse of the upper 3x3 by cofactors, then the translation.
    const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6],
                i = m[10];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    Mat4 r;
    // A matrix that flattens space, such as one with a zero scale, has no inverse; the identity is
    // returned instead.
    if (std::fabs(det) < 1e-12f) return r;
    float inv = 1.0f / det;
    r.m[0] = A * inv;
    r.m[1] = B * inv;
    r.m[2] = C * inv;
    r.m[4] = -(b * i - c * h) * inv;
    r.m[5] = (a * i - c * g) * inv;
    r.m[6] = -(a * h - b * g) * inv;
    r.m[8] = (b * f - c * e) * inv;
    r.m[9] = -(a * f - c * d) * inv;
    r.m[10] = (a * e - b * d) * inv;
    Vec3 t{m[12], m[13], m[14]};
    // Undoes the move in the inverted frame: scale 2 with a move of 4 along x gives 0.5 and -2.
    // The bottom row is taken to be 0, 0, 0, 1 and not read.
    r.m[12] = -(r.m[0] * t.x + r.m[4] * t.y + r.m[8] * t.z);
    r.m[13] = -(r.m[1] * t.x + r.m[5] * t.y + r.m[9] * t.z);
    r.m[14] = -(r.m[2] * t.x + r.m[6] * t.y + r.m[10] * t.z);
    return r;
}

}  // namespace Tavrik::Engine
