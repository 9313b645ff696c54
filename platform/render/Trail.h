#pragma once
// A ribbon left behind a moving object. While emitting, the object's world
// position is recorded after every frame's movement (OnAfterFrame); points older
// than `time` seconds fade out and are dropped. The renderer draws the ribbon
// from the points, turned towards the camera, startColor at the object and
// endColor at the tail.
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/RenderList.h"

namespace Tavrik::Engine {

class Trail : public Component, public RenderListSlot {
  public:
    struct Point {
        Vec3 position;
        double birth = 0;  // scaled game time
    };

    Trail() { wantsFrame_ = false; }

    float time = 0.4f;               // seconds a point lives
    float startWidth = 0.4f;         // at the object
    float endWidth = 0.0f;           // at the tail
    float minVertexDistance = 0.1f;  // metres between recorded points
    Color startColor{1, 1, 1, 0.8f};
    Color endColor{1, 1, 1, 0};

    bool Emitting() const { return emitting_; }
    // Off: no new points; the ribbon already drawn fades away.
    void SetEmitting(bool on) { emitting_ = on; }
    void SetStartColor(Color c) { startColor = c; }
    Color StartColor() const { return startColor; }
    void Clear() { points_.clear(); }

    // Oldest first. The head (the object's current position) is added by the
    // renderer while emitting.
    const std::vector<Point>& Points() const { return points_; }

  protected:
    void OnAfterFrame() override;
    void OnEnable() override {
        points_.clear();
        RenderList<Trail>::Join(this);
    }
    void OnDisable() override { RenderList<Trail>::Leave(this); }

  private:
    std::vector<Point> points_;
    bool emitting_ = true;
};

}  // namespace Tavrik::Engine
