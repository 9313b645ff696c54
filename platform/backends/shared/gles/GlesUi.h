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

// Outline reach in distance-field units (about 2 atlas pixels, ~5% of the size).
constexpr float kOutlineWidth = 0.17f;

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

    // Text in the XY plane of `model`, read facing along the object's +z; `size`
    // in metres for the line of ascent + descent.
    void Text(const Mat4& model, const std::string& text, float size, Color color, Color outline,
              TextAlign align, Vec2 offset = {});
};

void CollectWorldLabels(Scene& scene, WorldLabelSink& sink);
void DrawUi(Scene& scene, Canvas2D& canvas, Vec2 framebufferSize, float dpiScale);

}  // namespace Tavrik::Engine::Gles
