#pragma once
// One frame's drawing as plain data, taken from a scene by Build and submitted by a
// graphics backend, which then reads nothing else of the scene. Build does what
// does not need a GPU: it finds the main camera, light and settings, culls what the
// camera cannot see, picks a mesh's coarse copy where it covers few pixels, sorts
// meshes into instanced runs, and lays out shadows, sprites, trails, world-space
// labels and the screen UI as flat quads. Made once and built every frame, it keeps
// its buffers' room: once the scene stops growing, Build allocates nothing.
//
// The order a backend draws in: clear to clearColor; the opaque runs (nearest
// first); the sky into what they left uncovered; the transparent runs (far to
// near); the world quads (shadows first, then the rest far to near) with depth
// test and no depth writes; the UI quads on top, in pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/render/Font.h"
#include "platform/render/GradientSky.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/render/RenderSettings.h"

namespace Tavrik::Engine {

class Scene;
class Image;
class TextLabel;

// Flat 2D drawing in framebuffer pixels (origin bottom-left), on top of the scene.
class Canvas2D {
  public:
    virtual ~Canvas2D() = default;
    // A filled rectangle, optionally with rounded corners (radius in pixels).
    virtual void Rect(Vec2 min, Vec2 max, Color color, float cornerRadius = 0) = 0;
    // Text whose baseline starts at `pos` (aligned around it); `size` in pixels
    // for the line of ascent + descent. Outline alpha 0 draws none.
    // `outlineWidth` is a fraction of `size`.
    virtual void Text(const std::string& text, Vec2 pos, float size, Color color,
                      Color outline = {0, 0, 0, 0.85f}, TextAlign align = TextAlign::Left,
                      float outlineWidth = 0.05f) = 0;
};

// Outline thickness as a fraction of the text size, in distance-field units:
// the atlas is baked at 48 pixels per size and one atlas pixel is 1/12 of the
// field's range, so 5% of the size is 0.2. The padding limits it to under 0.5.
inline float OutlineReach(float fractionOfSize) {
    float r = fractionOfSize * 48.0f * (Font::kOnEdge / static_cast<float>(Font::kPadding));
    return r < 0 ? 0 : (r > 0.45f ? 0.45f : r);
}

// A corner of a flat quad, as the flat shader reads it.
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

// What one mesh instance is drawn with: its model matrix (column-major) and colour.
struct MeshInstance {
    float model[16];
    float color[4];
};

// One mesh renderer to draw, in the order of the instances.
struct MeshDraw {
    // The renderer's mesh or its coarse copy, alive for the frame.
    const std::shared_ptr<MeshData>* mesh = nullptr;
    uint32_t meshKey = 0;  // the same for every draw of one mesh this frame
    ShaderKind shader = ShaderKind::Lit;
    bool transparent = false;  // drawn blended, far to near, without depth writes
    float depth = 0;           // of the bounds' centre along the view
    float near = 0;            // from the eye to the bounds
};

// Consecutive draws of one mesh, shader and blending: one instanced call.
struct MeshRun {
    size_t first = 0, count = 0;  // in draws and instances
    float near = 0;               // of its nearest member
};

// The camera's view for this frame's framebuffer.
struct DrawView {
    Mat4 view, projection, viewProj;
    Vec3 position, forward;
    float tanX = 1, tanY = 1, nearClip = 0.3f, farClip = 1000;
    float pixelsPerUnitAtOne = 1;  // screen pixels of 1 m at 1 m along the view

    // A sphere in front of the camera and inside the side planes (roughly).
    bool InView(Vec3 centre, float radius) const;
};

class DrawList {
  public:
    DrawList();
    ~DrawList();
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    // Takes the frame of the scene's main camera into a framebuffer of this size;
    // `dpiScale` is pixels per point. `scenePixelsHigh` is the height of the picture
    // the world is drawn into, when smaller than the framebuffer (coarse copies are
    // chosen by the pixels they cover there); 0: the framebuffer's. Reads the scene
    // only (and the caches of label layouts and the UI list's walk).
    void Build(Scene& scene, Vec2 framebufferSize, float dpiScale = 1, float scenePixelsHigh = 0);
    // Draws into the UI quads after the scene's UI (overlays, counters); valid
    // until the next Build.
    Canvas2D& Overlay();

    bool HasCamera() const { return hasCamera_; }
    const DrawView& View() const { return view_; }
    Vec2 FramebufferSize() const { return framebuffer_; }
    Color ClearColor() const { return clearColor_; }
    const RenderSettings& Settings() const { return *settings_; }
    Vec3 LightDirection() const { return lightDir_; }  // normalised, the way it shines
    Color LightColor() const { return lightColor_; }

    // Sorted: opaque ones grouped by shader and mesh, then transparent ones far to near.
    const std::vector<MeshDraw>& Draws() const { return draws_; }
    const std::vector<MeshInstance>& Instances() const { return instances_; }
    // The opaque runs nearest first, then the transparent ones in their order.
    const std::vector<MeshRun>& Runs() const { return runs_; }
    size_t OpaqueRuns() const { return opaqueRuns_; }

    // The gradient sky's rows, top (y 1) to bottom (y -1) in clip space; none
    // without an active GradientSky on the camera.
    struct SkyRow {
        float y;
        Color color;
    };
    const std::vector<SkyRow>& SkyRows() const { return sky_; }

    // World-space flat quads in draw order, six vertices each.
    const std::vector<QuadVertex>& WorldQuads() const { return worldQuads_; }
    // Screen quads in framebuffer pixels, in draw order.
    const std::vector<QuadVertex>& UiQuads() const { return uiQuads_; }
    // The text quads' coordinates are in Font::Default()'s atlas.
    int LabelsDrawn() const { return labels_; }

  private:
    // A mesh's local bounds, kept while its version stays.
    struct MeshInfo {
        std::weak_ptr<MeshData> owner;
        uint64_t version = ~0ull;
        Vec3 centre, halfSize;
        bool drawable = false;  // has a triangle whose corners all exist
        uint32_t key = 0;
    };
    struct Item {
        MeshDraw draw;
        MeshInstance instance;
    };
    struct QuadItem {
        float depth;
        int order;  // ties: panels before the text on them
        size_t first, count;
    };
    class ScreenCanvas;

    const MeshInfo* Info(const std::shared_ptr<MeshData>& data);
    void CollectMeshes(Scene& scene);
    void CollectQuads(Scene& scene);
    void CollectWorldLabels(Scene& scene);
    // Opens a sortable flat item at `centre`'s depth less `nearer` metres (so an item
    // that must stay on top of its neighbours is drawn after them).
    void BeginQuad(Vec3 centre, int order, float nearer);
    void EndQuad();
    void LabelText(const Mat4& model, const TextLabel& label, float size, Color color,
                   Color outline, float outlineWidth);
    void LabelPanel(const Mat4& model, Vec2 size, Color color, float cornerRadius);

    bool hasCamera_ = false;
    DrawView view_;
    Vec2 framebuffer_;
    Color clearColor_{0, 0, 0, 1};
    const RenderSettings* settings_;
    Vec3 lightDir_;
    Color lightColor_;
    const Font* font_ = nullptr;
    int labels_ = 0;

    std::unordered_map<const MeshData*, MeshInfo> meshInfo_;
    uint32_t nextMeshKey_ = 0;
    std::vector<Item> items_;
    std::vector<MeshDraw> draws_;
    std::vector<MeshInstance> instances_;
    std::vector<MeshRun> runs_;
    size_t opaqueRuns_ = 0;
    std::vector<SkyRow> sky_;

    std::vector<QuadVertex> itemQuads_, worldQuads_, uiQuads_;
    std::vector<QuadItem> quadItems_;
    std::vector<Image*> images_;
    std::vector<TextLabel*> labelList_;
    std::unique_ptr<ScreenCanvas> canvas_;
};

}  // namespace Tavrik::Engine
