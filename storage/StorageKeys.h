#pragma once
// Keys of the device's preference store for the wallet, the upgrade levels and the
// statistics, with the value a read gives while a key is absent. Changing a key
// loses every player's progress: these strings are part of the save format.
namespace Tavrik::StorageKeys {

inline constexpr const char* kMoneyAmount = "MoneyAmount";  // float
inline constexpr const char* kCoinsCount = "CoinsCount";
inline constexpr const char* kGemsCount = "GemsCount";
inline constexpr const char* kStartingLevel = "StartingLevel";
inline constexpr const char* kShieldLevel = "ShieldLevel";
inline constexpr const char* kIncomeLevel = "IncomeLevel";
inline constexpr const char* kPlayerLevel = "PlayerLevel";

inline constexpr const char* kHighscore = "Stats_Highscore";
inline constexpr const char* kMaxFinishedLevel = "Stats_MaxFinishedLevel";
inline constexpr const char* kLastFinishedLevel = "Stats_LastFinishedLevel";
inline constexpr const char* kTutorialPlayed = "Stats_TutorialPlayed";
inline constexpr const char* kPlayedGamesCount = "Stats_PlayedGamesCount";
inline constexpr const char* kTotalPlayDuration = "Stats_TotalPlayDuration";  // float
inline constexpr const char* kMaxUnlockedMilestone = "Stats_MaxUnlockedMilestone";

inline constexpr float kDefaultMoneyAmount = 0.0f;
inline constexpr int kDefaultCount = 0;         // coins, gems and every statistic below
inline constexpr int kDefaultUpgradeLevel = 1;  // starting, shield, income and player level
inline constexpr float kDefaultTotalPlayDuration = 0.0f;
inline constexpr int kDefaultMaxUnlockedMilestone = 3;

// The largest values the game plays with: a stored number beyond them (an edited or
// damaged save) reads as the limit. Prices double per upgrade level, so no player
// reaches either.
inline constexpr int kMaxUpgradeLevel = 10000;
inline constexpr int kMaxLevel = 1000000;

}  // namespace Tavrik::StorageKeys
