// A character on a bonus road must never meet what the spawner put on the main road:
// over many levels and two upgrade states, no obstacle, ramp or pad pinned to the main
// road reaches into the space above the active bonus road that a character running on
// it takes up (the road's full width, up to the character's height). Near its two gates
// the bonus road still lies on the main road; the spawner keeps its obstacles, ramps and
// pads that far from the gates (the tuning's gate distance), so the bonus road is looked
// at wherever it is farther than that from both gates.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "game-flow/LevelData.h"
#include "game-flow/LevelMetaDataSO.h"
#include "level-generation/LevelLayout.h"
#include "level-generation/LevelManager.h"
#include "level-generation/LevelSpawner.h"
#include "platform/Engine.h"
#include "platform/PreferenceStore.h"
#include "platform/contacts/TriggerVolume.h"
#include "platform/path/PathMesh.h"
#include "platform/path/SplinePath.h"
#include "player/PlayerController.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelDump.h"
#include "storage/StorageKeys.h"
#include "support/GameSceneWorld.h"

using namespace Tavrik;
using namespace Tavrik::Engine;

namespace {

// The slice of the bonus road between two samples as a box: its surface, full width,
// up to `height` above it.
WorldVolume Slice(const PathSample& a, const PathSample& b, float width, float height) {
    WorldVolume v;
    v.shape = VolumeShape::Box;
    Vec3 along = b.position - a.position;
    float length = along.Length();
    Vec3 up = (a.up + b.up).Normalized();
    v.rotation = Quat::LookRotation(length > 1e-4f ? along / length : a.forward, up);
    v.halfExtents = {width * 0.5f, height * 0.5f, length * 0.5f + 0.05f};
    v.center = (a.position + b.position) * 0.5f + up * (height * 0.5f);
    float reach = v.halfExtents.Length();
    Vec3 r{reach, reach, reach};
    v.boundsMin = v.center - r;
    v.boundsMax = v.center + r;
    return v;
}

// A layout without the points of the bonus road the level does not use (it keeps the
// shape of the last level that used it).
nlohmann::json WithoutIdleRoad(const std::string& layout) {
    nlohmann::json j = nlohmann::json::parse(layout);
    for (const char* side : {"left", "right"})
        if (j["bonusRoad"] != side) j["bonusRoads"].erase(side);
    return j;
}

}  // namespace

TEST_CASE("nothing on the main road stands in the way of a character on the bonus road") {
    const int kLevels = 300;
    int bonusLevels = 0, bonusEvery = 0;
    std::ostringstream clashes;
    int clashCount = 0;
    struct Upgrades {
        int starting, shield;
    };
    for (Upgrades up : {Upgrades{1, 1}, Upgrades{5, 3}}) {
        CAPTURE(up.starting);
        // The level the bot found a crusher on, as a fresh game builds it.
        SetPreferences(nullptr);
        const std::string level9 = DumpLevelLayout(9, up.starting, up.shield);
        Testing::GameSceneWorld game(Testing::GameAt{1, up.starting, up.shield});
        game.step(3);
        LevelManager* lm = LevelManager::Instance();
        REQUIRE(lm);
        REQUIRE(lm->datas);
        REQUIRE(lm->GetLevelMeta());
        const LevelSpawner* spawner = lm->GetLevelSpawner();
        REQUIRE(spawner);
        const float gate = lm->GetLevelMeta()->fMinObstacleDistanceFromBonusSplineGates;
        bonusEvery = lm->GetLevelMeta()->nBonusRoadPerXLevels;
        REQUIRE(bonusEvery > 0);

        for (int level = 1; level <= kLevels; ++level) {
            // As a new game prepares it: the level's counters reset, then the level built.
            lm->datas->nLevelNumber = level;
            lm->datas->ResetValues(false);
            lm->PrepareLevel();
            for (int i = 0; i < 3; ++i)
                game.step();
            // The level played in this session is the level a fresh game builds.
            if (level == 9) CHECK(WithoutIdleRoad(LevelLayoutJson(*lm)) == WithoutIdleRoad(level9));

            const SplinePath* bonus = nullptr;
            for (const Ref<SplinePath>& r : lm->ascBonusRoadSplines)
                if (r && r->GetGameObject().ActiveInHierarchy()) bonus = r.Get();
            if (!bonus) continue;
            ++bonusLevels;
            const PathMesh* mesh = bonus->GetGameObject().GetComponent<PathMesh>();
            const PlayerController* player = lm->GetPlayer();
            REQUIRE(mesh);
            REQUIRE(player);
            const TriggerVolume* body = player->GetGameObject().GetComponent<TriggerVolume>();
            REQUIRE(body);
            float height = body->World().halfExtents.y * 2;
            float width = mesh->Width();
            Vec3 entry = bonus->GetPointPosition(0);
            Vec3 exit = bonus->GetPointPosition(bonus->PointCount() - 1);

            // The main road's obstacles, ramps and pads as the contact system sees them.
            struct Placed {
                std::string name;
                WorldVolume volume;
                float reach;
                float nearest = -1;  // nearest gate distance of a slice it meets
            };
            std::vector<Placed> placed;
            for (const LevelSpawner::PlacedObject& po : spawner->listPlacedObjects) {
                if (po.strPath != "main") continue;
                if (po.strKind != "obstacle" && po.strKind != "ramp" && po.strKind != "pad")
                    continue;
                const GameObject* go = po.go.Get();
                if (!go || !go->ActiveInHierarchy()) continue;
                if (const TriggerVolume* tv = go->GetComponent<TriggerVolume>()) {
                    WorldVolume w = tv->World();
                    placed.push_back({go->Name(), w, (w.boundsMax - w.boundsMin).Length(), -1});
                }
            }
            REQUIRE(!placed.empty());

            double length = bonus->Length();
            int steps = std::max(2, static_cast<int>(length / 0.5));
            PathSample prev = bonus->Evaluate(0);
            for (int k = 1; k <= steps; ++k) {
                PathSample next = bonus->Evaluate(static_cast<double>(k) / steps);
                Vec3 mid = (prev.position + next.position) * 0.5f;
                float toGate = std::min(Distance(mid, entry), Distance(mid, exit));
                if (toGate > gate) {
                    WorldVolume slice = Slice(prev, next, width, height);
                    float sliceReach = slice.halfExtents.Length();
                    for (Placed& p : placed) {
                        if (Distance(p.volume.center, slice.center) > sliceReach + p.reach)
                            continue;
                        if (!Overlap(slice, p.volume)) continue;
                        if (p.nearest < 0 || toGate < p.nearest) p.nearest = toGate;
                    }
                }
                prev = next;
            }
            for (const Placed& p : placed) {
                if (p.nearest < 0) continue;
                if (++clashCount <= 20)
                    clashes << "level " << level << " (starting level " << up.starting
                            << "): " << p.name << " at (" << p.volume.center.x << ", "
                            << p.volume.center.y << ", " << p.volume.center.z
                            << ") meets the bonus road " << p.nearest << " m from a gate\n";
            }
        }
    }
    SetPreferences(nullptr);
    CHECK_MESSAGE(clashCount == 0, clashes.str());
    // The property was looked at on every level that has a bonus road.
    CHECK(bonusLevels == 2 * (kLevels / bonusEvery));
}
