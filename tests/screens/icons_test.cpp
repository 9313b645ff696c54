#include <doctest/doctest.h>

#include <filesystem>
#include <string>

#include "platform/DataFolder.h"
#include "platform/render/Font.h"
#include "platform/ui/TextLabel.h"
#include "screens/Icons.h"
#include "support/ServicesFixture.h"

using namespace Tavrik;
using Engine::Font;

namespace {
// A font of its own, baked from the shipped text font.
struct TextFont {
    Font font;
    TextFont() { REQUIRE(font.LoadFile(Engine::DataFolder::AssetPath(Font::kDefaultPath))); }
};
}  // namespace

TEST_CASE("icons join the text atlas and draw inside ordinary text") {
    TextFont t;
    uint32_t gear = Icons::Codepoint(Icons::Id::Gear);
    CHECK_FALSE(t.font.HasGlyph(gear));
    int height = t.font.AtlasHeight();
    uint64_t version = t.font.Version();
    Font::Glyph a = t.font.GetGlyph('A');
    REQUIRE(t.font.AddIcons(Engine::DataFolder::AssetPath(Font::kIconPath),
                            {gear, Icons::Codepoint(Icons::Id::Pause), gear, 0x41}));
    CHECK(t.font.HasGlyph(gear));
    CHECK(t.font.HasGlyph(Icons::Codepoint(Icons::Id::Pause)));
    CHECK(t.font.AtlasHeight() > height);  // grown, so the renderer uploads it again
    CHECK(t.font.Version() != version);
    // Text glyphs keep their pixels: same atlas rows, coordinates rescaled.
    Font::Glyph a2 = t.font.GetGlyph('A');
    CHECK(a2.v0 * static_cast<float>(t.font.AtlasHeight()) ==
          doctest::Approx(a.v0 * static_cast<float>(height)));
    CHECK(a2.u0 == a.u0);
    // An icon is about as tall as a capital and lays out beside text.
    const Font::Glyph& g = t.font.GetGlyph(gear);
    CHECK(g.advance > 0.3f);
    CHECK(g.y1 - g.y0 > 0.5f * (a.y1 - a.y0));
    CHECK(g.v1 * static_cast<float>(t.font.AtlasHeight()) > static_cast<float>(height));
    std::vector<Font::Quad> quads;
    t.font.Layout("\xEF\x80\x93 OK", 10, Engine::TextAlign::Left, quads);
    CHECK(quads.size() == 3);
}

TEST_CASE("without the icon font: one log line, and icons read as their words") {
    Testing::ServicesFixture services;
    TextFont t;
    CHECK_FALSE(t.font.AddIcons("/nonexistent/Icons.ttf", {Icons::Codepoint(Icons::Id::Gear)}));
    CHECK(services.log.Count(
              "Font: cannot open the icon font /nonexistent/Icons.ttf; icons are shown as words") ==
          1);
    CHECK_FALSE(t.font.HasGlyph(Icons::Codepoint(Icons::Id::Gear)));
    // A file that is not a font at all is refused the same way.
    std::vector<unsigned char> junk(4096, 7);
    CHECK_FALSE(t.font.AddIconsFromMemory(junk, {Icons::Codepoint(Icons::Id::Gear)}));
    CHECK(t.font.IsLoaded());  // the text is unharmed

    // The game's own icons: the glyph when the build shipped the icon font (it must then
    // load), else the word.
    bool shipped = std::filesystem::is_regular_file(Engine::DataFolder::AssetPath(Font::kIconPath));
    bool present = Icons::LoadIcons();
    CHECK(present == shipped);
    std::string gear = Icons::Icon(Icons::Id::Gear, "SET");
    std::string play = Icons::WithIcon(Icons::Id::Play, "PLAY");
    if (present) {
        CHECK(gear == "\xEF\x80\x93");
        CHECK(play == "\xEF\x81\x8B  PLAY");
    } else {
        CHECK(gear == "SET");
        CHECK(play == "PLAY");
    }
}

TEST_CASE("labels shrink to fit their rectangle and never grow") {
    TextFont t;
    Engine::TextLabel label("A LONG LABEL THAT RUNS WIDE", 60);
    Engine::Vec2 full = t.font.Measure(label.text, 60);
    CHECK(label.FittedSize(t.font, 60, {full.x * 2, full.y * 2}) == doctest::Approx(60));
    float half = label.FittedSize(t.font, 60, {full.x / 2, full.y * 2});
    CHECK(half == doctest::Approx(30));
    CHECK(t.font.Measure(label.text, half).x <= full.x / 2 + 0.01f);
    float low = label.FittedSize(t.font, 60, {full.x * 2, full.y / 3});  // too short a box
    CHECK(low == doctest::Approx(20));
    label.shrinkToFit = false;
    CHECK(label.FittedSize(t.font, 60, {10, 10}) == doctest::Approx(60));
}
