#pragma once
// Reading a TrueType file safely before the rasteriser sees it. stb_truetype
// trusts every offset in the file, so a cut or damaged font would make it read
// outside the buffer. FontFile checks the table directory (every table inside
// the file, the ones the atlas needs present), the fixed headers, the glyph
// index map and each outline it is asked about, and answers the look-ups the
// atlas needs (glyph of a code point, kerning) with bounds-checked reads of its own.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavrik::Engine {

class FontFile {
  public:
    struct Table {
        size_t offset = 0, length = 0;
        bool present() const { return length > 0; }
    };

    // False when the data is not a TrueType font the atlas can use (damaged,
    // cut short, a collection's first face missing, outlines other than 'glyf').
    bool Parse(const std::vector<unsigned char>& data);

    // Offset of the face within the data (non-zero inside a collection).
    size_t FaceOffset() const { return face_; }
    int GlyphCount() const { return numGlyphs_; }
    int UnitsPerEm() const { return unitsPerEm_; }

    // The glyph of a code point from the Unicode map; 0 (the missing glyph) when
    // unmapped or when the map points outside the file.
    int GlyphIndex(uint32_t codepoint) const;
    // True when the glyph's outline (and those of its components) lies inside the
    // file and is well formed, so the rasteriser can draw it.
    bool OutlineIsSound(int glyph) const;
    // Horizontal kerning between two glyphs in font units (pair positioning,
    // else the old 'kern' table); 0 where the tables are damaged.
    int Kerning(int glyph1, int glyph2) const;
    // For many pairs with the same first glyph: what Kerning(glyph1, g) gives for
    // each g of `second`, written to `out`.
    void KerningRow(int glyph1, const std::vector<int>& second, std::vector<int>& out) const;

  private:
    uint16_t U16(size_t at) const;
    int16_t S16(size_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(size_t at) const;
    bool Inside(size_t at, size_t n, const Table& t) const {
        return at >= t.offset && n <= t.length && at - t.offset <= t.length - n;
    }
    bool GlyphRange(int glyph, size_t& start, size_t& end) const;
    bool OutlineIsSound(int glyph, int depth) const;
    int CoverageIndex(size_t table, int glyph) const;
    int GlyphClass(size_t table, int glyph) const;
    // The offset of the range record holding glyph, or 0 when none does.
    size_t FindRange(size_t records, size_t count, int glyph) const;
    int PairAdjust(size_t subtable, int coverageIndex, int glyph1, int glyph2, bool& decided) const;
    int OldKern(int glyph1, int glyph2) const;

    const std::vector<unsigned char>* data_ = nullptr;
    size_t face_ = 0;
    Table cmap_, head_, hhea_, hmtx_, maxp_, loca_, glyf_, kern_, gpos_;
    size_t cmapSub_ = 0, cmapSubEnd_ = 0;
    int cmapFormat_ = 0;
    int numGlyphs_ = 0, unitsPerEm_ = 0, locFormat_ = 0;
    std::vector<size_t> pairSubtables_;  // GPOS pair-adjustment subtables stb_truetype reads
};

}  // namespace Tavrik::Engine
