#include "platform/render/Font.h"

#include <algorithm>
#include <cstdio>

#include "platform/DataFolder.h"
#include "platform/Log.h"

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

struct Font::Impl {
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    float scale = 1;  // font units to atlas pixels
    float unit = 1;   // atlas pixels to size-1 units
};

Font::Font() = default;
Font::~Font() = default;

bool Font::LoadFile(const std::string& path, float bakePixelHeight) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        Log("Font: cannot open " + path + "; text will not be drawn");
        return false;
    }
    std::vector<unsigned char> data;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    if (!LoadMemory(std::move(data), bakePixelHeight)) {
        Log("Font: " + path + " is not a usable TrueType font; text will not be drawn");
        return false;
    }
    return true;
}

bool Font::LoadMemory(std::vector<unsigned char> ttf, float px) {
    loaded_ = false;
    auto impl = std::make_unique<Impl>();
    impl->ttf = std::move(ttf);
    if (impl->ttf.size() < 12) return false;
    int offset = stbtt_GetFontOffsetForIndex(impl->ttf.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->ttf.data(), offset)) return false;
    px = std::clamp(px, 8.0f, 128.0f);
    impl->scale = stbtt_ScaleForPixelHeight(&impl->info, px);
    impl->unit = 1.0f / px;

    int asc, desc, gap;
    stbtt_GetFontVMetrics(&impl->info, &asc, &desc, &gap);
    ascent_ = static_cast<float>(asc) * impl->scale * impl->unit;
    descent_ = static_cast<float>(desc) * impl->scale * impl->unit;
    lineHeight_ = static_cast<float>(asc - desc + gap) * impl->scale * impl->unit;

    // Printable ASCII and Latin-1; shelves packed into a square-ish atlas.
    atlasW_ = 512;
    atlasH_ = 512;
    atlas_.assign(static_cast<size_t>(atlasW_ * atlasH_), 0);
    glyphs_.assign(256, Glyph{});
    int penX = 1, penY = 1, rowH = 0;
    const float pixelDistScale = kOnEdge * 255.0f / static_cast<float>(kPadding);
    for (uint32_t cp = 32; cp < 256; ++cp) {
        if (cp >= 127 && cp < 160) continue;
        int glyph = stbtt_FindGlyphIndex(&impl->info, static_cast<int>(cp));
        if (glyph == 0 && cp != 32) continue;
        Glyph g;
        int adv, lsb;
        stbtt_GetGlyphHMetrics(&impl->info, glyph, &adv, &lsb);
        g.advance = static_cast<float>(adv) * impl->scale * impl->unit;
        g.present = true;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf = stbtt_GetGlyphSDF(&impl->info, impl->scale, glyph, kPadding, 128,
                                               pixelDistScale, &w, &h, &xoff, &yoff);
        if (sdf && w > 0 && h > 0) {
            if (penX + w + 1 > atlasW_) {
                penX = 1;
                penY += rowH + 1;
                rowH = 0;
            }
            if (penY + h + 1 > atlasH_) {
                // Out of room: grow downwards; rare, so a copy is fine.
                atlasH_ *= 2;
                atlas_.resize(static_cast<size_t>(atlasW_ * atlasH_), 0);
            }
            for (int y = 0; y < h; ++y)
                std::copy(sdf + y * w, sdf + y * w + w,
                          atlas_.begin() + static_cast<long>((penY + y) * atlasW_ + penX));
            g.x0 = static_cast<float>(xoff) * impl->unit;
            g.x1 = static_cast<float>(xoff + w) * impl->unit;
            g.y0 = -static_cast<float>(yoff + h) * impl->unit;
            g.y1 = -static_cast<float>(yoff) * impl->unit;
            g.u0 = static_cast<float>(penX);
            g.v0 = static_cast<float>(penY);
            g.u1 = static_cast<float>(penX + w);
            g.v1 = static_cast<float>(penY + h);
            penX += w + 1;
            rowH = std::max(rowH, h);
        }
        if (sdf) stbtt_FreeSDF(sdf, nullptr);
        glyphs_[cp] = g;
    }
    for (Glyph& g : glyphs_) {
        g.u0 /= static_cast<float>(atlasW_);
        g.u1 /= static_cast<float>(atlasW_);
        g.v0 /= static_cast<float>(atlasH_);
        g.v1 /= static_cast<float>(atlasH_);
    }
    missing_ = glyphs_['?'];
    impl_ = std::move(impl);
    ++version_;
    loaded_ = true;
    return true;
}

Font& Font::Default() {
    static Font font;
    static bool tried = false;
    if (!tried) {
        tried = true;
        font.LoadFile(DataFolder::AssetPath(kDefaultPath));
    }
    return font;
}

const Font::Glyph& Font::GetGlyph(uint32_t cp) const {
    if (cp < glyphs_.size() && glyphs_[cp].present) return glyphs_[cp];
    return missing_;
}

float Font::Kerning(uint32_t a, uint32_t b) const {
    if (!impl_) return 0;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a),
                                                            static_cast<int>(b))) *
           impl_->scale * impl_->unit;
}

std::vector<uint32_t> Font::DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? static_cast<size_t>(len) : 1;
    }
    return out;
}

namespace {
// Splits code points into lines at '\n'.
// Width of one line in size-1 units: advances plus kerning between neighbours.
float LineWidth(const Font& font, const std::vector<uint32_t>& line) {
    float w = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        w += font.GetGlyph(line[i]).advance;
        if (i + 1 < line.size()) w += font.Kerning(line[i], line[i + 1]);
    }
    return w;
}

std::vector<std::vector<uint32_t>> Lines(std::string_view text) {
    std::vector<std::vector<uint32_t>> lines(1);
    for (uint32_t cp : Font::DecodeUtf8(text)) {
        if (cp == '\n')
            lines.emplace_back();
        else if (cp != '\r')
            lines.back().push_back(cp);
    }
    return lines;
}
}  // namespace

Vec2 Font::Measure(std::string_view text, float size) const {
    auto lines = Lines(text);
    float widest = 0;
    for (const auto& line : lines) {
        float w = LineWidth(*this, line);
        widest = std::max(widest, w);
    }
    float h = (ascent_ - descent_) + static_cast<float>(lines.size() - 1) * lineHeight_;
    return {widest * size, h * size};
}

void Font::Layout(std::string_view text, float size, TextAlign align,
                  std::vector<Quad>& out) const {
    if (!loaded_) return;
    auto lines = Lines(text);
    float y = 0;
    for (const auto& line : lines) {
        float w = LineWidth(*this, line);
        float x = align == TextAlign::Left ? 0 : align == TextAlign::Center ? -w * 0.5f : -w;
        for (size_t i = 0; i < line.size(); ++i) {
            const Glyph& g = GetGlyph(line[i]);
            if (g.x1 > g.x0) {
                out.push_back({{(x + g.x0) * size, (y + g.y0) * size},
                               {(x + g.x1) * size, (y + g.y1) * size},
                               {g.u0, g.v1},
                               {g.u1, g.v0}});
            }
            x += g.advance;
            if (i + 1 < line.size()) x += Kerning(line[i], line[i + 1]);
        }
        y -= lineHeight_;
    }
}

}  // namespace Tavrik::Engine
