/*
 * Supplies the plates with names, slots and move time, and turns the enabling of the board into a
 * delayed flow event on the level hub. The plates hear that event through the hub and then ask the
 * board for names and timing while they scroll. The player's number comes back the same way, sets
 * the move time and is written to the run data, from which the rivals compute their ranks when
 * they stop.
 */
#include "leaderboard/LeaderBoardController.h"

#include "game-flow/IListExtensions.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "game-flow/LevelRun.h"
#include "leaderboard/LeaderBoardJSONParse.h"
#include "leaderboard/PlayerNamePlateController.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"

namespace Tavrik {

LeaderBoardController::LeaderBoardController() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

void LeaderBoardController::OnCreate() {
    // The assignment copies the names, so the shuffle leaves the parser's own record in file
    // order.
    _nameArray = LeaderBoardJSONParse::GetNameData().GetNamesArray();
    IListExtensions::Shuffle(_nameArray);
}

void LeaderBoardController::OnEnable() {
    for (NamePlate& slot : _namePlateList)
        slot.isTaken = false;
    pendingFlow_ = StartSequence(FlowAfterDelay());
    if (LevelController* hub = LevelRun::Hub())
        Own(hub->OnNewPlayerNumberHasBeenSet.Subscribe(
            this, &LeaderBoardController::OnNewPlayerNumberHasBeenSet));
}

void LeaderBoardController::OnDisable() {
    for (NamePlate& slot : _namePlateList)
        slot.isTaken = false;
    StopSequence(pendingFlow_);
    pendingFlow_ = {};
}

Engine::Sequence LeaderBoardController::FlowAfterDelay() {
    co_await Engine::WaitSeconds(_flowDelay);
    // The handle is cleared before the event goes out, so a listener that disables the board does
    // not make OnDisable stop the sequence that is still running here.
    pendingFlow_ = {};
    SendLeaderBoardFlowEvent();
}

void LeaderBoardController::SendLeaderBoardFlowEvent() {
    if (LevelController* hub = LevelRun::Hub()) hub->LeaderBoardFlowStarted();
}

std::string LeaderBoardController::GetName(const std::string& nameKey) {
    if (_nameArray.empty()) return {};
    int last = static_cast<int>(_nameArray.size()) - 1;
    // The index starts at -1, so the first call yields entry 0. With three names the calls give 0,
    // 1, 2 and then 0 again, so names repeat once the list is used up.
    _currentNameArrayIndex = _currentNameArrayIndex < last ? _currentNameArrayIndex + 1 : 0;
    const std::string& n = _nameArray[static_cast<size_t>(_currentNameArrayIndex)];
    Engine::Preferences().SetString(nameKey, n);
    return n;
}

// Both ends of each draw are inclusive. A draw is always below the lowest rank of its band (at
// most 99 from 101 up, at most 2 from 11 up), so subtracting it leaves at least rank 1. A number
// outside the bands, such as 1 or the fallback 0, returns the value of the previous call, which is
// 0 at first.
int LeaderBoardController::GetLeaderBoardIncreaseValue() {
    PlayerNamePlateController* player = playerController.Get();
    int n = player ? NamePlateController::ReadStoredNumber(player->GetNumberPrefKey(), 0) : 0;
    auto draw = [](int a, int b) { return Engine::Random::RandomInt(a, b + 1); };
    if (n >= 100001 && n <= 150000)
        _leaderBoardIncreaseValue = draw(4900, 4999);
    else if (n >= 50001 && n <= 100000)
        _leaderBoardIncreaseValue = draw(3900, 3999);
    else if (n >= 10001 && n <= 50000)
        _leaderBoardIncreaseValue = draw(1900, 1999);
    else if (n >= 1001 && n <= 10000)
        _leaderBoardIncreaseValue = draw(900, 999);
    else if (n >= 101 && n <= 1000)
        _leaderBoardIncreaseValue = draw(90, 99);
    else if (n >= 51 && n <= 100)
        _leaderBoardIncreaseValue = 9;
    else if (n >= 11 && n <= 50)
        _leaderBoardIncreaseValue = draw(1, 2);
    else if (n >= 2 && n <= 10)
        _leaderBoardIncreaseValue = 1;
    return _leaderBoardIncreaseValue;
}

void LeaderBoardController::OnNewPlayerNumberHasBeenSet(int newNumber) {
    _playerNumber = newNumber;
    // Rank 1 sets the time to 0, so a plate's first frame with elapsed time already ends its
    // speeding-up phase. Numbers of 50 or more, and those below 1, keep the time set earlier.
    if (newNumber >= 2 && newNumber <= 49)
        _leaderBoardMoveTime = 0.3f;
    else if (newNumber == 1)
        _leaderBoardMoveTime = 0;
    // The rivals number themselves from the player's rank, so they settle around it.
    if (LevelData* d = LevelRun::Data()) d->playerScoreNumber = newNumber;
}

}  // namespace Tavrik
