/*
 * Builds the JSON text by hand from the spawner's state, the run data and the scene, changing none
 * of them. The small helpers each turn one kind of value into a fragment, and LevelLayoutJson
 * joins the fragments in a fixed key order. Strings go through the JSON library for quoting, while
 * numbers bypass it to keep their fixed decimals. It is meant to be called once the spawner has
 * built the level, since theme, paths and objects are read from there.
 */
#include "level-generation/LevelLayout.h"

#include <nlohmann/json.hpp>

#include "game-flow/LevelData.h"
#include "level-generation/LevelManager.h"
#include "level-generation/LevelSpawner.h"
#include "level-objects/CollectibleController.h"
#include "level-objects/LevelEndLineController.h"
#include "level-objects/MovingObstacleController.h"
#include "level-objects/ObstacleController.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/path/PathAnchor.h"
#include "platform/path/PathFollower.h"
#include "platform/path/SplinePath.h"
#include "platform/render/RenderSettings.h"

namespace Tavrik {

namespace {

using Engine::FormatFixed;

std::string Metres(float v) {
    return FormatFixed(v, 3);
}
std::string Point(Engine::Vec3 p) {
    return "[" + Metres(p.x) + ", " + Metres(p.y) + ", " + Metres(p.z) + "]";
}
std::string Colour(Engine::Color c) {
    return "[" + FormatFixed(c.r, 4) + ", " + FormatFixed(c.g, 4) + ", " + FormatFixed(c.b, 4) +
           "]";
}
// The result already has its quotes and escapes, so callers add none. dump throws on text that is
// not valid UTF-8.
std::string Text(const std::string& s) {
    return nlohmann::json(s).dump();
}
// Points are in world space, like the objects' positions, so the two can be compared directly. A
// missing path gives an empty array.
std::string Points(const Engine::SplinePath* sp) {
    std::string out = "[";
    if (sp)
        for (int i = 0; i < sp->PointCount(); ++i)
            out += (i ? ", " : "") + Point(sp->GetPointPosition(i, Engine::PathSpace::World));
    return out + "]";
}
std::string Names(const std::vector<Engine::Template>& ts) {
    std::string out = "[";
    for (size_t i = 0; i < ts.size(); ++i)
        out += (i ? ", " : "") + Text(ts[i].name);
    return out + "]";
}

}  // namespace

std::string LevelLayoutJson(const LevelManager& lm) {
    const LevelSpawner* sp = lm.GetLevelSpawner();
    const LevelData* d = lm.datas.Get();
    if (!sp || !d) return "{}";
    // The index of the first slot holding the chosen theme. Empty slots are passed over, so a
    // theme that was never chosen does not match one; with no match the index stays 0, the same as
    // for the first theme.
    int theme = 0;
    for (size_t i = 0; i < sp->aLevelThemes.size(); ++i)
        if (sp->aLevelThemes[i] && sp->aLevelThemes[i] == sp->chosenlevelTheme) {
            theme = static_cast<int>(i);
            break;
        }
    // Only the first ground material is read; white stands in when it is absent.
    Engine::Color ground = sp->amatGroundMaterials.empty() || !sp->amatGroundMaterials[0]
                               ? Engine::Color::White()
                               : sp->amatGroundMaterials[0]->GetColor(LevelSpawner::strMainColor);
    // The sky colour is taken from the scene's fog.
    Engine::Color sky = Engine::RenderSettings::Of(lm.GetScene()).fogColor;
    const Engine::SplinePath* left = sp->spLeft.Get();
    const Engine::SplinePath* right = sp->spRight.Get();
    // Activity in the hierarchy is tested, so a road under an inactive parent counts as off. Left
    // is reported if both are active.
    std::string bonus = "none";
    if (left && left->GetGameObject().ActiveInHierarchy())
        bonus = "left";
    else if (right && right->GetGameObject().ActiveInHierarchy())
        bonus = "right";
    const Engine::SplinePath* road = sp->spline.Get();

    std::string out = "{";
    out += "\"level\": " + std::to_string(d->nLevelNumber);
    out += ", \"theme\": " + std::to_string(theme);
    out += ", \"sky\": " + Colour(sky);
    out += ", \"ground\": " + Colour(ground);
    out += ", \"bonusRoad\": " + Text(bonus);
    out += ", \"roadLength\": " + Metres(road ? static_cast<float>(road->Length()) : 0.0f);
    out += ", \"road\": " + Points(road);
    // Both bonus roads are written even when inactive; bonusRoad tells which one is in use.
    out += ", \"bonusRoads\": {\"left\": " + Points(left) + ", \"right\": " + Points(right) + "}";
    out += ", \"templates\": {\"collectibles\": " + Names(sp->atrCollectibles) +
           ", \"obstacles\": " + Names(sp->atrObstacles) + "}";
    out += ", \"objects\": [";
    // A flag rather than the loop index decides the comma, because records can be skipped: if the
    // first of three objects is gone, the second must still open the list without one.
    bool first = true;
    for (const LevelSpawner::PlacedObject& po : sp->listPlacedObjects) {
        const Engine::GameObject* go = po.go.Get();
        if (!go || go->IsDestroyed()) continue;
        out += first ? "\n  {" : ",\n  {";
        first = false;
        out += "\"name\": " + Text(go->Name());
        out += ", \"template\": " + Text(po.strTemplate);
        out += ", \"kind\": " + Text(po.strKind);
        // These are bare JSON nulls, kept when the object is on no path. If it has a path but
        // neither component below, only the path name is filled in.
        std::string path = "null", percent = "null", lateral = "null", vertical = "null";
        if (!po.strPath.empty()) {
            path = Text(po.strPath);
            if (const auto* a = go->GetComponent<Engine::PathAnchor>()) {
                percent = FormatFixed(a->Percent(), 6);
                lateral = Metres(a->Offset().x);
                vertical = Metres(a->Offset().y);
            } else if (const auto* f = go->GetComponent<Engine::PathFollower>()) {
                // A follower is listed by the start of its clip, and its offsets come from its
                // motion; an anchor takes precedence if both are there.
                percent = FormatFixed(f->ClipFrom(), 6);
                lateral = Metres(f->MotionOffset().x);
                vertical = Metres(f->MotionOffset().y);
            }
        }
        out += ", \"path\": " + path + ", \"percent\": " + percent + ", \"lateral\": " + lateral +
               ", \"vertical\": " + vertical;
        out += ", \"position\": " + Point(go->GetTransform().Position());
        if (const auto* oc = go->GetComponent<ObstacleController>())
            out += std::string(", \"obstacleType\": ") + Text(ObstacleTypeName(oc->obstacleType));
        // This block and the moving obstacle's below write the same key, "level", so a reader
        // needs the object's kind to know which level it is.
        if (const auto* cc = go->GetComponent<CollectibleController>())
            out += ", \"level\": " + std::to_string(cc->nCollectibleLevel);
        if (const auto* mo = go->GetComponent<MovingObstacleController>())
            out += ", \"level\": " + std::to_string(mo->nLevel);
        if (po.strKind == "finishLine")
            if (const auto* line = go->GetComponent<LevelEndLineController>())
                out += ", \"damageLevel\": " + std::to_string(line->nDamageLevel);
        out += "}";
    }
    // With no object written the array closes at once as [], otherwise on a line of its own.
    out += first ? "]}" : "\n]}";
    return out;
}

}  // namespace Tavrik
