/*
 * Turns a level number into a laid-out level. Shared references are bound first, then the random
 * generator is seeded, the theme and the player are set up, and a two-part sequence shapes the
 * main path and, a frame later, places objects along it. Placement works in distances from the
 * path's start, divided by its length to give the percent an anchor needs. Helpers copy templates,
 * pin the copies and record them in one list. Many draws are made even when their result goes
 * unused, so adding, removing or reordering a draw changes the layouts after it.
 */
#include "level-generation/LevelSpawner.h"

#include <algorithm>

#include "game-flow/IListExtensions.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "game-flow/RoadGeometry.h"
#include "level-generation/LevelManager.h"
#include "level-objects/BonusSplineController.h"
#include "level-objects/CollectibleController.h"
#include "level-objects/LevelEndLineController.h"
#include "level-objects/ObstacleController.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/path/PathAnchor.h"
#include "platform/path/PathFollower.h"
#include "platform/path/SplinePath.h"
#include "platform/render/GradientSky.h"
#include "platform/render/RenderSettings.h"
#include "player/CameraController.h"
#include "player/PlayerController.h"
#include "storage/InventoryManager.h"

namespace Tavrik {

using Engine::GameObject;
using Engine::Random;
using Engine::SplinePath;
using Engine::Vec3;
using RoadGeometry::kLaneOffset;

namespace {

// Stands in default settings when no asset is bound, so callers can read tuning values without a
// null check. The defaults are static, so the returned reference stays valid after the call.
const LevelMetaDataSO& Meta(const std::shared_ptr<const LevelMetaDataSO>& m) {
    static const LevelMetaDataSO defaults;
    return m ? *m : defaults;
}

// Clamps to the int range instead of wrapping: 3000000000 becomes 2147483647. The lower limit is
// written as a subtraction because the literal 2147483648 doesn't fit an int.
int SaturatedInt(long long v) {
    return v > 2147483647LL ? 2147483647
                            : (v < -2147483647LL - 1 ? -2147483647 - 1 : static_cast<int>(v));
}

}  // namespace

// This first Bind can come before LevelManager exists or is filled in; SpawnLevel binds again for
// that reason.
void LevelSpawner::OnCreate() {
    listJumpUpRamps.clear();
    listSpeedUpTriggers.clear();
    listMovingObstacles.clear();
    Bind();
}

// Fills in just the fields that are still unset, so a reference assigned beforehand wins and
// repeated calls do no harm. In the manager's bonus list, entry 0 is the left road and entry 1 the
// right.
void LevelSpawner::Bind() {
    LevelManager* lm = LevelManager::Instance();
    if (!lm) return;
    if (!levelMeta) levelMeta = lm->levelMetaData;
    if (!datas) datas = lm->datas;
    if (!spline) spline = lm->spline;
    if (!spLeft && !lm->ascBonusRoadSplines.empty()) spLeft = lm->ascBonusRoadSplines[0];
    if (!spRight && lm->ascBonusRoadSplines.size() > 1) spRight = lm->ascBonusRoadSplines[1];
}

// Null when there is no manager or no holder; the placing methods then leave the object without a
// new parent.
GameObject* LevelSpawner::Holder() const {
    LevelManager* lm = LevelManager::Instance();
    return lm ? lm->trLevelPlatformHolder.Get() : nullptr;
}

// An unset template gives null, and callers must test for it before they place or record the copy.
GameObject* LevelSpawner::Copy(const Engine::Template& t) {
    if (!t) return nullptr;
    return &GetScene().Instantiate(t);
}

// Percent is a fraction of the path's length, from 0 to 1. A template that already carries an
// anchor has it reused, so an object doesn't end up with two.
bool LevelSpawner::Pin(GameObject& go, SplinePath* path, float percent, float lateral,
                       float vertical) {
    Engine::PathAnchor& anchor = go.GetOrAddComponent<Engine::PathAnchor>();
    anchor.SetPath(path);
    anchor.SetPercent(percent);
    anchor.SetOffset({lateral, vertical});
    if (GameObject* h = Holder()) go.GetTransform().SetParent(&h->GetTransform(), true);
    return true;
}

void LevelSpawner::Record(GameObject& go, const Engine::Template& t, const char* kind,
                          const char* path) {
    listPlacedObjects.push_back({Engine::Ref<GameObject>(&go), t.name, kind, path});
}

namespace {
// The lane a draw in [0, 1] picks: right from 0.67, centre from 0.34, else left.
float LaneOfDraw(float r) {
    return r >= 0.67f ? kLaneOffset : (r >= 0.34f ? 0.0f : -kLaneOffset);
}
}  // namespace

float LevelSpawner::Lane() {
    return LaneOfDraw(Random::RandomFloat(0, 1));
}

// SpawnLevel does not empty these lists itself. Ramps and pads left in them would still count in
// IsTargetExistsInRange and block new ones nearby.
void LevelSpawner::ResetLevelData() {
    listJumpUpRamps.clear();
    listSpeedUpTriggers.clear();
    // Nothing reads the rivals' list, but kept it would grow by every level's rivals.
    listMovingObstacles.clear();
}

LevelEndPodiumController* LevelSpawner::GetLevelEndPodium() const {
    return levelEndPodiumController.Get();
}

// --- the level, its theme and its road ----------------------------------------------

void LevelSpawner::SpawnLevel() {
    Bind();
    LevelData* d = datas.Get();
    // Without run data there is no level number to seed with, so nothing is created and the hub is
    // not told.
    if (!d) return;
    listPlacedObjects.clear();
    // Must come before the first draw below: seeding with the level number is what makes the same
    // level come out the same again.
    Random::InitState(d->nLevelNumber);
    SetRandomLevelTheme();
    CreatePlayer();
    StartSequence(CreateRoad());
    // At this point the road has its shape but its pieces are still a frame away, so listeners
    // can't expect collectibles or obstacles yet.
    if (LevelController* hub = LevelManager::Hub()) hub->LevelSpawned();
}

// Returns before any draw when there are no themes. An empty slot falls back to the first theme,
// which may itself be empty; the colour list is then empty and the ground step does nothing.
void LevelSpawner::SetRandomLevelTheme() {
    if (aLevelThemes.empty()) return;
    // The upper bound of RandomInt is exclusive, so the list size gives a valid index.
    int i = Random::RandomInt(0, static_cast<int>(aLevelThemes.size()));
    const auto& slot = aLevelThemes[static_cast<size_t>(i)];
    chosenlevelTheme = slot ? slot : aLevelThemes.front();
    int colours =
        chosenlevelTheme ? static_cast<int>(chosenlevelTheme->acolCollectibleMainColors.size()) : 0;
    collectibleColorIndexes = IListExtensions::FillStartingFromtoCount(0, colours);
    IListExtensions::Shuffle(collectibleColorIndexes);
    SetRandomLevelThemeGround();
}

// Draws a sky and a ground colour and applies them. If either list is empty it leaves before
// drawing, keeps the old colours and does not raise OnThemeSet.
void LevelSpawner::SetRandomLevelThemeGround() {
    const LevelTheme* theme = chosenlevelTheme.get();
    if (!theme || theme->acolSkyboxColors.empty() || theme->acolGroundColors.empty()) return;
    // Drawn on level 1 as well, although that level uses sky colour 0 whatever comes out; the
    // ground colour is drawn freely on both.
    int a = Random::RandomInt(0, static_cast<int>(theme->acolSkyboxColors.size()));
    bool first = datas && datas->nLevelNumber == 1;
    Engine::Color sky = theme->acolSkyboxColors[first ? 0 : static_cast<size_t>(a)].ToColor();
    int b = Random::RandomInt(0, static_cast<int>(theme->acolGroundColors.size()));
    Engine::Color ground = theme->acolGroundColors[static_cast<size_t>(b)].ToColor();
    // The materials are shared objects, so the tint stays on them until another theme overwrites
    // it.
    for (const auto& mat : amatGroundMaterials)
        if (mat) mat->SetColor(strMainColor, ground);
    if (skyboxMaterial) skyboxMaterial->SetColor(strSkyboxTintColor, sky);
    // The same colour goes to the skybox tint, the camera's gradient and the fog, so that the far
    // end of the road fades into the sky without a visible edge.
    SetGradientSkyColors(sky);
    Engine::RenderSettings::Of(GetScene()).fogColor = sky;
    OnThemeSet.Raise();
}

// Replaces the last colour key and hands back the other colour keys and the alpha keys as they
// were. The keys are edited in a copy, so SetKeys is needed for the change to take effect.
void LevelSpawner::SetGradientSkyColors(Engine::Color col) {
    CameraController* cam = CameraController::Instance();
    if (!cam) return;
    Engine::GradientSky* sky = cam->GetGameObject().GetComponent<Engine::GradientSky>();
    if (!sky) return;
    Engine::Gradient& g = sky->GetGradient();
    std::vector<Engine::GradientColorKey> keys = g.ColorKeys();
    if (keys.empty()) return;
    keys.back().color = col;
    g.SetKeys(keys, g.AlphaKeys());
}

// Creates the character, registers it with the manager and then gives it to the camera. Without a
// player template the level goes on without one.
void LevelSpawner::CreatePlayer() {
    GameObject* go = Copy(trPlayerPrefab);
    if (!go) return;
    LevelManager* lm = LevelManager::Instance();
    if (lm) lm->SetPlayer(go->GetComponent<PlayerController>());
    if (lm && lm->trLevelPlayerHolder)
        go->GetTransform().SetParent(&lm->trLevelPlayerHolder->GetTransform(), true);
    // Set after parenting, so the zero is measured from the player holder and not from the world
    // origin.
    go->GetTransform().SetLocalPosition({0, 0, 0});
    if (CameraController* cam = CameraController::Instance()) cam->SetPlayer(go, true);
}

// Runs in two parts around the frame wait: the first moves the path's points, the second places
// what stands on them. The calls in the second part share the random generator, so their order
// fixes the layout.
Engine::Sequence LevelSpawner::CreateRoad() {
    if (SplinePath* sp = spline.Get()) {
        bool first = datas && datas->nLevelNumber == 1;
        for (int i = 0; i < sp->PointCount(); ++i) {
            int n = sp->PointCount();
            float x = 0, y = 0;
            // The first two and last two points keep x and y at 0, so the road starts and ends
            // straight and meets the start and finish pieces, which are placed at x 0. With 10
            // points, points 2 to 7 are bent.
            if (i >= 2 && i < n - 2) {
                x = Random::RandomFloat(-10, 10);
                y = Random::RandomFloat(0, 15);
            }
            // Level 1 has a straight, flat road; the values drawn for it are thrown away.
            if (first) x = y = 0;
            float z = static_cast<float>(i) *
                      (first ? RoadGeometry::kFirstLevelPointSpacing : RoadGeometry::kPointSpacing);
            sp->SetPointPosition(i, {x, y, z}, Engine::PathSpace::World);
        }
    }
    // Other code runs during this wait. A draw from the global generator in that time would shift
    // everything placed below.
    co_await Engine::NextFrame();

    // A divisor of 0 turns bonus roads off and also avoids a division by zero. With 3, levels 3, 6
    // and 9 get one.
    int divisor = Meta(levelMeta).nBonusRoadPerXLevels;
    int level = datas ? datas->nLevelNumber : 0;
    bool bonus = divisor != 0 && level % divisor == 0;
    // The side is drawn whether or not this level has a bonus road.
    bBonusRoadIsLeft = Random::RandomFloat(0, 1) <= 0.5f;
    CreateRoadStartChunk(true);
    CreateRoadFinishChunk(true);
    // Has to precede the placement walk: IsSpawnAllowedInPosition finds the bonus road by looking
    // for the active one.
    InitBonusRoads(bonus);
    CreateCollectiblesAndObstacles(bonus);
    CreateMovingObstacles();
    SetupBonusRoads(bBonusRoadIsLeft ? spLeft.Get() : spRight.Get(), bonus);
}

void LevelSpawner::CreateRoadStartChunk(bool bUseSpline) {
    if (atrRoadStartChunks.empty()) return;
    const Engine::Template& t = atrRoadStartChunks[static_cast<size_t>(
        Random::RandomInt(0, static_cast<int>(atrRoadStartChunks.size())))];
    GameObject* go = Copy(t);
    if (!go) return;
    float y = datas ? datas->fRoadChunksVertOffset : 0.001f;
    float back = datas ? datas->fRoadStartChunkLength : 10.0f;
    // The path begins at z 0, so the piece is moved back by its own length to lie in front of it.
    go->GetTransform().SetPosition({0, y, bUseSpline ? -back : 0.0f});
    if (GameObject* h = Holder()) go->GetTransform().SetParent(&h->GetTransform(), true);
    go->SetName("RoadChunk_Start");
    Record(*go, t, "start", "");
}

// --- placement along the road ---------------------------------------------------------

void LevelSpawner::CreateCollectiblesAndObstacles(bool bIsBonusRoadExists) {
    // Walks the main road in steps of 10 and decides at each step between collectibles, an
    // obstacle, a ramp, a pad or a gap. With a length of 100 and a first offset of 20, s takes 20,
    // 30 and so on to 90, eight steps, because the walk stops at 92.
    SplinePath* sp = spline.Get();
    LevelData* d = datas.Get();
    if (!sp || !d) return;
    float L = static_cast<float>(sp->Length(0, 1));
    Engine::Log("<color='green'>fSplineLength: </color>" + Engine::FormatFloat(L));
    float s = d->fFirstChunkForwardOffset;
    // The counters start at 1 or 2, not 0, which varies how many can still be added. With a
    // maximum of 3, a start of 1 leaves room for two ramps and a start of 2 for one. Pads work the
    // same way.
    d->nJumpUpRampsCountInLevel = Random::RandomFloat(0, 1) <= 0.75f ? 1 : 2;
    d->nSpeedUpTriggersCountInLevel = Random::RandomFloat(0, 1) <= 0.75f ? 1 : 2;
    // The loop tests its condition at the end, so without this check a short road would still get
    // one step.
    if (s >= L - 8) return;
    const LevelMetaDataSO& meta = Meta(levelMeta);
    int k = 1;
    do {
        float r = Random::RandomFloat(0, 1);
        // From level 2 on, odd steps after the first can't hold collectibles: step 3 goes to the
        // other branch even if r is 0.2. Even steps and the first go there when r is above 0.7.
        bool collectibleStep = r <= 0.7f && (d->nLevelNumber < 2 || k == 1 || k % 2 == 0);
        if (collectibleStep) {
            CreateCollectible(s, L, true);
        } else {
            float r2 = Random::RandomFloat(0, 1);
            if (r2 <= 0.5f) {
                // With a bonus road, an obstacle has to keep clear of that road's two ends.
                // Without one, obstacles start at level 2.
                bool place = bIsBonusRoadExists
                                 ? IsSpawnAllowedInPosition(sp->EvaluatePosition(s / L))
                                 : d->nLevelNumber >= 2;
                if (place) {
                    Engine::Log("<color='green'>CreateObstacle</color>");
                    CreateObstacle(s, L);
                }
            } else {
                float r3 = Random::RandomFloat(0, 1);
                // Of the draws that reach this point, a tenth ask for a ramp and a tenth for a
                // pad; the rest leave the step empty.
                if (r3 >= 0.9f) {
                    if (d->nJumpUpRampsCountInLevel < meta.nMaxJumpUpRampsInLevel) {
                        Vec3 p = sp->EvaluatePosition(s / L);
                        // Spacing from earlier ramps is tested first, so the gate test, which
                        // counts and logs its calls, runs just for positions that passed.
                        if (!IsTargetExistsInRange(p, listJumpUpRamps,
                                                   meta.fMinJumpUpRampsDistance) &&
                            IsSpawnAllowedInPosition(p)) {
                            // Null means the ramp was refused or has no template; it then uses up
                            // none of the allowance.
                            if (GameObject* ramp = CreateJumpUpRamp(s, L)) {
                                ++d->nJumpUpRampsCountInLevel;
                                listJumpUpRamps.emplace_back(ramp);
                            }
                        }
                    }
                } else if (r3 >= 0.8f) {
                    if (d->nSpeedUpTriggersCountInLevel < meta.nMaxSpeedUpTriggersInLevel) {
                        Vec3 p = sp->EvaluatePosition(s / L);
                        if (!IsTargetExistsInRange(p, listSpeedUpTriggers,
                                                   meta.fMinSpeedUpTriggersDistance) &&
                            IsSpawnAllowedInPosition(p)) {
                            if (GameObject* pad = CreateSpeedUpTrigger(s, L)) {
                                ++d->nSpeedUpTriggersCountInLevel;
                                listSpeedUpTriggers.emplace_back(pad);
                            }
                        }
                    }
                }
            }
        }
        s += 10;
        ++k;
    } while (s < L - 8);
}

// Places one or two collectibles at distance s, in different lanes, and may swap one of two for an
// obstacle. The 0.96 limit matters on roads longer than 200: at 300 the walk reaches almost 292,
// but nothing is placed here past 288.
void LevelSpawner::CreateCollectible(float s, float L, bool bSpawnSameStepObstacle) {
    if (s / L > 0.96f) return;
    int c = 1;
    if (bSpawnSameStepObstacle) c = Random::RandomFloat(0, 1) < 0.75f ? 1 : 2;
    float rObs = Random::RandomFloat(0, 1);
    // An obstacle needs a second object beside it, so that the step still offers a collectible.
    // That is a quarter of a quarter, about one step in sixteen.
    bool obstacleAllowed = rObs < 0.25f && c == 2;
    float rLane = Random::RandomFloat(0, 1);
    float lane = LaneOfDraw(rLane);
    int m = Random::RandomInt(0, c);
    int templates = static_cast<int>(atrCollectibles.size());
    for (int j = 0; j < c; ++j) {
        // The template is drawn for the obstacle's turn too, where it is not used. An empty list
        // is caught by the comparison with templates below.
        int t = Random::RandomInt(0, templates);
        bool isObstacle = obstacleAllowed && j == m;
        const Engine::Template* tpl = nullptr;
        if (isObstacle)
            tpl = atrObstacles.empty() ? nullptr : &atrObstacles[0];
        else if (t < templates)
            tpl = &atrCollectibles[static_cast<size_t>(t)];
        GameObject* go = tpl ? Copy(*tpl) : nullptr;
        if (isObstacle && go)
            Engine::Log("<color='orange'>CreateObstacle in same step</color>", go);
        if (!go) continue;
        Pin(*go, spline.Get(), s / L, lane, 0);
        Record(*go, *tpl, isObstacle ? "obstacle" : "collectible", "main");
        // The second object goes to one of the two other lanes with even odds, so the pair can't
        // overlap. Exact float comparison works because lane holds one of the three constants.
        if (c == 2) {
            float next;
            if (lane == -kLaneOffset)
                next = Random::RandomFloat(0, 1) < 0.5f ? 0.0f : kLaneOffset;
            else if (lane == 0.0f)
                next = Random::RandomFloat(0, 1) < 0.5f ? -kLaneOffset : kLaneOffset;
            else
                next = Random::RandomFloat(0, 1) < 0.5f ? -kLaneOffset : 0.0f;
            // Adds a second copy 2.5 units further on in the same lane. It reuses the first lane
            // draw: left and centre starts qualify, and right ones from 0.67 to 0.75. The index t
            // is valid here, since the copy above was made from it.
            if (rLane <= 0.75f && !isObstacle) {
                const Engine::Template& again = atrCollectibles[static_cast<size_t>(t)];
                if (GameObject* twin = Copy(again)) {
                    Pin(*twin, spline.Get(), (s + 2.5f) / L, lane, 0);
                    Record(*twin, again, "collectible", "main");
                }
            }
            // Changed after the twin is placed, because the twin must stay in the lane of the
            // object it follows.
            lane = next;
        }
    }
}

// Builds a row across the road: one obstacle in 75% of cases, two in about 19% and three in about
// 6%.
void LevelSpawner::CreateObstacle(float s, float L) {
    if (s / L > 0.96f) return;
    float r = Random::RandomFloat(0, 1);
    int c = 1;
    if (r < 0.25f) c = Random::RandomFloat(0, 1) < 0.75f ? 2 : 3;
    // Lanes are taken from the front of a shuffled list, so no lane is used twice. kLanes needs at
    // least three entries, since a row of three takes three.
    std::vector<float> lanes(std::begin(RoadGeometry::kLanes), std::end(RoadGeometry::kLanes));
    IListExtensions::Shuffle(lanes);
    int m = Random::RandomInt(0, c);
    int templates = static_cast<int>(atrObstacles.size());
    bool sidePlaced = false;
    for (int i = 0; i < c; ++i) {
        float lane = lanes.front();
        lanes.erase(lanes.begin());
        if (sidePlaced) break;
        // The draw starts at 1 and so leaves out entry 0, the low obstacle. In a row of two or
        // more, position m takes entry 0 instead, unless a side obstacle has ended the row before
        // that.
        int d = Random::RandomInt(1, templates);
        size_t index = (c > 1 && i == m) ? 0 : static_cast<size_t>(d);
        if (index >= atrObstacles.size()) continue;
        const Engine::Template& tpl = atrObstacles[index];
        GameObject* go = Copy(tpl);
        if (!go) continue;
        ObstacleController* oc = go->GetComponent<ObstacleController>();
        // The type can be read just from the created copy. A side obstacle stands at the road's
        // edge and ends the row, so it is accepted as the first one; a later one is destroyed
        // again and its position stays empty.
        if (oc && oc->obstacleType == ObstacleController::ObstacleType::Side) {
            if (c > 1 && i > 0) {
                GetScene().Destroy(*go);
                continue;
            }
            Pin(*go, spline.Get(), s / L, 4.25f, -0.25f);
            sidePlaced = true;
        } else {
            Pin(*go, spline.Get(), s / L, lane, 0);
        }
        Record(*go, tpl, "obstacle", "main");
    }
}

// Places one object on the main road and returns the lateral offset it used in fX, so the caller
// can line up others with it. Returns null, with nothing recorded, when the position is refused or
// the template is unset.
GameObject* LevelSpawner::CreateSingleOnRandomLane(const Engine::Template& t, GameObject* parent,
                                                   float s, float L, float& fX,
                                                   bool bRandomizeHorizontalOffset,
                                                   float fHorizontalOffset, float fVerticalOffset,
                                                   bool bSpawnAllowedBeyondRegularStep,
                                                   const char* kind) {
    fX = 0;
    // Stops before the lane draw, so a refused object takes no random number. The finish gate
    // passes the flag because it stands at percent 1.
    if (s / L > 0.9f && !bSpawnAllowedBeyondRegularStep) return nullptr;
    // Callers pass -999 to ask for a random lane. A value below that would be kept as the offset
    // even with the flag set.
    if (bRandomizeHorizontalOffset && fHorizontalOffset >= -999) fHorizontalOffset = Lane();
    fX = fHorizontalOffset;
    GameObject* go = Copy(t);
    if (!go) return nullptr;
    Engine::PathAnchor& anchor = go->GetOrAddComponent<Engine::PathAnchor>();
    anchor.SetPath(spline.Get());
    anchor.SetPercent(s / L);
    anchor.SetOffset({fX, fVerticalOffset});
    if (parent) go->GetTransform().SetParent(&parent->GetTransform(), true);
    Record(*go, t, kind, "main");
    return go;
}

// Puts seven collectibles in the air beyond the ramp, 4 to 16 units further on and 7.5 high, in
// the ramp's lane. They obey the same 0.9 limit: on a road of 200 with the ramp at 165, the last
// one, at 181, is left out.
GameObject* LevelSpawner::CreateJumpUpRamp(float s, float L) {
    float lane = 0;
    GameObject* ramp = CreateSingleOnRandomLane(trJumpUpRampPrefab, Holder(), s, L, lane, true,
                                                -999, 0, false, "ramp");
    if (!atrCollectibles.empty()) {
        for (int i = 0; i < 7; ++i) {
            // Takes the returned offset, so that lane keeps the ramp's value for the next
            // collectible.
            float unused = 0;
            CreateSingleOnRandomLane(atrCollectibles[0], Holder(),
                                     s + 4 + 2.0f * static_cast<float>(i), L, unused, false, lane,
                                     7.5f, false, "collectible");
        }
    }
    return ramp;
}

GameObject* LevelSpawner::CreateSpeedUpTrigger(float s, float L) {
    float lane = 0;
    return CreateSingleOnRandomLane(trSpeedUpTriggerPrefab, Holder(), s, L, lane, true, -999, 0.1f,
                                    false, "pad");
}

// Tests that a position is far enough from both ends of the active bonus road, where it leaves and
// rejoins the main one. Without an active bonus road, any position passes. With a limit of 20, a
// point 25 from the entry but 15 from the exit is refused.
bool LevelSpawner::IsSpawnAllowedInPosition(Vec3 v3Position) {
    SplinePath* bonus = nullptr;
    if (SplinePath* l = spLeft.Get(); l && l->GetGameObject().ActiveInHierarchy())
        bonus = l;
    else if (SplinePath* r = spRight.Get(); r && r->GetGameObject().ActiveInHierarchy())
        bonus = r;
    if (!bonus) return true;
    Vec3 entry = bonus->GetPointPosition(0, Engine::PathSpace::World);
    Vec3 exit = bonus->GetPointPosition(bonus->PointCount() - 1, Engine::PathSpace::World);
    float dEntry = Engine::Distance(v3Position, entry);
    float dExit = Engine::Distance(v3Position, exit);
    ++nObsCounter;
    Engine::Log(std::to_string(nObsCounter) +
                " fEntryPosDistance: " + Engine::FormatFixed(dEntry, 2) +
                " fExitPosDistance: " + Engine::FormatFixed(dExit, 2));
    float limit = Meta(levelMeta).fMinObstacleDistanceFromBonusSplineGates;
    return dEntry > limit && dExit > limit;
}

// Compares straight-line distance, and an object exactly at fRange counts as in range. References
// whose object is gone are skipped.
bool LevelSpawner::IsTargetExistsInRange(Vec3 v3Pos,
                                         const std::vector<Engine::Ref<GameObject>>& list,
                                         float fRange) {
    for (const auto& ref : list)
        if (GameObject* go = ref.Get())
            if (Engine::Distance(go->GetTransform().Position(), v3Pos) <= fRange) return true;
    return false;
}

void LevelSpawner::CreateMovingObstacles() {
    LevelData* d = datas.Get();
    SplinePath* sp = spline.Get();
    const LevelMetaDataSO& meta = Meta(levelMeta);
    if (!d || !sp || d->nLevelNumber < meta.nMaxJumpUpRampsInLevel) return;
    // The 1 is added because the upper bound is exclusive; the maximum itself can then be drawn.
    int n = Random::RandomInt(meta.nMovingObstaclesSpawnCountMin,
                              meta.nMovingObstaclesSpawnCountMax + 1);
    Engine::Log("CreateMovingObstacle nSpawnCount: " + std::to_string(n));
    for (int i = 0; i < n; ++i) {
        // Gives each rival a stretch of its own and keeps the start of the road free. With three
        // rivals the stretches are 0.2 to 0.4, 0.4 to 0.6 and 0.6 to 0.8. With one, it is 0.6 to
        // 1.2, and CreateMovingObstacle refuses what lies above 0.9.
        float slice = 0.6f / static_cast<float>(n);
        float p = Random::RandomFloat(slice * static_cast<float>(i + 1),
                                      slice * static_cast<float>(i + 2));
        // The count lives in the run data, so rivals already counted there reduce how many are
        // added. The position is drawn before this test either way.
        if (d->nMovingObstaclesCountInLevel < n) {
            if (GameObject* go = CreateMovingObstacle(p)) {
                ++d->nMovingObstaclesCountInLevel;
                listMovingObstacles.emplace_back(go);
            }
        }
    }
}

GameObject* LevelSpawner::CreateMovingObstacle(float fCurStep) {
    if (fCurStep > 0.9f) return nullptr;
    float lane = Lane();
    GameObject* go = Copy(trMovingObstaclePrefab);
    if (!go) return nullptr;
    Engine::PathFollower& f = go->GetOrAddComponent<Engine::PathFollower>();
    Engine::Log("CreateMovingObstacle pos: " + Engine::FormatFloat(fCurStep) +
                    " motion: " + Engine::FormatVector(Engine::Vec2{lane, 0}),
                go);
    f.SetPath(spline.Get());
    // Limits the follower to the road from its spawn point to the end. Percent 0, set below, then
    // means the start of that range and not of the road, so the range must be set first.
    f.SetClipRange(fCurStep, 1);
    f.SetMotionOffset({lane, 0});
    // Stand at the spawn percent from the first drawn frame on.
    f.SetPercent(0);
    if (GameObject* h = Holder()) go->GetTransform().SetParent(&h->GetTransform(), true);
    Record(*go, trMovingObstaclePrefab, "rival", "main");
    return go;
}

// --- bonus roads and the finish -------------------------------------------------------

void LevelSpawner::InitBonusRoads(bool bIsBonusRoadExists) {
    // Leaves at most one bonus road active: neither on a level without one, otherwise the side
    // drawn in CreateRoad. The controller's enabled state follows its road.
    SplinePath* l = spLeft.Get();
    SplinePath* r = spRight.Get();
    if (!bIsBonusRoadExists) {
        if (l) l->GetGameObject().SetActive(false);
        if (r) r->GetGameObject().SetActive(false);
        return;
    }
    if (l) l->GetGameObject().SetActive(bBonusRoadIsLeft);
    if (r) r->GetGameObject().SetActive(!bBonusRoadIsLeft);
    if (l)
        if (auto* bsc = l->GetGameObject().GetComponent<BonusSplineController>())
            LevelObjects::SetEnabled(*bsc, bBonusRoadIsLeft);
    if (r)
        if (auto* bsc = r->GetGameObject().GetComponent<BonusSplineController>())
            LevelObjects::SetEnabled(*bsc, !bBonusRoadIsLeft);
}

void LevelSpawner::SetupBonusRoads(SplinePath* sp, bool bIsBonusRoadExists) {
    // Bends the bonus road outwards by moving its second point, then fills it. Leaves before
    // drawing when this level has none.
    SplinePath* main = spline.Get();
    if (!sp || !bIsBonusRoadExists || !main) return;
    Vec3 e = sp->GetPointPosition(0, Engine::PathSpace::World);
    float d = Random::RandomFloat(8, 14);
    bool left = sp == spLeft.Get();
    // The index of the main-road point beside which the bonus road swings out; it supplies the z
    // of the moved point.
    int bow = left ? RoadGeometry::kLeftBonusRoad.bow : RoadGeometry::kRightBonusRoad.bow;
    Vec3 m = main->GetPointPosition(bow, Engine::PathSpace::World);
    // Starting from whichever point lies further out keeps the curve clear of the main road. On
    // the left, with x values of -3 and 4 and a draw of 10, the new x is -13. The height goes
    // above the higher of the two in the same way.
    float x = left ? std::min(e.x, m.x) - d : std::max(e.x, m.x) + d;
    float y = std::max(e.y, m.y) + d;
    // Must happen before the collectibles are laid, because they are spaced by the length of the
    // bent path.
    sp->SetPointPosition(1, {x, y, m.z}, Engine::PathSpace::World);
    CreateBonusRoadCollectibles(sp);
}

// Lays collectibles every 5 units, from 5 until 8 short of the end: a length of 50 gives eight, at
// 5 to 40. A bonus road without a controller stays empty, since the controller has to be told of
// each one.
void LevelSpawner::CreateBonusRoadCollectibles(SplinePath* sp) {
    float Lb = static_cast<float>(sp->Length(0, 1));
    BonusSplineController* bsc = sp->GetGameObject().GetComponent<BonusSplineController>();
    if (!bsc) return;
    bool left = sp == spLeft.Get();
    int templates = static_cast<int>(atrCollectibles.size());
    for (float d = 5; d < Lb - 8; d += 5) {
        if (d / Lb > 0.96f) break;
        // Shifts the row to the outer side of the bonus road, left or right.
        float lateral = left ? -2.0f : 2.0f;
        int t = Random::RandomInt(0, templates);
        if (t >= templates) continue;
        const Engine::Template& tpl = atrCollectibles[static_cast<size_t>(t)];
        GameObject* go = Copy(tpl);
        if (!go) continue;
        CollectibleController* cc = go->GetComponent<CollectibleController>();
        if (!cc) continue;
        bsc->AddCollectible(cc);
        Pin(*go, sp, d / Lb, lateral, 0);
        Record(*go, tpl, "collectible", left ? "left" : "right");
    }
}

// Builds what lies beyond the path: the gate at its end, the finish lines, then the podium. The
// lines come first and draw their colours even if there is no podium piece.
void LevelSpawner::CreateRoadFinishChunk(bool bUseSpline) {
    SplinePath* sp = spline.Get();
    if (!sp) return;
    float L = static_cast<float>(sp->Length(0, 1));
    float unused = 0;
    CreateSingleOnRandomLane(trLevelFinishGatePrefab, Holder(), L, L, unused, false, 0, 0, true,
                             "gate");
    CreateRoadFinishMultipliers(bUseSpline);
    if (atrRoadFinishChunks.empty()) return;
    const Engine::Template& t = atrRoadFinishChunks[0];
    GameObject* go = Copy(t);
    if (!go) return;
    // Kept for GetLevelEndPodium; it is null when the piece carries no such controller.
    levelEndPodiumController = go->GetComponent<LevelEndPodiumController>();
    InventoryManager* inv = InventoryManager::Instance();
    long long B = Meta(levelMeta).nRoadFinishPtsBlocksCount;
    long long S = inv ? inv->GetShieldLevel() : 1;
    float D = datas ? datas->fRoadFinishPtsBlockLength : 20.0f;
    float zEnd = sp->GetPointPosition(sp->PointCount() - 1, Engine::PathSpace::World).z;
    // Lines stand at 0 to B + S block lengths past the path's end, so the podium is one block
    // beyond the last. With B 10, S 1 and blocks of 20, the last line is at 220 and the podium at
    // 240.
    go->GetTransform().SetPosition({0, -0.1f, zEnd + D * static_cast<float>(B + S + 1)});
    if (GameObject* h = Holder()) go->GetTransform().SetParent(&h->GetTransform(), true);
    go->SetName("RoadChunk_Finish");
    Record(*go, t, "podium", "");
}

// Lays lines one block apart from the end of the path. There is one more than B + S, since i runs
// from 0 to N inclusive. A missing inventory counts as shield and starting level 1.
void LevelSpawner::CreateRoadFinishMultipliers(bool /*bUseSpline*/) {
    SplinePath* sp = spline.Get();
    LevelManager* lm = LevelManager::Instance();
    if (!sp || !lm) return;
    InventoryManager* inv = InventoryManager::Instance();
    long long B = Meta(levelMeta).nRoadFinishPtsBlocksCount;
    long long S = inv ? inv->GetShieldLevel() : 1;
    long long T = inv ? inv->GetStartingLevel() : 1;
    float D = datas ? datas->fRoadFinishPtsBlockLength : 20.0f;
    float zEnd = sp->GetPointPosition(sp->PointCount() - 1, Engine::PathSpace::World).z;
    long long N = B + S;
    if (N + 1 <= 0) return;
    // A stored shield level far beyond play would build millions of lines; the finish
    // stretch keeps to what a run can reach.
    if (N > 10000) N = 10000;
    for (long long i = 0; i <= N; ++i) {
        GameObject* go = Copy(trLevelEndMultiplierPrefab);
        if (!go) continue;
        go->GetTransform().SetPosition({0, 0, zEnd + D * static_cast<float>(i)});
        if (GameObject* h = Holder()) go->GetTransform().SetParent(&h->GetTransform(), true);
        // Names count from 1 while i counts from 0, so the line at the path's end is
        // LevelEnd_Line1.
        go->SetName("LevelEnd_Line" + std::to_string(i + 1));
        LevelEndLineController* line = go->GetComponent<LevelEndLineController>();
        if (!line) {
            Record(*go, trLevelEndMultiplierPrefab, "finishLine", "");
            continue;
        }
        // The last line is just a closing mark: its items are switched off, it gets no damage
        // level or colour, and it stays out of the manager's list.
        if (i == N) {
            go->SetName("LevelEnd_Line_Last");
            line->ToggleLinesItems(false);
            Record(*go, trLevelEndMultiplierPrefab, "lastLine", "");
            continue;
        }
        lm->listLevelEndLines.emplace_back(line);
        Record(*go, trLevelEndMultiplierPrefab, "finishLine", "");
        // Colours come from the first theme and not the chosen one, so the finish uses the same
        // palette whatever theme was drawn.
        const LevelTheme* first = aLevelThemes.empty() ? nullptr : aLevelThemes.front().get();
        if (!first) return;
        // Damage rises by 2 per line from the starting level: 3 gives 3, 5, 7. The sum is made in
        // long long and clamped, so a huge starting level can't wrap to a negative number.
        line->SetDamageLevel(SaturatedInt(T + 2 * i));
        const auto& colours = first->acolLevelEndMultiplierColors;
        int c = Random::RandomInt(0, static_cast<int>(colours.size()));
        // Fails for an empty colour list, and the line then keeps its template's colour.
        if (c < static_cast<int>(colours.size()))
            line->SetColor(colours[static_cast<size_t>(c)].ToColor());
    }
}

}  // namespace Tavrik
