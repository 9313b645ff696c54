/*
 * Passes change notices from storage code on to subscribers, each method handing its argument, if
 * it has one, unchanged to its event. No value is kept or compared with an earlier one, so a
 * repeated call is announced again. Events without an argument say only that something changed,
 * and a handler must read the store for the new value.
 */
#include "storage/StorageEventsManager.h"

#include "platform/Log.h"

namespace Tavrik {

StorageEventsManager::StorageEventsManager() {
    // These inherited flags are cleared because the class works only inside the calls made to it
    // and has no per-frame step.
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

void StorageEventsManager::StorageHighscoreChanged() {
    Engine::Log("<color='blue'>StorageHighscoreChanged</color>");
    OnStorageHighscoreChanged.Raise();
}

void StorageEventsManager::StorageMoneyAmountChanged(float f) {
    Engine::Log("<color='blue'>StorageMoneyAmountChanged</color>");
    OnStorageMoneyAmountChanged.Raise(f);
}

void StorageEventsManager::StorageCoinsCountChanged() {
    Engine::Log("<color='blue'>StorageCoinsCountChanged</color>");
    OnStorageCoinsCountChanged.Raise();
}

void StorageEventsManager::StorageGemsCountChanged() {
    Engine::Log("<color='blue'>StorageGemsCountChanged</color>");
    OnStorageGemsCountChanged.Raise();
}

void StorageEventsManager::StoragePlayedGamesCountChanged() {
    Engine::Log("<color='blue'>StoragePlayedGamesCountChanged</color>");
    OnStoragePlayedGamesCountChanged.Raise();
}

void StorageEventsManager::StorageMaxUnlockedMilestoneChanged() {
    Engine::Log("<color='blue'>StorageMaxUnlockedMilestoneChanged</color>");
    OnStorageMaxUnlockedMilestoneChanged.Raise();
}

void StorageEventsManager::StorageStartingLevelChanged(int n) {
    Engine::Log("<color='blue'>StorageStartingLevelChanged</color>");
    OnStorageStartingLevelChanged.Raise(n);
}

// The event's signature comes from OnStoragePowerLevelChangedDelegate, the one alias not named
// after its event, so a change to the parameter must be made there too.
void StorageEventsManager::StorageShieldLevelChanged(int n) {
    Engine::Log("<color='blue'>StorageShieldLevelChanged</color>");
    OnStorageShieldLevelChanged.Raise(n);
}

void StorageEventsManager::StorageIncomeLevelChanged(int n) {
    Engine::Log("<color='blue'>StorageIncomeLevelChanged</color>");
    OnStorageIncomeLevelChanged.Raise(n);
}

void StorageEventsManager::StoragePlayerLevelChanged(int n) {
    Engine::Log("<color='blue'>StoragePlayerLevelChanged</color>");
    OnStoragePlayerLevelChanged.Raise(n);
}

}  // namespace Tavrik
