/*
 * Plays out the finish stretch, where the character spends its remaining strength on rows of
 * breakable items. An item only detects the contact and raises its own event; its line subscribes
 * to that event and holds the rules, reading and changing the run data, breaking items, paying
 * through the inventory and reporting a stop to the hub. The line gathers its items on creation,
 * because the subscriptions, texts, colours and damage levels are all handed out through that
 * list. The highscore marker and the multiplier caps are separate pieces that just run tweens.
 */
#include "level-objects/LevelEndLineController.h"

#include "game-flow/HapticsHelper.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "game-flow/LevelMetaDataSO.h"
#include "game-flow/LevelRun.h"
#include "level-objects/LevelObjectEffects.h"
#include "platform/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/TextLabel.h"
#include "storage/InventoryManager.h"
#include "storage/PlayerStatsManager.h"

namespace Tavrik {

void LevelEndLineItemController::OnCreate() {
    ArmedLevelObject::OnCreate();
    mpb.Clear();
    if (!textLabel) textLabel = GetGameObject().GetComponentInChildren<Engine::TextLabel>(true);
    if (!mr) mr = GetGameObject().GetComponent<Engine::MeshRenderer>();
}

void LevelEndLineItemController::OnEnable() {
    ArmedLevelObject::OnEnable();
    Own(OnPlayerHitLevelEndLineItem.Subscribe(this, &LevelEndLineItemController::OnOwnHit));
}

void LevelEndLineItemController::OnTriggerEnter(Engine::TriggerVolume& other) {
    if (!IsPlayerContact(other)) return;
    OnPlayerHitLevelEndLineItem.Raise(this);
}

void LevelEndLineItemController::SetText(const std::string& str) {
    if (Engine::TextLabel* t = textLabel.Get()) t->SetText(str);
}

void LevelEndLineItemController::SetColor(Engine::Color col) {
    Engine::MeshRenderer* r = mr.Get();
    if (!r) return;
    // Starts from the renderer's current block, so that writing the colour does not discard other
    // properties set on it.
    r->GetPropertyBlock(mpb);
    mpb.SetColor(strColor, col);
    r->SetPropertyBlock(mpb);
}

void LevelEndLineController::OnCreate() {
    bGaveDamage = false;
    for (LevelEndLineItemController* item :
         GetGameObject().GetComponentsInChildren<LevelEndLineItemController>(false))
        listLineItems.emplace_back(item);
    mpb.Clear();
}

void LevelEndLineController::OnEnable() {
    for (const auto& ref : listLineItems)
        if (LevelEndLineItemController* item = ref.Get())
            Own(item->OnPlayerHitLevelEndLineItem.Subscribe(
                this, &LevelEndLineController::OnPlayerHitLevelEndLineItem));
}

// Pays for one item, so a shield clearing five items calls it five times. With a multiplier of
// 1.5, 10 money per item and income level 2, each call adds 30. Without level data or an inventory
// nothing is paid, though the item still breaks.
void LevelEndLineController::Pay() {
    LevelRun* lm = LevelRun::Instance();
    const LevelMetaDataSO* meta = lm ? lm->GetLevelMeta() : nullptr;
    InventoryManager* inventory = InventoryManager::Instance();
    if (!meta || !inventory) return;
    inventory->IncreaseMoneyAmount(meta->fIncomeUpgradeLevelEarningMultiplier *
                                   static_cast<float>(meta->nMoneyEarningPerLevelEndItem) *
                                   static_cast<float>(inventory->GetIncomeLevel()));
}

void LevelEndLineController::BreakItem(LevelEndLineItemController& item) {
    LevelObjects::ShrinkAway(item.GetGameObject());
    // The splash gets no parent, so it does not shrink along with the item.
    LevelObjects::ShowPooledEffect(strLayerVFXLevelEndItemSplash,
                                   item.GetTransform().Position() + Engine::Vec3{0, 2.5f, 0});
}

void LevelEndLineController::OnPlayerHitLevelEndLineItem(LevelEndLineItemController* item) {
    LevelRun* lm = LevelRun::Instance();
    LevelData* data = lm ? lm->datas.Get() : nullptr;
    if (!item || !data) return;
    // Tested before strength, so a shielded character gets through even a line it is too weak for.
    // One charge is used per line, not per item.
    if (data->nPlayerShieldLevel >= 1) {
        // A shield charge clears the whole line; the strength is kept.
        data->nPlayerShieldLevel -= 1;
        HapticsHelper::ShortStrongPulse();
        for (const auto& ref : listLineItems)
            if (LevelEndLineItemController* each = ref.Get()) {
                BreakItem(*each);
                Pay();
            }
        return;
    }
    // Equal strength still breaks the item and leaves 0. On a line of damage 4, strength 10 drops
    // to 6 with the first item touched and to 2 with the second; a third touch on that line stops
    // the character, with the 2 unspent and nothing paid.
    if (data->nPlayerFinishLevel < nDamageLevel) {
        if (LevelController* hub = lm->controller.Get())
            hub->PlayerStoppedAtLevelEndLine(this, nDamageLevel);
        PlayerStatsManager* stats = PlayerStatsManager::Instance();
        // Asked before the new value is stored, and the marker moves only for a new best; stopping
        // at a lower line leaves it where it was.
        if (stats && stats->IsHighscore(nDamageLevel)) {
            stats->UpdateIfHighscore(nDamageLevel);
            Engine::Vec3 p = item->GetTransform().Position();
            lm->ToggleHighscoreIndicator(true, {-4.75f, p.y, p.z});
        }
        return;
    }
    data->nPlayerFinishLevel -= nDamageLevel;
    BreakItem(*item);
    HapticsHelper::ShortStrongPulse();
    Pay();
}

void LevelEndLineController::SetText(const std::string& str) {
    for (const auto& ref : listLineItems)
        if (LevelEndLineItemController* item = ref.Get()) item->SetText(str);
}

void LevelEndLineController::SetColor(Engine::Color col) {
    for (const auto& ref : listLineItems)
        if (LevelEndLineItemController* item = ref.Get()) item->SetColor(col);
    Engine::MeshRenderer* r = mrPlatform.Get();
    if (!r) return;
    for (size_t slot = 0; slot < r->MaterialCount(); ++slot) {
        // The one block is refilled from each slot in turn, so that a slot gets its own properties
        // back with only the colour changed.
        r->GetPropertyBlock(mpb, slot);
        mpb.SetColor(strColor, col);
        r->SetPropertyBlock(mpb, slot);
    }
}

void LevelEndLineController::SetDamageLevel(int n) {
    nDamageLevel = n;
    SetText(std::to_string(n));
    for (const auto& ref : listLineItems)
        if (LevelEndLineItemController* item = ref.Get()) item->SetDamageLevel(n);
    PlayerStatsManager* stats = PlayerStatsManager::Instance();
    LevelRun* lm = LevelRun::Instance();
    // With a highscore of 12 and lines of 4, 8 and 12, only the third gets past this test.
    if (!stats || !lm || n != stats->GetHighscore() || listLineItems.empty()) return;
    LevelEndLineItemController* first = listLineItems.front().Get();
    if (!first) return;
    // The position is read once, at this moment, so the line has to stand in its final place
    // before its damage level is set.
    Engine::Vec3 p = first->GetTransform().Position();
    lm->ToggleHighscoreIndicator(true, {-4.75f, p.y, p.z});
}

void LevelEndLineController::ToggleLinesItems(bool bEnable) {
    for (const auto& ref : listLineItems)
        if (LevelEndLineItemController* item = ref.Get()) item->GetGameObject().SetActive(bEnable);
}

void HighscoreIndicatorController::OnCreate() {
    // Recorded before the first showing starts to stretch the height.
    restScaleY_ = GetTransform().LocalScale().y;
}

void HighscoreIndicatorController::OnEnable() {
    Engine::Tween::ScaleY(GetTransform(), 1.1f, 1.0f)
        .SetEase(Engine::Ease::InOutBack)
        .SetDelay(0.5f)
        .SetLoops(-1, Engine::LoopType::Yoyo);
}

void HighscoreIndicatorController::OnDisable() {
    Engine::Transform& t = GetTransform();
    Engine::Tween::KillAll(t, true);
    Engine::Vec3 s = t.LocalScale();
    // Comes after the kill, which may itself leave the height at 1.1.
    t.SetLocalScale({s.x, restScaleY_, s.z});
}

void LevelEndMultiplierController::CloseCaps() {
    for (const auto& ref : amrCapRenderers)
        if (Engine::MeshRenderer* r = ref.Get()) {
            Engine::Transform& t = r->GetTransform();
            // Finishes a move still running, so that a second call does not leave two tweens
            // pulling at the same cap.
            Engine::Tween::CompleteAll(t);
            Engine::Tween::LocalMoveX(t, 0, 0.5f).SetEase(Engine::Ease::InOutFlash);
        }
}

void LevelEndMultiplierController::SetLabelTexts(const std::string& str) {
    for (const auto& ref : atextLabels)
        if (Engine::TextLabel* t = ref.Get()) t->SetText(str);
}

void LevelEndMultiplierController::SetColors(Engine::Color col) {
    for (const auto& ref : amrCapRenderers)
        if (Engine::MeshRenderer* r = ref.Get()) {
            Engine::MaterialPropertyBlock block;
            r->GetPropertyBlock(block);
            block.SetColor(strColorMain, col);
            r->SetPropertyBlock(block);
        }
}

}  // namespace Tavrik
