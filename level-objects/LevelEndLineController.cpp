#include "level-objects/LevelEndLineController.h"

#include "game-flow/LevelManager.h"
#include "platform/GameObject.h"
#include "platform/contacts/Layers.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/TextLabel.h"
#include "storage/PlayerStatsManager.h"

namespace Tavrik {

void LevelEndLineItemController::OnCreate() {
    nLayerPlayer = Engine::Layers::NameToLayer(strLayerPlayer);
    mpb.Clear();
    if (!textLabel) textLabel = GetGameObject().GetComponentInChildren<Engine::TextLabel>(true);
    if (!mr) mr = GetGameObject().GetComponent<Engine::MeshRenderer>();
}

void LevelEndLineItemController::SetText(const std::string& str) {
    if (Engine::TextLabel* t = textLabel.Get()) t->SetText(str);
}

void LevelEndLineItemController::SetColor(Engine::Color col) {
    Engine::MeshRenderer* r = mr.Get();
    if (!r) return;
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
    LevelManager* lm = LevelManager::Instance();
    if (!stats || !lm || n != stats->GetHighscore() || listLineItems.empty()) return;
    LevelEndLineItemController* first = listLineItems.front().Get();
    if (!first) return;
    Engine::Vec3 p = first->GetTransform().Position();
    lm->ToggleHighscoreIndicator(true, {-4.75f, p.y, p.z});
}

void LevelEndLineController::ToggleLinesItems(bool bEnable) {
    for (const auto& ref : listLineItems)
        if (LevelEndLineItemController* item = ref.Get()) item->GetGameObject().SetActive(bEnable);
}

}  // namespace Tavrik
