/*
 * Holds what the plates share: the speed curve of the flow, the stored name and number, and the
 * texts. The hub's flow event sets canGoDown; OnFrame then speeds up until the board's move time
 * is over, switches to canSlowDown and calls OnFlowStop when the speed drops below zero. This
 * class only computes the speed, and a derived class applies it to the position. Disabling the
 * plate puts it back in its start position and renumbers it from the player's rank, if there is
 * one.
 */
#include "leaderboard/NamePlateController.h"

#include <cmath>

#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "game-flow/LevelRun.h"
#include "leaderboard/LeaderBoardController.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace Tavrik {

// Zero stands for "no rank known", which ResetPlate checks before it renumbers a plate.
int LeaderBoardPlayerScoreNumber() {
    LevelData* d = LevelRun::Data();
    return d ? d->playerScoreNumber : 0;
}

NamePlateController::NamePlateController() {
    wantsAfterFrame_ = false;
}

void NamePlateController::SetValues() {
    playerPrefIndexKey = namePlateIndex;
    rectTransform = GetGameObject().GetComponent<Engine::RectTransform>();
    // This must run before the plate first moves, because startPos is where ResetPlate returns it
    // and what a rival compares with the slots.
    if (Engine::RectTransform* rt = rectTransform.Get()) startPos = rt->anchoredPosition;
    endGoalPos = {0, -410};
    startGoalPos = {0, 400};
}

void NamePlateController::OnEnable() {
    if (LevelController* hub = LevelRun::Hub()) {
        Own(hub->OnLeaderBoardFlowStarted.Subscribe(
            this, &NamePlateController::OnLeaderBoardFlowStarted));
        Own(hub->OnSkipButtonTriggered.Subscribe(this,
                                                 &NamePlateController::OnSkipButtonTriggered));
    }
    // A flow cut short by disabling leaves its timer, speed and phase flags behind, so each
    // enabling starts them afresh.
    _moveTimer = 0;
    speedModifier = 0;
    canGoDown = false;
    canSlowDown = false;
    isProgressionStateTriggered = false;
}

void NamePlateController::OnDisable() {
    ResetPlate();
}

void NamePlateController::OnLeaderBoardFlowStarted() {
    canGoDown = true;
}

// The flag does not stop the movement; in a rival it only silences the haptic pulse at each wrap.
void NamePlateController::OnSkipButtonTriggered() {
    isProgressionStateTriggered = true;
}

// Asked in every frame of the speeding-up phase, so a player number announced during the flow can
// still shorten it.
float NamePlateController::MoveTime() const {
    LeaderBoardController* board = leaderBoardController.Get();
    return board ? board->GetLeaderBoardMoveTime() : 3.0f;
}

void NamePlateController::OnFrame() {
    if (canGoDown) {
        _moveTimer += Engine::Time::DeltaTime();
        if (_moveTimer <= MoveTime()) {
            IncreaseSpeedModifier();
        } else {
            canGoDown = false;
            canSlowDown = true;
        }
    }
    // This is not an else branch: the frame that ends the speeding-up phase also makes the first
    // slowing step. OnFlowStop has to clear canSlowDown, as the rival's does, or it would be
    // called again in the next frame.
    if (canSlowDown) {
        DecreaseSpeedModifier();
        if (speedModifier < 0) OnFlowStop();
    }
}

void NamePlateController::IncreaseSpeedModifier() {
    // The limit is tested before the step is added, so the speed can end up to one frame's step
    // above it.
    if (speedModifier <= speedModifierLimit)
        speedModifier += speedModifierMultiplier * Engine::Time::DeltaTime();
}

void NamePlateController::DecreaseSpeedModifier() {
    // Zero still passes the test, so the speed can go below zero, which is the signal OnFrame
    // waits for.
    if (speedModifier >= 0) speedModifier -= speedModifierMultiplier * Engine::Time::DeltaTime();
}

void NamePlateController::GetPreviousName() {
    Engine::PreferenceStore& store = Engine::Preferences();
    if (!namePrefKey.empty() && store.HasKey(namePrefKey)) name = store.GetString(namePrefKey);
}

void NamePlateController::GetPreviousNumber() {
    Engine::PreferenceStore& store = Engine::Preferences();
    if (!numberPrefKey.empty() && store.HasKey(numberPrefKey))
        number = ReadStoredNumber(numberPrefKey, number);
}

// Stored values are clamped to 1..kMaxStoredNumber, so 0 or -5 reads as 1. The fallback is
// returned unchecked, and the stored value itself is not corrected.
int NamePlateController::ReadStoredNumber(const std::string& key, int fallback) {
    Engine::PreferenceStore& store = Engine::Preferences();
    if (!store.HasKey(key)) return fallback;
    int n = store.GetInt(key);
    if (n >= 1 && n <= kMaxStoredNumber) return n;
    int kept = n < 1 ? 1 : kMaxStoredNumber;
    Engine::Log("LeaderBoard: stored " + key + " " + std::to_string(n) +
                " is not a rank; reading it as " + std::to_string(kept));
    return kept;
}

void NamePlateController::GetPreviousValues() {
    GetPreviousName();
    GetPreviousNumber();
}

void NamePlateController::SetTexts() {
    if (Engine::TextLabel* t = nameText.Get()) t->SetText(name);
    if (Engine::TextLabel* t = numberText.Get())
        t->SetText(std::string(strSharp) + std::to_string(number));
}

void NamePlateController::StopPreviousMovement() {
    Engine::Tween::KillAll(*this);
}

// Only the label counts; the caller sets number itself. The label is captured as a Ref and looked
// up at each step, so the count copes with a label that has gone.
void NamePlateController::CountNumber(int from, int to, float duration) {
    Engine::Ref<Engine::TextLabel> label = numberText;
    Engine::Tween::Float(*this, static_cast<float>(from), static_cast<float>(to), duration,
                         [label](float v) {
                             if (Engine::TextLabel* t = label.Get())
                                 t->SetText(std::string(strSharp) +
                                            std::to_string(static_cast<long long>(std::floor(v))));
                         });
}

void NamePlateController::ResetPlate() {
    // Tweens are stopped first, or a glide still running would move the plate away from startPos
    // again.
    StopPreviousMovement();
    if (Engine::RectTransform* rt = rectTransform.Get()) rt->anchoredPosition = startPos;
    GetPreviousValues();
    int p = LeaderBoardPlayerScoreNumber();
    // With rank 120 and offset 3 the plate becomes 123, replacing the number just read from the
    // store. Without a rank the stored number stays and the labels are not refreshed.
    if (p != 0) {
        number = p + namePlateIndex;
        if (!numberPrefKey.empty()) Engine::Preferences().SetInt(numberPrefKey, number);
        SetTexts();
    }
}

}  // namespace Tavrik
