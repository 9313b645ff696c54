#pragma once
// Announces changes of stored values. The stores call the raise operations right
// after the value is written, so a handler that reads the store sees the new value.
// Each raise writes its log line, then raises. Reached as StorageEventsManager::Instance();
// when there is none, writes still happen and nothing is announced.
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/SingleInstance.h"

namespace Tavrik {

class StorageEventsManager : public Engine::Component,
                             public Engine::SingleInstance<StorageEventsManager> {
  public:
    using OnStorageHighscoreChangedDelegate = void();
    using OnStorageMoneyAmountChangedDelegate = void(float f);
    using OnStorageCoinsCountChangedDelegate = void();
    using OnStorageGemsCountChangedDelegate = void();
    using OnStoragePlayedGamesCountChangedDelegate = void();
    using OnStorageMaxUnlockedMilestoneChangedDelegate = void();
    using OnStorageStartingLevelChangedDelegate = void(int n);
    using OnStoragePowerLevelChangedDelegate = void(int n);
    using OnStorageIncomeLevelChangedDelegate = void(int n);
    using OnStoragePlayerLevelChangedDelegate = void(int n);

    StorageEventsManager();

    Engine::Event<OnStorageHighscoreChangedDelegate> OnStorageHighscoreChanged;
    Engine::Event<OnStorageMoneyAmountChangedDelegate> OnStorageMoneyAmountChanged;
    Engine::Event<OnStorageCoinsCountChangedDelegate> OnStorageCoinsCountChanged;
    Engine::Event<OnStorageGemsCountChangedDelegate> OnStorageGemsCountChanged;
    Engine::Event<OnStoragePlayedGamesCountChangedDelegate> OnStoragePlayedGamesCountChanged;
    Engine::Event<OnStorageMaxUnlockedMilestoneChangedDelegate>
        OnStorageMaxUnlockedMilestoneChanged;
    Engine::Event<OnStorageStartingLevelChangedDelegate> OnStorageStartingLevelChanged;
    Engine::Event<OnStoragePowerLevelChangedDelegate> OnStorageShieldLevelChanged;
    Engine::Event<OnStorageIncomeLevelChangedDelegate> OnStorageIncomeLevelChanged;
    Engine::Event<OnStoragePlayerLevelChangedDelegate> OnStoragePlayerLevelChanged;

    void StorageHighscoreChanged();
    void StorageMoneyAmountChanged(float f);
    void StorageCoinsCountChanged();
    void StorageGemsCountChanged();
    void StoragePlayedGamesCountChanged();
    void StorageMaxUnlockedMilestoneChanged();
    void StorageStartingLevelChanged(int n);
    void StorageShieldLevelChanged(int n);
    void StorageIncomeLevelChanged(int n);
    void StoragePlayerLevelChanged(int n);
};

}  // namespace Tavrik
