/*
 * Dresses each new level with trees, bushes and pillars, reusing the same objects from level to
 * level. The hub's spawn event runs OnLevelSpawned, which rewinds used_, lets Lay place pieces one
 * by one through Piece, and then switches off the pieces from used_ onward. Lay reads the road's
 * spline and the level number from LevelManager; if either is missing it places nothing, and so
 * every kept piece is switched off.
 */
#include "level-generation/RoadsideScenery.h"

#include <algorithm>

#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "game-flow/RoadGeometry.h"
#include "level-generation/LevelManager.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/path/SplinePath.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"

namespace Tavrik {

using namespace Engine;
using RoadGeometry::kGroundY;

void RoadsideScenery::OnEnable() {
    if (LevelController* hub = LevelManager::Hub())
        Own(hub->OnLevelSpawned.Subscribe(this, &RoadsideScenery::OnLevelSpawned));
}

GameObject& RoadsideScenery::Piece(const char* name, std::shared_ptr<MeshData> mesh,
                                   std::shared_ptr<Material> material, Vec3 position, Vec3 scale,
                                   Vec3 euler) {
    GameObject* o = nullptr;
    // Drops references whose objects are gone until a live one stands at used_ or the list ends. A
    // new piece is then appended at exactly used_, which keeps the pieces in use at the front.
    while (used_ < pieces_.size() && !(o = pieces_[used_].Get()))
        pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(used_));
    if (!o) {
        o = &GetScene().CreateObject(name, &GetTransform());
        pieces_.emplace_back(o);
    } else {
        o->SetName(name);
    }
    // A reused piece may have been something else in the last level, so place, scale, rotation,
    // mesh and material are all set again.
    Transform& t = o->GetTransform();
    t.SetLocalPosition(position);
    t.SetLocalScale(scale);
    t.SetLocalEulerAngles(euler);
    SetMesh(*o, std::move(mesh), std::move(material));
    o->SetActive(true);
    ++used_;
    return *o;
}

void RoadsideScenery::OnLevelSpawned() {
    used_ = 0;
    Lay();
    for (size_t i = used_; i < pieces_.size(); ++i)
        if (GameObject* o = pieces_[i].Get()) o->SetActive(false);
}

void RoadsideScenery::Lay() {
    LevelManager* lm = LevelManager::Instance();
    if (!lm || !lm->spline || !lm->datas) return;
    SplinePath& road = *lm->spline;
    // The seed depends on the level number alone, so a level with the same road gets the same
    // scenery each time: level 3 seeds with 3 * 7919 + 17 = 23774.
    RandomStream rng(lm->datas->nLevelNumber * 7919 + 17);
    double length = road.Length();
    auto cyl = Meshes::SharedCylinder();
    auto sphere = Meshes::SharedSphere();
    // With a road of length 100, s = 105 is sampled at the road's end (fraction capped at 1) and
    // then moved 5 further along z.
    for (double s = 6; s < length + 480; s += 9) {
        // Past the road's end the finish stretch runs straight on along z.
        PathSample at = road.Evaluate(std::min(1.0, s / length));
        Vec3 base = at.position;
        Vec3 right = at.right;
        if (s > length) base = base + Vec3{0, 0, static_cast<float>(s - length)};
        for (float side : {-1.0f, 1.0f}) {
            // Each draw decides what the later ones return, so adding, removing or reordering one
            // changes all scenery after it. A quarter of the places stay bare.
            if (rng.Value() < 0.25f) continue;
            float out = rng.RandomFloat(10, 34);
            Vec3 p = base + right * (side * out);
            p.y = kGroundY;
            // Drawn before the choice between bush and tree, though only a tree uses it, as a
            // uniform scale on a mesh 1 m tall.
            float h = rng.RandomFloat(3.5f, 7.0f);
            if (rng.Value() < 0.3f) {
                Piece("Bush", sphere, bush, p + Vec3{0, 0.6f, 0}, {2.4f, 1.6f, 2.4f});
                continue;
            }
            Piece("Tree", trees[rng.Value() < 0.5f ? 0 : 1], white, p, {h, h, h},
                  {0, rng.RandomFloat(0, 360), 0});
        }
    }
    // Pillars under the road and the finish stretch after it.
    for (double s = 8; s < length + 460; s += 24) {
        PathSample at = road.Evaluate(std::min(1.0, s / length));
        Vec3 centre = at.position, right = at.right;
        if (s > length) centre = centre + Vec3{0, 0, static_cast<float>(s - length)};
        for (float side : {-3.2f, 3.2f}) {
            Vec3 top = centre + right * side;
            // The pillar reaches from the ground to 0.25 below the road point: 3 above the ground
            // gives h = 2.75, centred 1.375 up. Each side is measured by itself, and where the
            // road is less than 0.55 above the ground no pillar is placed.
            float h = top.y - 0.25f - kGroundY;
            if (h < 0.3f) continue;
            Piece("Pillar", cyl, pillar, {top.x, kGroundY + h * 0.5f, top.z}, {0.9f, h, 0.9f});
        }
    }
}

}  // namespace Tavrik
