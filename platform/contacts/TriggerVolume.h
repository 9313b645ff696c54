#pragma once
// A box or sphere that reports when it starts to overlap another one. It sits on
// its object's layer (GameObject::Layer()) and follows the object's world
// transform: the centre offset and the size are in the object's local frame, so
// position, rotation and scale apply (a sphere takes the largest scale axis).
//
// While enabled and active it is part of its scene's ContactSystem, which once
// per frame, after everything has moved, calls OnTriggerEnter on every enabled
// component of both objects of each pair that began to overlap (ContactSystem.h).
// Touching surfaces count as overlapping.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Transform.h"

namespace Tavrik::Engine {

enum class VolumeShape { Box, Sphere };

// A volume placed in the world, as the contact system tests it.
struct WorldVolume {
    VolumeShape shape = VolumeShape::Box;
    Vec3 center;
    Quat rotation;              // boxes
    Vec3 halfExtents;           // boxes
    float radius = 0;           // spheres
    Vec3 boundsMin, boundsMax;  // axis-aligned bounds
};

bool Overlap(const WorldVolume& a, const WorldVolume& b);

class TriggerVolume : public Component {
  public:
    VolumeShape shape = VolumeShape::Box;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};   // boxes: full edge lengths
    float radius = 0.5f;  // spheres

    TriggerVolume() { wantsFrame_ = wantsAfterFrame_ = false; }
    // A box of `boxSize` around `offset`.
    TriggerVolume(Vec3 offset, Vec3 boxSize) : TriggerVolume() {
        center = offset;
        size = boxSize;
    }
    // A sphere of `sphereRadius` around `offset`.
    TriggerVolume(Vec3 offset, float sphereRadius) : TriggerVolume() {
        shape = VolumeShape::Sphere;
        center = offset;
        radius = sphereRadius;
    }

    void SetBox(Vec3 offset, Vec3 boxSize) {
        shape = VolumeShape::Box;
        center = offset;
        size = boxSize;
    }
    void SetSphere(Vec3 offset, float sphereRadius) {
        shape = VolumeShape::Sphere;
        center = offset;
        radius = sphereRadius;
    }

    // Kept between calls while neither the shape nor any transform up the chain
    // changed (Transform::ChangedSince): most volumes in a level never move.
    // The reference stays good until the next call.
    const WorldVolume& World() const { return WorldAt(GetTransform()); }
    bool Overlaps(const TriggerVolume& other) const { return Overlap(World(), other.World()); }
    // The layer number of its object (Layers.h).
    int LayerNumber() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class ContactSystem;
    // World() for the volume's own transform `t` (the contact system has it at hand).
    const WorldVolume& WorldAt(const Transform& t) const {
        // The moving ones fail on the stamps, before the shape is compared.
        if (worldStamp_ != 0 && !t.ChangedSince(worldStamp_) && shape == worldShape_ &&
            center == worldCenter_ && size == worldSize_ && radius == worldRadius_)
            return world_;
        return Recompute(t);
    }
    const WorldVolume& Recompute(const Transform& t) const;
    WorldVolume Compute(const Transform& t) const;

    size_t slot_ = 0;
    uint32_t id_ = 0;
    // The last world volume and what it was made from; stamp 0 = none yet. Its
    // version moves each time it is made again.
    mutable WorldVolume world_;
    mutable uint32_t worldVersion_ = 0;
    mutable uint64_t worldStamp_ = 0;
    mutable VolumeShape worldShape_ = VolumeShape::Box;
    mutable Vec3 worldCenter_, worldSize_;
    mutable float worldRadius_ = 0;
};

}  // namespace Tavrik::Engine
