/*
 * Runs a rival plate through one flow on top of the base class, which owns the timing and the
 * speed. Creation restores the stored name and number. In each frame the base updates the speed
 * before Move scrolls the plate, and once the speed falls below zero the base calls OnFlowStop.
 * There the plate claims a slot from the board's shared list and derives its final number from the
 * player's rank.
 */
#include "leaderboard/EnemyNamePlateController.h"

#include <cmath>

#include "game-flow/HapticsHelper.h"
#include "leaderboard/LeaderBoardController.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace Tavrik {

namespace {
int Draw(int a, int b) {  // a..b inclusive
    return Engine::Random::RandomInt(a, b + 1);
}
}  // namespace

// The bands are tested from the top down, so each test needs only its lower bound: 750 fails the
// 1001 test, passes the 101 test and draws 5 to 9. Ranks up to 50 give 1, and so does 0, the rank
// read without run data.
int EnemyNamePlateController::WrapStep(int p) {
    if (p > 150000) return 0;
    if (p >= 100001) return Draw(100, 999);
    if (p >= 50001) return Draw(100, 499);
    if (p >= 10001) return Draw(100, 199);
    if (p >= 1001) return Draw(50, 69);
    if (p >= 101) return Draw(5, 9);
    if (p >= 51) return 9;
    return 1;
}

void EnemyNamePlateController::OnCreate() {
    SetValues();
    // The keys must exist before GetPreviousValues reads them. They keep the index the plate has
    // now, even when OnFlowStop later changes namePlateIndex.
    namePrefKey = std::string(strEnemy) + strName + std::to_string(namePlateIndex);
    numberPrefKey = std::string(strEnemy) + strNumber + std::to_string(namePlateIndex);
    GetPreviousValues();
    isInitializedBefore = true;
}

void EnemyNamePlateController::OnEnable() {
    NamePlateController::OnEnable();
    if (number <= 0) {
        if (Engine::TextLabel* t = nameText.Get()) t->SetText("");
        if (Engine::TextLabel* t = numberText.Get()) t->SetText("");
    }
    Engine::Tween::KillAll(*this);
}

void EnemyNamePlateController::OnFirstFrame() {
    LeaderBoardController* board = leaderBoardController.Get();
    if (name.empty() && board) name = board->GetName(namePrefKey);
    if (number == 0) number = LeaderBoardController::_leaderBoardStartNumber + namePlateIndex;
    SetTexts();
}

void EnemyNamePlateController::OnFrame() {
    // The base goes first: if it ends the flow in this frame, both flags are already false and
    // Move cannot disturb the glide into the slot.
    NamePlateController::OnFrame();
    if (canGoDown || canSlowDown) Move();
}

void EnemyNamePlateController::Move() {
    Engine::RectTransform* rt = rectTransform.Get();
    if (!rt) return;
    float y = rt->anchoredPosition.y - Engine::Time::DeltaTime() * speedModifier;
    rt->anchoredPosition = {0, y};
    if (y >= endGoalPos.y) return;
    // The overshoot is carried to the top so that no distance is lost: at y = -425 with the end at
    // -410, d is 15 and the plate re-enters at 400 - 15 = 385.
    float d = std::fabs(y - endGoalPos.y);
    _anchoredPosDifference = d;
    rt->anchoredPosition = {0, startGoalPos.y - d};
    if (!isProgressionStateTriggered) HapticsHelper::ShortLightPulse();
    number -= WrapStep(LeaderBoardPlayerScoreNumber());
    if (LeaderBoardController* board = leaderBoardController.Get())
        name = board->GetName(namePrefKey);
    SetTexts();
}

void EnemyNamePlateController::OnFlowStop() {
    speedModifier = 0;
    _moveTimer = 0;
    canSlowDown = false;

    if (LeaderBoardController* board = leaderBoardController.Get()) {
        for (NamePlate& slot : board->GetNamePlateList()) {
            // Skipping taken slots keeps two plates with the same start position from claiming one
            // slot.
            if (slot.isTaken) continue;
            Engine::Vec2 d = slot.startPos - startPos;
            if (std::sqrt(d.x * d.x + d.y * d.y) < 0.00001f) {
                namePlateIndex = slot.namePlateIndex;
                slot.isTaken = true;
                break;
            }
        }
    }
    // The plate is made the tween's target so that KillAll(*this) can stop the glide when the
    // plate is reset or enabled again.
    if (Engine::RectTransform* rt = rectTransform.Get())
        Engine::Tween::AnchorPos(*rt, startPos, _moveTime).SetTarget(this);

    // Player rank 120 with offset -2 gives 118. Rank 1 with the same offset gives -1, which is no
    // rank, so the plate goes blank and nothing is stored.
    int t = LeaderBoardPlayerScoreNumber() + namePlateIndex;
    if (t <= 0) {
        number = 0;
        if (Engine::TextLabel* l = nameText.Get()) l->SetText("");
        if (Engine::TextLabel* l = numberText.Get()) l->SetText("");
        return;
    }
    CountNumber(number, t, _virtualDuration);
    number = t;
    Engine::Preferences().SetInt(numberPrefKey, number);
}

}  // namespace Tavrik
