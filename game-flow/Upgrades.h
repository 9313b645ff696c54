#pragma once
// The three upgrades bought between runs (starting level, shield, income) as one
// table: their stored levels, their prices and their purchase, and the price text
// the views show. LevelRun and LevelManager keep the game's own names for these as
// thin forwarders.
//
// Prices. The next level of an upgrade costs its start price times 2 to the power
// (stored level - 1), or (stored level - 2) for the previous level. The power of two
// is exact and the product a 32-bit float: 100, 200, 400, ... with the defaults.
//
// A purchase (the hub's OnStartingLevelUpgrade and its two siblings) prices the next
// level from the stored level; with enough money it stores the new level (which
// announces it), then raises the matching upgraded event, whose handler takes the
// money. So the level is stored before the money is taken, both inside the raise.
// The two writes are one transaction of the store; when it cannot be saved the
// purchase is undone: the store reads the old level and money again, a line says so,
// and the level's and the money's change events announce the old values (the play
// view shows them again).
#include <string>

namespace Tavrik {

class LevelController;
struct LevelMetaDataSO;

enum class Upgrade { StartingLevel, Shield, Income };

namespace Upgrades {

// The stored level of an upgrade; 1 without an inventory.
int StoredLevel(Upgrade u);
// Price of the next level (or, with bPrevious, of the current one). A null meta reads
// as the tuning defaults.
float PriceOfNext(Upgrade u, bool bPrevious, const LevelMetaDataSO* meta);
// With enough money: stores nNewLevel and raises the upgraded event on the hub (a null
// hub raises nothing). Returns whether the purchase stands (false: not enough money,
// or undone because it could not be saved).
bool Purchase(Upgrade u, int nNewLevel, LevelController* hub, const LevelMetaDataSO* meta);
// Asks the hub for nNewLevel of the upgrade (its OnStartingLevelUpgrade or one of the
// two siblings); nothing without a hub.
void Request(Upgrade u, int nNewLevel, LevelController* hub);
// Takes a purchase's price from the wallet.
void Pay(float fCost);

// "$" then the amount with a thousands suffix, in 32-bit float arithmetic: while
// the amount is at least 900 it is divided by 1000 keeping one truncated decimal;
// a fractional amount shows two decimals, a whole one none ("$0.90K", "$1K",
// "$1.20K", "$899"). A negative zero is "$0".
std::string PriceText(float fPrice);
// The 57 suffixes: "", "K", "M", "B", "T", "aa" ... "az", "ba" ... "bz".
const std::string& PriceSuffix(int index);

}  // namespace Upgrades

}  // namespace Tavrik
