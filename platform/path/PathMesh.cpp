#include "platform/path/PathMesh.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace Tavrik::Engine {

PathMesh::PathMesh() : mesh_(std::make_shared<MeshData>()) {
    wantsFrame_ = false;
}

void PathMesh::OnCreate() {
    if (!path_) path_ = Ref<SplinePath>(GetGameObject().GetComponent<SplinePath>());
}

void PathMesh::SetPath(SplinePath* path) {
    path_ = Ref<SplinePath>(path);
    dirty_ = true;
}

void PathMesh::SetWidth(float metres) {
    width_ = std::max(0.0f, metres);
    dirty_ = true;
}

void PathMesh::SetCurb(float width, float height) {
    curbWidth_ = std::max(0.0f, width);
    curbHeight_ = std::max(0.0f, height);
    dirty_ = true;
}

void PathMesh::SetRingSpacing(float metres) {
    ringSpacing_ = std::max(0.05f, metres);
    dirty_ = true;
}

void PathMesh::SetUvTileLength(float metres) {
    uvTileLength_ = std::max(0.01f, metres);
    dirty_ = true;
}

void PathMesh::SetColors(Color road, Color curb) {
    roadColor_ = road;
    curbColor_ = curb;
    dirty_ = true;
}

void PathMesh::SetMarkings(std::vector<Marking> markings, Color color) {
    markings_ = std::move(markings);
    markingColor_ = color;
    dirty_ = true;
}

void PathMesh::SetClipRange(double from, double to) {
    clipFrom_ = std::clamp(from, 0.0, 1.0);
    clipTo_ = std::clamp(to, 0.0, 1.0);
    dirty_ = true;
}

void PathMesh::RebuildImmediate() {
    Build();
}

void PathMesh::OnAfterFrame() {
    SplinePath* p = path_.Get();
    if (dirty_ || (p && p->Version() != builtPathVersion_)) Build();
}

void PathMesh::Build() {
    dirty_ = false;
    MeshData& m = *mesh_;
    m.positions.clear();
    m.normals.clear();
    m.uvs.clear();
    m.colors.clear();
    m.indices.clear();
    ++m.version;

    SplinePath* p = path_.Get();
    if (!p) return;
    builtPathVersion_ = p->Version();
    double length = p->Length(clipFrom_, clipTo_);
    if (clipTo_ <= clipFrom_ || length <= 1e-6) return;

    // The faces, the ring frames and the mesh's own buffers are kept between rebuilds:
    // a wipe rebuilds every frame, and a rebuild allocates nothing once they have
    // grown to the whole path.
    float hw = width_ * 0.5f, cw = curbWidth_, ch = curbHeight_;
    std::vector<Face>& faces = faces_;
    faces.clear();
    faces.push_back({{-hw, 0}, {hw, 0}, {0, 1}, false});
    if (cw > 0 && ch > 0) {
        faces.push_back({{-hw, 0}, {-hw, ch}, {1, 0}, true});             // left, facing the road
        faces.push_back({{-hw - cw, ch}, {-hw, ch}, {0, 1}, true});       // left top
        faces.push_back({{-hw - cw, 0}, {-hw - cw, ch}, {-1, 0}, true});  // left outside
        faces.push_back({{hw, 0}, {hw, ch}, {-1, 0}, true});
        faces.push_back({{hw, ch}, {hw + cw, ch}, {0, 1}, true});
        faces.push_back({{hw + cw, 0}, {hw + cw, ch}, {1, 0}, true});
    }

    int rings = std::max(2, static_cast<int>(std::ceil(length / ringSpacing_)) + 1);
    // World to the mesh object's space, worked out once rather than per vertex.
    const Transform& tr = GetTransform();
    const Mat4 toLocal = tr.LocalToWorld().InverseAffine();
    const Quat toLocalRotation = tr.Rotation().Inverse();
    size_t perRing = faces.size() * 2;
    // Room for the whole path at once (a clip range that grows, as a road laid or
    // wiped back in, then never reallocates): the ribbon, and a quad per marking
    // and ring step at most.
    size_t fullRings = static_cast<size_t>(
        std::max(rings, static_cast<int>(std::ceil(p->Length(0, 1) / ringSpacing_)) + 1));
    size_t vertices = (perRing + markings_.size() * 4) * fullRings;
    m.positions.reserve(vertices);
    m.normals.reserve(vertices);
    m.uvs.reserve(vertices);
    m.colors.reserve(vertices);
    m.indices.reserve((faces.size() + markings_.size()) * 6 * fullRings);
    // Each ring's frame is taken into the mesh object's space once (the transform is
    // affine, so a point across the road maps to the mapped centre plus the mapped
    // offsets), and every vertex of the ring and of its markings is made from it.
    std::vector<RingFrame>& frames = frames_;
    frames.clear();
    frames.reserve(fullRings);
    const float* mx = toLocal.m;
    auto point = [mx](Vec3 q) {
        return Vec3{mx[0] * q.x + mx[4] * q.y + mx[8] * q.z + mx[12],
                    mx[1] * q.x + mx[5] * q.y + mx[9] * q.z + mx[13],
                    mx[2] * q.x + mx[6] * q.y + mx[10] * q.z + mx[14]};
    };
    auto vector = [mx](Vec3 v) {
        return Vec3{mx[0] * v.x + mx[4] * v.y + mx[8] * v.z,
                    mx[1] * v.x + mx[5] * v.y + mx[9] * v.z,
                    mx[2] * v.x + mx[6] * v.y + mx[10] * v.z};
    };
    for (int i = 0; i < rings; ++i) {
        double f = static_cast<double>(i) / (rings - 1);
        PathSample s = p->Evaluate(clipFrom_ + (clipTo_ - clipFrom_) * f);
        RingFrame rf{point(s.position), vector(s.right), vector(s.up), toLocalRotation * s.right,
                     toLocalRotation * s.up};
        frames.push_back(rf);
        float v = static_cast<float>(length * f / uvTileLength_);
        for (const Face& face : faces) {
            Vec3 n = rf.rightN * face.n.x + rf.upN * face.n.y;
            for (int k = 0; k < 2; ++k) {
                Vec2 q = k == 0 ? face.a : face.b;
                m.positions.push_back(rf.position + rf.right * q.x + rf.up * q.y);
                m.normals.push_back(n);
                m.uvs.push_back({static_cast<float>(k), v});
                m.colors.push_back(face.curb ? curbColor_ : roadColor_);
            }
        }
    }

    // Counter-clockwise seen from the side the normal points to. Our world is
    // left-handed, so that is the winding whose cross product points against it.
    auto tri = [&m](uint32_t a, uint32_t b, uint32_t c) {
        Vec3 cr = Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        if (Dot(cr, m.normals[a]) > 0) std::swap(b, c);
        m.indices.push_back(a);
        m.indices.push_back(b);
        m.indices.push_back(c);
    };
    for (int i = 0; i + 1 < rings; ++i) {
        uint32_t r0 = static_cast<uint32_t>(static_cast<size_t>(i) * perRing);
        uint32_t r1 = static_cast<uint32_t>(static_cast<size_t>(i + 1) * perRing);
        for (size_t fi = 0; fi < faces.size(); ++fi) {
            uint32_t o = static_cast<uint32_t>(fi * 2);
            tri(r0 + o, r0 + o + 1, r1 + o);
            tri(r0 + o + 1, r1 + o + 1, r1 + o);
        }
    }

    // Markings: one flat quad per marking and ring step that lies in a dash.
    const float lift = 0.012f;
    double step = length / (rings - 1);
    for (const Marking& mk : markings_) {
        float half = mk.width * 0.5f;
        double period = static_cast<double>(mk.dash) + mk.gap;
        for (int i = 0; i + 1 < rings; ++i) {
            if (mk.gap > 0 && period > 0) {
                double mid = step * (i + 0.5);
                if (std::fmod(mid, period) >= mk.dash) continue;
            }
            uint32_t base = static_cast<uint32_t>(m.positions.size());
            for (int r = 0; r < 2; ++r) {
                const RingFrame& rf = frames[static_cast<size_t>(i + r)];
                for (float side : {-half, half}) {
                    m.positions.push_back(rf.position + rf.right * (mk.lateral + side) +
                                          rf.up * lift);
                    m.normals.push_back(rf.upN);
                    m.uvs.push_back({0, 0});
                    m.colors.push_back(markingColor_);
                }
            }
            tri(base, base + 1, base + 2);
            tri(base + 1, base + 3, base + 2);
        }
    }
}

}  // namespace Tavrik::Engine
