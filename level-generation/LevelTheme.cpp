/*
 * Turns a JSON file of colour themes into a list of shared, read-only slots that has at least one
 * entry and a usable theme in front. LoadLevelThemes walks the "themes" array, passes the arrays
 * of each object through ReadColors and ReadColor, and pushes one slot per element, so a theme
 * keeps its place from the file. A refused theme costs only its own slot, while an unreadable file
 * or one without the list gives BuiltInLevelTheme alone.
 */
#include "level-generation/LevelTheme.h"

#include <nlohmann/json.hpp>

#include "platform/DataFolder.h"
#include "platform/Log.h"

namespace Tavrik {

namespace {

bool ReadColor(const nlohmann::json& j, Color32& out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    // Alpha starts at 255, so a colour of three numbers is opaque: [112, 178, 92] becomes {112,
    // 178, 92, 255}.
    std::uint8_t ch[4] = {255, 255, 255, 255};
    for (size_t i = 0; i < j.size(); ++i) {
        // The JSON library keeps integers and floating-point numbers apart, so 128.0 is refused
        // here although its value is whole.
        if (!j[i].is_number_integer()) return false;
        long long v = j[i].get<long long>();
        if (v < 0 || v > 255) return false;
        ch[i] = static_cast<std::uint8_t>(v);
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

// False (with `what` naming the array) when a present array holds a bad colour.
bool ReadColors(const nlohmann::json& theme, const char* name, std::vector<Color32>& out,
                std::string& what) {
    auto it = theme.find(name);
    // An absent array is no error and leaves `out` empty; the caller decides which arrays a theme
    // cannot do without. One that is present as null fails the next test.
    if (it == theme.end()) return true;
    if (!it->is_array()) {
        what = name;
        return false;
    }
    for (const nlohmann::json& c : *it) {
        Color32 col;
        if (!ReadColor(c, col)) {
            what = name;
            return false;
        }
        // After a failure the colours read before the bad one are still in `out`, so the caller
        // must drop the theme, as LoadLevelThemes does.
        out.push_back(col);
    }
    return true;
}

}  // namespace

std::shared_ptr<const LevelTheme> BuiltInLevelTheme() {
    auto t = std::make_shared<LevelTheme>();
    t->strName = "BuiltIn";
    t->acolGroundColors = {{112, 178, 92, 255}};
    t->acolSkyboxColors = {{168, 214, 246, 255}};
    t->acolCollectibleMainColors = {{70, 140, 255, 255}};
    t->acolCollectibleRimColors = {{255, 255, 255, 255}};
    t->acolObstacleColors = {{235, 70, 70, 255}};
    t->acolLevelEndMultiplierColors = {{255, 196, 40, 255}, {255, 120, 60, 255}};
    return t;
}

LevelThemeList LoadLevelThemes(const std::string& relPath) {
    nlohmann::json j;
    if (!Engine::DataFolder::ReadJsonObject(relPath, j, "LevelTheme", "using the built-in theme"))
        return {BuiltInLevelTheme()};
    if (!j.contains("themes") || !j["themes"].is_array()) {
        Engine::Log("LevelTheme: " + relPath +
                    " holds no \"themes\" list; using the built-in theme");
        return {BuiltInLevelTheme()};
    }
    LevelThemeList list;
    int index = 0;
    for (const nlohmann::json& jt : j["themes"]) {
        std::shared_ptr<LevelTheme> t;
        if (jt.is_object()) {
            t = std::make_shared<LevelTheme>();
            if (auto n = jt.find("name"); n != jt.end() && n->is_string()) t->strName = *n;
            std::string what;
            // The chain stops at the first bad array, so `what` names that one and later arrays
            // are not looked at.
            bool ok =
                ReadColors(jt, "acolGroundColors", t->acolGroundColors, what) &&
                ReadColors(jt, "acolSkyboxColors", t->acolSkyboxColors, what) &&
                ReadColors(jt, "acolCollectibleMainColors", t->acolCollectibleMainColors, what) &&
                ReadColors(jt, "acolCollectibleRimColors", t->acolCollectibleRimColors, what) &&
                ReadColors(jt, "acolObstacleColors", t->acolObstacleColors, what) &&
                ReadColors(jt, "acolLevelEndMultiplierColors", t->acolLevelEndMultiplierColors,
                           what);
            if (!ok) {
                Engine::Log("LevelTheme: " + relPath + ": theme " + std::to_string(index) +
                            " has a malformed " + what + "; the slot is left empty");
                t.reset();
            } else if (t->acolGroundColors.empty() || t->acolSkyboxColors.empty()) {
                // Only these two arrays are required. The other four may be empty in an accepted
                // theme, so code that picks from them must allow for that.
                Engine::Log("LevelTheme: " + relPath + ": theme " + std::to_string(index) +
                            " needs a ground and a sky colour; the slot is left empty");
                t.reset();
            }
        } else if (!jt.is_null()) {
            Engine::Log("LevelTheme: " + relPath + ": theme " + std::to_string(index) +
                        " is not an object; the slot is left empty");
        }
        // Refused and null elements are pushed too, as an empty t, so that the index in the log
        // lines, the slot in the list and the place in the file stay the same number.
        list.push_back(std::move(t));
        ++index;
    }
    // Empty slots fall back to the first theme, and the finish lines always take
    // their colours from it, so it has to be there.
    if (list.empty() || !list.front()) {
        Engine::Log("LevelTheme: " + relPath +
                    " has no usable first theme; it is the built-in one");
        // Only the front is replaced, so the other slots keep their index: [null, A] becomes
        // [built-in, A]. An empty list grows to one slot.
        if (list.empty())
            list.push_back(BuiltInLevelTheme());
        else
            list.front() = BuiltInLevelTheme();
    }
    return list;
}

}  // namespace Tavrik
