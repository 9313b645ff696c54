#pragma once
// Draws a scene with OpenGL ES 3.0 (GLSL ES 3.00), natively and, unchanged,
// through WebGL2 in the browser. Whoever owns the context (the GLFW window, the
// browser page, a test) makes it current, calls Init once, then Render once per
// frame from the engine's render stage.
//
// One frame, in order: the camera's gradient sky (or its background colour);
// opaque meshes, sorted by shader and mesh (the material's colour, or a property
// block's, travels per instance) and drawn as one instanced call per run, near
// first; the sky behind them; transparent meshes back to front; blob shadows,
// then sprites, trails and world-space labels back to front; the UI on top.
// Render only reads the scene.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/render/Font.h"

namespace Tavrik::Engine {
class Scene;
}

namespace Tavrik::Engine::Gles {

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

struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;  // opaque and transparent mesh renderers drawn
    int labels = 0;         // world-space text labels drawn
    int triangles = 0;      // mesh triangles submitted
};

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the programs and makes the buffers; false with a log line when the
    // context cannot do it (then Render draws nothing).
    // Called again, it first deletes what the last call made.
    bool Init();
    bool Ready() const { return ready_; }

    // The context's objects are gone or going (a lost WebGL context): forget every
    // GPU resource (programs, mesh uploads, the font texture, the buffers); Render
    // then draws nothing until RebuildGpuResources. `contextLost` false deletes them
    // first in the current context; true only forgets them, since the lost context
    // took them along and its names mean nothing in the next one.
    void DropGpuResources(bool contextLost);
    // Makes them all anew in the current context (the restored one): programs,
    // buffers and the font atlas now, each mesh when it is next drawn. A frame then
    // looks as it did before the loss. False with a log line when the context
    // cannot (Render then keeps drawing nothing).
    bool RebuildGpuResources();

    // Draws the scene's main camera into the bound framebuffer of this size.
    // `dpiScale` is pixels per point (for UI sizes in points).
    void Render(Scene& scene, int framebufferWidth, int framebufferHeight, float dpiScale = 1);

    // The world (everything before the UI) drawn at this fraction of the framebuffer's
    // width and height into a picture of its own, then stretched over the framebuffer,
    // so a slow device draws fewer pixels; the UI and its text are still drawn at the
    // full size on top, sharp. 1 (the default) draws straight into the framebuffer.
    // Clamped to 0.25..1.
    void SetSceneScale(float fraction);
    float SceneScale() const { return sceneScale_; }

    // Extra 2D drawing after the UI (debug lines, the benchmark's counters).
    void SetOverlay(std::function<void(Canvas2D&, Vec2 framebufferSize)> f) {
        overlay_ = std::move(f);
    }

    // The bound framebuffer's pixels as RGBA, rows top first (as an image file wants).
    bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const;

    const RenderStats& LastStats() const { return stats_; }
    // "OpenGL ES 3.2 Mesa ... | llvmpipe ..." for log lines.
    std::string ContextDescription() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::function<void(Canvas2D&, Vec2)> overlay_;
    RenderStats stats_;
    float sceneScale_ = 1;
    bool ready_ = false;
};

}  // namespace Tavrik::Engine::Gles
