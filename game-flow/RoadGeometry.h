#pragma once
// The road's shape in numbers, written once: the ground's height, its three lanes, how
// far apart the main road's points stand, and where the two bonus roads join it. The scene builds
// the road from these, the spawner bends it and places things in its lanes, and the bot steers by
// them.
namespace Tavrik::RoadGeometry {

// The ground lies well below the road: the road dips a little below its own level
// where it leaves a flat stretch for a rise, and stands on pillars everywhere.
inline constexpr float kGroundY = -2.5f;

// The side lanes' centres lie this far left and right of the road's centre line.
inline constexpr float kLaneOffset = 2.75f;
// The three lanes, left to right.
inline constexpr float kLanes[3] = {-kLaneOffset, 0.0f, kLaneOffset};
// The lines between the lanes, halfway between their centres.
inline constexpr float kLaneLine = kLaneOffset * 0.5f;

// Metres between two points of the main road along z: as the scene builds it and on
// the straight first level, and on every later level once the spawner bends it.
inline constexpr float kFirstLevelPointSpacing = 25.0f;
inline constexpr float kPointSpacing = 75.0f;

// A bonus road has three points: its first joins the main road at `entry`, its last
// at `exit`, and the spawner bows its middle point out beside main point `bow`
// (between the two), so the road parts and rejoins within one point's spacing.
struct BonusRoadJoin {
    int entry, bow, exit;
};
inline constexpr BonusRoadJoin kLeftBonusRoad{3, 4, 5};
inline constexpr BonusRoadJoin kRightBonusRoad{2, 3, 4};

}  // namespace Tavrik::RoadGeometry
