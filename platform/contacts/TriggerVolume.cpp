#include "platform/contacts/TriggerVolume.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/contacts/ContactSystem.h"
#include "platform/contacts/Layers.h"

namespace Tavrik::Engine {

namespace {

Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float At(Vec3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

bool SphereSphere(const WorldVolume& a, const WorldVolume& b) {
    float r = a.radius + b.radius;
    return (a.center - b.center).LengthSquared() <= r * r;
}

bool SphereBox(const WorldVolume& s, const WorldVolume& box) {
    Vec3 p = box.rotation.Inverse() * (s.center - box.center);
    Vec3 h = box.halfExtents;
    Vec3 q{std::clamp(p.x, -h.x, h.x), std::clamp(p.y, -h.y, h.y), std::clamp(p.z, -h.z, h.z)};
    return (p - q).LengthSquared() <= s.radius * s.radius;
}

// A rotation's axes q * Right, q * Up and q * Forward as the bounds need them: the
// same sums as Quat * Vec3 with the terms that multiply a zero of the unit vector
// left out, so each component is the same number up to the sign of a zero (which
// Abs takes off).
struct Axes {
    Vec3 x, y, z;
};
Axes AxesOf(Quat q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Axes a;
    {  // Right: t = (0, 2z, -2y)
        const float ty = z * 2.0f, tz = -y * 2.0f;
        a.x = {1 + (y * tz - z * ty), ty * w - x * tz, tz * w + x * ty};
    }
    {  // Up: t = (-2z, 0, 2x)
        const float tx = -z * 2.0f, tz = x * 2.0f;
        a.y = {tx * w + y * tz, 1 + (z * tx - x * tz), tz * w - y * tx};
    }
    {  // Forward: t = (2y, -2x, 0)
        const float tx = y * 2.0f, ty = -x * 2.0f;
        a.z = {tx * w - z * ty, ty * w + z * tx, 1 + (x * ty - y * tx)};
    }
    return a;
}

// Separating axes of two oriented boxes: three faces each and nine edge pairs.
bool BoxBox(const WorldVolume& a, const WorldVolume& b) {
    const Vec3 au[3] = {a.rotation * Vec3::Right(), a.rotation * Vec3::Up(),
                        a.rotation * Vec3::Forward()};
    const Vec3 bu[3] = {b.rotation * Vec3::Right(), b.rotation * Vec3::Up(),
                        b.rotation * Vec3::Forward()};
    const float ae[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    const float be[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
    // A small slack keeps near-parallel edge axes from giving false separations.
    constexpr float kEps = 1e-5f;
    float r[3][3], ar[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Dot(au[i], bu[j]);
            ar[i][j] = std::fabs(r[i][j]) + kEps;
        }
    Vec3 d = b.center - a.center;
    const float t[3] = {Dot(d, au[0]), Dot(d, au[1]), Dot(d, au[2])};
    for (int i = 0; i < 3; ++i) {
        float rb = be[0] * ar[i][0] + be[1] * ar[i][1] + be[2] * ar[i][2];
        if (std::fabs(t[i]) > ae[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ae[0] * ar[0][j] + ae[1] * ar[1][j] + ae[2] * ar[2][j];
        float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) > ra + be[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ae[i1] * ar[i2][j] + ae[i2] * ar[i1][j];
            float rb = be[j1] * ar[i][j2] + be[j2] * ar[i][j1];
            float tl = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (tl > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

bool Overlap(const WorldVolume& a, const WorldVolume& b) {
    for (int i = 0; i < 3; ++i)
        if (At(a.boundsMax, i) < At(b.boundsMin, i) || At(b.boundsMax, i) < At(a.boundsMin, i))
            return false;
    if (a.shape == VolumeShape::Sphere && b.shape == VolumeShape::Sphere) return SphereSphere(a, b);
    if (a.shape == VolumeShape::Sphere) return SphereBox(a, b);
    if (b.shape == VolumeShape::Sphere) return SphereBox(b, a);
    return BoxBox(a, b);
}

const WorldVolume& TriggerVolume::Recompute(const Transform& t) const {
    worldStamp_ = Transform::CurrentStamp();
    worldShape_ = shape;
    worldCenter_ = center;
    worldSize_ = size;
    worldRadius_ = radius;
    world_ = Compute(t);
    ++worldVersion_;
    return world_;
}

WorldVolume TriggerVolume::Compute(const Transform& t) const {
    WorldVolume w;
    w.shape = shape;
    // One walk up the parents gives the centre, the rotation and the scale together.
    Vec3 p = center, scale = t.LocalScale();
    Quat rot = t.LocalRotation();
    p = t.LocalRotation() * Scale(t.LocalScale(), p) + t.LocalPosition();
    for (const Transform* a = t.Parent(); a; a = a->Parent()) {
        p = a->LocalRotation() * Scale(a->LocalScale(), p) + a->LocalPosition();
        rot = a->LocalRotation() * rot;
        scale = Scale(a->LocalScale(), scale);
    }
    w.center = p;
    rot = rot.Normalized();
    scale = Abs(scale);
    if (shape == VolumeShape::Sphere) {
        w.radius = std::fabs(radius) * std::max({scale.x, scale.y, scale.z});
        Vec3 r{w.radius, w.radius, w.radius};
        w.boundsMin = w.center - r;
        w.boundsMax = w.center + r;
        return w;
    }
    w.rotation = rot;
    w.halfExtents = Scale(Abs(size), scale) * 0.5f;
    // Bounds of the rotated box: each world axis gets the projected half extents.
    const Axes axes = AxesOf(w.rotation);
    Vec3 h = w.halfExtents;
    Vec3 ext = Abs(axes.x) * h.x + Abs(axes.y) * h.y + Abs(axes.z) * h.z;
    w.boundsMin = w.center - ext;
    w.boundsMax = w.center + ext;
    return w;
}

int TriggerVolume::LayerNumber() const {
    return Layers::LayerOf(GetGameObject());
}

void TriggerVolume::OnEnable() {
    GetScene().GetSystem<ContactSystem>().Add(*this);
}

void TriggerVolume::OnDisable() {
    if (ContactSystem* s = GetScene().FindSystem<ContactSystem>()) s->Remove(*this);
}

}  // namespace Tavrik::Engine
