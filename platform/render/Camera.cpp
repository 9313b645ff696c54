/*
 * Derives the view and projection matrices from the object's transform and lens fields on each
 * call, keeping no cached state. Enabled cameras enter themselves in a shared list, from which
 * Main() picks the one to draw with.
 */
#include "platform/render/Camera.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/render/RenderList.h"

namespace Tavrik::Engine {

Vec3 Camera::ViewPosition() const {
    const Transform& t = GetTransform();
    if (viewOffset == Vec3{}) return t.Position();
    return t.Position() + t.Rotation() * viewOffset;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Rigid camera pose (scale ignored), flipped in z: our world looks along +z,
    // the GL clip space along -z.
    Mat4 pose = Mat4::TRS(ViewPosition(), t.Rotation(), Vec3::One());
    Mat4 flip;
    // Negates view z: a point 5 units ahead gets z = -5.
    flip.m[10] = -1;
    return flip * pose.InverseAffine();
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    // Keeps near positive and far beyond it, so the depth range cannot be empty; 0 and 0 become
    // 0.0001 and 0.0011.
    float n = nearClip > 1e-4f ? nearClip : 1e-4f;
    float f = farClip > n + 1e-3f ? farClip : n + 1e-3f;
    return Mat4::Perspective(fieldOfView, aspect > 1e-6f ? aspect : 1.0f, n, f);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screen) const {
    Mat4 v = ViewMatrix();
    Vec3 e = v.MultiplyPoint(world);
    float depth = -e.z;
    Mat4 p = ProjectionMatrix(screen.y > 0 ? screen.x / screen.y : 1.0f);
    // Perspective divide by the view depth (w = -z_eye).
    float cx = p.m[0] * e.x + p.m[8] * e.z;
    float cy = p.m[5] * e.y + p.m[9] * e.z;
    // Avoids dividing by zero in the camera's own plane. Behind the camera w is negative and x and
    // y come out mirrored, so callers should check z.
    float w = depth != 0 ? depth : 1e-6f;
    return {(cx / w * 0.5f + 0.5f) * screen.x, (cy / w * 0.5f + 0.5f) * screen.y, depth};
}

Quat Camera::FacingRotation() const {
    return GetTransform().Rotation();
}

void Camera::OnEnable() {
    RenderList<Camera>::Join(this);
}

void Camera::OnDisable() {
    RenderList<Camera>::Leave(this);
}

Camera* Camera::Main(const Scene& scene) {
    Camera* first = nullptr;
    for (Camera* c : RenderList<Camera>::Items(scene)) {
        if (c->GetGameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

}  // namespace Tavrik::Engine
