#pragma once
// A designer's view of the level the spawner has built: one JSON object with the level
// number, theme, applied colours, the road paths and every object placed, in creation
// order. Numbers are written with fixed decimals (metres to the millimetre, percents to
// six places, colours to four), so the same level gives the same bytes on every build.
#include <string>

namespace Tavrik {

class LevelManager;

// The layout of the current level of `lm` (its spawner's record of placed objects).
std::string LevelLayoutJson(const LevelManager& lm);

}  // namespace Tavrik
