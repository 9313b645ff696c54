#include "game-flow/Upgrades.h"

#include <array>
#include <cmath>

#include "game-flow/LevelController.h"
#include "game-flow/LevelMetaDataSO.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "storage/InventoryManager.h"
#include "storage/StorageEventsManager.h"

namespace Tavrik::Upgrades {

namespace {

// One row per upgrade, in the order of the Upgrade values.
struct Row {
    const char* name;  // for the log
    float LevelMetaDataSO::*startPrice;
    int (InventoryManager::*get)() const;
    void (InventoryManager::*set)(int);
    void (StorageEventsManager::*announce)(int);  // the level's change event
    void (LevelController::*raiseUpgraded)(int, float);
    void (LevelController::*raiseRequest)(int);
};

const std::array<Row, 3> kRows = {{
    {"starting level", &LevelMetaDataSO::fStartingLevelUpgradeLevelPriceStartLevel,
     &InventoryManager::GetStartingLevel, &InventoryManager::SetStartingLevel,
     &StorageEventsManager::StorageStartingLevelChanged, &LevelController::StartingLevelUpgraded,
     &LevelController::StartingLevelUpgrade},
    {"shield", &LevelMetaDataSO::fShieldUpgradeLevelPriceStartLevel,
     &InventoryManager::GetShieldLevel, &InventoryManager::SetShieldLevel,
     &StorageEventsManager::StorageShieldLevelChanged, &LevelController::ShieldLevelUpgraded,
     &LevelController::ShieldLevelUpgrade},
    {"income", &LevelMetaDataSO::fIncomeUpgradeLevelPriceStartLevel,
     &InventoryManager::GetIncomeLevel, &InventoryManager::SetIncomeLevel,
     &StorageEventsManager::StorageIncomeLevelChanged, &LevelController::IncomeLevelUpgraded,
     &LevelController::IncomeLevelUpgrade},
}};

const Row& RowOf(Upgrade u) {
    return kRows[static_cast<size_t>(u)];
}

// P x 2^(L - 1) (or L - 2), the power exact, the product a float. Levels far outside
// any play give 0 or infinity rather than an overflowing exponent.
float PriceAt(float startPrice, int storedLevel, bool previous) {
    long long e = static_cast<long long>(storedLevel) - (previous ? 2 : 1);
    if (e > 300) e = 300;
    if (e < -300) e = -300;
    float power = std::ldexp(1.0f, static_cast<int>(e));
    return startPrice * power;
}

const std::array<std::string, 57>& Suffixes() {
    static const std::array<std::string, 57> s = [] {
        std::array<std::string, 57> a;
        a[0] = "";
        a[1] = "K";
        a[2] = "M";
        a[3] = "B";
        a[4] = "T";
        for (int i = 0; i < 26; ++i) {
            a[static_cast<size_t>(5 + i)] = std::string("a") + static_cast<char>('a' + i);
            a[static_cast<size_t>(31 + i)] = std::string("b") + static_cast<char>('a' + i);
        }
        return a;
    }();
    return s;
}

}  // namespace

int StoredLevel(Upgrade u) {
    InventoryManager* inv = InventoryManager::Instance();
    return inv ? (inv->*RowOf(u).get)() : 1;
}

float PriceOfNext(Upgrade u, bool bPrevious, const LevelMetaDataSO* meta) {
    static const LevelMetaDataSO defaults;
    const LevelMetaDataSO& m = meta ? *meta : defaults;
    return PriceAt(m.*RowOf(u).startPrice, StoredLevel(u), bPrevious);
}

bool Purchase(Upgrade u, int nNewLevel, LevelController* hub, const LevelMetaDataSO* meta) {
    InventoryManager* inv = InventoryManager::Instance();
    if (!inv) return false;
    float fCost = PriceOfNext(u, false, meta);
    if (!inv->HasEnoughMoney(fCost)) return false;
    const Row& row = RowOf(u);
    // The upgrade and its price (taken while the raise runs) reach the store together
    // or not at all: a kill between the two writes leaves neither.
    Engine::PreferenceStore& store = Engine::Preferences();
    Engine::PreferenceTransaction purchase(store);
    (inv->*row.set)(nNewLevel);
    if (hub) (hub->*row.raiseUpgraded)(nNewLevel, fCost);
    if (purchase.Commit()) return true;

    // Not saved: the store has gone back to the level and the money from before, and
    // whoever showed the new ones hears of the old ones again.
    int level = (inv->*row.get)();
    float money = inv->GetMoneyAmount();
    // Exact amounts: the price text rounds (5750 shows as $5.70K).
    auto exact = [](float f) { return Engine::FormatFixed(f, f == std::floor(f) ? 0 : 2); };
    Engine::LogWarning(std::string("Upgrades: the ") + row.name + " upgrade to level " +
                       std::to_string(nNewLevel) + " for " + exact(fCost) +
                       " is undone, as progress cannot be saved (" + store.NotSavingReason() +
                       "); the level stays " + std::to_string(level) + " and the money " +
                       exact(money));
    if (StorageEventsManager* events = StorageEventsManager::Instance()) {
        (events->*row.announce)(level);
        events->StorageMoneyAmountChanged(money);
    }
    return false;
}

void Request(Upgrade u, int nNewLevel, LevelController* hub) {
    if (hub) (hub->*RowOf(u).raiseRequest)(nNewLevel);
}

void Pay(float fCost) {
    if (InventoryManager* inv = InventoryManager::Instance()) inv->IncreaseMoneyAmount(-fCost);
}

const std::string& PriceSuffix(int index) {
    const auto& s = Suffixes();
    if (index < 0) index = 0;
    if (index > 56) index = 56;
    return s[static_cast<size_t>(index)];
}

std::string PriceText(float fPrice) {
    float v = fPrice;
    int i = 0;
    // An infinite amount would divide forever; it stops at the last suffix.
    while (v >= 900.0f && i < 56) {
        ++i;
        v = std::floor(v / 100.0f) / 10.0f;
    }
    bool fractional = v != std::floor(v);
    std::string number = Engine::FormatFixed(v, fractional ? 2 : 0);
    return "$" + number + PriceSuffix(i);
}

}  // namespace Tavrik::Upgrades
