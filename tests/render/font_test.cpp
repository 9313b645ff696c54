// The font against damaged files, and its baked-atlas cache.
#include <doctest/doctest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/TempDir.h"
#include "platform/render/Font.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TempDir;

namespace {

// Reads the file as raw bytes. A file that cannot be opened gives an empty vector rather than an
// error, so the tests that index into these bytes first require a size over 300000.
std::vector<unsigned char> RealFont() {
    std::ifstream in(DataFolder::AssetPath(Font::kDefaultPath), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary that closes at the end of the
// statement, so the bytes are written out before a following load opens the path.
void Write(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// TrueType numbers are big-endian: 00 01 00 00 reads as 65536. Each shifted byte is widened first,
// since shifting a promoted int by 24 could overflow. The caller must keep at + 3 inside the data.
uint32_t Be32(const std::vector<unsigned char>& d, size_t at) {
    return uint32_t{d[at]} << 24 | uint32_t{d[at + 1]} << 16 | uint32_t{d[at + 2]} << 8 | d[at + 3];
}
// The inverse of Be32, highest byte first: k = 0 shifts by 24 and k = 3 by 0, so 0x7ffffff0 is
// stored as 7f ff ff f0.
void SetBe32(std::vector<unsigned char>& d, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        d[at + static_cast<size_t>(k)] = static_cast<unsigned char>(v >> (24 - 8 * k));
}

// Offset and length of a table of the font, from its directory.
struct TableSpan {
    // `record` is where the table's directory entry starts, so that a test can damage the entry
    // itself; `offset` and `length` are what that entry says about the table's data.
    size_t record = 0, offset = 0, length = 0;
};
// The table count is in bytes 4 and 5, and the entries follow the 12-byte header at 16 bytes each:
// the third starts at 12 + 32 = 44. Within an entry the tag comes first, the offset at 8 and the
// length at 12.
TableSpan FindTable(const std::vector<unsigned char>& d, const char* tag) {
    size_t n = size_t{d[4]} << 8 | d[5];
    for (size_t i = 0; i < n; ++i) {
        size_t rec = 12 + 16 * i;
        if (std::equal(tag, tag + 4, d.begin() + static_cast<long>(rec)))
            return {rec, Be32(d, rec + 8), Be32(d, rec + 12)};
    }
    // An absent table comes back as all zeros. Test for it by length, because record 0 is the
    // file's own header.
    return {};
}

// A font that loads draws text: something to draw, and measuring works.
void CheckUsable(const Font& f) {
    std::vector<Font::Quad> quads;
    // The two escaped bytes are one accented letter in UTF-8, so text beyond ASCII is laid out as
    // well.
    f.Layout("LV.12 \xc3\xa9", 1, TextAlign::Center, quads);
    CHECK_FALSE(quads.empty());
    CHECK(f.Measure("LV.12", 1).x > 0);
}

}  // namespace

TEST_CASE("a font cut short or with a damaged directory is refused with a log line") {
    std::vector<unsigned char> real = RealFont();
    REQUIRE_MESSAGE(real.size() > 300000, "the build copies DejaVuSans-Bold.ttf into assets/fonts");
    {
        Font whole;
        // The undamaged bytes must load at the same bake size, or the refusals below would prove
        // nothing about the damage.
        REQUIRE(whole.LoadMemory(real, 8));
        CheckUsable(whole);
    }
    TempDir dir;
    // Twelve bytes are the header alone, with no directory entry behind it; the larger cuts keep
    // more of the file but still lose its end.
    for (size_t size : {size_t{12}, size_t{300}, size_t{4096}, size_t{50000}, size_t{100000},
                        size_t{200000}, real.size() / 2, real.size() * 9 / 10}) {
        CAPTURE(size);
        std::vector<unsigned char> cut(real.begin(), real.begin() + static_cast<long>(size));
        Write(dir / "cut.ttf", cut);
        // A new sink for each size, so that a line logged for one cut cannot satisfy the check for
        // the next.
        RecordingLogSink log;
        Font f;
        CHECK_FALSE(f.LoadFile(dir / "cut.ttf", 8));
        CHECK(log.Contains("is not a usable TrueType font; text will not be drawn"));
        CHECK_FALSE(f.IsLoaded());
        std::vector<Font::Quad> none;
        f.Layout("text", 1, TextAlign::Left, none);
        CHECK(none.empty());
    }

    struct Damage {
        const char* what;
        void (*apply)(std::vector<unsigned char>&);
    };
    const Damage damages[] = {
        {"a table beyond the end",
         [](std::vector<unsigned char>& d) {
             // Field 8 of the entry is the table's offset. Set to the file's size, it puts even
             // the table's first byte outside.
             SetBe32(d, FindTable(d, "glyf").record + 8, static_cast<uint32_t>(d.size()));
         }},
        {"a table length past the end",
         [](std::vector<unsigned char>& d) {
             SetBe32(d, FindTable(d, "cmap").record + 12, 0x7fffffff);
         }},
        {"more tables than the file holds",
         [](std::vector<unsigned char>& d) { d[4] = d[5] = 0xff; }},
        {"a needed table missing",
         [](std::vector<unsigned char>& d) { d[FindTable(d, "hmtx").record] = 'x'; }},
        {"glyph locations past the outlines",
         [](std::vector<unsigned char>& d) {
             // The first eight bytes stay as they were, so the earliest locations are still good
             // and the bad ones are met only further into the table.
             TableSpan loca = FindTable(d, "loca");
             for (size_t i = loca.offset + 8; i < loca.offset + loca.length; ++i)
                 d[i] = 0xff;
         }},
        {"a character map pointing outside its table",
         [](std::vector<unsigned char>& d) {
             // The subtable count is at byte 2 and the 8-byte records start at byte 4, each ending
             // in its subtable's offset. Every record is redirected, so no good subtable is left
             // to fall back on.
             TableSpan cmap = FindTable(d, "cmap");
             for (size_t r = 0; r < (size_t{d[cmap.offset + 2]} << 8 | d[cmap.offset + 3]); ++r)
                 SetBe32(d, cmap.offset + 4 + 8 * r + 4, 0x7ffffff0);
         }},
    };
    for (const Damage& dmg : damages) {
        CAPTURE(dmg.what);
        // Each damage is applied to a new copy, so a refusal is down to that one change.
        std::vector<unsigned char> bad = real;
        dmg.apply(bad);
        Font f;
        CHECK_FALSE(f.LoadMemory(bad, 8));
    }
}

TEST_CASE("random byte flips in the tables the atlas reads never crash the bake") {
    std::vector<unsigned char> real = RealFont();
    REQUIRE(real.size() > 300000);
    // The directory and the tables the bake reads; glyph outlines are most of
    // the file, so the flips land in their first part (Latin letters) as often
    // as in the small tables.
    std::vector<std::pair<size_t, size_t>> spans = {
        {0, 12 + 16 * (size_t{real[4]} << 8 | real[5])}};
    for (const char* tag : {"cmap", "head", "hhea", "hmtx", "maxp", "loca", "GPOS", "kern"}) {
        TableSpan t = FindTable(real, tag);
        // A table the font lacks is skipped: its zero length would make the `rng() % len` below
        // divide by zero.
        if (t.length) spans.push_back({t.offset, t.length});
    }
    TableSpan glyf = FindTable(real, "glyf");
    spans.push_back({glyf.offset, std::min<size_t>(glyf.length, 60000)});
    int loaded = 0, refused = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        CAPTURE(seed);
        // The generator's sequence is fixed by the C++ standard and used without a library
        // distribution, so a failing seed gives the same flips again.
        std::mt19937 rng(seed);
        std::vector<unsigned char> bad = real;
        int flips = 1 + static_cast<int>(rng() % 12);
        for (int k = 0; k < flips; ++k) {
            auto [at, len] = spans[rng() % spans.size()];
            // The mask is 1 to 255 and never 0, so each flip changes its byte, though a second
            // flip on the same byte can undo it.
            bad[at + rng() % len] ^= static_cast<unsigned char>(1 + rng() % 255);
        }
        Font f;
        // What a damaged font measures or draws is not checked, only that these calls return.
        if (f.LoadMemory(std::move(bad), 8)) {
            ++loaded;
            std::vector<Font::Quad> quads;
            f.Layout("Level 12: x2", 1, TextAlign::Right, quads);
            f.Measure("LV.3\nx10", 1);
            f.AtlasPixels();  // the distance fields are drawn from the damaged outlines too
        } else {
            ++refused;
        }
    }
    MESSAGE("damaged copies: " << loaded << " still bake, " << refused << " refused");
    // Both happen: harmless flips leave a usable font, harmful ones are caught.
    CHECK(loaded > 0);
    CHECK(refused > 0);
}

TEST_CASE("glyphs are drawn when the pixels are first wanted, the same as drawn at once") {
    TempDir dir;
    std::string ttf = dir / "font.ttf";
    Write(ttf, RealFont());
    std::string icons = DataFolder::AssetPath(Font::kIconPath);
    const std::vector<uint32_t> some = {0xf013, 0xf04c}, more = {0xf155};

    // With a cache file the pixels are drawn at load, as the cache needs them.
    Font atOnce;
    REQUIRE(atOnce.LoadFile(ttf, 48, dir / "atlas.cache"));
    CHECK_FALSE(atOnce.PixelsPending());
    Font later;
    REQUIRE(later.LoadFile(ttf, 48));
    CHECK(later.PixelsPending());
    // Measuring and laying out text needs no pixels.
    CheckUsable(later);
    CHECK(later.Measure("LV.12", 1).x == atOnce.Measure("LV.12", 1).x);
    CHECK(later.PixelsPending());
    // This reference stays tied to `later`, which gets no icons, so it still holds the text-only
    // atlas when the last check compares it with the start of the larger one.
    const std::vector<uint8_t>& pixels = later.AtlasPixels();
    CHECK_FALSE(later.PixelsPending());
    CHECK(pixels == atOnce.AtlasPixels());
    // Two blank atlases would be equal too; this shows that glyphs were really drawn.
    CHECK(std::count_if(pixels.begin(), pixels.end(), [](uint8_t v) { return v > 128; }) > 5000);

    // Icons added after the text was drawn, or before anything was: the same atlas.
    REQUIRE(atOnce.AddIcons(icons, some));
    // New icons make the pixels pending again, even in a font whose text was already drawn.
    CHECK(atOnce.PixelsPending());
    REQUIRE(atOnce.AddIcons(icons, more));
    Font untouched;
    REQUIRE(untouched.LoadFile(ttf, 48));
    REQUIRE(untouched.AddIcons(icons, some));
    REQUIRE(untouched.AddIcons(icons, more));
    REQUIRE(untouched.AtlasHeight() == atOnce.AtlasHeight());
    CHECK(untouched.AtlasPixels() == atOnce.AtlasPixels());
    // The text rows are still those drawn first.
    CHECK(std::equal(pixels.begin(), pixels.end(), atOnce.AtlasPixels().begin()));
}

TEST_CASE("the baked atlas is cached and reused while the font stays the same") {
    TempDir dir;
    std::string ttf = dir / "font.ttf", cache = dir / "atlas.cache";
    std::vector<unsigned char> real = RealFont();
    REQUIRE(real.size() > 300000);
    Write(ttf, real);

    Font baked;
    // The first load finds no cache and bakes, leaving the file that the second load reads. Each
    // subcase runs this test from the top, with its own folder and cache.
    REQUIRE(baked.LoadFile(ttf, 48, cache));
    CHECK_FALSE(baked.LoadedFromCache());
    Font cached;
    REQUIRE(cached.LoadFile(ttf, 48, cache));
    CHECK(cached.LoadedFromCache());
    // The same font either way: atlas, metrics, glyphs and kerning.
    CHECK(cached.AtlasPixels() == baked.AtlasPixels());
    CHECK(cached.AtlasHeight() == baked.AtlasHeight());
    CHECK(cached.Ascent() == baked.Ascent());
    CHECK(cached.LineHeight() == baked.LineHeight());
    CHECK(cached.Kerning('A', 'V') == baked.Kerning('A', 'V'));
    // Without a nonzero value here, the comparison above could pass with the kerning lost on both
    // sides.
    CHECK(baked.Kerning('A', 'V') < 0);  // the font kerns this pair
    CHECK(cached.Measure("LV.12 AVATAR", 1).x == baked.Measure("LV.12 AVATAR", 1).x);
    std::vector<Font::Quad> a, b;
    baked.Layout("x2 Wave", 2, TextAlign::Center, a);
    cached.Layout("x2 Wave", 2, TextAlign::Center, b);
    REQUIRE(a.size() == b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        CHECK(a[i].min == b[i].min);
        CHECK(a[i].uvMax == b[i].uvMax);
    }

    SUBCASE("a damaged cache is baked again") {
        std::vector<unsigned char> bytes;
        {
            // The inner block closes this stream before the same file is overwritten.
            std::ifstream in(cache, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // One byte changes and the size does not, so the damage can be noticed only from the
        // contents.
        bytes[bytes.size() / 2] ^= 0x5a;
        Write(cache, bytes);
        RecordingLogSink log;
        Font again;
        REQUIRE(again.LoadFile(ttf, 48, cache));
        CHECK_FALSE(again.LoadedFromCache());
        CHECK(log.Contains("is damaged; baking it again"));
        // A second load shows that the new bake also replaced the damaged file.
        Font next;
        REQUIRE(next.LoadFile(ttf, 48, cache));
        CHECK(next.LoadedFromCache());
    }
    SUBCASE("a changed font, or another bake size, is baked again") {
        Font otherSize;
        REQUIRE(otherSize.LoadFile(ttf, 32, cache));
        CHECK_FALSE(otherSize.LoadedFromCache());
        std::vector<unsigned char> changed = real;
        // These bytes of the head table hold the font's revision number, so the outlines and
        // metrics are untouched and the font still loads.
        changed[FindTable(changed, "head").offset + 4] ^= 1;  // same size, another hash
        Write(ttf, changed);
        Font f;
        // Asking for 32 again leaves the font's bytes as the only difference from the load before.
        REQUIRE(f.LoadFile(ttf, 32, cache));
        CHECK_FALSE(f.LoadedFromCache());
    }
    SUBCASE("a cache that cannot be written only logs") {
        RecordingLogSink log;
        Font f;
        REQUIRE(f.LoadFile(ttf, 48, dir / "no/such/folder/atlas.cache"));
        CHECK(log.Contains("cannot write the atlas cache"));
        CheckUsable(f);
    }
}
