#pragma once
// Draws a scene with OpenGL ES 3.0 (GLSL ES 3.00), natively and, unchanged,
// through WebGL2 in the browser. Whoever owns the context (the GLFW window, the
// browser page, a test) makes it current, calls Init once, then Render once per
// frame from the engine's render stage.
//
// Render builds the frame's DrawList (platform/render/DrawList.h: culling, coarse
// copies, sorting, the flat quads) and submits it, in its order: the camera's
// background colour; opaque mesh runs, one instanced call each (the colour
// travels per instance), near first; the gradient sky behind them; transparent
// runs back to front; blob shadows, then sprites, trails and world-space labels
// back to front; the UI on top. Render only reads the scene.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/render/DrawList.h"

namespace Tavrik::Engine {
class Scene;
}

namespace Tavrik::Engine::Gles {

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

    // Draws a few pixels off screen with each kind of draw a world frame makes, so a
    // renderer that builds its pipelines on first use (software WebGL) has them
    // before the first frame of a level. Leaves the screen and the bound
    // framebuffer as they were.
    void WarmUp();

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
