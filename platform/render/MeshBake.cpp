/*
 * Flattens an object tree into one mesh expressed in the root's space. BakeMeshes takes the root's
 * inverse frame once, Bake walks down the tree with it, and Append copies a part's vertices into
 * the full and the coarse result, which grow side by side. The results hold copied vertices only,
 * so the source objects may go afterwards.
 */
#include "platform/render/MeshBake.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/render/MeshRenderer.h"

namespace Tavrik::Engine {

namespace {

struct RootFrame {
    Mat4 inverse;
    Quat rotationInverse;
    Vec3 scale;
};

void Append(const MeshData& m, const Mat4& toRoot, Quat rot, Vec3 scale, Color c, MeshData& out) {
    // Taken before any vertex is added, because the part's indices count from 0 and must be
    // shifted. With 24 vertices already in `out`, index 3 becomes 27.
    uint32_t base = static_cast<uint32_t>(out.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        out.positions.push_back(toRoot.MultiplyPoint(m.positions[i]));
        // Normals through the inverse scale, then the rotation, both relative to the root.
        Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3::Up();
        // A scale of 0 on an axis leaves that component undivided, so no division by zero reaches
        // Normalized.
        n = {scale.x != 0 ? n.x / scale.x : n.x, scale.y != 0 ? n.y / scale.y : n.y,
             scale.z != 0 ? n.z / scale.z : n.z};
        out.normals.push_back((rot * n).Normalized());
        out.uvs.push_back(i < m.uvs.size() ? m.uvs[i] : Vec2{});
        Color vc = i < m.colors.size() ? m.colors[i] : Color::White();
        out.colors.push_back({vc.r * c.r, vc.g * c.g, vc.b * c.b, vc.a * c.a});
    }
    for (uint32_t idx : m.indices)
        out.indices.push_back(base + idx);
}

// Bakes into `out`, and the parts' coarse copies (the full mesh where a part has none)
// into `coarse`; `anyCoarse` tells whether some part had one.
void Bake(const GameObject& o, const RootFrame& root, MeshData& out, MeshData& coarse,
          bool& anyCoarse) {
    // Returning here skips the children too, so an inactive object keeps its whole subtree out of
    // the bake.
    if (!o.ActiveSelf()) return;
    const MeshFilter* f = o.GetComponent<MeshFilter>();
    const MeshRenderer* r = o.GetComponent<MeshRenderer>();
    if (f && r && f->Mesh() && r->visible) {
        const MeshData& m = *f->Mesh();
        const Transform& t = o.GetTransform();
        Mat4 toRoot = root.inverse * t.LocalToWorld();
        Quat rot = root.rotationInverse * t.Rotation();
        Vec3 ls = t.LossyScale();
        Vec3 scale{root.scale.x != 0 ? ls.x / root.scale.x : ls.x,
                   root.scale.y != 0 ? ls.y / root.scale.y : ls.y,
                   root.scale.z != 0 ? ls.z / root.scale.z : ls.z};
        Color c = r->EffectiveColor();
        Append(m, toRoot, rot, scale, c, out);
        anyCoarse = anyCoarse || m.coarse;
        // Appended even when no part so far had a coarse copy, since a later one may; the earlier
        // parts would then be absent from the coarse mesh.
        Append(m.coarse ? *m.coarse : m, toRoot, rot, scale, c, coarse);
    }
    for (const Transform* ch : o.GetTransform().Children())
        Bake(ch->GetGameObject(), root, out, coarse, anyCoarse);
}

}  // namespace

std::shared_ptr<MeshData> BakeMeshes(const GameObject& root) {
    auto out = std::make_shared<MeshData>();
    const Transform& t = root.GetTransform();
    RootFrame frame{t.LocalToWorld().InverseAffine(), t.Rotation().Inverse(), t.LossyScale()};
    auto coarse = std::make_shared<MeshData>();
    bool anyCoarse = false;
    Bake(root, frame, *out, *coarse, anyCoarse);
    ++out->version;
    // Far away the baked figure is drawn from its parts' coarse copies, as they would be.
    if (anyCoarse) {
        // Without a coarse part this mesh would only repeat `out`, so it is dropped and
        // `out->coarse` stays null.
        ++coarse->version;
        out->coarse = std::move(coarse);
    }
    return out;
}

std::shared_ptr<MeshData> BakeMeshes(const std::function<void(GameObject& root)>& build) {
    Scene scratch("Bake");
    GameObject& root = scratch.CreateObject("Bake");
    build(root);
    return BakeMeshes(root);
}

}  // namespace Tavrik::Engine
