/*
 * Drives two kinds of button: one passes usability and a face on to its button, the other fills in
 * a mission card. On the card, UpdateInfos is where label, price, slider and button state are set
 * together; Init, enabling, showing, wallet changes and OnSold all lead there. Each reference is
 * checked before use, so a card with some parts unset still updates the others.
 */
#include "screens/MetaButtonController.h"

#include <algorithm>

#include "game-flow/HapticsHelper.h"
#include "game-flow/LevelRun.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "storage/StorageEventsManager.h"

namespace Tavrik {

void MetaButtonController::OnCreate() {
    if (!button) button = GetGameObject().GetComponent<Engine::Button>();
}

void MetaButtonController::ToggleButton(bool bEnabled) {
    if (Engine::Button* b = button.Get()) b->SetInteractable(bEnabled);
}

void MetaButtonController::SetSprite(const ButtonFace& sp) {
    Engine::Button* b = button.Get();
    if (!b) return;
    if (Engine::Image* img = b->GetImage()) {
        img->SetSprite(sp.sprite);
        img->SetColor(sp.color);
    }
}

std::string MissionButtonController::CategoryName(MissionCategory c) {
    switch (c) {
        case MissionCategory::PaintCanvas:
            return "PaintCanvas";
        case MissionCategory::BuyBucket:
            return "BuyBucket";
        case MissionCategory::Merge:
            return "Merge";
    }
    // A value outside the enumerators reads as its number: 7 gives "7".
    return std::to_string(static_cast<int>(c));
}

// Delegates to the default constructor so the frame callbacks are switched off here as well.
MissionButtonController::MissionButtonController(Engine::Button* claim)
    : MissionButtonController() {
    btnClaim = claim;
}

void MissionButtonController::OnCreate() {
    if (!btnClaim) btnClaim = GetGameObject().GetComponent<Engine::Button>();
    if (Engine::Button* b = btnClaim.Get()) {
        // Drops every handler already on the button, so anything another object subscribed before
        // this point is lost.
        b->onClick.Clear();
        b->onClick.Subscribe(this, &MissionButtonController::OnButtonClaimClick);
    }
}

// Call this once the storage manager exists: without one the card is still refreshed, but it hears
// no wallet changes.
void MissionButtonController::Init() {
    if (StorageEventsManager* s = StorageEventsManager::Instance())
        walletChanges_ = s->OnStorageMoneyAmountChanged.Subscribe(
            this, &MissionButtonController::OnStorageMoneyAmountChanged);
    UpdateInfos();
}

void MissionButtonController::OnDestroyed() {
    walletChanges_.End();
}

void MissionButtonController::UpdateInfos() {
    constexpr int kTarget = 3;
    // Stays empty for a category outside the three, which blanks the card's text.
    std::string label;
    switch (missionCategory) {
        case MissionCategory::PaintCanvas:
            label = "PAINT " + std::to_string(kTarget) + " CANVASES";
            break;
        case MissionCategory::BuyBucket:
            label = "BUY " + std::to_string(kTarget) + " BUCKETS";
            break;
        case MissionCategory::Merge:
            label = "MAKE " + std::to_string(kTarget) + " MERGES";
            break;
    }
    SetPriceText(LevelRun::GetPriceWithTags(0));
    // The fill is fixed at 0, so each refresh logs 0 and puts the slider at its empty end.
    float f = 0;
    Engine::Log("<color='orange'>Mission Button: </color> " + CategoryName(missionCategory) +
                " fill: " + Engine::FormatFloat(f));
    ToggleButton(false);
    SetSliderValue(std::min(f, 1.0f));
    SetLabelText(label);
}

void MissionButtonController::ToggleButton(bool bEnabled) {
    if (Engine::Button* b = btnClaim.Get()) b->SetInteractable(bEnabled);
}

void MissionButtonController::SetSliderValue(float f) {
    // The fill image acts as a switch: without it the slider keeps its range and value, even when
    // the slider itself is set.
    if (!imgSliderFill) return;
    if (Engine::Slider* s = slider.Get()) {
        // The range goes in before the value, so the value is not measured against an earlier
        // range.
        s->SetMinValue(0);
        s->SetMaxValue(1);
        s->SetValue(f);
    }
}

void MissionButtonController::SetSliderFillSprite(const ButtonFace& sp) {
    if (Engine::Image* img = imgSliderFill.Get()) {
        img->SetSprite(sp.sprite);
        img->SetColor(sp.color);
    }
}

void MissionButtonController::SetLabelText(const std::string& str) {
    if (Engine::TextLabel* t = textLabel.Get()) t->SetText(str);
}

void MissionButtonController::SetPriceText(const std::string& str) {
    if (Engine::TextLabel* t = textPrice.Get()) t->SetText(str);
}

// The new amount is ignored: nothing on the card depends on it, and the event only prompts a
// refresh.
void MissionButtonController::OnStorageMoneyAmountChanged(float) {
    UpdateInfos();
}

void MissionButtonController::OnSold(float, bool) {
    Engine::Log("<color='green'>Update Mission Button: </color> OnSold");
    UpdateInfos();
}

void MissionButtonController::OnButtonClaimClick() {
    HapticsHelper::ShortStrongPulse();
    Engine::Log("<color='orange'>OnButtonClaimClick: </color> " + CategoryName(missionCategory));
}

}  // namespace Tavrik
