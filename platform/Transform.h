#pragma once
// Position, rotation and scale of a scene object relative to its parent, with
// the world values derived on demand. A transform belongs to its GameObject and
// lives exactly as long; the parent/child links are kept by the engine.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace Tavrik::Engine {

class GameObject;

// Whose axes a rotation is about: the object's own (Self) or the world's.
enum class Space { Self, World };

class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner), stamp_(NextStamp()) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *owner_; }

    // Local values (relative to the parent).
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Touch();
    }
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) {
        localRotation_ = q.Normalized();
        Touch();
    }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Touch();
    }
    Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) {
        localRotation_ = Quat::Euler(e);
        Touch();
    }

    // Change stamps. Every change of a transform's local values or of its parent
    // takes a fresh number from one counter shared by all transforms, so whatever
    // is derived from a world pose (a trigger volume's world box) can remember
    // CurrentStamp() when it computed it and is still good while ChangedSince(that)
    // is false. ChangedSince walks up the parents, comparing numbers only.
    uint64_t Stamp() const { return stamp_; }
    bool ChangedSince(uint64_t stamp) const {
        for (const Transform* t = this; t; t = t->parent_)
            if (t->stamp_ > stamp) return true;
        return false;
    }
    static uint64_t CurrentStamp();

    // World values.
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    Vec3 LossyScale() const;
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // Rotation only: a unit direction stays a unit direction.
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Inverse() * world; }
    // Rotation and scale of the whole parent chain, no translation: a local offset
    // as a world offset (an object scaled 2 moves 2 m for a local step of 1).
    Vec3 TransformVector(Vec3 local) const;
    Vec3 InverseTransformVector(Vec3 world) const;

    // Turns by Euler angles in degrees (about z, then x, then y, as Quat::Euler),
    // about the object's own axes by default or about the world's.
    void Rotate(Vec3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vec3 axis, float degrees, Space relativeTo = Space::Self);
    Mat4 LocalToWorld() const;

    // Hierarchy. With worldPositionStays the object keeps its world pose;
    // otherwise its local values are kept and it moves with the new parent.
    Transform* Parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t ChildCount() const { return children_.size(); }
    Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Transform*>& Children() const { return children_; }
    Transform* Find(const std::string& childName) const;  // direct child by name
    bool IsChildOf(const Transform* other) const;         // self counts
    Transform* Root();
    void SetSiblingIndex(size_t index);

  private:
    friend class Scene;
    static uint64_t NextStamp();
    void Touch() { stamp_ = NextStamp(); }

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    bool childrenDirty_ = false;  // holds freed children until the scene compacts it
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    uint64_t stamp_;
};

}  // namespace Tavrik::Engine
