#include "screens/Icons.h"

#include <vector>

#include "platform/render/Font.h"

namespace Tavrik::Icons {

namespace {
constexpr uint32_t kCodepoints[] = {
    0xF013,  // Gear: cog
    0xF04C,  // Pause
    0xF04B,  // Play
    0xF0D6,  // Money: bill
    0xF25A,  // Hand: pointing hand
    0xF132,  // Shield
    0xF091,  // Trophy
    0xF028,  // SoundOn: volume up
    0xF026,  // SoundOff: volume off
    0xF10B,  // Vibration: a phone
    0xF001,  // Music
    0xF015,  // Home
    0xF00D,  // Close: times
    0xF062,  // LevelUp: arrow up
    0xF01E,  // Retry: repeat
    0xF063,  // ArrowDown: arrow down
};

std::string Utf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}
}  // namespace

uint32_t Codepoint(Id id) {
    return kCodepoints[static_cast<int>(id)];
}

bool LoadIcons() {
    return Engine::Font::AddDefaultIcons(
        std::vector<uint32_t>(std::begin(kCodepoints), std::end(kCodepoints)));
}

std::string Icon(Id id, const std::string& word) {
    uint32_t cp = Codepoint(id);
    return Engine::Font::Default().HasGlyph(cp) ? Utf8(cp) : word;
}

std::string WithIcon(Id id, const std::string& caption) {
    uint32_t cp = Codepoint(id);
    return Engine::Font::Default().HasGlyph(cp) ? Utf8(cp) + "  " + caption : caption;
}

}  // namespace Tavrik::Icons
