#include "platform/backends/shared/gles/GlesUi.h"

#include "platform/Scene.h"

namespace Tavrik::Engine::Gles {

void WorldLabelSink::Text(const Mat4& model, const std::string& text, float size, Color color,
                          Color outline, TextAlign align, Vec2 offset) {
    if (!font || !font->IsLoaded() || text.empty() || size <= 0) return;
    Vec3 centre = model.MultiplyPoint({offset.x, offset.y, 0});
    if (!visible(centre)) return;
    glyphs.clear();
    font->Layout(text, size, align, glyphs);
    // Centre the first line's cap height on the anchor.
    float lift = -(font->Ascent() + font->Descent()) * 0.5f * size;
    const float p[4] = {1, outline.a > 0 ? kOutlineWidth : 0.0f, 0, 0};
    begin(centre, 1);
    for (const Font::Quad& q : glyphs) {
        float x0 = offset.x + q.min.x, x1 = offset.x + q.max.x;
        float y0 = offset.y + q.min.y + lift, y1 = offset.y + q.max.y + lift;
        AppendQuad(verts, model.MultiplyPoint({x0, y0, 0}), model.MultiplyPoint({x1, y0, 0}),
                   model.MultiplyPoint({x1, y1, 0}), model.MultiplyPoint({x0, y1, 0}), q.uvMin,
                   q.uvMax, color, outline, p);
    }
    end();
    ++drawn;
}

void CollectWorldLabels(Scene&, WorldLabelSink&) {}

void DrawUi(Scene&, Canvas2D&, Vec2, float) {}

}  // namespace Tavrik::Engine::Gles
