#pragma once
// The key of every pooled effect the game shows, written once. The level objects' and
// the character's own names for them point here, the game scene stocks a pool entry
// for each of kAll (assets/levels/pool.json sets their looks), and tests ask for them.
namespace Tavrik::EffectKeys {

inline constexpr const char* kPlayerLevelUp = "VFX_Player_Level_Up";
inline constexpr const char* kObstacleHit = "VFX_Obstacle_Hit";
inline constexpr const char* kPlayerDestroySplash = "VFX_Player_Destroy_Splash";
inline constexpr const char* kCollectibleDestroySplash = "VFX_Collectible_Destroy_Splash";
inline constexpr const char* kMovingObstacleDestroySplash = "VFX_Moving_Obstacle_Destroy_Splash";
inline constexpr const char* kLevelEndItemSplash = "VFX_Level_End_Item_Splash";
inline constexpr const char* kBonusRoadDestroy = "VFX_Bonus_Road_Destroy";

// The pooled ones, in the order the scene stocks them.
inline constexpr const char* kAll[] = {kPlayerLevelUp,
                                       kObstacleHit,
                                       kPlayerDestroySplash,
                                       kCollectibleDestroySplash,
                                       kMovingObstacleDestroySplash,
                                       kLevelEndItemSplash,
                                       kBonusRoadDestroy};

// Named by the game but never shown, so never stocked.
inline constexpr const char* kMoneySplash = "VFX_Money_Splash";
inline constexpr const char* kMoney = "VFX_Money";

}  // namespace Tavrik::EffectKeys
