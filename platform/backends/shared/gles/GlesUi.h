#pragma once
// Internals shared by the renderer's files: the flat-vertex format and the two
// passes that read UI components (world-space labels, the screen canvas).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/backends/shared/gles/GlesRenderer.h"
#include "platform/render/Font.h"

namespace Tavrik::Engine {
class Scene;
class Image;
class TextLabel;
}  // namespace Tavrik::Engine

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

// Where the world-label pass writes: one sortable item per label. The renderer
// says what is in view and opens and closes the items.
class WorldLabelSink {
  public:
    WorldLabelSink(std::vector<QuadVertex>& verts, const Font* font) : verts_(verts), font_(font) {}
    void SetFont(const Font* font) { font_ = font; }
    virtual ~WorldLabelSink() = default;
    virtual bool Visible(Vec3 centre) = 0;
    // `nearer` metres are taken off the item's depth for the far-to-near order only,
    // so an item that must stay on top of its neighbours is drawn after them.
    virtual void Begin(Vec3 centre, int order, float nearer = 0) = 0;
    virtual void End() = 0;

    // A label's text in the XY plane of `model`, read by a viewer looking along
    // the object's +z (running along +x, +y up), laid out at `size` metres for the
    // line of ascent + descent.
    void Text(const Mat4& model, const TextLabel& label, float size, Color color, Color outline,
              float outlineWidth);
    // A flat panel `size` big centred on the object, in its XY plane.
    void Panel(const Mat4& model, Vec2 size, Color color, float cornerRadius);

    int drawn = 0;
    // Scratch lists the pass fills each frame (kept for their room).
    std::vector<Image*> images;
    std::vector<TextLabel*> labels;

  private:
    std::vector<QuadVertex>& verts_;
    const Font* font_;
};

void CollectWorldLabels(Scene& scene, WorldLabelSink& sink);
void DrawUi(Scene& scene, Canvas2D& canvas, Vec2 framebufferSize, float dpiScale);

}  // namespace Tavrik::Engine::Gles
