/*
 * Turns a TrueType file into glyph metrics, a kerning table and a one-byte-per-pixel distance
 * atlas, then measures and lays out UTF-8 text with them. LoadFile tries the cache and otherwise
 * goes through LoadMemory to Bake, which gives glyphs their places but only queues them in
 * pending_; AtlasPixels draws the queue when the pixels are wanted. Icons are added later as a
 * strip below what is there. Texture coordinates are fractions of the atlas size, so they must be
 * rescaled whenever atlasH_ changes, and version_ goes up with each new layout. The const
 * accessors can draw, because atlas_ and pending_ are mutable and shared without a lock.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/DataFolder.h"
#include "platform/FileRead.h"
#include "platform/Log.h"
#include "platform/render/FontFile.h"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#elif defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wimplicit-fallthrough"
#pragma clang diagnostic ignored "-Wsign-compare"
#endif
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#elif defined(__clang__)
#pragma clang diagnostic pop
#endif

namespace Tavrik::Engine {

namespace {

// Each byte is mixed in by xor and then a multiply modulo 2^64, so the order of the bytes counts.
// Empty input gives back the start value.
uint64_t Fnv1a(const unsigned char* p, size_t n, uint64_t h = 1469598103934665603ull) {
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// A font or the atlas cache, through the game's one file reader (regular files only,
// capped per kind). `error` is empty for a file that is simply not there.
bool ReadWholeFile(const std::string& path, FileKind kind, std::vector<unsigned char>& out,
                   std::string& error) {
    std::string bytes;
    ReadOutcome r = ReadRegularFile(path, kind, bytes, error);
    // A missing cache is normal on a first run, so its message is dropped and LoadCache stays
    // quiet. A missing font keeps its message for the log.
    if (r == ReadOutcome::Missing && kind == FileKind::FontCache) error.clear();
    out.assign(bytes.begin(), bytes.end());
    return r == ReadOutcome::Read;
}

// The cache file: a header naming the font it came from, the metrics, the glyph
// table, the kerning table and the atlas, then a hash of all that.
constexpr char kCacheMagic[8] = {'T', 'V', 'R', 'F', 'A', 'T', 'L', '1'};
// Must change whenever SaveCache writes its fields differently: the file does not describe its own
// layout, and LoadCache turns down any other number.
constexpr uint32_t kCacheVersion = 1;
// Limits growth in Bake and AddIconsFromMemory and the sides accepted from a cache, so the atlas
// never takes more than 4096 * 4096 bytes, 16 MiB.
constexpr int kMaxAtlasSide = 4096;

// Appends the raw bytes of each value in the machine's own byte order, with no padding between
// values. Reader must ask for the same types in the same order.
struct Writer {
    std::vector<unsigned char> bytes;
    template <class T>
    void Put(const T& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof v);
    }
    void Put(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
};

// Failure sticks: after one short read `ok` stays false, later reads move nothing and Get<T>
// returns zero. A caller can therefore read a group of fields and test `ok` once, before using
// them. It refers to the caller's vector, which has to outlive it.
struct Reader {
    const std::vector<unsigned char>& bytes;
    size_t at = 0;
    bool ok = true;
    template <class T>
    T Get() {
        T v{};
        Get(&v, sizeof v);
        return v;
    }
    void Get(void* p, size_t n) {
        // `at` never passes the end, so the subtraction cannot wrap, as `at + n` could for a huge
        // n.
        if (!ok || bytes.size() - at < n) {
            ok = false;
            return;
        }
        std::memcpy(p, bytes.data() + at, n);
        at += n;
    }
};

std::string& DefaultCacheFile() {
    static std::string file;
    return file;
}

}  // namespace

Font::Font() = default;
Font::~Font() = default;

// Has an effect only before the first call of Default(), which loads its font once and reads this
// path then.
void Font::SetDefaultCacheFile(std::string path) {
    DefaultCacheFile() = std::move(path);
}

// When the font file cannot be read, a font loaded earlier stays in use; when it can be read but
// not baked, LoadMemory leaves the font unloaded.
bool Font::LoadFile(const std::string& path, float bakePixelHeight, const std::string& cacheFile) {
    fromCache_ = false;
    std::vector<unsigned char> data;
    std::string error;
    if (!ReadWholeFile(path, FileKind::Font, data, error)) {
        Log("Font: " + error + "; text will not be drawn");
        return false;
    }
    // Clamped here as well as in LoadMemory, so the size stored in and compared with the cache is
    // the one really baked: asking for 200 stores 128, and the next launch compares 128 with 128.
    float px = std::clamp(bakePixelHeight, 8.0f, 128.0f);
    uint64_t hash = Fnv1a(data.data(), data.size());
    if (!cacheFile.empty() && LoadCache(cacheFile, data.size(), hash, px)) {
        fromCache_ = true;
        return true;
    }
    // Taken now because the move into LoadMemory empties `data`, and SaveCache still needs the
    // size.
    uint64_t size = data.size();
    if (!LoadMemory(std::move(data), px)) {
        Log("Font: " + path + " is not a usable TrueType font; text will not be drawn");
        return false;
    }
    // The cache holds the pixels, so with one the glyphs are drawn now.
    if (!cacheFile.empty() && !SaveCache(cacheFile, size, hash, px))
        Log("Font: cannot write the atlas cache " + cacheFile + "; the next launch bakes again");
    return true;
}

// loaded_ drops first, so a failed bake leaves the font unloaded even if it held a good one
// before. The version goes up only on success.
bool Font::LoadMemory(std::vector<unsigned char> ttf, float px) {
    loaded_ = false;
    px = std::clamp(px, 8.0f, 128.0f);
    if (!Bake(std::move(ttf), px)) return false;
    ++version_;
    loaded_ = true;
    return true;
}

namespace {
// Where stb_truetype puts a glyph's distance field: its pixel box grown by the
// padding (what stbtt_GetGlyphSDF makes); false for a glyph with no outline.
bool FieldBox(const stbtt_fontinfo& info, int glyph, float scale, int& w, int& h, int& xoff,
              int& yoff) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, 0.0f, 0.0f, &x0, &y0, &x1, &y1);
    // An empty box has no field, and the caller then keeps just the advance. Otherwise a box from
    // (2, -35) to (30, 0) with padding 6 gives w = 28 + 12 = 40, h = 35 + 12 = 47, xoff = -4 and
    // yoff = -41. DrawPending compares w and h with what the rasteriser returns, so the two must
    // agree.
    if (x0 == x1 || y0 == y1) return false;
    xoff = x0 - Font::kPadding;
    yoff = y0 - Font::kPadding;
    w = x1 - x0 + 2 * Font::kPadding;
    h = y1 - y0 + 2 * Font::kPadding;
    return true;
}
}  // namespace

// Every failing return comes before the first member is written, so a refused font changes none of
// the tables. On success the old glyphs, icons and kerning are all replaced.
bool Font::Bake(std::vector<unsigned char> ttf, float px) {
    // The file stays with the glyphs until they are drawn.
    auto source = std::make_shared<Source>();
    // Each queued glyph shares ownership of this source, so the file's bytes are freed when the
    // last of them leaves pending_.
    source->ttf = std::move(ttf);
    // Every offset the rasteriser will follow is checked here first.
    FontFile file;
    if (!file.Parse(source->ttf)) return false;
    struct Wanted {
        uint32_t cp;
        int glyph;
    };
    std::vector<Wanted> wanted;
    for (uint32_t cp = 32; cp < 256; ++cp) {
        // 127 to 159 are control codes with nothing to draw.
        if (cp >= 127 && cp < 160) continue;
        int glyph = file.GlyphIndex(cp);
        // Glyph 0 means the font lacks the character; it is left out, and GetGlyph answers with
        // the '?' glyph. Space is entered in either case.
        if (glyph == 0 && cp != 32) continue;
        // One unsound outline refuses the whole font, not just that glyph.
        if (!file.OutlineIsSound(glyph)) return false;
        wanted.push_back({cp, glyph});
    }
    // Space is always in the list, so fewer than two entries means no other character was found.
    if (wanted.size() < 2) return false;  // nothing to write with

    source->faceOffset = static_cast<int>(file.FaceOffset());
    stbtt_fontinfo info{};
    if (!stbtt_InitFont(&info, source->ttf.data(), source->faceOffset)) return false;
    // `scale` takes font units to pixels so that ascent minus descent spans px, and `unit` takes
    // pixels to size 1. With ascent 1900, descent -500 and px 48, scale is 48 / 2400 = 0.02 and
    // ascent_ is 1900 * 0.02 / 48 = 0.79; descent_ is -0.21, and the two span exactly 1.
    float scale = stbtt_ScaleForPixelHeight(&info, px);
    source->scale = scale;
    float unit = 1.0f / px;

    int asc, desc, gap;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    ascent_ = static_cast<float>(asc) * scale * unit;
    descent_ = static_cast<float>(desc) * scale * unit;
    lineHeight_ = static_cast<float>(asc - desc + gap) * scale * unit;

    // Printable ASCII and Latin-1; shelves packed into a square-ish atlas. The
    // fields themselves are drawn when the pixels are first wanted.
    atlasW_ = 512;
    // The width stays at 512; only the height doubles, through 1024 and 2048 up to kMaxAtlasSide.
    atlasH_ = 512;
    atlas_.clear();
    pending_.clear();
    // Icons lived in the old atlas and go with it, so they have to be added again after a reload.
    icons_.clear();
    glyphs_.assign(256, Glyph{});
    // Starting at 1 and stepping one pixel past each box keeps an empty line between neighbours,
    // so filtered sampling at the edge of one glyph does not pick up the next.
    int penX = 1, penY = 1, rowH = 0;
    for (const Wanted& want : wanted) {
        Glyph g;
        int adv, lsb;
        stbtt_GetGlyphHMetrics(&info, want.glyph, &adv, &lsb);
        g.advance = static_cast<float>(adv) * scale * unit;
        g.present = true;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        if (FieldBox(info, want.glyph, scale, w, h, xoff, yoff) && w < atlasW_ - 2) {
            // The row is full: with penX at 480 and a box 40 wide, 480 + 40 + 1 passes 512. The
            // next row starts one pixel below the tallest box of this one.
            if (penX + w + 1 > atlasW_) {
                penX = 1;
                penY += rowH + 1;
                rowH = 0;
            }
            // Out of room: grow downwards.
            while (penY + h + 1 > atlasH_ && atlasH_ < kMaxAtlasSide)
                atlasH_ *= 2;
            // At the height limit a glyph without room keeps its advance but gets no quad, so text
            // still spaces correctly around it.
            if (penY + h + 1 <= atlasH_) {
                pending_.push_back({source, want.glyph, penX, penY, w, h});
                g.x0 = static_cast<float>(xoff) * unit;
                g.x1 = static_cast<float>(xoff + w) * unit;
                // The rasteriser counts y downwards and quads count it upwards, so the offsets are
                // negated and top and bottom swap. With yoff -41, h 47 and px 48, y0 is -6 / 48 =
                // -0.125 and y1 is 41 / 48 = 0.854.
                g.y0 = -static_cast<float>(yoff + h) * unit;
                g.y1 = -static_cast<float>(yoff) * unit;
                // Kept in pixels for now, because a later glyph may still double atlasH_. The loop
                // after this one divides by the final size.
                g.u0 = static_cast<float>(penX);
                g.v0 = static_cast<float>(penY);
                g.u1 = static_cast<float>(penX + w);
                g.v1 = static_cast<float>(penY + h);
                penX += w + 1;
                rowH = std::max(rowH, h);
            }
        }
        glyphs_[want.cp] = g;
    }
    for (Glyph& g : glyphs_) {
        g.u0 /= static_cast<float>(atlasW_);
        g.u1 /= static_cast<float>(atlasW_);
        g.v0 /= static_cast<float>(atlasH_);
        g.v1 /= static_cast<float>(atlasH_);
    }
    // A separate copy, so HasGlyph can tell a fallback by its address. In a font without '?' it is
    // an empty glyph with no advance.
    missing_ = glyphs_['?'];

    // Kerning of every pair of baked code points, looked up once here.
    kerning_.clear();
    std::vector<int> seconds, row;
    for (const Wanted& w : wanted)
        seconds.push_back(w.glyph);
    for (const Wanted& first : wanted) {
        file.KerningRow(first.glyph, seconds, row);
        for (size_t i = 0; i < wanted.size(); ++i) {
            if (row[i] == 0) continue;
            // The 65536 floats are allocated only when the first non-zero pair turns up; a font
            // without kerning keeps the table empty, and Kerning tests for that.
            if (kerning_.empty()) kerning_.assign(256 * 256, 0.0f);
            // Row is the first character, column the second: 'A' (65) before 'V' (86) is entry 65
            // * 256 + 86 = 16726.
            kerning_[first.cp * 256 + wanted[i].cp] = static_cast<float>(row[i]) * scale * unit;
        }
    }
    return true;
}

// The order of the Put calls is the file format, and LoadCache reads the fields back in the same
// order. Although const, this draws the waiting glyphs through AtlasPixels.
bool Font::SaveCache(const std::string& file, uint64_t ttfSize, uint64_t ttfHash, float px) const {
    Writer w;
    w.Put(kCacheMagic, sizeof kCacheMagic);
    w.Put(kCacheVersion);
    w.Put(ttfSize);
    w.Put(ttfHash);
    w.Put(px);
    w.Put(ascent_);
    w.Put(descent_);
    w.Put(lineHeight_);
    w.Put(static_cast<int32_t>(atlasW_));
    w.Put(static_cast<int32_t>(atlasH_));
    for (const Glyph& g : glyphs_) {
        const float f[9] = {g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, g.advance};
        w.Put(f, sizeof f);
        w.Put(static_cast<uint8_t>(g.present ? 1 : 0));
    }
    // Kerning as the list of the pairs that have any.
    uint32_t pairs = 0;
    for (float k : kerning_)
        pairs += k != 0 ? 1 : 0;
    w.Put(pairs);
    for (size_t i = 0; i < kerning_.size(); ++i)
        if (kerning_[i] != 0) {
            // The largest index is 255 * 256 + 255 = 65535, which just fits 16 bits.
            w.Put(static_cast<uint16_t>(i));
            w.Put(kerning_[i]);
        }
    const std::vector<uint8_t>& atlas = AtlasPixels();
    w.Put(atlas.data(), atlas.size());
    // The hash is worked out before it is appended, so it covers everything in front of it and not
    // itself.
    w.Put(Fnv1a(w.bytes.data(), w.bytes.size()));

    // Written aside and renamed, so a crash mid-write never leaves half a cache.
    std::string tmp = file + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(w.bytes.data(), 1, w.bytes.size(), f) == w.bytes.size();
    // Buffered bytes may reach the disk only on close, so a full disk can first show here. The
    // file is closed even after a short write.
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, file, ec);
    // On failure only the temporary file is removed; a cache already at `file` stays as it was.
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

// Everything is read into locals, and the members are assigned only after the last check, so a
// false return leaves the font as it was and LoadFile can go on to bake.
bool Font::LoadCache(const std::string& file, uint64_t ttfSize, uint64_t ttfHash, float px) {
    std::vector<unsigned char> bytes;
    std::string error;
    if (!ReadWholeFile(file, FileKind::FontCache, bytes, error)) {
        // Not made yet: bake, quietly. Anything else is worth a line.
        if (!error.empty()) Log("Font: the atlas cache: " + error + "; baking it again");
        return false;
    }
    // The size test comes first so that taking off the 8 hash bytes cannot wrap. The stored hash
    // is copied out with memcpy because it may sit at an unaligned address.
    if (bytes.size() < sizeof kCacheMagic + 8 || Fnv1a(bytes.data(), bytes.size() - 8) != [&] {
            uint64_t h;
            std::memcpy(&h, bytes.data() + bytes.size() - 8, 8);
            return h;
        }()) {
        Log("Font: the atlas cache " + file + " is damaged; baking it again");
        return false;
    }
    Reader r{bytes};
    char magic[sizeof kCacheMagic];
    r.Get(magic, sizeof magic);
    if (std::memcmp(magic, kCacheMagic, sizeof magic) != 0 || r.Get<uint32_t>() != kCacheVersion)
        return false;
    // Made from another font (or another bake size): bake again.
    if (r.Get<uint64_t>() != ttfSize || r.Get<uint64_t>() != ttfHash || r.Get<float>() != px)
        return false;
    // Declarators are initialised from left to right, which is what matches these reads to the
    // order SaveCache wrote them in.
    float ascent = r.Get<float>(), descent = r.Get<float>(), lineHeight = r.Get<float>();
    int32_t w = r.Get<int32_t>(), h = r.Get<int32_t>();
    // The sides are checked before they are multiplied and used to size the atlas.
    if (!r.ok || w <= 0 || h <= 0 || w > kMaxAtlasSide || h > kMaxAtlasSide) return false;
    std::vector<Glyph> glyphs(256);
    for (Glyph& g : glyphs) {
        float f[9] = {};
        r.Get(f, sizeof f);
        g = {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], r.Get<uint8_t>() != 0};
    }
    auto pairs = r.Get<uint32_t>();
    // Also stops the read when the glyph table was cut short, since `r.ok` covers all reads so
    // far.
    if (!r.ok || pairs > 256 * 256) return false;
    std::vector<float> kerning;
    if (pairs) kerning.assign(256 * 256, 0.0f);
    for (uint32_t i = 0; i < pairs && r.ok; ++i) {
        auto at = r.Get<uint16_t>();
        // A 16-bit index cannot pass the 65536 entries, so it needs no check of its own.
        kerning[at] = r.Get<float>();
    }
    std::vector<uint8_t> atlas(static_cast<size_t>(w) * static_cast<size_t>(h));
    r.Get(atlas.data(), atlas.size());
    // Exactly the 8 hash bytes must be left over; a file with extra data is refused like a short
    // one.
    if (!r.ok || r.at + 8 != bytes.size()) return false;
    ascent_ = ascent;
    descent_ = descent;
    lineHeight_ = lineHeight;
    atlasW_ = w;
    atlasH_ = h;
    glyphs_ = std::move(glyphs);
    kerning_ = std::move(kerning);
    atlas_ = std::move(atlas);
    // The cached atlas is complete, so glyphs queued by an earlier font must not be drawn over it.
    pending_.clear();
    icons_.clear();
    missing_ = glyphs_['?'];
    ++version_;
    loaded_ = true;
    return true;
}

// `tried` is set before loading, so a failure is not repeated on each call. The font returned may
// be unloaded, which callers learn from IsLoaded.
Font& Font::Default() {
    static Font font;
    static bool tried = false;
    if (!tried) {
        tried = true;
        font.LoadFile(DataFolder::AssetPath(kDefaultPath), 48, DefaultCacheFile());
    }
    return font;
}

// Code points up to 255 index the table directly, higher ones are found by binary search in
// icons_, and the rest get the '?' copy. The reference holds only until the next load or added
// icons, which can move the storage.
const Font::Glyph& Font::GetGlyph(uint32_t cp) const {
    if (cp < glyphs_.size() && glyphs_[cp].present) return glyphs_[cp];
    if (cp > 255) {
        auto it = std::lower_bound(icons_.begin(), icons_.end(), cp,
                                   [](const auto& e, uint32_t c) { return e.first < c; });
        if (it != icons_.end() && it->first == cp) return it->second;
    }
    return missing_;
}

// Compares addresses, not contents: '?' itself resolves to its entry in glyphs_ and so counts as
// present, though missing_ holds the same values.
bool Font::HasGlyph(uint32_t cp) const {
    return loaded_ && &GetGlyph(cp) != &missing_;
}

bool Font::AddIcons(const std::string& path, const std::vector<uint32_t>& codepoints) {
    std::vector<unsigned char> ttf;
    std::string error;
    if (!ReadWholeFile(path, FileKind::Font, ttf, error)) {
        // A prefix test on the reader's message, so rewording that message changes which of the
        // two log lines appears.
        if (error.rfind("cannot open ", 0) == 0)
            Log("Font: cannot open the icon font " + path + "; icons are shown as words");
        else
            Log("Font: the icon font: " + error + "; icons are shown as words");
        return false;
    }
    if (!AddIconsFromMemory(ttf, codepoints)) {
        Log("Font: " + path + " is not a usable icon font; icons are shown as words");
        return false;
    }
    return true;
}

// An unloaded default font returns false without setting `failed`; only a failed AddIcons ends
// further attempts for the run.
bool Font::AddDefaultIcons(const std::vector<uint32_t>& codepoints) {
    static bool failed = false;  // report a missing icon font once per run
    if (failed) return false;
    Font& font = Default();
    if (!font.IsLoaded()) return false;
    if (font.AddIcons(DataFolder::AssetPath(kIconPath), codepoints)) return true;
    failed = true;
    return false;
}

// Every failing return comes before the existing glyphs are rescaled, so false leaves the atlas
// and its coordinates as they were.
bool Font::AddIconsFromMemory(const std::vector<unsigned char>& ttf,
                              const std::vector<uint32_t>& codepoints) {
    if (!loaded_ || atlasW_ <= 0) return false;
    FontFile file;
    if (!file.Parse(ttf)) return false;
    struct Wanted {
        uint32_t cp;
        int glyph;
    };
    std::vector<Wanted> wanted;
    for (uint32_t cp : codepoints) {
        if (cp <= 255 || HasGlyph(cp)) continue;
        bool dup = false;
        // HasGlyph knows only finished icons, so repeats within this request are looked for here.
        for (const Wanted& w : wanted)
            dup = dup || w.cp == cp;
        int glyph = file.GlyphIndex(cp);
        // A code point the icon font lacks is passed over without failing the call; HasGlyph then
        // stays false for it.
        if (dup || glyph == 0) continue;
        if (!file.OutlineIsSound(glyph)) return false;
        wanted.push_back({cp, glyph});
    }
    // Nothing new to add counts as success, and the version stays, so there is no need to upload
    // again.
    if (wanted.empty()) return true;

    stbtt_fontinfo info{};
    auto* bytes = const_cast<unsigned char*>(ttf.data());
    if (!stbtt_InitFont(&info, bytes, static_cast<int>(file.FaceOffset()))) return false;
    // The icon font's line (ascent to descent) is one size unit, like a line of text.
    constexpr float px = 48.0f;
    float scale = stbtt_ScaleForPixelHeight(&info, px);
    float unit = 1.0f / px;
    int asc, desc, gap;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    // Icon glyphs are moved so that the icon font's descent sits on the text's.
    float shift = descent_ - static_cast<float>(desc) * scale * unit;
    // New shelves below the current atlas, packed in a strip of their own.
    auto source = std::make_shared<Source>();
    // Copied, because the glyphs are drawn later, when the caller's vector may be gone.
    source->ttf = ttf;
    source->faceOffset = static_cast<int>(file.FaceOffset());
    source->scale = scale;
    // x and y count from the top of the new strip; the old atlas height is added once the strip is
    // known to fit.
    struct Placed {
        Wanted want;
        Glyph g;
        int w = 0, h = 0, x = 0, y = 0;
    };
    std::vector<Placed> placed;
    int penX = 1, penY = 1, rowH = 0;
    for (const Wanted& want : wanted) {
        Placed b;
        b.want = want;
        int adv, lsb;
        stbtt_GetGlyphHMetrics(&info, want.glyph, &adv, &lsb);
        b.g.advance = static_cast<float>(adv) * scale * unit;
        b.g.present = true;
        int xoff = 0, yoff = 0;
        if (FieldBox(info, want.glyph, scale, b.w, b.h, xoff, yoff) && b.w < atlasW_ - 2) {
            if (penX + b.w + 1 > atlasW_) {
                penX = 1;
                penY += rowH + 1;
                rowH = 0;
            }
            b.x = penX;
            b.y = penY;
            b.g.x0 = static_cast<float>(xoff) * unit;
            b.g.x1 = static_cast<float>(xoff + b.w) * unit;
            // With the text's descent at -0.2 and the icon font's at -0.1, shift is -0.1 and the
            // icon moves down by a tenth of the size.
            b.g.y0 = -static_cast<float>(yoff + b.h) * unit + shift;
            b.g.y1 = -static_cast<float>(yoff) * unit + shift;
            penX += b.w + 1;
            rowH = std::max(rowH, b.h);
        } else {
            // Zero width marks an icon without pixels. It is still added with its advance, so
            // HasGlyph is true for it.
            b.w = b.h = 0;
        }
        placed.push_back(b);
    }
    int strip = penY + rowH + 1;
    int oldH = atlasH_;
    int newH = oldH + strip;
    if (newH > kMaxAtlasSide) return false;
    // Old glyphs keep their pixel rows while the atlas grows, so their v must shrink. One row 60
    // high makes a strip of 1 + 60 + 1 = 62, and 512 grows to 574; v 0.5, which is pixel 256,
    // becomes 0.446, and 0.446 * 574 is again 256.
    float ratio = static_cast<float>(oldH) / static_cast<float>(newH);
    auto rescale = [ratio](Glyph& g) {
        g.v0 *= ratio;
        g.v1 *= ratio;
    };
    for (Glyph& g : glyphs_)
        rescale(g);
    for (auto& e : icons_)
        rescale(e.second);
    // missing_ is a copy, so rescaling glyphs_ does not reach it.
    rescale(missing_);
    for (Placed& b : placed) {
        if (b.w > 0) {
            pending_.push_back({source, b.want.glyph, b.x, oldH + b.y, b.w, b.h});
            b.g.u0 = static_cast<float>(b.x) / static_cast<float>(atlasW_);
            b.g.u1 = static_cast<float>(b.x + b.w) / static_cast<float>(atlasW_);
            b.g.v0 = static_cast<float>(oldH + b.y) / static_cast<float>(newH);
            b.g.v1 = static_cast<float>(oldH + b.y + b.h) / static_cast<float>(newH);
        }
        icons_.push_back({b.want.cp, b.g});
    }
    atlasH_ = newH;
    // GetGlyph searches icons_ by halving, so the order must be restored before anyone looks up a
    // glyph.
    std::sort(icons_.begin(), icons_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    ++version_;
    return true;
}

const std::vector<uint8_t>& Font::AtlasPixels() const {
    // The size test covers an atlas that grew with nothing queued, as when the new icons have no
    // outline.
    if (!pending_.empty() ||
        atlas_.size() != static_cast<size_t>(atlasW_) * static_cast<size_t>(atlasH_))
        DrawPending();
    return atlas_;
}

// Resizing keeps old pixels in place only because atlasW_ is unchanged when icons are added; a new
// width would shift every row. New space is filled with 0, the value furthest outside a glyph.
void Font::DrawPending() const {
    // New icon rows go below the old ones, so growing keeps what is drawn.
    atlas_.resize(static_cast<size_t>(atlasW_) * static_cast<size_t>(atlasH_), 0);
    // 128 / 6 = 21.3 steps per pixel: the outline itself is 128, and the value reaches 0 six
    // pixels outside it, right at the edge of the padding.
    const float pixelDistScale = kOnEdge * 255.0f / static_cast<float>(kPadding);
    const Source* current = nullptr;
    stbtt_fontinfo info{};
    bool usable = false;
    for (const Pending& p : pending_) {
        // Glyphs of one font are queued together, so the font is set up once per run of entries
        // and not once per glyph.
        if (p.source.get() != current) {
            current = p.source.get();
            info = stbtt_fontinfo{};
            usable = stbtt_InitFont(&info, const_cast<unsigned char*>(current->ttf.data()),
                                    current->faceOffset) != 0;
        }
        if (!usable) continue;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf = stbtt_GetGlyphSDF(&info, current->scale, p.glyph, kPadding, 128,
                                               pixelDistScale, &w, &h, &xoff, &yoff);
        // A field that does not match the place kept for it is not copied, since it could run over
        // its neighbours; that glyph stays blank.
        if (sdf && w == p.w && h == p.h && p.x + w <= atlasW_ && p.y + h <= atlasH_) {
            for (int y = 0; y < h; ++y)
                std::copy(sdf + y * w, sdf + y * w + w,
                          atlas_.begin() + static_cast<long>((p.y + y) * atlasW_ + p.x));
        }
        if (sdf) stbtt_FreeSDF(sdf, nullptr);
    }
    pending_.clear();  // and the font files with them
}

// Icons lie above 255 and so never kern.
float Font::Kerning(uint32_t a, uint32_t b) const {
    if (kerning_.empty() || a > 255 || b > 255) return 0;
    return kerning_[a * 256 + b];
}

// `i` must be below s.size(). Each call moves it at least one byte, so loops over the text end
// even on bad input.
uint32_t Font::NextCodepoint(std::string_view s, size_t& i) {
    auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A stray continuation byte or a sequence cut off by the end of the text uses up one byte
    // only.
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the first byte. For "é", bytes C3 A9, that is 3; the loop then
    // makes 3 << 6 | 0x29 = 0xE9.
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (int k = 1; k < len; ++k) {
        auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        // Only the first byte is skipped, so the byte that broke the sequence is read again as a
        // start: C3 41 gives U+FFFD and then 'A'.
        if ((cc >> 6) != 2) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3Fu);
    }
    i += static_cast<size_t>(len);
    return cp;
}

std::vector<uint32_t> Font::DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < s.size())
        out.push_back(NextCodepoint(s, i));
    return out;
}

// Width in size-1 units of the line starting at `i` (advances plus kerning
// between neighbours); leaves `i` at the start of the next line, `newline` telling
// whether one follows.
float Font::LineWidth(std::string_view text, size_t& i, bool& newline) const {
    float w = 0;
    uint32_t prev = 0;
    bool first = true;
    newline = false;
    while (i < text.size()) {
        uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') {
            newline = true;
            break;
        }
        // A carriage return has no width and leaves `prev` alone, so the characters around it
        // still kern.
        if (cp == '\r') continue;
        if (!first) w += Kerning(prev, cp);
        w += GetGlyph(cp).advance;
        prev = cp;
        first = false;
    }
    return w;
}

// Empty text counts as one line, and a trailing '\n' adds an empty one. With the default metrics,
// two lines at size 20 are (1 + 1.15) * 20 = 43 high.
Vec2 Font::Measure(std::string_view text, float size) const {
    float widest = 0;
    int lines = 1;
    size_t i = 0;
    bool more = true;
    while (more) {
        widest = std::max(widest, LineWidth(text, i, more));
        lines += more ? 1 : 0;
    }
    float h = (ascent_ - descent_) + static_cast<float>(lines - 1) * lineHeight_;
    return {widest * size, h * size};
}

// Each line is walked twice, first by LineWidth for its alignment and then to place the quads.
// Both walks must treat '\r', '\n' and kerning alike, or centred and right-aligned lines would
// drift.
void Font::Layout(std::string_view text, float size, TextAlign align,
                  std::vector<Quad>& out) const {
    if (!loaded_) return;
    float y = 0;
    size_t i = 0;
    bool more = true;
    while (more) {
        size_t lineStart = i, next = i;
        float w = LineWidth(text, next, more);
        float x = align == TextAlign::Left ? 0 : align == TextAlign::Center ? -w * 0.5f : -w;
        uint32_t prev = 0;
        bool first = true;
        size_t j = lineStart;
        while (j < text.size()) {
            uint32_t cp = NextCodepoint(text, j);
            if (cp == '\n') break;
            if (cp == '\r') continue;
            if (!first) x += Kerning(prev, cp);
            const Glyph& g = GetGlyph(cp);
            // Glyphs without a box, such as a space, only move the pen.
            if (g.x1 > g.x0) {
                // The lower corner of the quad takes v1, because v runs down the atlas while y
                // runs up.
                out.push_back({{(x + g.x0) * size, (y + g.y0) * size},
                               {(x + g.x1) * size, (y + g.y1) * size},
                               {g.u0, g.v1},
                               {g.u1, g.v0}});
            }
            x += g.advance;
            prev = cp;
            first = false;
        }
        y -= lineHeight_;
        i = next;
    }
}

}  // namespace Tavrik::Engine
