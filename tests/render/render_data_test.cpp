// The renderer's scene data, headless: gradients, fog, materials and blocks,
// meshes, trails, the font and the camera projection.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/GradientSky.h"
#include "platform/render/Humanoid.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Trail.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TestWorld;

TEST_CASE("a gradient blends between sorted keys and holds its end colours") {
    Color a{1, 0, 0}, b{0, 1, 0}, c{0, 0, 1};
    // Given out of order: the keys are sorted by time.
    Gradient g({{c, 1.0f}, {a, 0.2f}, {b, 0.6f}}, {{1, 0}, {0, 1}});
    REQUIRE(g.ColorKeys().size() == 3);
    CHECK(g.ColorKeys().back().color == c);
    struct Row {
        float t;
        Color want;
    };
    for (Row r : {Row{0, a}, Row{0.2f, a}, Row{0.4f, Lerp(a, b, 0.5f)}, Row{0.6f, b},
                  Row{0.9f, Lerp(b, c, 0.75f)}, Row{1, c}, Row{-3, a}, Row{7, c}}) {
        CAPTURE(r.t);
        Color got = g.Evaluate(r.t);
        CHECK(got.r == doctest::Approx(r.want.r));
        CHECK(got.g == doctest::Approx(r.want.g));
        CHECK(got.b == doctest::Approx(r.want.b));
    }
    CHECK(g.Evaluate(0.25f).a == doctest::Approx(0.75f));
    // No keys at all: one white opaque key, not an empty list to crash on.
    Gradient empty({}, {});
    CHECK(empty.ColorKeys().size() == 1);
    CHECK(empty.Evaluate(0.5f) == Color::White());
}

TEST_CASE("fog amount by mode and distance") {
    RenderSettings rs;
    rs.fogStartDistance = 10;
    rs.fogEndDistance = 30;
    CHECK(rs.FogAmount(5) == 0);
    CHECK(rs.FogAmount(20) == doctest::Approx(0.5f));
    CHECK(rs.FogAmount(100) == 1);
    rs.fogEndDistance = 10;  // no span: a hard edge, not a division by zero
    CHECK(rs.FogAmount(9.9f) == 0);
    CHECK(rs.FogAmount(10) == 1);
    rs.fogMode = FogMode::Exponential;
    rs.fogDensity = 0.1f;
    CHECK(rs.FogAmount(10) == doctest::Approx(1 - std::exp(-1.0f)));
    rs.fogMode = FogMode::ExponentialSquared;
    CHECK(rs.FogAmount(10) == doctest::Approx(1 - std::exp(-1.0f)));
    CHECK(rs.FogAmount(5) == doctest::Approx(1 - std::exp(-0.25f)));
    rs.fog = false;
    CHECK(rs.FogAmount(1000) == 0);
}

TEST_CASE("shared materials, own copies and property blocks decide the drawn colour") {
    TestWorld w;
    auto shared = Material::Create("Ground", {0, 1, 0});
    auto make = [&](const char* n) -> MeshRenderer& {
        return SetMesh(w.scene().CreateObject(n), Meshes::SharedBox(), shared);
    };
    MeshRenderer& a = make("a");
    MeshRenderer& b = make("b");
    shared->SetColor(Material::kColor, {0, 0, 1});
    CHECK(a.EffectiveColor() == Color{0, 0, 1});
    CHECK(b.EffectiveColor() == Color{0, 0, 1});

    // A block: read, change, write back; the other renderer and the material stay.
    MaterialPropertyBlock mpb;
    a.GetPropertyBlock(mpb);
    CHECK(mpb.IsEmpty());
    mpb.SetColor("_Color", {1, 0, 0});
    a.SetPropertyBlock(mpb);
    CHECK(a.EffectiveColor() == Color{1, 0, 0});
    CHECK(b.EffectiveColor() == Color{0, 0, 1});
    CHECK(shared->MainColor() == Color{0, 0, 1});

    // A slot's block wins over the renderer's block for that slot.
    MaterialPropertyBlock slot;
    slot.SetColor("_Color", {1, 1, 0});
    a.SetPropertyBlock(slot, 0);
    CHECK(a.EffectiveColor(0) == Color{1, 1, 0});
    MaterialPropertyBlock readBack;
    a.GetPropertyBlock(readBack, 3);  // a slot never written: empty, no crash
    CHECK(readBack.IsEmpty());

    // An own copy detaches b from later tints of the shared material.
    auto own = b.OwnMaterial();
    CHECK(own != shared);
    CHECK(own->MainColor() == Color{0, 0, 1});
    shared->SetColor("_Color", {0.5f, 0.5f, 0.5f});
    CHECK(b.EffectiveColor() == Color{0, 0, 1});
    CHECK(b.OwnMaterial() == own);  // made once
    CHECK(Material("x").GetColor("_Missing") == Color::White());
}

namespace {
// Every edge of a closed mesh is used by exactly two triangles, once each way.
bool Closed(const MeshData& m) {
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    // Welds vertices at the same place (seams and cube corners have copies).
    auto key = [&](uint32_t i) {
        Vec3 p = m.positions[i];
        for (uint32_t j = 0; j < i; ++j)
            if ((m.positions[j] - p).LengthSquared() < 1e-10f) return j;
        return i;
    };
    std::vector<uint32_t> weld(m.positions.size());
    for (uint32_t i = 0; i < weld.size(); ++i)
        weld[i] = key(i);
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        uint32_t v[3] = {weld[m.indices[t]], weld[m.indices[t + 1]], weld[m.indices[t + 2]]};
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;  // degenerate (poles, tips)
        for (int e = 0; e < 3; ++e)
            edges[{v[e], v[(e + 1) % 3]}]++;
    }
    for (auto& [e, n] : edges)
        if (n != 1 || edges.count({e.second, e.first}) == 0 || edges[{e.second, e.first}] != 1)
            return false;
    return true;
}

// Triangles face outwards: the winding's normal points away from the centre.
// (Left-handed world: a counter-clockwise triangle seen from outside has its
// cross product pointing inwards.)
bool FacesOut(const MeshData& m) {
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
             c = m.positions[m.indices[t + 2]];
        Vec3 n = Cross(b - a, c - a);
        if (n.LengthSquared() < 1e-12f) continue;
        if (Dot(n, (a + b + c) / 3.0f) > 0) return false;
    }
    return true;
}

Vec3 Extent(const MeshData& m) {
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (Vec3 p : m.positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return hi - lo;
}
}  // namespace

TEST_CASE("procedural meshes are closed, face outwards and have the asked size") {
    struct Row {
        std::string name;
        MeshData mesh;
        Vec3 size;
    };
    Row rows[] = {
        {"box", Meshes::Box({2, 1, 3}), {2, 1, 3}},
        {"rounded box", Meshes::RoundedBox({2, 1, 3}, 0.3f, 3), {2, 1, 3}},
        {"cylinder", Meshes::Cylinder(0.5f, 2, 16), {1, 2, 1}},
        {"cone", Meshes::Cone(0.5f, 2, 16), {1, 2, 1}},
        {"sphere", Meshes::Sphere(1, 10, 16), {2, 2, 2}},
        {"capsule", Meshes::Capsule(0.5f, 3, 5, 16), {1, 3, 1}},
    };
    for (Row& r : rows) {
        CAPTURE(r.name);
        const MeshData& m = r.mesh;
        REQUIRE(m.normals.size() == m.positions.size());
        REQUIRE(m.indices.size() % 3 == 0);
        CHECK(std::all_of(m.indices.begin(), m.indices.end(),
                          [&](uint32_t i) { return i < m.positions.size(); }));
        CHECK(Closed(m));
        CHECK(FacesOut(m));
        Vec3 e = Extent(m);
        CHECK(e.x == doctest::Approx(r.size.x).epsilon(0.02));
        CHECK(e.y == doctest::Approx(r.size.y).epsilon(0.02));
        CHECK(e.z == doctest::Approx(r.size.z).epsilon(0.02));
        CHECK(m.version > 0);
    }
    // A plane faces up; a radius larger than the box is clamped, not turned inside out.
    MeshData plane = Meshes::Plane(4, 2, 3);
    CHECK(Extent(plane).x == doctest::Approx(4));
    for (size_t t = 0; t < plane.indices.size(); t += 3) {
        Vec3 a = plane.positions[plane.indices[t]], b = plane.positions[plane.indices[t + 1]],
             c = plane.positions[plane.indices[t + 2]];
        CHECK(Cross(b - a, c - a).y < 0);
    }
    MeshData fat = Meshes::RoundedBox({1, 1, 1}, 5, 2);
    CHECK(Extent(fat).x == doctest::Approx(1).epsilon(0.02));
    CHECK(Meshes::SharedBox() == Meshes::SharedBox());
}

TEST_CASE("humanoid variants read stronger: broader and thicker with each step") {
    TestWorld w;
    auto mat = Material::Create("Body", Color::White());
    float lastChest = 0, lastArm = 0;
    size_t lastParts = 0;
    for (int v = 0; v < kHumanoidVariants; ++v) {
        CAPTURE(v);
        GameObject& root = w.scene().CreateObject("Figure");
        HumanoidFigure f = BuildHumanoid(root, v, mat);
        REQUIRE(f.shoulderL);
        REQUIRE(f.hipR);
        float chest = root.GetTransform().Find("Chest")->LocalScale().x;
        float arm = f.shoulderL->GetTransform().Find("ArmL")->LocalScale().x;
        CHECK(chest > lastChest);
        CHECK(arm > lastArm);
        CHECK(f.parts.size() >= lastParts);
        for (MeshRenderer* p : f.parts)
            CHECK(p->SharedMaterial() == mat);
        // Stands on its root, about 1.8 m tall.
        float top = 0;
        for (MeshRenderer* p : f.parts)
            top = std::max(top, p->GetTransform().Position().y);
        CHECK(top > 1.5f);
        CHECK(top < 2.1f);
        lastChest = chest;
        lastArm = arm;
        lastParts = f.parts.size();
    }
    // Out-of-range variants are clamped.
    GameObject& big = w.scene().CreateObject("Big");
    CHECK(BuildHumanoid(big, 99, mat).parts.size() == lastParts);
}

TEST_CASE("a trail records positions while emitting and forgets them after its time") {
    TestWorld w;
    GameObject& o = w.scene().CreateObject("runner");
    Trail& t = o.AddComponent<Trail>();
    t.time = 0.5f;
    t.minVertexDistance = 0.1f;
    for (int i = 0; i < 10; ++i) {
        o.GetTransform().SetPosition({0, 0, static_cast<float>(i)});
        w.step();
    }
    CHECK(t.Points().size() == 10);
    CHECK(t.Points().back().position == Vec3{0, 0, 9});
    w.step(3);  // standing still: no new points closer than minVertexDistance
    CHECK(t.Points().size() == 10);

    t.SetEmitting(false);
    o.GetTransform().SetPosition({0, 0, 20});
    w.advance(1.0);
    CHECK(t.Points().empty());
}

TEST_CASE("the font bakes its atlas, measures and lays out text; a missing file only logs") {
    Font& f = Font::Default();
    REQUIRE_MESSAGE(f.IsLoaded(), "the build copies DejaVuSans-Bold.ttf into assets/fonts");
    CHECK(f.AtlasWidth() > 0);
    CHECK(f.AtlasPixels().size() == static_cast<size_t>(f.AtlasWidth() * f.AtlasHeight()));
    CHECK(f.Ascent() > 0);
    CHECK(f.Descent() < 0);
    Vec2 one = f.Measure("LV.12", 1), two = f.Measure("LV.12", 2);
    CHECK(two.x == doctest::Approx(one.x * 2));
    CHECK(f.Measure("LV.123", 1).x > one.x);
    CHECK(f.Measure("ab\nc", 1).y > f.Measure("ab", 1).y);
    CHECK(f.Measure("ab\nc", 1).x == doctest::Approx(f.Measure("ab", 1).x));
    std::vector<Font::Quad> quads;
    f.Layout("A A", 1, TextAlign::Center, quads);
    REQUIRE(quads.size() == 2);  // the space has no quad
    CHECK(quads[0].min.x < 0);
    CHECK(quads[1].max.x > 0);
    CHECK(quads[0].uvMin.x < quads[0].uvMax.x);

    CHECK(Font::DecodeUtf8("a\xc3\xa9") == std::vector<uint32_t>{'a', 0xE9});
    CHECK(Font::DecodeUtf8("\xff") == std::vector<uint32_t>{0xFFFD});
    CHECK(Font::DecodeUtf8("\xe2\x82") == std::vector<uint32_t>{0xFFFD, 0xFFFD});

    RecordingLogSink log;
    Font missing;
    CHECK_FALSE(missing.LoadFile("/nonexistent/font.ttf"));
    CHECK(log.Contains("Font: cannot open /nonexistent/font.ttf"));
    std::vector<Font::Quad> none;
    missing.Layout("text", 1, TextAlign::Left, none);
    CHECK(none.empty());
    CHECK_FALSE(missing.LoadMemory({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
}

TEST_CASE("the camera projects a point in front of it to the middle of the screen") {
    TestWorld w;
    GameObject& o = w.scene().CreateObject("cam");
    o.GetTransform().SetPosition({1, 2, 3});
    Camera& c = o.AddComponent<Camera>();
    Vec2 screen{540, 960};
    Vec3 mid = c.WorldToScreenPoint({1, 2, 13}, screen);
    CHECK(mid.x == doctest::Approx(270));
    CHECK(mid.y == doctest::Approx(480));
    CHECK(mid.z == doctest::Approx(10));
    // Right is +x and up is +y on screen; behind the camera is negative depth.
    CHECK(c.WorldToScreenPoint({2, 2, 13}, screen).x > 270);
    CHECK(c.WorldToScreenPoint({1, 3, 13}, screen).y > 480);
    CHECK(c.WorldToScreenPoint({1, 2, -5}, screen).z < 0);
    // The top edge of the view at 60 degrees vertical field of view.
    float edge = 10 * std::tan(30 * kDeg2Rad);
    CHECK(c.WorldToScreenPoint({1, 2 + edge, 13}, screen).y == doctest::Approx(960).epsilon(0.001));
    // Facing: the label looks the way the camera looks (world text reads from
    // behind its forward axis), same up, for a camera looking anywhere.
    o.GetTransform().SetEulerAngles({20, 35, 0});
    Quat face = c.FacingRotation();
    CHECK(Dot(face * Vec3::Forward(), o.GetTransform().Forward()) == doctest::Approx(1));
    CHECK(Dot(face * Vec3::Up(), o.GetTransform().Up()) == doctest::Approx(1));
    CHECK(Camera::Main(w.scene()) == &c);
    o.SetActive(false);
    CHECK(Camera::Main(w.scene()) == nullptr);
}
