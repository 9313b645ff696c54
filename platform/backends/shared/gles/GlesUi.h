#pragma once
// Internals shared by the renderer's files: the flat-vertex format and the two
// passes that read UI components (world-space labels, the screen canvas).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/backends/shared/gles/GlesRenderer.h"
#include "platform/render/Font.h"

namespace Tavrik::Engine {
class Scene;
}

namespace Tavrik::Engine::Gles {

// Outline thickness as a fraction of the text size, in distance-field units:
// the atlas is baked at 48 pixels per size and one atlas pixel is 1/12 of the
// field's range, so 5% of the size is 0.2. The padding limits it to under 0.5.
inline float OutlineReach(float fractionOfSize) {
    float r = fractionOfSize * 48.0f * (Font::kOnEdge / static_cast<float>(Font::kPadding));
    return r < 0 ? 0 : (r > 0.45f ? 0.45f : r);
}

struct QuadVertex {
    float pos[3];
    float uv[2];
    uint8_t color[4];
    uint8_t outline[4];
    float params[4];  // kind (0 flat, 1 text, 2 soft disc, 3 rounded rect) and its values
};

// Two triangles a-b-c, a-c-d; uvMin at a, uvMax at c.
void AppendQuad(std::vector<QuadVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uvMin,
                Vec2 uvMax, Color color, Color outline, const float params[4]);

// Where the world-label pass writes: one sortable item per label.
struct WorldLabelSink {
    std::vector<QuadVertex>& verts;
    std::vector<Font::Quad>& glyphs;  // scratch
    const Font* font;
    std::function<bool(Vec3)> visible;
    std::function<void(Vec3 centre, int order)> begin;
    std::function<void()> end;
    int drawn;

    // Text in the XY plane of `model`, read by a viewer looking along the object's
    // +z (running along +x, +y up); `size` in metres for the line of ascent + descent.
    void Text(const Mat4& model, const std::string& text, float size, Color color, Color outline,
              float outlineWidth, Vec2 align);
    // A flat panel `size` big centred on the object, in its XY plane.
    void Panel(const Mat4& model, Vec2 size, Color color, float cornerRadius);
};

void CollectWorldLabels(Scene& scene, WorldLabelSink& sink);
void DrawUi(Scene& scene, Canvas2D& canvas, Vec2 framebufferSize, float dpiScale);

}  // namespace Tavrik::Engine::Gles
