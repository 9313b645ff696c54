#pragma once
// Builds one level of the game scene without playing it and returns its layout as
// JSON (level-generation/LevelLayout.h): the designers' --dump-level.
#include <string>

namespace Tavrik {

// Level `level` (1 or more) with the given starting and shield upgrade levels; a
// negative value takes the level stored in the current preference store (1 when none
// is stored). The build runs on a store of its own in memory, so nothing the player
// has is written; the current store is replaced by it.
std::string DumpLevelLayout(int level, int startingLevel = -1, int shieldLevel = -1);

}  // namespace Tavrik
