/*
 * Builds primitive meshes from parametric surfaces and caches unit-sized ones for sharing. A
 * builder clamps its counts, adds vertices and quads through AddGrid, AddDisc or its own loops
 * without caring which way the triangles turn, and hands the mesh to Finish, where FixWinding
 * orients them by their normals. Correct outward normals are therefore what makes a new shape come
 * out right. The Shared* functions build on their first call and return the same instance from
 * then on.
 */
#include "platform/render/Meshes.h"

#include <optional>

#include <algorithm>
#include <cmath>

namespace Tavrik::Engine::Meshes {

namespace {

// Grows the three vertex arrays together. FixWinding uses normals only when there are as many as
// positions, so a vertex added without one would switch the orientation off for the whole mesh.
uint32_t AddVertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// Splits the quad along its a-c diagonal, so the corners must be given in order around the edge; a
// crossed order would give overlapping triangles.
void AddQuad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A grid over (u, v) in 0..1 mapped to positions by `at`; normals by `normal`.
template <class At, class Normal>
void AddGrid(MeshData& m, int cols, int rows, At at, Normal normal) {
    // Lets a grid be added to a mesh that already has vertices. Both counts must be at least 1, as
    // u and v divide by them.
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            float u = static_cast<float>(c) / static_cast<float>(cols);
            float v = static_cast<float>(r) / static_cast<float>(rows);
            Vec3 p = at(u, v);
            AddVertex(m, p, normal(u, v, p), {u, v});
        }
    // Vertices lie row by row, cols + 1 to a row. With 20 columns and 1 row there are 42 vertices,
    // and the one at column 0, row 1 is base + 21. On a closed shape the last column repeats the
    // first column's positions, so that u can reach 1 there instead of jumping back to 0.
    auto idx = [&](int c, int r) { return base + static_cast<uint32_t>(r * (cols + 1) + c); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            AddQuad(m, idx(c, r), idx(c + 1, r), idx(c + 1, r + 1), idx(c, r + 1));
}

void AddDisc(MeshData& m, float radius, float y, bool up, int segments) {
    Vec3 n = up ? Vec3{0, 1, 0} : Vec3{0, -1, 0};
    // The disc has its own rim vertices although the side wall has some at the same places: the
    // normals differ, which keeps the edge between cap and wall sharp.
    uint32_t centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(m.positions.size());
    // One vertex more than there are segments: the last repeats the first, so the fan closes
    // without wrapping the index.
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        float x = std::cos(a), z = std::sin(a);
        AddVertex(m, {x * radius, y, z * radius}, n, {0.5f + 0.5f * x, 0.5f + 0.5f * z});
    }
    for (int i = 0; i < segments; ++i)
        m.indices.insert(m.indices.end(), {centre, first + static_cast<uint32_t>(i),
                                           first + static_cast<uint32_t>(i + 1)});
}

MeshData Finish(MeshData m) {
    FixWinding(m);
    return m;
}

}  // namespace

// Compares the cross product of two edges with the sum of the corner normals and swaps two indices
// when they agree. The +z face of a unit box starts as a triangle with cross product (0, 0, 1) and
// normal sum (0, 0, 3); the dot product is 3, so it is turned round. Running it again changes no
// triangle, but bumps the version once more.
void FixWinding(MeshData& m) {
    size_t n = m.positions.size();
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        // A triangle that refers to a missing vertex is left as it is, because its corners can't
        // be read.
        if (a >= n || b >= n || c >= n) continue;
        Vec3 face = Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // With no usable normals the sum is zero, so the dot product is 0 and the triangle keeps
        // its order. Triangles without area, such as those at a sphere's poles, are kept for the
        // same reason.
        Vec3 normal = m.normals.size() == n ? m.normals[a] + m.normals[b] + m.normals[c] : Vec3{};
        // Our world is left-handed (x right, y up, z forward): a triangle that
        // turns counter-clockwise for a viewer facing it has its cross product
        // pointing away from that viewer, i.e. against the outward normal.
        if (Dot(face, normal) > 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
    ++m.version;
}

MeshData Box(Vec3 s) {
    MeshData m;
    Vec3 h = s * 0.5f;
    struct Face {
        Vec3 n, u, v;
    };
    const Face faces[] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                          {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                          {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    // Four vertices per face, 24 in all, since a corner needs a different normal on each of its
    // three faces. For size (2, 4, 6) the +x face has its centre at (1, 0, 0), u = (0, 0, 3) and v
    // = (0, 2, 0), so its first corner is (1, -2, -3).
    for (const Face& f : faces) {
        Vec3 c = Scale(f.n, h), u = Scale(f.u, h), v = Scale(f.v, h);
        uint32_t a = AddVertex(m, c - u - v, f.n, {0, 0});
        uint32_t b = AddVertex(m, c + u - v, f.n, {1, 0});
        uint32_t d = AddVertex(m, c + u + v, f.n, {1, 1});
        uint32_t e = AddVertex(m, c - u + v, f.n, {0, 1});
        AddQuad(m, a, b, d, e);
    }
    return Finish(std::move(m));
}

MeshData RoundedBox(Vec3 s, float radius, int segments) {
    Vec3 h = s * 0.5f;
    float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    segments = std::max(1, segments);
    // Below this radius `shape` would have to normalize a vector of almost no length, so the sharp
    // box is returned instead.
    if (r <= 1e-5f) return Box(s);
    // Coordinates along one axis: the rounded part at each end sampled on the
    // arc, so the grid is dense where the surface bends.
    auto axis = [&](float half) {
        // Holds 2 * (segments + 1) values from -half to half. For half 0.5, radius 0.2 and 2
        // segments they are about -0.5, -0.441, -0.3, 0.3, 0.441 and 0.5; the flat middle is the
        // one wide step.
        std::vector<float> c;
        for (int i = 0; i <= segments; ++i)
            c.push_back(-(half - r) - r * std::cos(0.5f * kPi * static_cast<float>(i) /
                                                   static_cast<float>(segments)));
        for (int i = 0; i <= segments; ++i)
            c.push_back((half - r) + r * std::sin(0.5f * kPi * static_cast<float>(i) /
                                                  static_cast<float>(segments)));
        return c;
    };
    std::vector<float> cx = axis(h.x), cy = axis(h.y), cz = axis(h.z);
    Vec3 inner{h.x - r, h.y - r, h.z - r};
    auto shape = [&](Vec3 p, Vec3& n) {
        // Pulls the point into the inner box, then pushes it out again by the radius; the
        // direction of that push is the normal. With the values above, the corner (0.5, 0.5, 0.5)
        // goes to (0.3, 0.3, 0.3) and out to about 0.415 on each axis, while a point on the flat
        // part of a face stays where it is. One coordinate lies on the outer face, so `d` is never
        // zero.
        Vec3 q{std::clamp(p.x, -inner.x, inner.x), std::clamp(p.y, -inner.y, inner.y),
               std::clamp(p.z, -inner.z, inner.z)};
        Vec3 d = p - q;
        n = d.Normalized();
        return q + n * r;
    };
    MeshData m;
    // Six faces: (fixed axis, sign, the two running axes).
    for (int axisIdx = 0; axisIdx < 3; ++axisIdx)
        for (int sign = -1; sign <= 1; sign += 2) {
            // These choices must match the assignments to `p` below: the x faces run along z and
            // y, the y faces along x and z, the z faces along x and y.
            const std::vector<float>& ua = axisIdx == 0 ? cz : cx;
            const std::vector<float>& va = axisIdx == 1 ? cz : cy;
            int cols = static_cast<int>(ua.size()) - 1, rows = static_cast<int>(va.size()) - 1;
            uint32_t base = static_cast<uint32_t>(m.positions.size());
            for (int j = 0; j <= rows; ++j)
                for (int i = 0; i <= cols; ++i) {
                    float u = ua[static_cast<size_t>(i)], v = va[static_cast<size_t>(j)];
                    Vec3 p;
                    const float fs = static_cast<float>(sign);
                    if (axisIdx == 0) p = {fs * h.x, v, u};
                    if (axisIdx == 1) p = {u, fs * h.y, v};
                    if (axisIdx == 2) p = {u, v, fs * h.z};
                    Vec3 n;
                    Vec3 q = shape(p, n);
                    AddVertex(m, q, n,
                              {static_cast<float>(i) / static_cast<float>(cols),
                               static_cast<float>(j) / static_cast<float>(rows)});
                }
            auto idx = [&](int i, int j) {
                return base + static_cast<uint32_t>(j * (cols + 1) + i);
            };
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < cols; ++i)
                    AddQuad(m, idx(i, j), idx(i + 1, j), idx(i + 1, j + 1), idx(i, j + 1));
        }
    return Finish(std::move(m));
}

MeshData Cylinder(float radius, float height, int segments) {
    // Three sides are the fewest that enclose a volume.
    segments = std::max(3, segments);
    MeshData m;
    float hh = height * 0.5f;
    AddGrid(
        m, segments, 1,
        [&](float u, float v) {
            float a = 2 * kPi * u;
            return Vec3{std::cos(a) * radius, -hh + v * height, std::sin(a) * radius};
        },
        [&](float u, float, Vec3) {
            float a = 2 * kPi * u;
            return Vec3{std::cos(a), 0, std::sin(a)};
        });
    AddDisc(m, radius, hh, true, segments);
    AddDisc(m, radius, -hh, false, segments);
    return Finish(std::move(m));
}

MeshData Cone(float radius, float height, int segments) {
    segments = std::max(3, segments);
    MeshData m;
    float hh = height * 0.5f;
    // Tilts the normal to stand square on the side. With radius 0.5 and height 1 the side climbs
    // along (-0.5, 1) and the normal is (1, 0.5) before normalizing; their dot product is 0. The
    // lower bound on the height avoids a division by zero.
    float slope = radius / std::max(height, 1e-6f);
    AddGrid(
        m, segments, 1,
        [&](float u, float v) {
            float a = 2 * kPi * u;
            // Shrinks to 0 at the tip, where the top row's vertices share one point but keep their
            // own normals, so the shading still follows the side all round.
            float rr = radius * (1 - v);
            return Vec3{std::cos(a) * rr, -hh + v * height, std::sin(a) * rr};
        },
        [&](float u, float, Vec3) {
            float a = 2 * kPi * u;
            return Vec3{std::cos(a), slope, std::sin(a)}.Normalized();
        });
    AddDisc(m, radius, -hh, false, segments);
    return Finish(std::move(m));
}

MeshData Sphere(float radius, int rings, int segments) {
    // With a single ring both rows would sit on the poles and the sphere would collapse into a
    // line.
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    MeshData m;
    AddGrid(
        m, segments, rings,
        [&](float u, float v) {
            float a = 2 * kPi * u, b = kPi * (v - 0.5f);
            return Vec3{std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b)} * radius;
        },
        [&](float u, float v, Vec3) {
            float a = 2 * kPi * u, b = kPi * (v - 0.5f);
            return Vec3{std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b)};
        });
    return Finish(std::move(m));
}

MeshData Capsule(float radius, float height, int rings, int segments) {
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    // Half the length of the straight part. A height under 2 * radius gives 0, and the shape
    // becomes a sphere of that radius, taller than asked for.
    float body = std::max(0.0f, height - 2 * radius) * 0.5f;
    MeshData m;
    // Rows: bottom cap (rings), the straight part, top cap (rings).
    int rows = 2 * rings + 1;
    // Gives the height `y` and the cosine and sine of the latitude for a row. With 4 rings there
    // are 9 bands: rows 0 to 4 form the bottom cap, rows 5 to 9 the top one, and the band between
    // 4 and 5 is the straight part. For radius 0.5 and height 2, row 0 is at y = -1, row 4 at
    // -0.5, row 5 at 0.5 and row 9 at 1.
    auto ring = [&](float v, float& y, float& c, float& s) {
        float row = v * static_cast<float>(rows);
        if (row <= static_cast<float>(rings)) {
            float b = -0.5f * kPi + 0.5f * kPi * row / static_cast<float>(rings);
            c = std::cos(b);
            s = std::sin(b);
            y = -body + s * radius;
        } else if (row >= static_cast<float>(rings + 1)) {
            float b =
                0.5f * kPi * (row - static_cast<float>(rings + 1)) / static_cast<float>(rings);
            c = std::cos(b);
            s = std::sin(b);
            y = body + s * radius;
        } else {
            // `row` comes from a division and a multiplication, so it may land just beside a whole
            // number. This branch meets both caps at its ends, so such a rounding error doesn't
            // move the vertex noticeably.
            c = 1;
            s = 0;
            y = -body + (row - static_cast<float>(rings)) * 2 * body;
        }
    };
    AddGrid(
        m, segments, rows,
        [&](float u, float v) {
            float y, c, s;
            ring(v, y, c, s);
            float a = 2 * kPi * u;
            return Vec3{std::cos(a) * c * radius, y, std::sin(a) * c * radius};
        },
        [&](float u, float v, Vec3) {
            float y, c, s;
            ring(v, y, c, s);
            float a = 2 * kPi * u;
            return Vec3{std::cos(a) * c, s, std::sin(a) * c};
        });
    return Finish(std::move(m));
}

MeshData Plane(float width, float depth, int divisions) {
    divisions = std::max(1, divisions);
    MeshData m;
    AddGrid(
        m, divisions, divisions,
        [&](float u, float v) {
            return Vec3{(u - 0.5f) * width, 0, (v - 0.5f) * depth};
        },
        [](float, float, Vec3) {
            return Vec3{0, 1, 0};
        });
    return Finish(std::move(m));
}

namespace {
// The result is handed to every caller of a Shared* function, so changing its vertices changes all
// objects drawn with it; build a fresh mesh to edit one.
std::shared_ptr<MeshData> Keep(MeshData m, std::optional<MeshData> coarse = std::nullopt) {
    auto shared = std::make_shared<MeshData>(std::move(m));
    if (coarse) shared->coarse = std::make_shared<MeshData>(std::move(*coarse));
    return shared;
}
}  // namespace

std::shared_ptr<MeshData> SharedBox() {
    static auto m = Keep(Box({1, 1, 1}));
    return m;
}
std::shared_ptr<MeshData> SharedRoundedBox() {
    // Both versions use the same size and radius and differ only in segments, so the outline
    // hardly shifts when the renderer switches between them.
    static auto m = Keep(RoundedBox({1, 1, 1}, 0.2f, 2), RoundedBox({1, 1, 1}, 0.2f, 1));
    return m;
}
std::shared_ptr<MeshData> SharedCylinder() {
    static auto m = Keep(Cylinder(0.5f, 1, 20), Cylinder(0.5f, 1, 8));
    return m;
}
std::shared_ptr<MeshData> SharedCone() {
    static auto m = Keep(Cone(0.5f, 1, 20), Cone(0.5f, 1, 8));
    return m;
}
std::shared_ptr<MeshData> SharedSphere() {
    static auto m = Keep(Sphere(0.5f, 10, 16), Sphere(0.5f, 5, 8));
    return m;
}
std::shared_ptr<MeshData> SharedCapsule() {
    static auto m = Keep(Capsule(0.5f, 2, 4, 12), Capsule(0.5f, 2, 2, 6));
    return m;
}
std::shared_ptr<MeshData> SharedPlane() {
    static auto m = Keep(Plane(1, 1, 1));
    return m;
}
std::shared_ptr<MeshData> SharedQuad() {
    static auto m = [] {
        MeshData q;
        // The corners below already turn the right way for this normal: their cross product points
        // to +z, against it, so FixWinding only bumps the version.
        Vec3 n{0, 0, -1};
        AddVertex(q, {-0.5f, -0.5f, 0}, n, {0, 0});
        AddVertex(q, {0.5f, -0.5f, 0}, n, {1, 0});
        AddVertex(q, {0.5f, 0.5f, 0}, n, {1, 1});
        AddVertex(q, {-0.5f, 0.5f, 0}, n, {0, 1});
        AddQuad(q, 0, 1, 2, 3);
        FixWinding(q);
        return Keep(std::move(q));
    }();
    return m;
}

}  // namespace Tavrik::Engine::Meshes
