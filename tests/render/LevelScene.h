/*
 * Builds a complete level in one constructor call, then lets a test step through it. The road
 * comes first, because collectibles, obstacles, rivals, the runner and the finish-line labels are
 * all placed by sampling it. Each world label made on the way is remembered in a shared list. The
 * runner and the camera must exist before the first camera update, which also turns every
 * remembered label. After that, Advance is the one call that changes the view: it moves the
 * runner, then the camera and the labels.
 */
#pragma once
// A level-sized scene for screenshots, pixel checks and the frame-rate benchmark:
// a curved road (PathMesh) under a chase camera with a gradient sky and fog,
// rows of collectibles, obstacles, rival figures with floating level labels on
// panels, a runner with a trail and blob shadows, and a UI canvas on top.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/path/PathMesh.h"
#include "platform/path/SplinePath.h"
#include "platform/render/Camera.h"
#include "platform/render/GradientSky.h"
#include "platform/render/Humanoid.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Sprite.h"
#include "platform/render/Trail.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"

namespace Tavrik::Testing {

// The scene owns all the objects; this struct keeps only plain pointers to them, so it must not be
// used after the scene is gone.
struct LevelScene {
    Engine::Camera* camera = nullptr;
    Engine::GameObject* runner = nullptr;
    Engine::Trail* trail = nullptr;
    Engine::SplinePath* road = nullptr;
    int objects = 0;  // renderers, labels and panels made
    // Label() counts these up, and the constructor's filler loop reads the count to know when to
    // stop.
    int labels = 0;

    static constexpr Engine::Color kSkyTop{0.33f, 0.62f, 0.95f};
    static constexpr Engine::Color kSkyHorizon{0.98f, 0.86f, 0.72f};

    explicit LevelScene(Engine::Scene& s, int rivals = 30, int collectibles = 200,
                        int obstacles = 60) {
        using namespace Engine;
        Random::InitState(7);
        RenderSettings& rs = RenderSettings::Of(s);
        // Fog takes the horizon's colour, so distant ground fades into the sky. It ends at 130,
        // well before the camera's far clip of 300, so the fog hides the cut.
        rs.fogColor = kSkyHorizon;
        rs.fogStartDistance = 45;
        rs.fogEndDistance = 130;
        s.CreateObject("Sun").AddComponent<Light>().GetTransform().SetEulerAngles({50, -35, 0});

        // The road: a gentle S along +z.
        GameObject& roadObj = s.CreateObject("Road");
        road = &roadObj.AddComponent<SplinePath>();
        std::vector<PathPoint> pts;
        // Eleven points, 30 apart, cover z from 0 to 300. At z = 90 the offset is sin(1.8) * 10,
        // about 9.7 to one side; at z = 240 it is about 10 to the other.
        for (int i = 0; i <= 10; ++i) {
            float z = static_cast<float>(i) * 30.0f;
            PathPoint pt;
            pt.position = {std::sin(z * 0.02f) * 10.0f, 0, z};
            pts.push_back(pt);
        }
        road->SetPoints(pts, PathSpace::World);
        PathMesh& pm = roadObj.AddComponent<PathMesh>();
        pm.SetWidth(8);
        // Built at once, so that the mesh handed to the filter next already follows the points set
        // above.
        pm.RebuildImmediate();
        roadObj.AddComponent<MeshFilter>(pm.SharedMesh());
        ground = Material::Create("Ground", Color::White());
        roadObj.AddComponent<MeshRenderer>(ground);
        ++objects;

        // Grass on both sides, far and wide.
        GameObject& grass = s.CreateObject("Grass");
        // Slightly below the road's level, so the two surfaces do not fight for the same depth; z
        // = 150 is the middle of the road's length.
        grass.GetTransform().SetPosition({0, -0.05f, 150});
        grass.GetTransform().SetLocalScale({400, 1, 500});
        grass.AddComponent<MeshFilter>(Meshes::SharedPlane());
        grass.AddComponent<MeshRenderer>(Material::Create("Grass", {0.45f, 0.78f, 0.42f}));
        ++objects;

        auto coin = Material::Create("Collectible", {1.0f, 0.80f, 0.15f});
        auto wall = Material::Create("Obstacle", {0.92f, 0.30f, 0.35f});
        auto body = Material::Create("Body", Color::White());
        // Gives the point at fraction p of the road, moved sideways by `side` along the road's own
        // right vector; a negative value goes left. Offsets therefore follow the curve.
        auto along = [&](double p, float side) {
            PathSample sm = road->Evaluate(p);
            return sm.position + sm.right * side;
        };
        for (int i = 0; i < collectibles; ++i) {
            // Spreads the items evenly from 0.03 to just short of 0.98, whatever their number.
            // With 200, item 100 lands at 0.505. The remainder by 3 cycles through side offsets of
            // -2.2, 0 and 2.2.
            double p = 0.03 + 0.95 * static_cast<double>(i) / collectibles;
            GameObject& c = s.CreateObject("Collectible");
            c.GetTransform().SetPosition(along(p, static_cast<float>(i % 3 - 1) * 2.2f) +
                                         Vec3{0, 0.6f, 0});
            c.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
            c.AddComponent<MeshFilter>(Meshes::SharedSphere());
            c.AddComponent<MeshRenderer>(coin);
            ++objects;
        }
        for (int i = 0; i < obstacles; ++i) {
            double p = 0.06 + 0.9 * static_cast<double>(i) / obstacles;
            GameObject& o = s.CreateObject("Obstacle");
            // Obstacles alternate between the two sides, starting on the left. The lift of 0.6 is
            // half of the 1.2 height scale.
            o.GetTransform().SetPosition(along(p, i % 2 ? 2.5f : -2.5f) + Vec3{0, 0.6f, 0});
            o.GetTransform().SetRotation(Quat::LookRotation(road->Evaluate(p).forward));
            o.GetTransform().SetLocalScale({2.4f, 1.2f, 0.5f});
            o.AddComponent<MeshFilter>(Meshes::SharedRoundedBox());
            o.AddComponent<MeshRenderer>(wall);
            ++objects;
        }
        const Color palette[] = {{0.35f, 0.55f, 0.95f},
                                 {0.95f, 0.55f, 0.25f},
                                 {0.65f, 0.40f, 0.90f},
                                 {0.30f, 0.80f, 0.70f}};
        for (int i = 0; i < rivals; ++i) {
            double p = 0.08 + 0.88 * static_cast<double>(i) / rivals;
            GameObject& r = s.CreateObject("Rival");
            r.GetTransform().SetPosition(along(p, i % 2 ? -1.2f : 1.2f));
            // The negated forward vector makes rivals face back down the road, towards the runner.
            r.GetTransform().SetRotation(Quat::LookRotation(-road->Evaluate(p).forward));
            HumanoidFigure f = BuildHumanoid(r, i % kHumanoidVariants, body);
            for (size_t k = 0; k < f.parts.size(); ++k) {
                MaterialPropertyBlock mpb;
                // All rivals share one white material, so the colours come from property blocks on
                // each part. Three parts in a row get the same colour: for rival 1, parts 0 to 2
                // take palette entry 1 and parts 3 to 5 entry 2.
                mpb.SetColor("_Color", palette[(static_cast<size_t>(i) + k / 3) % 4]);
                f.parts[k]->SetPropertyBlock(mpb);
            }
            objects += static_cast<int>(f.parts.size());
            r.AddComponent<BlobShadow>(0.6f);
            bool stronger = i % 3 == 0;
            Label(s, r, "LV." + std::to_string(3 + i),
                  stronger ? Color{0.9f, 0.2f, 0.2f, 0.9f} : Color{0.2f, 0.75f, 0.3f, 0.9f});
        }
        // Lone labels on the finish lines, to reach a level's count.
        for (int i = 0; labels < 60; ++i) {
            GameObject& l = s.CreateObject("Line label");
            l.GetTransform().SetPosition(
                along(0.9 + 0.002 * i, static_cast<float>(i % 5 - 2) * 1.5f) + Vec3{0, 0.8f, 0});
            Label(s, l, "x" + std::to_string(2 + 2 * (i / 5)), Color{0.15f, 0.15f, 0.2f, 0.8f});
        }

        // The runner, a camera behind it.
        runner = &s.CreateObject("Player");
        runner->GetTransform().SetPosition(along(0.02, 0));
        runner->GetTransform().SetRotation(Quat::LookRotation(road->Evaluate(0.02).forward));
        HumanoidFigure me =
            BuildHumanoid(*runner, 2, Material::Create("Player", {0.25f, 0.55f, 1.0f}));
        objects += static_cast<int>(me.parts.size());
        runner->AddComponent<BlobShadow>(0.6f);
        // A child of the runner, so it moves along with it and leaves the trail behind.
        GameObject& trailObj = s.CreateObject("Sprint trail", &runner->GetTransform());
        trailObj.GetTransform().SetLocalPosition({0, 0.9f, -0.2f});
        trail = &trailObj.AddComponent<Trail>();
        trail->time = 0.3f;
        trail->startWidth = 0.45f;
        trail->SetStartColor({0.2f, 1.0f, 0.4f, 0.9f});
        trail->endColor = {0.2f, 1.0f, 0.4f, 0};
        Label(s, *runner, "LV.12", Color{0.2f, 0.5f, 1.0f, 0.9f});

        GameObject& cam = s.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<Camera>();
        camera->fieldOfView = 60;
        camera->farClip = 300;
        auto& sky = cam.AddComponent<GradientSky>();
        sky.SetGradient(Gradient({{kSkyTop, 0}, {kSkyHorizon, 0.6f}}, {}));
        // Must come after the runner, the camera and the last label, so that the first frame
        // already has the right view and every label facing it.
        FollowCamera();

        BuildUi(s);
    }

    // Moves the runner `metres` along the road and keeps the camera behind it.
    void Advance(float metres) {
        using namespace Engine;
        // The place on the road is worked out anew from the runner's position, not stored, so
        // moving the runner by other means is respected. Any sideways offset is lost, as the
        // runner is put back on the centre line.
        double p = road->Project(runner->GetTransform().Position());
        p = road->Travel(p, metres);
        PathSample sm = road->Evaluate(p);
        runner->GetTransform().SetPosition(sm.position);
        runner->GetTransform().SetRotation(Quat::LookRotation(sm.forward));
        FollowCamera();
    }

    std::shared_ptr<Engine::Material> ground;

  private:
    void FollowCamera() {
        using namespace Engine;
        Transform& r = runner->GetTransform();
        // With the runner at the origin facing +z, the eye is at (0, 5.5, -7) and looks at (0, 0,
        // 6), about 23 degrees downwards.
        Vec3 eye = r.Position() - r.Forward() * 7.0f + Vec3{0, 5.5f, 0};
        Transform& c = camera->GetTransform();
        c.SetPosition(eye);
        c.SetRotation(Quat::LookRotation(r.Position() + r.Forward() * 6.0f - eye));
        // Labels turn to the camera as the game's label component does each frame:
        // a look rotation from the camera towards the label.
        for (Engine::Transform* t : labelTransforms)
            t->SetRotation(Quat::LookRotation(t->Position() - eye));
    }

    // Hangs a panel with text on `owner`. Call it after the owner's figure is built, since the
    // height depends on finding a mesh renderer: 2.3 above a figure, or right at an owner without
    // one.
    void Label(Engine::Scene& s, Engine::GameObject& owner, const std::string& text,
               Engine::Color panel) {
        using namespace Engine;
        GameObject& l = s.CreateObject("Level label", &owner.GetTransform());
        l.GetTransform().SetLocalPosition(
            {0, owner.GetComponentInChildren<MeshRenderer>() ? 2.3f : 0.0f, 0});
        l.AddComponent<Sprite>(Vec2{1.3f, 0.5f}, panel);
        GameObject& t = s.CreateObject("Text", &l.GetTransform());
        t.GetTransform().SetLocalPosition({0, 0, -0.01f});  // on the camera's side of the panel
        // 36 points at 0.01 units each make text 0.36 high, which fits the panel's 0.5.
        t.AddComponent<TextLabel>(text, 36, Color::White()).worldUnitsPerPoint = 0.01f;
        // Only the panel is listed, as the text is its child and turns with it. The pointer is not
        // owned: a listed label must stay alive for as long as Advance is called.
        labelTransforms.push_back(&l.GetTransform());
        objects += 2;
        ++labels;
    }

    void BuildUi(Engine::Scene& s) {
        using namespace Engine;
        GameObject& c = s.CreateObject("Canvas");
        c.AddComponent<Canvas>();
        // Makes one UI object. Anchors are fractions of the parent, and the size is added to the
        // span between them: the top bar's -60 leaves it 60 narrower than the canvas, while its
        // 110 is the full height, as both y anchors are 1.
        auto ui = [&](const char* name, Transform* parent, Vec2 amin, Vec2 amax, Vec2 pivot,
                      Vec2 pos, Vec2 size) -> GameObject& {
            GameObject& o = CreateUiObject(s, name, parent);
            auto* rt = o.GetComponent<RectTransform>();
            rt->SetAnchors(amin, amax);
            rt->pivot = pivot;
            rt->anchoredPosition = pos;
            rt->sizeDelta = size;
            return o;
        };
        GameObject& top =
            ui("Top bar", &c.GetTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-60, 110});
        top.AddComponent<Engine::Image>("Panel", Color{0, 0, 0, 0.35f});
        GameObject& level =
            ui("Level", &top.GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        level.AddComponent<TextLabel>("LEVEL 12", 56, Color::White()).outline = true;
        GameObject& money =
            ui("Money", &top.GetTransform(), {1, 0}, {1, 1}, {1, 0.5f}, {-30, 0}, {260, 0});
        auto& m = money.AddComponent<TextLabel>("1,250", 44, Color{1, 0.85f, 0.2f});
        m.alignment = TextAlignment::Right;
        // The top bar ends 30 + 110 = 140 below the top edge, so starting at 160 leaves a gap of
        // 20.
        GameObject& bar = ui("Progress", &c.GetTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1},
                             {0, -160}, {700, 36});
        bar.AddComponent<Engine::Image>("Bar", Color{1, 1, 1, 0.5f});
        GameObject& fill =
            ui("Fill", &bar.GetTransform(), {0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0});
        fill.AddComponent<Engine::Image>("Fill", Color{0.3f, 0.85f, 0.4f});
        Slider& slider = bar.AddComponent<Slider>();
        // The fill rectangle is assigned before the value, so that the value has something to act
        // on.
        slider.fillRect = fill.GetComponent<RectTransform>();
        slider.SetValue(0.35f);
        GameObject& pause =
            ui("Pause", &c.GetTransform(), {0, 1}, {0, 1}, {0, 1}, {40, -170}, {110, 110});
        pause.AddComponent<Engine::Image>("Round", Color{1, 1, 1, 0.9f});
        pause.AddComponent<Button>();
        GameObject& pl =
            ui("II", &pause.GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        pl.AddComponent<TextLabel>("II", 52, Color{0.2f, 0.2f, 0.25f});
    }

    std::vector<Engine::Transform*> labelTransforms;
};

}  // namespace Tavrik::Testing
