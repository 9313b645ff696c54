#pragma once
// The colour themes of levels. Colours are kept as designers give them, 8-bit
// channels; wherever one is applied each channel is divided by 255 (ToColor).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace Tavrik {

struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    Engine::Color ToColor() const { return Engine::Color::FromBytes(r, g, b, a); }
    bool operator==(const Color32&) const = default;
};

struct LevelTheme {
    std::string strName;  // for designers and logs only
    std::vector<Color32> acolGroundColors;
    std::vector<Color32> acolSkyboxColors;
    std::vector<Color32> acolCollectibleMainColors;
    std::vector<Color32> acolCollectibleRimColors;
    std::vector<Color32> acolObstacleColors;
    std::vector<Color32> acolLevelEndMultiplierColors;
};

// A list of theme slots; an empty slot (null) stands for "use the first theme".
using LevelThemeList = std::vector<std::shared_ptr<const LevelTheme>>;

// Reads {"themes": [theme or null, ...]} under the asset root. A theme is an object
// of the colour arrays above, each colour [r, g, b] or [r, g, b, a] in 0..255. A theme
// without a ground or a sky colour, or with a malformed colour, becomes an empty slot;
// a missing or malformed file, or a list with no usable first theme, gives the one
// built-in theme. Each refusal writes one log line.
LevelThemeList LoadLevelThemes(const std::string& relPath);

// The theme used when the file gives none: a green meadow under a blue sky.
std::shared_ptr<const LevelTheme> BuiltInLevelTheme();

}  // namespace Tavrik
