#pragma once
// The view the renderer draws the scene from: a perspective camera looking
// along its transform's forward (+z), up along its up. World text and sprites
// face it when their forward points the way the camera looks (TextLabel.h). Without a GradientSky
// on the same object the frame is cleared to backgroundColor.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/RenderList.h"

namespace Tavrik::Engine {

class Scene;

class Camera : public Component, public RenderListSlot {
  public:
    Camera() { wantsFrame_ = wantsAfterFrame_ = false; }

    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // A shift of the view in the camera's own axes (x right, y up, z forward),
    // added on top of its transform when the view is built. Camera shakes
    // (Tween::ShakeCamera) move this, not the transform, so a script that
    // places the camera every frame (a follow camera in its after-frame step)
    // and a running shake do not overwrite each other.
    Vec3 viewOffset{0, 0, 0};

    // Where the view is taken from: the transform's position plus viewOffset.
    Vec3 ViewPosition() const;

    // World to view space, in the renderer's convention (view looks down -z),
    // from ViewPosition().
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    // Pixels with the origin bottom-left; z is the distance along the view axis
    // (negative when the point is behind the camera).
    Vec3 WorldToScreenPoint(Vec3 world, Vec2 screenPixels) const;

    // A rotation for a label or panel so that it faces this camera squarely: the
    // camera's own rotation, so the label's forward is the camera's view direction
    // and its up the camera's up. World text reads correctly for a camera looking
    // along the label's forward (TextLabel.h); turning a label with
    // Quat::LookRotation(label - ViewPosition()) does the same for one spot.
    Quat FacingRotation() const;

    // The camera the frame is drawn from: the first enabled one tagged
    // "MainCamera", else the first enabled one (in the order they were enabled);
    // none when the scene has no camera.
    static Camera* Main(const Scene& scene);

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Tavrik::Engine
