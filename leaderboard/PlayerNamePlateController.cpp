/*
 * Keeps the player's rank in step between the number member, the preference store and the level
 * hub's listeners. Creation builds the store keys and loads what is stored, the first frame fills
 * in what is missing and writes the texts, and each flow start lowers the rank. The scale tweens
 * carry the plate as their target, which lets enabling end leftovers.
 */
#include "leaderboard/PlayerNamePlateController.h"

#include "game-flow/LevelController.h"
#include "game-flow/LevelRun.h"
#include "leaderboard/LeaderBoardController.h"
#include "platform/PreferenceStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

namespace Tavrik {

namespace {
void Announce(int n) {
    if (LevelController* hub = LevelRun::Hub()) hub->NewPlayerNumberHasBeenSet(n);
}
}  // namespace

// The count lasts two seconds longer than the board's move time: 5 seconds when there is no board,
// since 3 is then assumed.
void PlayerNamePlateController::OnCreate() {
    SetValues();
    LeaderBoardController* board = leaderBoardController.Get();
    _virtualDuration = (board ? board->GetLeaderBoardMoveTime() : 3.0f) + 2.0f;
    namePrefKey = std::string(strPlayer) + strName + std::to_string(namePlateIndex);
    numberPrefKey = std::string(strPlayer) + strNumber + std::to_string(namePlateIndex);
    Engine::PreferenceStore& store = Engine::Preferences();
    if (store.HasKey(namePrefKey)) name = store.GetString(namePrefKey);
    // With nothing stored no rank is announced here; OnFirstFrame does it if number is still 0.
    if (store.HasKey(numberPrefKey)) {
        number = ReadStoredNumber(numberPrefKey, number);
        Announce(number);
    }
    isInitializedBefore = true;
}

void PlayerNamePlateController::OnEnable() {
    NamePlateController::OnEnable();
    Engine::Tween::KillAll(*this);
}

void PlayerNamePlateController::OnFirstFrame() {
    if (name != strYou) {
        name = strYou;
        Engine::Preferences().SetString(namePrefKey, name);
    }
    // Zero means no rank yet, because stored numbers are brought to 1 or more.
    if (number == 0) {
        number = LeaderBoardController::_leaderBoardStartNumber;
        Engine::Preferences().SetInt(numberPrefKey, number);
        Announce(number);
    }
    SetTexts();
}

void PlayerNamePlateController::OnLeaderBoardFlowStarted() {
    canGoDown = true;
    int old = number;
    LeaderBoardController* board = leaderBoardController.Get();
    int d = board ? board->GetLeaderBoardIncreaseValue() : 0;
    // The rank stops at 1: from 50 a step of 12 gives 38, from 10 it gives -2 and so 1.
    int next = old - d < 2 ? 1 : old - d;
    CountNumber(old, next, _virtualDuration);
    // The member and the store take the end value at once, while the label is still counting
    // towards it.
    number = next;
    Engine::Preferences().SetInt(numberPrefKey, number);
    Announce(number);
    if (Engine::RectTransform* rt = rectTransform.Get())
        Engine::Tween::UiScale(*rt, Engine::Vec2{_bigScale.x, _bigScale.y}, _scaleDuration)
            .SetTarget(this);
}

void PlayerNamePlateController::OnFlowStop() {
    speedModifier = 0;
    _moveTimer = 0;
    canSlowDown = false;
    if (Engine::RectTransform* rt = rectTransform.Get())
        Engine::Tween::UiScale(*rt, Engine::Vec2{_normalScale.x, _normalScale.y}, _scaleDuration)
            .SetTarget(this);
}

}  // namespace Tavrik
