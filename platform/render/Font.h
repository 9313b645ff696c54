#pragma once
// The game's font: DejaVu Sans Bold baked once into a signed-distance atlas
// (stb_truetype), so one texture draws crisp text at any size with an outline.
// Sizes are in "text units": a size of 1 is the font's full line of ascent plus
// descent; callers scale to pixels or metres. Everything here is plain data the
// renderer uploads; measuring text works headless too.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace Tavrik::Engine {

enum class TextAlign { Left, Center, Right };

class Font {
  public:
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad around the pen, y up, size-1 units
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates (v down)
        float advance = 0;
        bool present = false;
    };
    // One glyph quad of laid-out text; y up, baseline of the first line at 0.
    struct Quad {
        Vec2 min, max;
        Vec2 uvMin, uvMax;
    };

    // The distance in the atlas's value (0..1) of one atlas pixel; the renderer
    // derives outline thickness from it.
    static constexpr int kPadding = 6;
    static constexpr float kOnEdge = 128.0f / 255.0f;

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Bakes from a TTF file; false with a log line when it is missing or unreadable.
    bool LoadFile(const std::string& path, float bakePixelHeight = 48);
    bool LoadMemory(std::vector<unsigned char> ttf, float bakePixelHeight = 48);
    bool IsLoaded() const { return loaded_; }

    // The shared game font from assets/fonts/DejaVuSans-Bold.ttf, loaded on first
    // use. When the file is missing it logs once and stays unloaded: text is then
    // not drawn, and the game runs on.
    static Font& Default();
    static constexpr const char* kDefaultPath = "fonts/DejaVuSans-Bold.ttf";

    const Glyph& GetGlyph(uint32_t codepoint) const;
    float Kerning(uint32_t a, uint32_t b) const;  // size-1 units
    float Ascent() const { return ascent_; }      // above the baseline
    float Descent() const { return descent_; }    // below it, negative
    float LineHeight() const { return lineHeight_; }

    // Width of the widest line and total height for text drawn at `size`.
    Vec2 Measure(std::string_view text, float size) const;
    // Glyph quads for `text` at `size`, lines separated by '\n', each line aligned
    // around x = 0 as asked. Appends to `out`.
    void Layout(std::string_view text, float size, TextAlign align, std::vector<Quad>& out) const;

    // Single-channel distance atlas, rows top first.
    int AtlasWidth() const { return atlasW_; }
    int AtlasHeight() const { return atlasH_; }
    const std::vector<uint8_t>& AtlasPixels() const { return atlas_; }
    uint64_t Version() const { return version_; }

    // "é" and friends: UTF-8 to code points, bad bytes become U+FFFD.
    static std::vector<uint32_t> DecodeUtf8(std::string_view s);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<Glyph> glyphs_;  // indexed by code point for 0..255
    Glyph missing_;
    std::vector<uint8_t> atlas_;
    int atlasW_ = 0, atlasH_ = 0;
    float ascent_ = 0.8f, descent_ = -0.2f, lineHeight_ = 1.15f;
    uint64_t version_ = 0;
    bool loaded_ = false;
};

}  // namespace Tavrik::Engine
