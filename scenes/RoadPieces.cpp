// The road and what lies around it: the main road path with its mesh (curbs and lane
// markings), the two bonus roads joined to it by junction nodes, the ground the themes
// tint, the roadside scenery (its behaviour is level-generation/RoadsideScenery) and
// the start piece.
#include <cmath>

#include "game-flow/RoadGeometry.h"
#include "level-generation/LevelManager.h"
#include "level-generation/RoadsideScenery.h"
#include "level-objects/BonusSplineController.h"
#include "level-objects/JunctionSwitch.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/path/PathMesh.h"
#include "platform/path/SplinePath.h"
#include "platform/render/MeshBake.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "scenes/GameContent.h"

namespace Tavrik {

namespace {

using namespace Engine;

using RoadGeometry::kGroundY;

// Lane lines between the three lanes (dashed) and along both edges (solid).
std::vector<PathMesh::Marking> LaneMarkings(float width) {
    float edge = width * 0.5f - 0.35f;
    using RoadGeometry::kLaneLine;
    return {{-kLaneLine, 0.16f, 4.0f, 4.0f},
            {kLaneLine, 0.16f, 4.0f, 4.0f},
            {-edge, 0.2f, 1.0f, 0.0f},
            {edge, 0.2f, 1.0f, 0.0f}};
}

SplinePath& RoadPath(Scene& scene, const char* name, const std::vector<Vec3>& points, float width,
                     Color road, Color curb, Color marking) {
    GameObject& o = scene.CreateObject(name);
    SplinePath& sp = o.AddComponent<SplinePath>();
    std::vector<PathPoint> pts;
    for (Vec3 p : points) {
        PathPoint pt;
        pt.position = p;
        pts.push_back(pt);
    }
    sp.SetPoints(pts, PathSpace::World);
    PathMesh& mesh = o.AddComponent<PathMesh>();
    mesh.SetPath(&sp);
    mesh.SetWidth(width);
    mesh.SetCurb(0.45f, 0.28f);
    mesh.SetRingSpacing(2.0f);
    mesh.SetColors(road, curb);
    mesh.SetMarkings(LaneMarkings(width), marking);
    mesh.RebuildImmediate();
    o.AddComponent<MeshFilter>(mesh.SharedMesh());
    o.AddComponent<MeshRenderer>(Material::Create(std::string(name) + "_Surface", Color::White()));
    return sp;
}

// A junction where `from` point `fromIndex` meets `to` point `toIndex`: the character
// crosses from the first connection onto the second going forward.
void Junction(Scene& scene, const char* name, SplinePath& from, int fromIndex, SplinePath& to,
              int toIndex, BonusSplineController& bonus) {
    GameObject& o = scene.CreateObject(name);
    JunctionNode& node = o.AddComponent<JunctionNode>();
    node.AddConnection(from, fromIndex);
    node.AddConnection(to, toIndex);
    using Dir = JunctionSwitch::Bridge::Direction;
    JunctionSwitch& js = o.AddComponent<JunctionSwitch>();
    js.bridges.push_back({true, 0, Dir::Backward, 1, Dir::Forward});
    js.ClampBridges(node.ConnectionCount());
    bonus.aJunctions.emplace_back(&js);
}

}  // namespace

std::vector<std::shared_ptr<Material>> BuildRoads(Scene& scene, const TemplateNumbers& n,
                                                  LevelManager& lm) {
    Color road = n.roadColor.ToColor(), curb = n.curbColor.ToColor(),
          marking = n.markingColor.ToColor();
    std::vector<Vec3> mainPoints;
    for (int i = 0; i < n.roadPoints; ++i)
        mainPoints.push_back({0, 0, RoadGeometry::kFirstLevelPointSpacing * static_cast<float>(i)});
    SplinePath& main = RoadPath(scene, "Road_Main", mainPoints, n.roadWidth, road, curb, marking);
    lm.spline = &main;

    // The bonus roads: three points each, the first and last joined to the main road
    // at the points either side of the one the spawner bows the middle point out from
    // (RoadGeometry's joins: left 3 and 5 around 4, right 2 and 4 around 3). Each road so parts
    // from the main road and comes back to it within one point's spacing, steeply enough that,
    // farther than the tuning's gate distance from its ends, it is clear of everything
    // the spawner places on the main road.
    Color bonus = n.bonusRoadColor.ToColor();
    Color bonusCurb{1.0f, 0.93f, 0.78f, 1};
    struct Side {
        const char* name;
        int entry, exit;
        float dx;
    };
    const Side sides[] = {{"BonusRoad_Left", RoadGeometry::kLeftBonusRoad.entry,
                           RoadGeometry::kLeftBonusRoad.exit, -14},
                          {"BonusRoad_Right", RoadGeometry::kRightBonusRoad.entry,
                           RoadGeometry::kRightBonusRoad.exit, 14}};
    for (const Side& sd : sides) {
        if (sd.exit >= n.roadPoints) continue;
        Vec3 a = mainPoints[static_cast<size_t>(sd.entry)];
        Vec3 b = mainPoints[static_cast<size_t>(sd.exit)];
        SplinePath& sp = RoadPath(scene, sd.name, {a, (a + b) * 0.5f + Vec3{sd.dx, 10, 0}, b},
                                  n.roadWidth, bonus, bonusCurb, marking);
        BonusSplineController& bsc = sp.GetGameObject().AddComponent<BonusSplineController>();
        std::string base = sd.name;
        Junction(scene, (base + "_Split").c_str(), main, sd.entry, sp, 0, bsc);
        Junction(scene, (base + "_Join").c_str(), sp, 2, main, sd.exit, bsc);
        bsc.SetBridgesActive(false);
        sp.GetGameObject().SetActive(false);
        lm.ascBonusRoadSplines.emplace_back(&sp);
    }

    // The ground: a wide field under the whole level, and a few low hills on the
    // horizon, all with the material the themes tint.
    auto ground = Material::Create("Ground", {0.45f, 0.72f, 0.38f, 1});
    GameObject& field = scene.CreateObject("Ground");
    field.GetTransform().SetPosition({0, kGroundY, 700});
    field.GetTransform().SetLocalScale({1400, 1, 2400});
    SetMesh(field, Meshes::SharedPlane(), ground);
    lm.trGround = &field;
    GameObject& hills = scene.CreateObject("Hills");
    RandomStream rng(424242);
    for (int i = 0; i < 26; ++i) {
        float side = i % 2 ? 1.0f : -1.0f;
        float r = rng.RandomFloat(25, 60);
        Vec3 at{side * rng.RandomFloat(70, 170), kGroundY - 1.5f, rng.RandomFloat(-40, 1500)};
        Part(scene, hills, "Hill", Meshes::SharedSphere(), ground, at, {r * 2, r * 0.5f, r * 1.6f});
    }

    return {ground};
}

void BuildRoadsideScenery(Scene& scene, std::shared_ptr<Material> ground) {
    GameObject& scenery = scene.CreateObject("RoadsideScenery");
    RoadsideScenery& rs = scenery.AddComponent<RoadsideScenery>();
    const Color crowns[2] = {{0.22f, 0.56f, 0.3f, 1}, {0.16f, 0.44f, 0.28f, 1}};
    for (int i = 0; i < 2; ++i) {
        Color crown = crowns[i];
        rs.trees[i] = BakeMeshes([crown](GameObject& root) {
            Scene& s = root.GetScene();
            Part(s, root, "Trunk", Meshes::SharedCylinder(),
                 Material::Create("Trunk", {0.48f, 0.32f, 0.2f, 1}), {0, 0.2f, 0},
                 {0.07f, 0.4f, 0.07f});
            Part(s, root, "Crown", Meshes::SharedCone(), Material::Create("Crown", crown),
                 {0, 0.55f, 0}, {0.55f, 0.75f, 0.55f});
        });
    }
    rs.white = Material::Create("Tree", Color::White());
    rs.bush = std::move(ground);
    rs.pillar = Material::Create("Pillar", {0.78f, 0.8f, 0.86f, 1});
}

Template StartPieceTemplate(const TemplateNumbers& n) {
    Color slab{0.8f, 0.84f, 0.91f, 1}, curb = n.curbColor.ToColor(),
                                       arrow = n.characterColor.ToColor();
    float w = n.roadWidth;
    // A light start platform with an arrow in each lane, spanning z 0..10 of its own
    // space, so placed 10 m behind the road's start it ends where the road begins;
    // baked into one mesh.
    auto mesh = BakeMeshes([slab, curb, arrow, w](GameObject& o) {
        Scene& s = o.GetScene();
        auto box = Meshes::SharedBox();
        auto m = [](Color c) { return Material::Create("Bake", c); };
        Part(s, o, "Slab", box, m(slab), {0, -0.1f, 5}, {w, 0.2f, 10});
        Part(s, o, "CurbL", box, m(curb), {-w * 0.5f - 0.22f, 0.04f, 5}, {0.45f, 0.28f, 10});
        Part(s, o, "CurbR", box, m(curb), {w * 0.5f + 0.22f, 0.04f, 5}, {0.45f, 0.28f, 10});
        Part(s, o, "Back", box, m(arrow), {0, 0.3f, 0.2f}, {w + 0.9f, 0.8f, 0.4f});
        for (float lane : RoadGeometry::kLanes)
            for (int k = 0; k < 2; ++k)
                for (float side : {-1.0f, 1.0f})
                    Part(s, o, "Arrow", box, m(arrow),
                         {lane + side * 0.3f, 0.01f, 4.0f + 1.6f * static_cast<float>(k)},
                         {0.8f, 0.02f, 0.22f}, {0, side * 40.0f, 0});
        // A chequered start line.
        int cells = 10;
        Color white = Color::White(), dark{0.12f, 0.13f, 0.16f, 1};
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < cells; ++i) {
                float cw = w / static_cast<float>(cells);
                Part(s, o, "Check", box, m((i + row) % 2 ? white : dark),
                     {-w * 0.5f + cw * (static_cast<float>(i) + 0.5f), 0.012f,
                      8.9f + 0.5f * static_cast<float>(row)},
                     {cw, 0.02f, 0.5f});
            }
    });
    auto material = Material::Create("RoadStartChunk", Color::White());
    return {"RoadStartChunk", [=](GameObject& o) { SetMesh(o, mesh, material); }};
}

}  // namespace Tavrik
