#pragma once
// The game's icons: glyphs of the icon font (Debian's Font Awesome 4.7, copied at
// build as assets/fonts/Icons.ttf) added to the text atlas, so an icon can sit inside
// any label's text. LoadIcons() adds them once; without the icon font it logs one
// line and every Icon() reads as its word instead.
#include <cstdint>
#include <string>

namespace Tavrik::Icons {

enum class Id {
    Gear,
    Pause,
    Play,
    Money,
    Hand,
    Shield,
    Trophy,
    SoundOn,
    SoundOff,
    Vibration,
    Music,
    Home,
    Close,
    LevelUp,
    Retry,
    ArrowDown,
};

// Adds every icon to the text atlas; true when the icon font was there.
bool LoadIcons();
// The icon's text (its glyph in UTF-8), or `word` when the atlas has no such glyph.
std::string Icon(Id id, const std::string& word);
// The icon, a space and the caption; the caption alone without the icon font.
std::string WithIcon(Id id, const std::string& caption);
uint32_t Codepoint(Id id);

}  // namespace Tavrik::Icons
