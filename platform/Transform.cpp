/*
 * Derives world poses by recursing up the parent chain from local values, and turns world values
 * into local ones through the parent's inverse. World values are not cached here, so each read
 * costs a walk over the ancestors. Pose changes draw a number from one shared counter, which
 * ChangedSince compares with a remembered one.
 */
#include "platform/Transform.h"

#include <algorithm>
#include <atomic>

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace Tavrik::Engine {

namespace {
std::atomic<uint64_t> gStamp{0};
}  // namespace

// fetch_add gives the old value, so stamps start at 1 and a remembered stamp of 0 is older than
// any transform.
uint64_t Transform::NextStamp() {
    return gStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint64_t Transform::CurrentStamp() {
    return gStamp.load(std::memory_order_relaxed);
}

Vec3 Transform::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Touch();
}

Quat Transform::Rotation() const {
    return parent_ ? (parent_->Rotation() * localRotation_).Normalized() : localRotation_;
}

// World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
// keeps rounding errors from building up.
void Transform::SetRotation(Quat world) {
    localRotation_ =
        parent_ ? (parent_->Rotation().Inverse() * world).Normalized() : world.Normalized();
    Touch();
}

Vec3 Transform::LossyScale() const {
    return parent_ ? Scale(parent_->LossyScale(), localScale_) : localScale_;
}

// Scales, then rotates, then moves: unrotated, with scale 2 and position 5, a local x of 1 becomes
// 7 in the parent's space.
Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = localRotation_ * Scale(localScale_, local) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint in the opposite order, outermost ancestor first. An axis with scale 0
// cannot be undone and gives 0 instead of a division by zero.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = localRotation_.Inverse() * (p - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

Vec3 Transform::TransformVector(Vec3 local) const {
    Vec3 v = localRotation_ * Scale(localScale_, local);
    return parent_ ? parent_->TransformVector(v) : v;
}

Vec3 Transform::InverseTransformVector(Vec3 world) const {
    Vec3 v = parent_ ? parent_->InverseTransformVector(world) : world;
    v = localRotation_.Inverse() * v;
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

void Transform::Rotate(Vec3 eulerDegrees, Space relativeTo) {
    Quat turn = Quat::Euler(eulerDegrees);
    // A turn multiplied on the right acts in the object's own axes, one on the left in the
    // world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * turn);
    else
        SetRotation(turn * Rotation());
}

void Transform::Rotate(Vec3 axis, float degrees, Space relativeTo) {
    Quat turn = Quat::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * turn);
    else
        SetRotation(turn * Rotation());
}

Mat4 Transform::LocalToWorld() const {
    Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->LocalToWorld() * local : local;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // The world pose and the active state must be read before the links change; afterwards they
    // would come from the new parent.
    Vec3 wp = Position();
    Quat wr = Rotation();
    Vec3 ws = LossyScale();
    bool wasActive = owner_->ActiveInHierarchy();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    Touch();
    if (worldPositionStays) {
        // These setters convert through parent_, so they must run after it points to the new
        // parent.
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = parent_ ? parent_->LossyScale() : Vec3::One();
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        // Per axis: a world scale of 6 under a parent scaled 3 gives a local scale of 2.
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    }
    if (wasActive != owner_->ActiveInHierarchy()) owner_->GetScene().RefreshActivation(*owner_);
}

Transform* Transform::Find(const std::string& childName) const {
    for (Transform* c : children_)
        if (c->owner_->Name() == childName) return c;
    return nullptr;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

// The index counts places after the removal: with A, B, C, moving A to 1 gives B, A, C. Too large
// an index means last, and a root is left alone. No stamp is taken, since the pose stays the same.
void Transform::SetSiblingIndex(size_t index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    index = std::min(index, sib.size());
    sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(index), this);
}

}  // namespace Tavrik::Engine
