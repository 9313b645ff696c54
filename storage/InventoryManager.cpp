/*
 * Holds balances and levels as stored values and changes them by reading, computing and writing
 * back. Coins and gems each pass through one store function that also refreshes the mirrors and
 * announces; money passes through the finite-float helpers, and levels through a table of rows
 * that pairs each key with its event. Announcements come after the write, so a handler that reads
 * back finds the new value. DecreaseMoneyAmount is the one change that is not announced.
 */
#include "storage/InventoryManager.h"

#include <climits>

#include "platform/PreferenceStore.h"
#include "storage/SaturatingAdd.h"
#include "storage/StorageEventsManager.h"
#include "storage/StorageKeys.h"
#include "storage/StoredFloat.h"

namespace Tavrik {

using namespace StorageKeys;

InventoryManager::InventoryManager() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

// Money and levels have no mirror; only these two fields are filled.
void InventoryManager::RefreshMirrors() {
    nGemsCount = GetGemsCount();
    nCoinsCount = GetCoinsCount();
}

// --- money ---

float InventoryManager::GetMoneyAmount() const {
    return ReadFiniteFloat(kMoneyAmount, kDefaultMoneyAmount);
}

void InventoryManager::SetMoneyAmount(float f) {
    // A refused amount is no change, so nothing is announced.
    if (!WriteFiniteFloat(kMoneyAmount, f)) return;
    RefreshMirrors();
    // Handlers read the wallet again, as the play screen does for its upgrade buttons, so this has
    // to follow the write.
    if (StorageEventsManager* events = StorageEventsManager::Instance())
        events->StorageMoneyAmountChanged(f);
}

// A sum that overflows to infinity is refused in SetMoneyAmount: the old amount stays and no event
// is raised.
void InventoryManager::IncreaseMoneyAmount(float f) {
    SetMoneyAmount(GetMoneyAmount() + f);
    RefreshMirrors();
}

// Writes directly instead of through SetMoneyAmount, so a screen showing the wallet is not told.
// The balance is not tested: 30 less 50 gives -20, so ask HasEnoughMoney first.
void InventoryManager::DecreaseMoneyAmount(float f) {
    WriteFiniteFloat(kMoneyAmount, GetMoneyAmount() - f);
    RefreshMirrors();
}

bool InventoryManager::HasEnoughMoney(float f) const {
    return f <= GetMoneyAmount();
}

float InventoryManager::CalculateRequiredMoneyAmount(float f) const {
    float amount = GetMoneyAmount();
    // With 30 in the wallet and 50 asked, 20 is missing. An exact fit takes the second branch and
    // still gives 0.
    return amount - f > 0 ? 0.0f : f - amount;
}

// --- coins ---

int InventoryManager::GetCoinsCount() const {
    // The bounds span the whole int range, so a negative balance is read back too.
    return ReadStoredInt(kCoinsCount, kDefaultCount, INT_MIN, INT_MAX);
}

// The event carries no count; handlers have to ask GetCoinsCount, which is why the store comes
// first.
void InventoryManager::StoreCoins(int n) {
    Engine::Preferences().SetInt(kCoinsCount, n);
    RefreshMirrors();
    if (StorageEventsManager* events = StorageEventsManager::Instance())
        events->StorageCoinsCountChanged();
}

void InventoryManager::SetCoinsCount(int nCount) {
    StoreCoins(nCount);
}
void InventoryManager::IncreaseCoinsCount(int nCount) {
    // Plain + on two ints near the limit would be undefined behaviour; the saturating form stops
    // at the limit.
    StoreCoins(SaturatingAdd(nCount, GetCoinsCount()));
}
void InventoryManager::DecreaseCoinsCount(int nCount) {
    // Stops at the int limit, not at zero: 3 less 5 stores -2.
    StoreCoins(SaturatingSub(GetCoinsCount(), nCount));
}
bool InventoryManager::HasEnoughCoins(int nCount) const {
    return GetCoinsCount() >= nCount;
}

int InventoryManager::CalculateRequiredCoinsCount(int nCount) const {
    int current = GetCoinsCount();
    // Holding 30 with 50 asked gives 20; holding 80 gives 0. Both differences saturate, since a
    // very low balance could overflow either one.
    return SaturatingSub(current, nCount) > 0 ? 0 : SaturatingSub(nCount, current);
}

// --- gems ---

int InventoryManager::GetGemsCount() const {
    return ReadStoredInt(kGemsCount, kDefaultCount, INT_MIN, INT_MAX);
}

// Works as StoreCoins does, with the gems key and event; keep the two in step.
void InventoryManager::StoreGems(int n) {
    Engine::Preferences().SetInt(kGemsCount, n);
    RefreshMirrors();
    if (StorageEventsManager* events = StorageEventsManager::Instance())
        events->StorageGemsCountChanged();
}

void InventoryManager::SetGemsCount(int nCount) {
    StoreGems(nCount);
}
void InventoryManager::IncreaseGemsCount(int nCount) {
    StoreGems(SaturatingAdd(nCount, GetGemsCount()));
}
void InventoryManager::DecreaseGemsCount(int nCount) {
    StoreGems(SaturatingSub(GetGemsCount(), nCount));
}
bool InventoryManager::HasEnoughGems(int nCount) const {
    return GetGemsCount() >= nCount;
}

int InventoryManager::CalculateRequiredGemsCount(int nCount) const {
    int current = GetGemsCount();
    // Holding 40 with 40 asked, the first difference is 0, not above it, so the second one
    // supplies the 0.
    return SaturatingSub(current, nCount) > 0 ? 0 : SaturatingSub(nCount, current);
}

// --- upgrade levels ---

// Each level is a stored int and an event of its own, one row apiece.
namespace {
// Key, lower bound and event travel together, so ReadLevel and StoreLevel serve all the levels and
// a new one needs only a row and its accessors.
struct LevelRow {
    const char* key;
    int lowest;  // the least value read back as stored
    void (StorageEventsManager::*announce)(int);
};
constexpr LevelRow kStartingLevelRow{kStartingLevel, 1,
                                     &StorageEventsManager::StorageStartingLevelChanged};
// The one row that starts at 0, so a stored shield level of 0 counts as a level.
constexpr LevelRow kShieldLevelRow{kShieldLevel, 0,
                                   &StorageEventsManager::StorageShieldLevelChanged};
constexpr LevelRow kIncomeLevelRow{kIncomeLevel, 1,
                                   &StorageEventsManager::StorageIncomeLevelChanged};
constexpr LevelRow kPlayerLevelRow{kPlayerLevel, 1,
                                   &StorageEventsManager::StoragePlayerLevelChanged};

int ReadLevel(const LevelRow& row) {
    return ReadStoredInt(row.key, kDefaultUpgradeLevel, row.lowest, kMaxUpgradeLevel);
}
// The row's bounds are applied in ReadLevel, not here. Pass a level from row.lowest to
// kMaxUpgradeLevel if the getter is to give the same number back.
void StoreLevel(const LevelRow& row, int n) {
    Engine::Preferences().SetInt(row.key, n);
    if (StorageEventsManager* events = StorageEventsManager::Instance()) (events->*row.announce)(n);
}
}  // namespace

int InventoryManager::GetStartingLevel() const {
    return ReadLevel(kStartingLevelRow);
}
void InventoryManager::SetStartingLevel(int nCount) {
    StoreLevel(kStartingLevelRow, nCount);
}
int InventoryManager::GetShieldLevel() const {
    return ReadLevel(kShieldLevelRow);
}
void InventoryManager::SetShieldLevel(int nCount) {
    StoreLevel(kShieldLevelRow, nCount);
}
int InventoryManager::GetIncomeLevel() const {
    return ReadLevel(kIncomeLevelRow);
}
void InventoryManager::SetIncomeLevel(int nCount) {
    StoreLevel(kIncomeLevelRow, nCount);
}
int InventoryManager::GetPlayerLevel() const {
    return ReadLevel(kPlayerLevelRow);
}
void InventoryManager::SetPlayerLevel(int nCount) {
    StoreLevel(kPlayerLevelRow, nCount);
}

}  // namespace Tavrik
