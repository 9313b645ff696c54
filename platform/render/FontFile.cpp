/*
 * Finds its way through the raw bytes of a TrueType file and checks the parts a rasteriser will
 * follow, before it follows them. Parse has to succeed first: it records where the tables lie and
 * keeps a pointer to the caller's bytes, which must stay alive and unchanged while the object is
 * used. After that GlyphIndex turns a code point into a glyph, OutlineIsSound walks that glyph's
 * data, and Kerning or KerningRow look up pair spacing in font units. Positions are offsets from
 * the start of the file, and a number read past its end comes out as 0.
 */
#include "platform/render/FontFile.h"

#include <cstring>

namespace Tavrik::Engine {

namespace {
// Four bytes must be readable at `p`; the callers have checked the size before.
bool Tag(const unsigned char* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}
}  // namespace

// Numbers are stored high byte first: 01 F4 is 500. Testing `at` before subtracting keeps the
// check from wrapping.
uint16_t FontFile::U16(size_t at) const {
    const auto& d = *data_;
    if (at > d.size() || d.size() - at < 2) return 0;
    return static_cast<uint16_t>(d[at] << 8 | d[at + 1]);
}

// The bytes are widened before the shift, since a high byte of 128 or more shifted by 24 would not
// fit an int.
uint32_t FontFile::U32(size_t at) const {
    const auto& d = *data_;
    if (at > d.size() || d.size() - at < 4) return 0;
    return static_cast<uint32_t>(d[at]) << 24 | static_cast<uint32_t>(d[at + 1]) << 16 |
           static_cast<uint32_t>(d[at + 2]) << 8 | d[at + 3];
}

// Starts from an empty object, so it can be called again for another file. After a false return
// the fields may be half filled and must not be used.
bool FontFile::Parse(const std::vector<unsigned char>& data) {
    *this = FontFile{};
    data_ = &data;
    size_t size = data.size();
    if (size < 12) return false;
    const unsigned char* d = data.data();
    // A collection: its first face.
    if (Tag(d, "ttcf")) {
        if (size < 16 || U32(8) == 0) return false;
        face_ = U32(12);
    }
    // The subtraction is reached only when face_ lies within the file, and it leaves room for the
    // 12-byte header before the table directory.
    if (face_ > size || size - face_ < 12) return false;
    const unsigned char* f = d + face_;
    bool trueType = (f[0] == 0 && f[1] == 1 && f[2] == 0 && f[3] == 0) || Tag(f, "true");
    if (!trueType) return false;  // CFF outlines ("OTTO") are not drawn by the atlas
    size_t tables = U16(face_ + 4);
    size_t dir = face_ + 12;
    // Dividing the room left by the 16 bytes of a record avoids a product; no table at all is
    // refused too.
    if (tables == 0 || (size - dir) / 16 < tables) return false;
    for (size_t i = 0; i < tables; ++i) {
        size_t rec = dir + 16 * i;
        Table t{U32(rec + 8), U32(rec + 12)};
        // This holds for every listed table, even one whose name is not used here.
        if (t.offset > size || size - t.offset < t.length) return false;  // outside the file
        const unsigned char* tag = d + rec;
        Table* slot = Tag(tag, "cmap")   ? &cmap_
                      : Tag(tag, "head") ? &head_
                      : Tag(tag, "hhea") ? &hhea_
                      : Tag(tag, "hmtx") ? &hmtx_
                      : Tag(tag, "maxp") ? &maxp_
                      : Tag(tag, "loca") ? &loca_
                      : Tag(tag, "glyf") ? &glyf_
                      : Tag(tag, "kern") ? &kern_
                      : Tag(tag, "GPOS") ? &gpos_
                                         : nullptr;
        // The rasteriser takes the first table of a name: so do we.
        if (slot && slot->offset == 0 && slot->length == 0) *slot = t;
    }
    // The fixed headers the atlas reads, long enough and sensible.
    if (head_.length < 54 || hhea_.length < 36 || maxp_.length < 6 || !cmap_.present() ||
        !hmtx_.present() || !loca_.present() || !glyf_.present())
        return false;
    // These three are needed before any glyph is read: the em bounds outline boxes, the format
    // says how `loca` is stored, and the count limits glyph numbers.
    unitsPerEm_ = U16(head_.offset + 18);
    locFormat_ = S16(head_.offset + 50);
    numGlyphs_ = U16(maxp_.offset + 4);
    int ascent = S16(hhea_.offset + 4), descent = S16(hhea_.offset + 6);
    size_t longMetrics = U16(hhea_.offset + 34);
    // Ascent minus descent must be positive because the pixel scale divides by it.
    if (unitsPerEm_ < 16 || unitsPerEm_ > 16384 || (locFormat_ != 0 && locFormat_ != 1) ||
        numGlyphs_ < 1 || ascent - descent <= 0 || longMetrics < 1 ||
        longMetrics > static_cast<size_t>(numGlyphs_))
        return false;
    size_t glyphs = static_cast<size_t>(numGlyphs_);
    // The first longMetrics glyphs take 4 bytes each and the rest 2: for 300 glyphs with 200 long
    // entries that is 800 + 200 = 1000 bytes.
    if (hmtx_.length < 4 * longMetrics + 2 * (glyphs - longMetrics)) return false;
    size_t locaEntry = locFormat_ == 0 ? 2 : 4;
    // One entry more than there are glyphs, because a glyph ends where the next one starts.
    if (loca_.length < (glyphs + 1) * locaEntry) return false;

    // The Unicode map, chosen as the rasteriser chooses it (the last usable record).
    size_t records = U16(cmap_.offset + 2);
    if (cmap_.length < 4 || (cmap_.length - 4) / 8 < records) return false;
    size_t sub = 0;
    for (size_t i = 0; i < records; ++i) {
        size_t rec = cmap_.offset + 4 + 8 * i;
        uint16_t platform = U16(rec), encoding = U16(rec + 2);
        // Platform 0 is Unicode; platform 3 counts only with encoding 1 (16-bit) or 10 (full
        // range). A later match replaces an earlier one.
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
            sub = cmap_.offset + U32(rec + 4);
    }
    if (sub == 0 || !Inside(sub, 4, cmap_)) return false;
    cmapFormat_ = U16(sub);
    // Formats from 8 on keep a 32-bit length after two reserved bytes, older ones a 16-bit length
    // right after the format.
    size_t subLength = cmapFormat_ >= 8 ? U32(sub + 4) : U16(sub + 2);
    if (cmapFormat_ >= 8 && !Inside(sub, 16, cmap_)) return false;
    // A length past the table is cut to it: every read is checked against both.
    cmapSub_ = sub;
    cmapSubEnd_ = cmap_.offset + cmap_.length;
    if (subLength < cmapSubEnd_ - sub) cmapSubEnd_ = sub + subLength;
    if (cmapFormat_ != 4 && cmapFormat_ != 12 && cmapFormat_ != 6 && cmapFormat_ != 0) return false;

    // Pair-adjustment subtables of the positioning table, where they are sound.
    if (gpos_.length >= 10 && U16(gpos_.offset) == 1 && U16(gpos_.offset + 2) == 0) {
        size_t list = gpos_.offset + U16(gpos_.offset + 8);
        size_t lookups = Inside(list, 2, gpos_) ? U16(list) : 0;
        for (size_t i = 0; i < lookups; ++i) {
            if (!Inside(list + 2 + 2 * i, 2, gpos_)) break;
            size_t lookup = list + U16(list + 2 + 2 * i);
            // Type 2 is pair adjustment; other lookups are passed over.
            if (!Inside(lookup, 6, gpos_) || U16(lookup) != 2) continue;
            size_t subs = U16(lookup + 4);
            for (size_t s = 0; s < subs; ++s) {
                if (!Inside(lookup + 6 + 2 * s, 2, gpos_)) break;
                size_t table = lookup + U16(lookup + 6 + 2 * s);
                // PairAdjust reads up to 16 bytes of the header without checking again, so shorter
                // subtables are not kept.
                if (Inside(table, 16, gpos_)) pairSubtables_.push_back(table);
            }
        }
    }
    return true;
}

// Gives 0, the missing glyph, when the map has no entry or the entry cannot be read.
int FontFile::GlyphIndex(uint32_t cp) const {
    auto in = [&](size_t at, size_t n) {
        return at >= cmapSub_ && at <= cmapSubEnd_ && cmapSubEnd_ - at >= n;
    };
    int glyph = 0;
    if (cmapFormat_ == 0) {
        if (cp < 256 && in(cmapSub_ + 6 + cp, 1)) glyph = (*data_)[cmapSub_ + 6 + cp];
    } else if (cmapFormat_ == 6) {
        uint32_t first = U16(cmapSub_ + 6), count = U16(cmapSub_ + 8);
        if (cp >= first && cp - first < count && in(cmapSub_ + 10 + 2 * (cp - first), 2))
            glyph = U16(cmapSub_ + 10 + 2 * (cp - first));
    } else if (cmapFormat_ == 4) {
        if (cp > 0xFFFF || !in(cmapSub_, 14)) return 0;
        // The field holds twice the segment count, which is the byte size of each of the four
        // arrays. Two padding bytes follow the first, hence the + 2.
        size_t segX2 = U16(cmapSub_ + 6);
        size_t ends = cmapSub_ + 14, starts = ends + segX2 + 2, deltas = starts + segX2,
               ranges = deltas + segX2;
        if (segX2 == 0 || !in(ranges, segX2)) return 0;
        for (size_t i = 0; i < segX2; i += 2) {
            uint32_t end = U16(ends + i);
            // Segments are sorted by their end, so the first one that reaches cp is the only one
            // that can hold it.
            if (cp > end) continue;
            uint32_t start = U16(starts + i);
            if (cp < start) return 0;
            uint16_t delta = U16(deltas + i), range = U16(ranges + i);
            if (range == 0) {
                // The sum wraps at 65536, which is how negative deltas work: 65 + 65507 = 65572
                // becomes glyph 36.
                glyph = static_cast<uint16_t>(cp + delta);
            } else {
                // `range` counts bytes from its own slot in the array. With a range of 8 and cp
                // three past the start, the glyph number is 8 + 6 = 14 bytes after that slot.
                size_t at = ranges + i + range + 2 * (cp - start);
                if (!in(at, 2)) return 0;
                uint16_t g = U16(at);
                // A stored 0 means missing and must stay 0, so the delta is not added to it.
                glyph = g ? static_cast<uint16_t>(g + delta) : 0;
            }
            break;
        }
    } else if (cmapFormat_ == 12) {
        uint32_t groups = U32(cmapSub_ + 12);
        if ((cmapSubEnd_ - cmapSub_ - 16) / 12 < groups) return 0;
        size_t lo = 0, hi = groups;
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            size_t g = cmapSub_ + 16 + 12 * mid;
            uint32_t start = U32(g), end = U32(g + 4);
            if (cp < start) {
                hi = mid;
            } else if (cp > end) {
                lo = mid + 1;
            } else {
                // Glyphs run on with the code points of a group: one starting at glyph 500 gives
                // 503 for its fourth code point. Numbers beyond 16 bits count as missing.
                uint32_t v = U32(g + 8) + (cp - start);
                glyph = v < 0x10000 ? static_cast<int>(v) : 0;
                break;
            }
        }
    }
    // A glyph number past the font's count becomes 0, so the result can be used as an index.
    return glyph < numGlyphs_ ? glyph : 0;
}

// An empty range is valid and means there is no outline. The short format stores half the offset,
// so 150 stands for byte 300.
bool FontFile::GlyphRange(int glyph, size_t& start, size_t& end) const {
    if (glyph < 0 || glyph >= numGlyphs_) return false;
    auto g = static_cast<size_t>(glyph);
    size_t a, b;
    if (locFormat_ == 0) {
        a = size_t{U16(loca_.offset + 2 * g)} * 2;
        b = size_t{U16(loca_.offset + 2 * g + 2)} * 2;
    } else {
        a = U32(loca_.offset + 4 * g);
        b = U32(loca_.offset + 4 * g + 4);
    }
    if (a > b || b > glyf_.length) return false;
    start = glyf_.offset + a;
    end = glyf_.offset + b;
    return true;
}

bool FontFile::OutlineIsSound(int glyph) const {
    return OutlineIsSound(glyph, 0);
}

// Walks the glyph's data in the order a rasteriser reads it, testing the room left before each
// part. `depth` counts the composites above this one, which ends glyphs that contain themselves.
bool FontFile::OutlineIsSound(int glyph, int depth) const {
    // Components nest a few levels in real fonts; deeper is a loop.
    if (depth > 6) return false;
    size_t g, end;
    if (!GlyphRange(glyph, g, end)) return false;
    if (g == end) return true;  // no outline (a space)
    if (end - g < 10) return false;
    int contours = S16(g);
    int x0 = S16(g + 2), y0 = S16(g + 4), x1 = S16(g + 6), y1 = S16(g + 8);
    // A box many times the em would take the distance field ages to fill.
    if (x1 < x0 || y1 < y0 || x1 - x0 > 4 * unitsPerEm_ || y1 - y0 > 4 * unitsPerEm_) return false;
    const auto& d = *data_;
    if (contours > 0) {
        auto nc = static_cast<size_t>(contours);
        size_t p = g + 10;
        // Room for one 2-byte end point per contour plus the 2-byte length of the instructions.
        if ((end - p) / 2 < nc + 1) return false;
        size_t points = 0;
        for (size_t i = 0; i < nc; ++i) {
            size_t last = U16(p + 2 * i);
            if (i > 0 && last < points) return false;  // contour ends must grow
            // End points are point numbers, so the count is the last one plus 1: ends 3 and 7 mean
            // 8 points.
            points = last + 1;
        }
        size_t ins = U16(p + 2 * nc);
        p += 2 * nc + 2;
        if (end - p < ins) return false;
        p += ins;
        std::vector<unsigned char> flags;
        flags.reserve(points);
        while (flags.size() < points) {
            if (p >= end) return false;
            unsigned char fl = d[p++];
            size_t times = 1;
            // Bit 8 says the next byte holds how often the flag repeats: a count of 3 covers 4
            // points. Repeats past the last point are dropped.
            if (fl & 8) {
                if (p >= end) return false;
                times += d[p++];
            }
            for (size_t k = 0; k < times && flags.size() < points; ++k)
                flags.push_back(fl);
        }
        size_t coords = 0;
        for (unsigned char fl : flags) {
            // A short x takes one byte; otherwise bit 16 means it is unchanged and takes none, and
            // without it two bytes follow. The next line does the same for y.
            coords += (fl & 2) ? 1 : (fl & 16) ? 0 : 2;
            coords += (fl & 4) ? 1 : (fl & 32) ? 0 : 2;
        }
        if (end - p < coords) return false;
        // A contour starting off the curve looks at its next point: the last point
        // of the glyph cannot start one.
        if (!(flags[points - 1] & 1)) {
            // The last contour starts after the end of the one before it. With ends 3 and 4 it is
            // point 4 alone, and if that point is off the curve the glyph is refused.
            size_t startOfLast = nc >= 2 ? size_t{U16(g + 10 + 2 * (nc - 2))} + 1 : 0;
            if (startOfLast == points - 1) return false;
        }
        return true;
    }
    if (contours == 0) return true;
    // Composite: each component placed by offsets and drawn from its own glyph.
    size_t p = g + 10;
    for (;;) {
        if (end - p < 4) return false;
        uint16_t fl = U16(p);
        int part = U16(p + 2);
        p += 4;
        if (!(fl & 2)) return false;  // placing by matching points is not supported
        // Offsets take 4 bytes as words or 2 as bytes, and a scale adds 2, 4 or 8 more: words with
        // a full matrix make 4 + 8 = 12.
        size_t extra = (fl & 1) ? 4 : 2;
        if (fl & 8)
            extra += 2;
        else if (fl & 0x40)
            extra += 4;
        else if (fl & 0x80)
            extra += 8;
        if (end - p < extra) return false;
        p += extra;
        if (part >= numGlyphs_ || !OutlineIsSound(part, depth + 1)) return false;
        // Bit 0x20 says another component follows; without it all of them have been checked.
        if (!(fl & 0x20)) return true;
    }
}

// Gives the glyph's position in the coverage list, by which pair sets are numbered, or -1 when it
// is not covered.
int FontFile::CoverageIndex(size_t table, int glyph) const {
    if (!Inside(table, 4, gpos_)) return -1;
    size_t count = U16(table + 2);
    if (U16(table) == 1) {
        if (!Inside(table + 4, 2 * count, gpos_)) return -1;
        size_t lo = 0, hi = count;
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            int id = U16(table + 4 + 2 * mid);
            if (glyph < id)
                hi = mid;
            else if (glyph > id)
                lo = mid + 1;
            else
                return static_cast<int>(mid);
        }
    } else if (U16(table) == 2) {
        if (!Inside(table + 4, 6 * count, gpos_)) return -1;
        size_t r = FindRange(table + 4, count, glyph);
        // A range stores the index of its first glyph: range 40 to 50 with value 5 gives glyph 43
        // the index 5 + 3 = 8.
        if (r) return U16(r + 4) + glyph - U16(r);
    }
    return -1;
}

size_t FontFile::FindRange(size_t records, size_t count, int glyph) const {
    // Range records (first, last, value) sorted by glyph; the caller checked they are
    // inside the table.
    size_t lo = 0, hi = count;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        size_t r = records + 6 * mid;
        if (glyph < U16(r))
            hi = mid;
        else if (glyph > U16(r + 2))
            lo = mid + 1;
        else
            return r;
    }
    // 0 can stand for "not found" because the file's header is at offset 0, so no record starts
    // there.
    return 0;
}

// A glyph the table does not list belongs to class 0, which may have kerning of its own; -1 means
// the table could not be read.
int FontFile::GlyphClass(size_t table, int glyph) const {
    if (!Inside(table, 4, gpos_)) return -1;
    if (U16(table) == 1) {
        if (!Inside(table, 6, gpos_)) return -1;
        int first = U16(table + 2), count = U16(table + 4);
        if (glyph >= first && glyph < first + count) {
            size_t at = table + 6 + 2 * static_cast<size_t>(glyph - first);
            return Inside(at, 2, gpos_) ? U16(at) : -1;
        }
        return 0;
    }
    if (U16(table) == 2) {
        size_t count = U16(table + 2);
        if (!Inside(table + 4, 6 * count, gpos_)) return -1;
        size_t r = FindRange(table + 4, count, glyph);
        return r ? U16(r + 4) : 0;
    }
    return -1;
}

// One pair-adjustment subtable for a first glyph it covers; what the rasteriser's
// own reading gives (only an x advance on the first glyph), or 0.
// A first-format subtable without the second glyph leaves the answer to the next one.
int FontFile::PairAdjust(size_t t, int coverage, int glyph1, int glyph2, bool& decided) const {
    // Set first, so the early returns below end the search with 0. It turns false only while a
    // pair set is searched.
    decided = true;
    // 4 is an x advance on the first glyph and 0 is nothing on the second. The fixed sizes below,
    // 4 bytes for a pair and 2 for a class cell, hold only for this combination.
    if (U16(t + 4) != 4 || U16(t + 6) != 0) return 0;
    if (U16(t) == 1) {
        size_t sets = U16(t + 8);
        if (static_cast<size_t>(coverage) >= sets) return 0;
        size_t at = t + 10 + 2 * static_cast<size_t>(coverage);
        if (!Inside(at, 2, gpos_)) return 0;
        size_t set = t + U16(at);
        if (!Inside(set, 2, gpos_)) return 0;
        size_t count = U16(set);
        if (!Inside(set + 2, 4 * count, gpos_)) return 0;
        decided = false;
        size_t lo = 0, hi = count;
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            int second = U16(set + 2 + 4 * mid);
            if (glyph2 < second)
                hi = mid;
            else if (glyph2 > second)
                lo = mid + 1;
            else {
                decided = true;
                return S16(set + 2 + 4 * mid + 2);
            }
        }
        return 0;
    }
    if (U16(t) == 2) {
        int c1 = GlyphClass(t + U16(t + 8), glyph1), c2 = GlyphClass(t + U16(t + 10), glyph2);
        int n1 = U16(t + 12), n2 = U16(t + 14);
        if (c1 < 0 || c1 >= n1 || c2 < 0 || c2 >= n2) return 0;
        // Cells are stored row by row, with n2 to a row: classes 2 and 3 with n2 = 10 give cell
        // 23, which is 46 bytes past the header.
        size_t at =
            t + 16 +
            2 * (static_cast<size_t>(c1) * static_cast<size_t>(n2) + static_cast<size_t>(c2));
        return Inside(at, 2, gpos_) ? S16(at) : 0;
    }
    return 0;
}

// Reads only the first subtable, and only when its coverage field is 1, a plain horizontal pair
// list.
int FontFile::OldKern(int glyph1, int glyph2) const {
    size_t k = kern_.offset;
    if (kern_.length < 18 || U16(k + 2) < 1 || U16(k + 8) != 1) return 0;
    size_t pairs = U16(k + 10);
    if (!Inside(k + 18, 6 * pairs, kern_)) return 0;
    // Pairs are sorted by both glyphs taken as one number, so a single comparison does: 36 and 57
    // make 0x00240039.
    uint32_t needle = static_cast<uint32_t>(glyph1) << 16 | static_cast<uint32_t>(glyph2);
    size_t lo = 0, hi = pairs;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        uint32_t straw = U32(k + 18 + 6 * mid);
        if (needle < straw)
            hi = mid;
        else if (needle > straw)
            lo = mid + 1;
        else
            return S16(k + 22 + 6 * mid);
    }
    return 0;
}

// Once a positioning table exists the old `kern` table is not consulted, even when no usable pair
// subtable was found. The first subtable that decides wins.
int FontFile::Kerning(int glyph1, int glyph2) const {
    if (!gpos_.present()) return OldKern(glyph1, glyph2);
    for (size_t t : pairSubtables_) {
        int c = CoverageIndex(t + U16(t + 2), glyph1);
        if (c < 0) continue;
        bool decided = false;
        int k = PairAdjust(t, c, glyph1, glyph2, decided);
        if (decided) return k;
    }
    return 0;
}

// Gives the same numbers as calling Kerning for each entry of `second`, with out[i] belonging to
// second[i].
void FontFile::KerningRow(int glyph1, const std::vector<int>& second, std::vector<int>& out) const {
    out.assign(second.size(), 0);
    if (!gpos_.present()) {
        for (size_t i = 0; i < second.size(); ++i)
            out[i] = OldKern(glyph1, second[i]);
        return;
    }
    // Coverage once per subtable for the whole row.
    std::vector<bool> done(second.size(), false);
    for (size_t t : pairSubtables_) {
        int c = CoverageIndex(t + U16(t + 2), glyph1);
        if (c < 0) continue;
        for (size_t i = 0; i < second.size(); ++i) {
            // An earlier subtable has settled this pair, even if with 0, so a later one must not
            // replace it.
            if (done[i]) continue;
            bool decided = false;
            int k = PairAdjust(t, c, glyph1, second[i], decided);
            if (decided) {
                out[i] = k;
                done[i] = true;
            }
        }
    }
}

}  // namespace Tavrik::Engine
