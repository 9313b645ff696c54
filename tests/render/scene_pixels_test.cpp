// Pixel checks of the GLES renderer on a small scene, in a real window.
#include <doctest/doctest.h>

#ifndef TAVRIK_WEB
#include "platform/render/GradientSky.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/RenderSettings.h"
#include "render/LevelScene.h"
#include "render/RenderFixture.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::Describe;
using Tavrik::Testing::Near;
using Tavrik::Testing::Pixel;
using Tavrik::Testing::RenderFixture;
using Tavrik::Testing::Shot;

namespace {

// Draws small scenes through RenderFixture and compares the pixels read back with colours worked
// out from the scene's own settings. TestScene fills the fixture's scene and keeps the pointers
// and world positions; a test draws a Shot with Frame, turns a world position into a pixel with
// ScreenOf and samples the Shot there. Pixel rows count upwards from the bottom of the picture.
// The fixture has to exist and be ready before a scene is built in it, and LastStats is read
// before a further frame replaces its numbers.
const Color kSkyTop{0.10f, 0.25f, 0.70f};
const Color kSkyBottom{0.98f, 0.80f, 0.55f};
const Color kFog{0.85f, 0.35f, 0.75f};

// The raw pointers refer to components living in the scene passed to the constructor, so they hold
// only while that scene and those objects do.
struct TestScene {
    GradientSky* sky = nullptr;
    // Left and Right are both given this one material, which the tinting test relies on; Red and
    // Far get their own.
    std::shared_ptr<Material> shared = Material::Create("Ground", {0, 0.8f, 0});
    MeshRenderer* left = nullptr;
    MeshRenderer* right = nullptr;
    // The far box's centre is some 106 units in front of the camera, well past the fog's end at
    // 60, while the other three are about 8 units away, before its start at 30.
    Vec3 redAt{0, 2.2f, 2}, leftAt{-1.5f, 1, 2}, rightAt{1.5f, 1, 2}, farAt{-25, 6, 100};

    explicit TestScene(Scene& s) {
        GameObject& cam = s.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.GetTransform().SetPosition({0, 2, -6});
        cam.GetTransform().SetEulerAngles({10, 0, 0});
        cam.AddComponent<Camera>();
        sky = &cam.AddComponent<GradientSky>();
        sky->SetGradient(Gradient({{kSkyTop, 0}, {kSkyBottom, 1}}, {}));
        s.CreateObject("Sun").AddComponent<Light>().GetTransform().SetEulerAngles({50, -30, 0});

        RenderSettings& rs = RenderSettings::Of(s);
        rs.fogColor = kFog;
        rs.fogStartDistance = 30;
        rs.fogEndDistance = 60;

        Box(s, "Red", redAt, Vec3::One(), Material::Create("Red", {1, 0, 0}));
        left = Box(s, "Left", leftAt, Vec3::One(), shared);
        right = Box(s, "Right", rightAt, Vec3::One(), shared);
        Box(s, "Far", farAt, {20, 20, 20}, Material::Create("White", Color::White()));
    }
    // Returns the address of the new renderer so that a caller can change it later; Red and Far
    // ignore it. The material comes by value, so passing the shared one adds an owner and leaves
    // the caller's pointer intact.
    static MeshRenderer* Box(Scene& s, const char* name, Vec3 at, Vec3 size,
                             std::shared_ptr<Material> m) {
        GameObject& o = s.CreateObject(name);
        o.GetTransform().SetPosition(at);
        o.GetTransform().SetLocalScale(size);
        o.AddComponent<MeshFilter>(Meshes::SharedBox());
        return &o.AddComponent<MeshRenderer>(std::move(m));
    }
};

// Channel c is clearly the strongest of the pixel.
bool Dominant(Pixel p, char c) {
    // Picks the asked channel as v and the other two as o1 and o2: for 'g' these are red and blue.
    // An unknown letter compares blue with itself and fails.
    int v = c == 'r' ? p.r : c == 'g' ? p.g : p.b;
    int o1 = c == 'r' ? p.g : p.r, o2 = c == 'b' ? p.g : p.b;
    // With 'r', (200, 100, 90) passes, since 200 is above 160 and 150; (200, 150, 90) fails, since
    // 200 is not above 210.
    return v > 100 && v > o1 + 60 && v > o2 + 60;
}

}  // namespace

// doctest runs the body again for each SUBCASE, so each starts with a new fixture and scene, and
// what one switches off or destroys is not missed by the next.
TEST_CASE("the scene draws sky, fog, a red box and material colours where the camera sees them") {
    RenderFixture f;
    // Without a usable window the case ends here with nothing checked, and does not count as a
    // failure.
    if (!f.ready) return;
    TestScene t(f.scene());
    Shot img = f.Frame();
    f.Save(img, "scene.png");
    REQUIRE(img.width == 540);
    REQUIRE(img.height == 960);
    int cx = img.width / 2;

    SUBCASE("sky: the first key at the top, the last at the bottom, blended between") {
        for (int y : {img.height - 1, 0, img.height / 4}) {
            Pixel p = img.At(cx, y);
            // Half a pixel is added to sample at the row's centre: row 240 of 960 gives 240.5 /
            // 960, about 0.25 of the view height.
            Color want = t.sky->ColorAtViewHeight((static_cast<float>(y) + 0.5f) /
                                                  static_cast<float>(img.height));
            CHECK_MESSAGE(Near(p, want, 3), "row " << y << " " << Describe(p));
        }
        // The ends are also compared with the constants, so a mistake in ColorAtViewHeight that
        // the drawing shares would still show.
        CHECK(Near(img.At(cx, img.height - 1), kSkyTop, 3));
        CHECK(Near(img.At(cx, 0), kSkyBottom, 3));
    }
    SUBCASE("a far object takes the fog colour") {
        Vec2 s = f.ScreenOf(img, t.farAt);
        Pixel p = img.At(static_cast<int>(s.x), static_cast<int>(s.y));
        // The box's material is white, so this colour can only come from the fog.
        CHECK_MESSAGE(Near(p, kFog, 3), Describe(p));
    }
    SUBCASE("the red box is red where it projects, the sky beside it is not") {
        Vec2 s = f.ScreenOf(img, t.redAt);
        Pixel p = img.At(static_cast<int>(s.x), static_cast<int>(s.y));
        CHECK_MESSAGE(Dominant(p, 'r'), Describe(p));
        // Adding 200 goes up the picture, above the box.
        CHECK_FALSE(Dominant(img.At(static_cast<int>(s.x), static_cast<int>(s.y) + 200), 'r'));

        // The renderer keeps its own list of what to draw: switching the box off,
        // its object off, or destroying it takes it out; back on, it is drawn again.
        GameObject& red = *f.scene().Find("Red");
        MeshRenderer& mr = *red.GetComponent<MeshRenderer>();
        // The camera and the box stay put, so the one projection in s serves every later frame.
        auto redAt = [&](const Shot& i) {
            return Dominant(i.At(static_cast<int>(s.x), static_cast<int>(s.y)), 'r');
        };
        mr.SetEnabled(false);
        CHECK_FALSE(redAt(f.Frame()));
        mr.SetEnabled(true);
        CHECK(redAt(f.Frame()));
        red.SetActive(false);
        CHECK_FALSE(redAt(f.Frame()));
        red.SetActive(true);
        CHECK(redAt(f.Frame()));
        // Destroying comes last because neither red nor mr may be used after it.
        f.scene().Destroy(red);
        CHECK_FALSE(redAt(f.Frame()));
    }
    SUBCASE("a far sphere is drawn with its coarse copy, a near one with the full mesh") {
        GameObject& ball = f.scene().CreateObject("Ball");
        // 1.5 m across at about 100 m: some 12 pixels, under the coarse threshold.
        ball.GetTransform().SetPosition({8, 4, 100});
        ball.GetTransform().SetLocalScale({1.5f, 1.5f, 1.5f});
        SetMesh(ball, Meshes::SharedSphere(),
                Material::Create("Blue", {0, 0, 1}, ShaderKind::Unlit));
        // At this distance the fog would replace the blue entirely, as it does for the far box.
        RenderSettings::Of(f.scene()).fog = false;
        Shot far = f.Frame();
        Vec2 c = f.ScreenOf(far, {8, 4, 100});
        Pixel p = far.At(static_cast<int>(c.x), static_cast<int>(c.y));
        CHECK_MESSAGE(Dominant(p, 'b'), Describe(p));
        // Taken before the next frame overwrites the statistics.
        int farTriangles = f.renderer->LastStats().triangles;
        ball.GetTransform().SetPosition({2.5f, 2, 6});
        // The picture is thrown away; the frame is drawn for its triangle count.
        f.Frame();
        // The same scene with the ball near: the full sphere has more triangles.
        CHECK(f.renderer->LastStats().triangles - farTriangles >=
              static_cast<int>(Meshes::SharedSphere()->indices.size() / 3) -
                  static_cast<int>(Meshes::SharedSphere()->coarse->indices.size() / 3));
    }
    SUBCASE("tinting a shared material recolours both users; a property block overrides one") {
        Vec2 l = f.ScreenOf(img, t.leftAt), r = f.ScreenOf(img, t.rightAt);
        auto left = [&](const Shot& i) {
            return i.At(static_cast<int>(l.x), static_cast<int>(l.y));
        };
        auto right = [&](const Shot& i) {
            return i.At(static_cast<int>(r.x), static_cast<int>(r.y));
        };
        CHECK_MESSAGE(Dominant(left(img), 'g'), Describe(left(img)));
        CHECK_MESSAGE(Dominant(right(img), 'g'), Describe(right(img)));

        // One change to the material is enough: neither renderer is touched, yet both must turn
        // blue.
        t.shared->SetColor("_Color", {0.1f, 0.2f, 0.95f});
        Shot tinted = f.Frame();
        CHECK_MESSAGE(Dominant(left(tinted), 'b'), Describe(left(tinted)));
        CHECK_MESSAGE(Dominant(right(tinted), 'b'), Describe(right(tinted)));

        MaterialPropertyBlock mpb;
        // The block is fetched, changed and set on the right renderer alone, so the left one must
        // keep the material's blue.
        t.right->GetPropertyBlock(mpb);
        mpb.SetColor("_Color", {1, 0, 0});
        t.right->SetPropertyBlock(mpb);
        Shot blocked = f.Frame();
        f.Save(blocked, "scene_block.png");
        CHECK_MESSAGE(Dominant(left(blocked), 'b'), Describe(left(blocked)));
        CHECK_MESSAGE(Dominant(right(blocked), 'r'), Describe(right(blocked)));
        // The override must not have been written back into the shared material.
        CHECK(t.shared->MainColor() == Color{0.1f, 0.2f, 0.95f});
    }
}

TEST_CASE("a warm-up draws nothing anyone sees and leaves the frames after it as they were") {
    RenderFixture f;
    if (!f.ready) return;
    TestScene t(f.scene());
    for (float scale : {1.0f, 0.5f}) {
        CAPTURE(scale);
        f.renderer->SetSceneScale(scale);
        f.Frame();
        // The reference is the second frame at this scale, so one-time work after a change of
        // scale cannot affect it.
        Shot plain = f.Frame();
        // Between a frame's drawing and its showing (the page warms up after drawing).
        f.world.step();
        // Drawing by hand instead of through Frame leaves room for the warm-up between Render and
        // ReadPixels.
        f.renderer->Render(f.scene(), plain.width, plain.height, f.window.DpiScale());
        f.renderer->WarmUp();
        std::vector<uint8_t> shown;
        // Read before the swap, as the back buffer's content is undefined after it.
        f.renderer->ReadPixels(plain.width, plain.height, shown);
        f.window.SwapBuffers();
        CHECK(shown == plain.rgba);
        // The check above covers the picture already drawn; this one covers state the warm-up
        // could leave behind for later frames.
        CHECK(f.Frame().rgba == plain.rgba);
    }
}

TEST_CASE("a level-sized scene draws road, figures, trail, shadows, labels and UI") {
    RenderFixture f;
    if (!f.ready) return;
    Tavrik::Testing::LevelScene level(f.scene());
    // A frame follows each step, so the trail is drawn along the way and not only at the end
    // point.
    for (int i = 0; i < 20; ++i) {
        level.Advance(0.2f);
        f.Frame();
    }
    Shot img = f.Frame();
    f.Save(img, "level.png");
    const Tavrik::Engine::Gles::RenderStats& st = f.renderer->LastStats();
    MESSAGE("draw calls " << st.drawCalls << ", mesh instances " << st.meshInstances << ", labels "
                          << st.labels);
    // Instancing: far fewer calls than drawn meshes.
    CHECK(st.meshInstances > 100);
    // The division is whole: 101 instances give 20, so at most 19 calls pass.
    CHECK(st.drawCalls < st.meshInstances / 5);
    CHECK(st.labels > 0);

    // The trail: bright green pixels between the runner and the camera.
    int green = 0;
    for (int y = 0; y < img.height / 2; ++y)
        for (int x = 0; x < img.width; ++x) {
            Pixel p = img.At(x, y);
            // Blue has a smaller margin than red: (100, 200, 155) counts, (155, 200, 100) does
            // not.
            green += (p.g > 150 && p.g > p.r + 60 && p.g > p.b + 40) ? 1 : 0;
        }
    CHECK(green > 200);
    // The blob shadow darkens the road just under the runner's feet.
    Vec2 feet = f.ScreenOf(img, level.runner->GetTransform().Position() +
                                    level.runner->GetTransform().Right() * 0.45f);
    Pixel under = img.At(static_cast<int>(feet.x), static_cast<int>(feet.y));
    Vec2 aside = f.ScreenOf(
        img, level.runner->GetTransform().Position() + level.runner->GetTransform().Right() * 2.5f);
    // Taken further to the same side, as the unshadowed road to compare with. If its channels add
    // up to 300, the shadowed pixel's may reach 269 at most.
    Pixel road = img.At(static_cast<int>(aside.x), static_cast<int>(aside.y));
    CHECK_MESSAGE(under.r + under.g + under.b < road.r + road.g + road.b - 30,
                  Describe(under) << " vs " << Describe(road));

    SUBCASE("switching the trail's emission off lets the ribbon fade away") {
        level.trail->SetEmitting(false);
        // No new ribbon is added, but what exists has to age away, hence many more and longer
        // steps than before.
        for (int i = 0; i < 60; ++i) {
            level.Advance(0.3f);
            f.Frame();
        }
        Shot later = f.Frame();
        f.Save(later, "level_trail_off.png");
        int left = 0;
        for (int y = 0; y < later.height / 2; ++y)
            for (int x = 0; x < later.width; ++x) {
                Pixel p = later.At(x, y);
                left += (p.g > 150 && p.g > p.r + 60 && p.g > p.b + 40) ? 1 : 0;
            }
        // Same colour test and same half of the picture as the first count, so the two compare:
        // 1000 green pixels before allow 99 now.
        CHECK(left < green / 10);
    }
}

#endif
