// The frame's draw list, headless: what the camera cannot see is left out, far
// small meshes take their coarse copy, meshes are sorted into instanced runs
// (opaque grouped and nearest first, transparent far to near) and flat quads are
// ordered far to near. No GL: the list is what a backend would submit.
#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TestWorld;

namespace {

const Vec2 kScreen{540, 960};

// A camera at the origin looking along +z, 60 degrees high, clipping at 0.3 and 200 m.
Camera& LookAlongZ(Scene& s) {
    GameObject& o = s.CreateObject("Main Camera");
    o.SetTag("MainCamera");
    Camera& c = o.AddComponent<Camera>();
    c.farClip = 200;
    return c;
}

MeshRenderer& Place(Scene& s, const std::string& name, Vec3 at,
                    std::shared_ptr<MeshData> mesh = Meshes::SharedBox(),
                    std::shared_ptr<Material> m = Material::Create("Grey", {0.5f, 0.5f, 0.5f}),
                    float scale = 1) {
    GameObject& o = s.CreateObject(name);
    o.GetTransform().SetPosition(at);
    o.GetTransform().SetLocalScale({scale, scale, scale});
    return SetMesh(o, std::move(mesh), std::move(m));
}

Vec3 Where(const MeshInstance& i) {
    return {i.model[12], i.model[13], i.model[14]};
}

// The z of each drawn instance, in the list's order.
std::vector<float> DrawnZ(const DrawList& l) {
    std::vector<float> out;
    for (const MeshInstance& i : l.Instances())
        out.push_back(Where(i).z);
    return out;
}

}  // namespace

TEST_CASE("culling keeps what the camera can see, even in part, and drops the rest") {
    TestWorld w;
    Scene& s = w.scene();
    LookAlongZ(s);
    // At 20 m the view reaches about 11.5 m up and 6.5 m to the sides.
    struct Row {
        const char* name;
        Vec3 at;
        bool seen;
    };
    const Row rows[] = {
        {"ahead", {0, 0, 20}, true},
        {"at the side edge, half in", {6.8f, 0, 20}, true},
        {"well to the side", {30, 0, 20}, false},
        {"above the view", {0, 40, 20}, false},
        {"behind the camera", {0, 0, -5}, false},
        {"past the far plane", {0, 0, 260}, false},
        {"across the near plane", {0, 0, 0.4f}, true},
    };
    for (const Row& r : rows)
        Place(s, r.name, r.at);
    MeshRenderer& hidden = Place(s, "switched off", {0, 0, 10});
    hidden.visible = false;
    // A mesh whose every triangle points past its vertices has nothing to draw.
    auto broken = std::make_shared<MeshData>();
    broken->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    broken->indices = {0, 1, 7};
    Place(s, "broken", {0, 0, 12}, broken);

    DrawList l;
    l.Build(s, kScreen);
    REQUIRE(l.HasCamera());
    for (const Row& r : rows) {
        CAPTURE(r.name);
        bool found = false;
        for (const MeshInstance& i : l.Instances())
            found = found || (Where(i) - r.at).Length() < 1e-4f;
        CHECK(found == r.seen);
    }
    CHECK(l.Instances().size() == 3);
    CHECK(l.Draws().size() == l.Instances().size());
}

TEST_CASE(
    "opaque meshes run by shader and mesh nearest first; transparent ones follow far to near") {
    TestWorld w;
    Scene& s = w.scene();
    LookAlongZ(s);
    auto lit = Material::Create("Lit", {0.8f, 0.8f, 0.8f});
    auto unlit = Material::Create("Unlit", {0.2f, 0.8f, 0.2f}, ShaderKind::Unlit);
    auto glass = Material::Create("Glass", {0.5f, 0.7f, 1.0f});
    glass->transparent = true;
    // Given out of order on purpose.
    Place(s, "box 30", {0, 0, 30}, Meshes::SharedBox(), lit);
    Place(s, "unlit box 8", {0, 0, 8}, Meshes::SharedBox(), unlit);
    Place(s, "box 10", {0, 0, 10}, Meshes::SharedBox(), lit);
    Place(s, "glass 12", {0, 0, 12}, Meshes::SharedBox(), glass);
    Place(s, "ball 40", {0, 0, 40}, Meshes::SharedSphere(), lit);
    Place(s, "box 20", {0, 0, 20}, Meshes::SharedBox(), lit);
    // Opaque by its material, see-through by its colour: drawn blended.
    MeshRenderer& faded = Place(s, "faded 25", {0, 0, 25}, Meshes::SharedBox(), lit);
    MaterialPropertyBlock half;
    half.SetColor(Material::kColor, {1, 1, 1, 0.5f});
    faded.SetPropertyBlock(half);
    Place(s, "ball 5", {0, 0, 5}, Meshes::SharedSphere(), lit);

    DrawList l;
    l.Build(s, kScreen);
    const auto& d = l.Draws();
    REQUIRE(d.size() == 8);
    // The transparent pair last, far to near, whatever their shader or mesh.
    CHECK(DrawnZ(l)[6] == doctest::Approx(25));
    CHECK(DrawnZ(l)[7] == doctest::Approx(12));
    for (size_t i = 0; i < d.size(); ++i)
        CHECK(d[i].transparent == (i >= 6));
    // The opaque ones: Lit before Unlit; one mesh's draws together, nearest first.
    CHECK(d[5].shader == ShaderKind::Unlit);
    for (size_t i = 0; i < 5; ++i)
        CHECK(d[i].shader == ShaderKind::Lit);

    // Runs: the boxes, the balls and the unlit box each one call, nearest run
    // first; the transparent boxes share a call, as they are neighbours in depth.
    struct Want {
        std::vector<float> z;
        bool transparent;
    };
    const Want want[] = {{{5, 40}, false}, {{8}, false}, {{10, 20, 30}, false}, {{25, 12}, true}};
    REQUIRE(l.Runs().size() == 4);
    CHECK(l.OpaqueRuns() == 3);
    for (size_t r = 0; r < 4; ++r) {
        CAPTURE(r);
        const MeshRun& run = l.Runs()[r];
        std::vector<float> z;
        for (size_t i = run.first; i < run.first + run.count; ++i) {
            z.push_back(Where(l.Instances()[i]).z);
            CHECK(d[i].mesh->get() == d[run.first].mesh->get());
            CHECK(d[i].transparent == want[r].transparent);
        }
        CHECK(z == want[r].z);
    }
    // The colour that made it see-through travels with its instance.
    CHECK(l.Instances()[6].color[3] == doctest::Approx(0.5f));
}

TEST_CASE("a far small mesh is drawn with its coarse copy, a near or a large one in full") {
    TestWorld w;
    Scene& s = w.scene();
    LookAlongZ(s);
    std::shared_ptr<MeshData> sphere = Meshes::SharedSphere();
    REQUIRE(sphere->coarse);
    // 1.5 m across: some 12 pixels at 100 m on a 960 pixel high view, about 60 at 20 m.
    struct Row {
        const char* name;
        Vec3 at;
        float scale;
        bool coarse;
    };
    const Row rows[] = {
        {"far and small", {0, 0, 100}, 1.5f, true},
        {"near", {0, 0, 20}, 1.5f, false},
        {"far and large", {-30, 0, 100}, 20, false},
    };
    for (const Row& r : rows)
        Place(s, r.name, r.at, sphere, Material::Create("Blue", {0, 0, 1}), r.scale);
    // A coarse copy with nothing drawable in it is never taken.
    auto odd = std::make_shared<MeshData>(*sphere);
    odd->coarse = std::make_shared<MeshData>();
    Place(s, "far, empty coarse copy", {8, 0, 100}, odd, Material::Create("Red", {1, 0, 0}), 1.5f);

    DrawList l;
    l.Build(s, kScreen);
    REQUIRE(l.Draws().size() == 4);
    for (size_t i = 0; i < l.Draws().size(); ++i) {
        Vec3 at = Where(l.Instances()[i]);
        const MeshDraw& d = l.Draws()[i];
        if (at.x > 1) {
            CHECK(d.mesh->get() == odd.get());
            continue;
        }
        for (const Row& r : rows)
            if ((at - r.at).Length() < 1e-4f) {
                CAPTURE(r.name);
                CHECK(d.mesh->get() == (r.coarse ? sphere->coarse.get() : sphere.get()));
            }
    }
    // Moving the far one near gives it the full mesh on the next frame.
    s.Find("far and small")->GetTransform().SetPosition({2, 0, 12});
    l.Build(s, kScreen);
    for (size_t i = 0; i < l.Draws().size(); ++i)
        CHECK(l.Draws()[i].mesh->get() != sphere->coarse.get());
}

TEST_CASE("flat quads are drawn far to near, shadows first; a nudged one as if it were nearer") {
    TestWorld w;
    Scene& s = w.scene();
    LookAlongZ(s);
    auto sprite = [&](const char* name, Vec3 at, Color c) -> Sprite& {
        GameObject& o = s.CreateObject(name);
        o.GetTransform().SetPosition(at);
        return o.AddComponent<Sprite>(Vec2{1, 1}, c);
    };
    sprite("near", {0, 0, 5}, {1, 0, 0, 1});
    sprite("far", {0, 0, 30}, {0, 1, 0, 1});
    sprite("middle", {0, 0, 15}, {0, 0, 1, 1});
    GameObject& feet = s.CreateObject("feet");
    feet.GetTransform().SetPosition({0, -1, 8});
    feet.AddComponent<BlobShadow>(0.5f);
    sprite("out of view", {0, 0, -10}, {1, 1, 1, 1});
    // The farthest, but ordered as if 38 m nearer: after the near one.
    sprite("nudged", {0, 0, 40}, {1, 1, 0, 1}).sortNearer = 38;

    DrawList l;
    l.Build(s, kScreen);
    const auto& q = l.WorldQuads();
    REQUIRE(q.size() == 5 * 6);
    // By the first vertex of each quad: the shadow (a soft disc), then far to near.
    CHECK(q[0].params[0] == 2);
    auto green = [&](size_t quad) { return q[quad * 6].color[1]; };
    auto blue = [&](size_t quad) { return q[quad * 6].color[2]; };
    auto red = [&](size_t quad) { return q[quad * 6].color[0]; };
    CHECK(green(1) == 255);
    CHECK(blue(2) == 255);
    CHECK(red(3) == 255);
    CHECK(green(3) == 0);
    CHECK(red(4) == 255);
    CHECK(green(4) == 255);
    CHECK(l.Instances().empty());
}

TEST_CASE("without a camera the list has no scene, only the clear colour and the UI") {
    TestWorld w;
    Scene& s = w.scene();
    Place(s, "box", {0, 0, 10});
    DrawList l;
    l.Build(s, kScreen);
    CHECK_FALSE(l.HasCamera());
    CHECK(l.Draws().empty());
    CHECK(l.WorldQuads().empty());
    CHECK(l.ClearColor() == Color{0, 0, 0, 1});
    l.Overlay().Rect({0, 0}, {10, 10}, Color::White());
    CHECK(l.UiQuads().size() == 6);
}

TEST_CASE("a plain opaque backdrop over a whole screen without a world is its clear colour") {
    const Color navy{0.09f, 0.11f, 0.2f, 1};
    struct Case {
        const char* what;
        Color color;
        Vec2 shortBy;  // pixels the backdrop misses the right and top edges by
        bool camera;
        bool folded;
    } cases[] = {
        {"opaque over everything", navy, {0, 0}, false, true},
        {"translucent", {navy.r, navy.g, navy.b, 0.9f}, {0, 0}, false, false},
        {"short of the right edge", navy, {10, 0}, false, false},
        {"short of the top edge", navy, {0, 10}, false, false},
        {"over a world", navy, {0, 0}, true, false},
    };
    for (const Case& c : cases) {
        std::string what = c.what;
        CAPTURE(what);
        TestWorld w;
        Scene& s = w.scene();
        if (c.camera) LookAlongZ(s);
        GameObject& canvas = s.CreateObject("canvas");
        canvas.AddComponent<Canvas>();
        GameObject& back = CreateUiObject(s, "backdrop", &canvas.GetTransform());
        RectTransform& rt = *back.GetComponent<RectTransform>();
        rt.anchorMin = {0, 0};
        rt.anchorMax = {1, 1};
        rt.sizeDelta = {-c.shortBy.x, -c.shortBy.y};
        rt.pivot = {0, 0};
        back.AddComponent<Image>().SetColor(c.color);
        GameObject& logo = CreateUiObject(s, "logo", &canvas.GetTransform());
        logo.AddComponent<Image>().SetColor(Color::White());
        DrawList l;
        l.Build(s, kScreen);
        if (c.folded) {
            // The logo alone is left to draw, over a clear of the backdrop's bytes.
            CHECK(l.UiQuads().size() == 6);
            CHECK(l.ClearColor().r * 255 == doctest::Approx(std::lround(navy.r * 255)));
            CHECK(l.ClearColor().g * 255 == doctest::Approx(std::lround(navy.g * 255)));
            CHECK(l.ClearColor().b * 255 == doctest::Approx(std::lround(navy.b * 255)));
        } else {
            CHECK(l.UiQuads().size() == 12);
            CHECK(l.ClearColor().r != doctest::Approx(navy.r));
        }
    }
}
