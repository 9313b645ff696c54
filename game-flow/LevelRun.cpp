/*
 * Static lookups into the current LevelRun, plus the highscore marker and the upgrade levels in
 * effect for the run. Each lookup starts from Instance() and gives nullptr when there is none, so
 * callers must test the result.
 */
#include "game-flow/LevelRun.h"

#include "game-flow/HubJoin.h"
#include "game-flow/LevelData.h"
#include "platform/GameObject.h"
#include "platform/tween/Tween.h"
#include "storage/InventoryManager.h"

namespace Tavrik {

LevelController* LevelRun::Hub() {
    LevelRun* r = Instance();
    return r ? r->controller.Get() : nullptr;
}

LevelController* HubJoin::CurrentHub() {
    return LevelRun::Hub();
}

LevelData* LevelRun::Data() {
    LevelRun* r = Instance();
    return r ? r->datas.Get() : nullptr;
}

const LevelMetaDataSO* LevelRun::Meta() {
    LevelRun* r = Instance();
    return r ? r->GetLevelMeta() : nullptr;
}

Engine::SplinePath* LevelRun::Road() {
    LevelRun* r = Instance();
    return r ? r->spline.Get() : nullptr;
}

Engine::SplinePath* LevelRun::BonusRoad(size_t index) {
    LevelRun* r = Instance();
    // An index past the end gives none, so a scene with fewer bonus roads can still be asked for
    // both.
    if (!r || index >= r->ascBonusRoadSplines.size()) return nullptr;
    return r->ascBonusRoadSplines[index].Get();
}

void LevelRun::ToggleHighscoreIndicator(bool bEnable, Engine::Vec3 v3Target) {
    Engine::GameObject* marker = trHighscoreIndicator.Get();
    if (!marker) return;
    marker->SetActive(bEnable);
    if (bEnable) Engine::Tween::Move(marker->GetTransform(), v3Target, 1.0f).SetEase("OutBack");
}

namespace {

// Clamps a 64-bit sum into 1 to 2147483647: a stored level of 1 with an extra of -3 gives -2 and
// becomes 1.
int AtLeastOne(long long n) {
    return n < 1 ? 1 : (n > 2147483647LL ? 2147483647 : static_cast<int>(n));
}

}  // namespace

int LevelRun::GetCummulativeFireRateLevel() const {
    // Widening the extra makes the addition 64-bit, so it cannot overflow before the clamp.
    // Without run data the extra is 0.
    return AtLeastOne(Upgrades::StoredLevel(Upgrade::StartingLevel) +
                      static_cast<long long>(datas ? datas->nExtraStartingLevel : 0));
}

int LevelRun::GetCummulativeShieldLevel() const {
    return AtLeastOne(Upgrades::StoredLevel(Upgrade::Shield) +
                      static_cast<long long>(datas ? datas->nExtraShield : 0));
}

}  // namespace Tavrik
