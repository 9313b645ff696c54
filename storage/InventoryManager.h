#pragma once
// The wallet (money, coins, gems) and the upgrade levels (starting level, shield,
// income, player level), kept in the device's preference store. Nothing is cached:
// every read goes to the store and every write is stored at once, then announced
// through StorageEventsManager (when one exists). Nothing is clamped or refused
// (callers check HasEnough* before spending), except that a money amount that is not
// a finite number is neither read nor written (StoredFloat.h). Reached as
// InventoryManager::Instance().
#include "platform/Component.h"
#include "platform/SingleInstance.h"

namespace Tavrik {

class InventoryManager : public Engine::Component, public Engine::SingleInstance<InventoryManager> {
  public:
    InventoryManager();

    // Mirrors for inspection only; no logic reads them. Refreshed at the first frame
    // and after every write of money, coins or gems.
    int nGemsCount = 0;
    int nCoinsCount = 0;

    float GetMoneyAmount() const;
    void SetMoneyAmount(float f);       // raises OnStorageMoneyAmountChanged(f)
    void IncreaseMoneyAmount(float f);  // negative spends; raises with the new amount
    void DecreaseMoneyAmount(float f);  // raises nothing
    bool HasEnoughMoney(float f) const;
    float CalculateRequiredMoneyAmount(float f) const;

    int GetCoinsCount() const;
    void SetCoinsCount(int nCount);
    void IncreaseCoinsCount(int nCount);
    void DecreaseCoinsCount(int nCount);
    bool HasEnoughCoins(int nCount) const;
    int CalculateRequiredCoinsCount(int nCount) const;

    int GetGemsCount() const;
    void SetGemsCount(int nCount);
    void IncreaseGemsCount(int nCount);
    void DecreaseGemsCount(int nCount);
    bool HasEnoughGems(int nCount) const;
    int CalculateRequiredGemsCount(int nCount) const;

    // Each setter stores the value and raises its level event with it.
    int GetStartingLevel() const;
    void SetStartingLevel(int nCount);
    int GetShieldLevel() const;
    void SetShieldLevel(int nCount);
    int GetIncomeLevel() const;
    void SetIncomeLevel(int nCount);
    int GetPlayerLevel() const;
    void SetPlayerLevel(int nCount);

  protected:
    void OnFirstFrame() override { RefreshMirrors(); }

  private:
    void RefreshMirrors();
    void StoreCoins(int n);
    void StoreGems(int n);
};

}  // namespace Tavrik
