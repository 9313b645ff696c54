/*
 * Answers where a graphic lies, keeps enabled images and labels in per-scene render lists, and
 * prepares text for drawing. A graphic joins its list when enabled and leaves it when disabled;
 * the world queries then filter that list by whether a Canvas sits above. For text, FittedSize
 * picks a size and CachedLayout turns a size into glyphs, redoing the work only when an input
 * changed.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/render/Font.h"
#include "platform/render/RenderList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace Tavrik::Engine {

RectTransform* Graphic::GetRectTransform() const {
    return GetGameObject().GetComponent<RectTransform>();
}

Rect Graphic::ScreenRect() const {
    UiSpace s = UiSpaceOf(GetTransform());
    return s.valid ? s.ToScreen(s.rect) : Rect{};
}

bool Graphic::IsWorldSpace() const {
    return GetGameObject().GetComponentInParent<Canvas>() == nullptr;
}

// --- Image --------------------------------------------------------------------

void Image::OnEnable() {
    RenderList<Image>::Join(this);
}

void Image::OnDisable() {
    RenderList<Image>::Leave(this);
}

void Image::WorldImages(const Scene& scene, std::vector<Image*>& out) {
    // The canvas test runs on each call, so an image moved under or out of a Canvas changes sides
    // without joining again.
    for (Image* i : RenderList<Image>::Items(scene))
        if (i->IsWorldSpace()) out.push_back(i);
}

// --- TextLabel ----------------------------------------------------------------

float TextLabel::FittedSize(const Font& font, float size, Vec2 rect) const {
    if (!shrinkToFit || text.empty() || size <= 0) return size;
    Vec2 m = font.Measure(text, size);
    // One factor serves both axes and starts at 1, so text shrinks but is not enlarged. Text
    // measuring 200 by 50 at size 40 in a 100 by 40 rectangle gives 0.5 and 0.8, so the size
    // becomes 20.
    float k = 1;
    if (m.x > rect.x && m.x > 0) k = std::min(k, rect.x / m.x);
    if (m.y > rect.y && m.y > 0) k = std::min(k, rect.y / m.y);
    return size * std::max(k, 0.0f);
}

Vec2 TextLabel::AlignmentFactors(TextAlignment a) {
    // Relies on the enum running in rows of three: index 5 gives {1, 0}. Reordering its values
    // would misalign text.
    int i = static_cast<int>(a);
    return {static_cast<float>(i % 3 - 1), static_cast<float>(1 - i / 3)};
}

void TextLabel::OnEnable() {
    RenderList<TextLabel>::Join(this);
}

void TextLabel::OnDisable() {
    RenderList<TextLabel>::Leave(this);
}

std::vector<TextLabel*> TextLabel::WorldLabels(const Scene& scene) {
    std::vector<TextLabel*> out;
    WorldLabels(scene, out);
    return out;
}

void TextLabel::WorldLabels(const Scene& scene, std::vector<TextLabel*>& out) {
    for (TextLabel* l : RenderList<TextLabel>::Items(scene))
        if (l->IsWorldSpace()) out.push_back(l);
}

const TextLabel::Layout& TextLabel::CachedLayout(const Font& font, float size) const {
    // The font is compared by address and version, so a font that changes in place also forces a
    // new layout. The returned reference is to the label's single layout, which a later call may
    // overwrite.
    if (text != layoutText_ || size != layoutSize_ || alignment != layoutAlignment_ ||
        &font != layoutFont_ || font.Version() != layoutFontVersion_) {
        layoutText_ = text;
        layoutSize_ = size;
        layoutAlignment_ = alignment;
        layoutFont_ = &font;
        layoutFontVersion_ = font.Version();
        Vec2 f = AlignmentFactors(alignment);
        TextAlign h = f.x < -0.5f  ? TextAlign::Left
                      : f.x > 0.5f ? TextAlign::Right
                                   : TextAlign::Center;
        layout_.glyphs.clear();
        font.Layout(text, size, h, layout_.glyphs);
        layout_.block = font.Measure(text, size);
    }
    return layout_;
}

}  // namespace Tavrik::Engine
