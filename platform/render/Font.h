#pragma once
// The game's font: DejaVu Sans Bold baked once into a signed-distance atlas
// (stb_truetype), so one texture draws crisp text at any size with an outline.
// Sizes are in "text units": a size of 1 is the font's full line of ascent plus
// descent; callers scale to pixels or metres. Everything here is plain data the
// renderer uploads; measuring text works headless too.
//
// Loading lays the glyphs out (metrics, kerning, their places in the atlas) but
// draws their distance fields only when someone first asks for AtlasPixels(), so
// a run that draws nothing (headless) never pays for the pixels.
//
// Baking takes a good part of a launch, so the baked atlas (with the metrics and
// the kerning of the code points it holds) can be kept in a cache file: a cache
// made from a font of the same size and content hash is loaded instead of
// baking; a missing, stale or damaged one is rebuilt. The font file is checked
// before the rasteriser reads it (FontFile.h), so a damaged font only logs.
// Measure and Layout allocate nothing beyond what `out` needs.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

    // Bakes from a TTF file; false with a log line when it is missing or unusable.
    // With a `cacheFile`, a matching cache is loaded instead and a new bake is
    // written there (a cache that cannot be written only costs the next launch).
    bool LoadFile(const std::string& path, float bakePixelHeight = 48,
                  const std::string& cacheFile = "");
    bool LoadMemory(std::vector<unsigned char> ttf, float bakePixelHeight = 48);
    bool IsLoaded() const { return loaded_; }
    // Whether the last LoadFile came from the cache (for start-up timings).
    bool LoadedFromCache() const { return fromCache_; }

    // The shared game font from assets/fonts/DejaVuSans-Bold.ttf, loaded on first
    // use. When the file is missing or damaged it logs once and stays unloaded:
    // text is then not drawn, and the game runs on.
    static Font& Default();
    static constexpr const char* kDefaultPath = "fonts/DejaVuSans-Bold.ttf";
    // Where Default() keeps its baked atlas (the runner puts it in the data
    // folder); empty (the default) bakes at every first use.
    static void SetDefaultCacheFile(std::string path);

    // Icons: glyphs of the icon font added to this atlas on request, at the size of
    // the text (a line of the icon font is a line of text). Code points already
    // present are skipped; the version changes, so the renderer uploads the grown
    // atlas. False when the font is not loaded or the icon file is missing or
    // damaged (one log line per run for the default icon file): callers then show
    // words instead (HasGlyph tells).
    bool AddIcons(const std::string& path, const std::vector<uint32_t>& codepoints);
    bool AddIconsFromMemory(const std::vector<unsigned char>& ttf,
                            const std::vector<uint32_t>& codepoints);
    static constexpr const char* kIconPath = "fonts/Icons.ttf";
    // Adds icons to Default() from kIconPath.
    static bool AddDefaultIcons(const std::vector<uint32_t>& codepoints);
    bool HasGlyph(uint32_t codepoint) const;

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

    // Single-channel distance atlas, rows top first. The first call after a load
    // or after new icons draws the glyphs still waiting.
    int AtlasWidth() const { return atlasW_; }
    int AtlasHeight() const { return atlasH_; }
    const std::vector<uint8_t>& AtlasPixels() const;
    // Whether glyphs are laid out but not drawn into the atlas yet.
    bool PixelsPending() const { return !pending_.empty(); }
    uint64_t Version() const { return version_; }

    // "é" and friends: UTF-8 to code points, bad bytes become U+FFFD.
    static std::vector<uint32_t> DecodeUtf8(std::string_view s);
    // One code point from `s` at `i`, moving `i` past it (U+FFFD for a bad byte).
    static uint32_t NextCodepoint(std::string_view s, size_t& i);

  private:
    // A font file kept until its waiting glyphs are drawn.
    struct Source {
        std::vector<unsigned char> ttf;
        int faceOffset = 0;
        float scale = 0;
    };
    // A glyph with its place in the atlas, not drawn yet.
    struct Pending {
        std::shared_ptr<const Source> source;
        int glyph = 0;
        int x = 0, y = 0, w = 0, h = 0;
    };
    void DrawPending() const;
    bool Bake(std::vector<unsigned char> ttf, float px);
    bool SaveCache(const std::string& file, uint64_t ttfSize, uint64_t ttfHash, float px) const;
    bool LoadCache(const std::string& file, uint64_t ttfSize, uint64_t ttfHash, float px);
    float LineWidth(std::string_view text, size_t& i, bool& newline) const;

    std::vector<Glyph> glyphs_;                      // indexed by code point for 0..255
    std::vector<std::pair<uint32_t, Glyph>> icons_;  // code points above 255, sorted
    std::vector<float> kerning_;  // 256 x 256, size-1 units, empty when the font has none
    Glyph missing_;
    mutable std::vector<uint8_t> atlas_;  // sized and drawn by AtlasPixels()
    mutable std::vector<Pending> pending_;
    int atlasW_ = 0, atlasH_ = 0;
    float ascent_ = 0.8f, descent_ = -0.2f, lineHeight_ = 1.15f;
    uint64_t version_ = 0;
    bool loaded_ = false;
    bool fromCache_ = false;
};

}  // namespace Tavrik::Engine
