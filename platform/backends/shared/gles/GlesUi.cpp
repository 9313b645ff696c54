#include "platform/backends/shared/gles/GlesUi.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiList.h"

namespace Tavrik::Engine::Gles {

namespace {

TextAlign Horizontal(float f) {
    return f < -0.5f ? TextAlign::Left : f > 0.5f ? TextAlign::Right : TextAlign::Center;
}

Color Times(Color c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}

// Named sprites have no artwork: they read as rounded panels, plain colours as rectangles.
float CornerFor(const Image& img, Vec2 size) {
    return img.sprite.empty() ? 0.0f : 0.18f * std::min(std::fabs(size.x), std::fabs(size.y));
}

void DrawText(Canvas2D& canvas, const Font& font, const TextLabel& l, const Rect& r,
              float pixelsPerUnit, Color col, float alpha) {
    if (l.text.empty() || !font.IsLoaded()) return;
    float px = l.FittedSize(font, l.fontSize * pixelsPerUnit, r.Size());
    if (px < 1) return;
    Vec2 f = TextLabel::AlignmentFactors(l.alignment);
    Vec2 size = font.Measure(l.text, px);
    float x = f.x < -0.5f ? r.x : f.x > 0.5f ? r.x + r.width : r.x + r.width * 0.5f;
    // Top of the text block by the vertical placement, then the first baseline.
    float top = f.y > 0.5f    ? r.y + r.height
                : f.y < -0.5f ? r.y + size.y
                              : r.y + r.height * 0.5f + size.y * 0.5f;
    float baseline = top - font.Ascent() * px;
    Color outline = l.outline ? Times(l.outlineColor, alpha) : Color::Clear();
    float width = l.fontSize > 0 ? l.outlineWidth / l.fontSize : 0;
    canvas.Text(l.text, {x, baseline}, px, col, outline, Horizontal(f.x), width);
}

}  // namespace

void WorldLabelSink::Text(const Mat4& model, const TextLabel& label, float size, Color color,
                          Color outline, float outlineWidth) {
    if (!font_ || !font_->IsLoaded() || label.text.empty() || size <= 0) return;
    Vec3 centre = model.MultiplyPoint({});
    if (!Visible(centre)) return;
    // Laid out when the text changes, not every frame.
    const TextLabel::Layout& layout = label.CachedLayout(*font_, size);
    Vec2 align = TextLabel::AlignmentFactors(label.alignment);
    // Vertical placement of the block around the anchor; y of the first baseline.
    float top = align.y > 0.5f ? 0.0f : align.y < -0.5f ? layout.block.y : layout.block.y * 0.5f;
    float baseline = top - font_->Ascent() * size;
    const float p[4] = {1, outline.a > 0 ? OutlineReach(outlineWidth) : 0.0f, 0, 0};
    Begin(centre, 1, label.sortNearer);
    // Read by a viewer looking along the object's forward (+z): the text runs
    // along local +x, the viewer's right, with +y up (TextLabel.h).
    for (const Font::Quad& q : layout.glyphs) {
        float x0 = q.min.x, x1 = q.max.x;
        float y0 = q.min.y + baseline, y1 = q.max.y + baseline;
        AppendQuad(verts_, model.MultiplyPoint({x0, y0, 0}), model.MultiplyPoint({x1, y0, 0}),
                   model.MultiplyPoint({x1, y1, 0}), model.MultiplyPoint({x0, y1, 0}), q.uvMin,
                   q.uvMax, color, outline, p);
    }
    End();
    ++drawn;
}

void WorldLabelSink::Panel(const Mat4& model, Vec2 size, Color color, float radius) {
    Vec3 centre = model.MultiplyPoint({});
    if (!Visible(centre)) return;
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    const float p[4] = {radius > 0 ? 3.0f : 0.0f, size.x, size.y, radius};
    Begin(centre, 0);
    AppendQuad(verts_, model.MultiplyPoint({-hx, -hy, 0}), model.MultiplyPoint({hx, -hy, 0}),
               model.MultiplyPoint({hx, hy, 0}), model.MultiplyPoint({-hx, hy, 0}), {0, 0}, {1, 1},
               color, Color::Clear(), p);
    End();
}

void CollectWorldLabels(Scene& scene, WorldLabelSink& sink) {
    sink.images.clear();
    Image::WorldImages(scene, sink.images);
    for (Image* img : sink.images) {
        Color c = Times(img->color, img->RenderAlpha());
        if (c.a <= 0.002f) continue;
        sink.Panel(img->GetTransform().LocalToWorld(), img->worldSize, c,
                   CornerFor(*img, img->worldSize));
    }
    sink.labels.clear();
    TextLabel::WorldLabels(scene, sink.labels);
    for (TextLabel* l : sink.labels) {
        if (l->text.empty()) continue;
        Color c = Times(l->color, l->RenderAlpha());
        if (c.a <= 0.002f) continue;
        // World labels always get an edge so they read over sky, road and panels.
        Color outline = l->outline ? l->outlineColor : Color{0, 0, 0, 0.7f};
        float width = l->outline && l->fontSize > 0 ? l->outlineWidth / l->fontSize : 0.06f;
        sink.Text(l->GetTransform().LocalToWorld(), *l, l->fontSize * l->worldUnitsPerPoint, c,
                  Times(outline, c.a), width);
    }
}

void DrawUi(Scene& scene, Canvas2D& canvas, Vec2, float) {
    const Font& font = Font::Default();
    // The same list the hit tests read: what is drawn here is what a touch hits.
    for (const UiDrawItem& it : UiList::Of(scene).RefreshForDrawing()) {
        const Graphic* gr = it.graphic.Get();
        if (!it.visible || !gr) continue;
        if (gr->Kind() == GraphicKind::Image)
            canvas.Rect(it.rect.Min(), it.rect.Max(), it.color,
                        CornerFor(*static_cast<const Image*>(gr), it.rect.Size()));
        else
            DrawText(canvas, font, *static_cast<const TextLabel*>(gr), it.rect, it.pixelScale,
                     it.color, it.groupAlpha);
    }
}

}  // namespace Tavrik::Engine::Gles
