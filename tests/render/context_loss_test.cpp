// A lost GL context takes every GPU object with it: the renderer forgets them all
// and makes them again, and the next frame looks exactly as the one before. What
// the context holds is read from the context itself (every name of every kind of
// object), not from the renderer's own bookkeeping, so a drop that misses a kind
// shows up even where a later rebuild would have tidied after it.
#include <doctest/doctest.h>

#ifndef TAVRIK_WEB
#include <GLES3/gl3.h>

#include <algorithm>
#include <vector>

#include "render/LevelScene.h"
#include "render/RenderFixture.h"

using Tavrik::Testing::RenderFixture;
using Tavrik::Testing::Shot;

namespace {

// Draws the scene as it stands (no engine step, so nothing moves) and reads it back.
Shot Draw(RenderFixture& f, Tavrik::Engine::Native::GlfwWindow& window) {
    Shot img;
    img.width = window.FramebufferWidth();
    img.height = window.FramebufferHeight();
    f.renderer->Render(f.scene(), img.width, img.height, window.DpiScale());
    f.renderer->ReadPixels(img.width, img.height, img.rgba);
    return img;
}

// How many pixels differ, for a message that says how far apart two frames are.
int Differing(const Shot& a, const Shot& b) {
    if (a.rgba.size() != b.rgba.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
             a.rgba[i + 2] != b.rgba[i + 2];
    return n;
}

// The kinds of object the renderer makes: mesh uploads (buffers and vertex arrays),
// the font atlas (a texture), programs, and the picture the world is drawn into at a
// reduced scale (a framebuffer with renderbuffers).
struct Kind {
    const char* name;
    GLboolean(GL_APIENTRY* alive)(GLuint);
    GLuint (*make)();  // one object of the kind, bound once so that it exists
};

// One object made by `gen` and bound once by `bind`, so that it exists.
GLuint Made(void(GL_APIENTRY* gen)(GLsizei, GLuint*), void (*bind)(GLuint)) {
    GLuint n = 0;
    gen(1, &n);
    bind(n);
    bind(0);
    return n;
}

const Kind kKinds[] = {
    {"buffer", glIsBuffer,
     [] { return Made(glGenBuffers, [](GLuint n) { glBindBuffer(GL_ARRAY_BUFFER, n); }); }},
    {"vertex array", glIsVertexArray,
     [] { return Made(glGenVertexArrays, [](GLuint n) { glBindVertexArray(n); }); }},
    {"texture", glIsTexture,
     [] { return Made(glGenTextures, [](GLuint n) { glBindTexture(GL_TEXTURE_2D, n); }); }},
    {"program", glIsProgram, [] { return glCreateProgram(); }},
    {"framebuffer", glIsFramebuffer,
     [] {
         return Made(glGenFramebuffers, [](GLuint n) { glBindFramebuffer(GL_FRAMEBUFFER, n); });
     }},
    {"renderbuffer", glIsRenderbuffer,
     [] {
         return Made(glGenRenderbuffers, [](GLuint n) { glBindRenderbuffer(GL_RENDERBUFFER, n); });
     }},
};

// The names of one kind alive in the current context (contexts hand out names from 1
// up, so a scan of the low ones finds them all).
std::vector<GLuint> Alive(const Kind& kind) {
    std::vector<GLuint> names;
    for (GLuint n = 1; n <= 4096; ++n)
        if (kind.alive(n)) names.push_back(n);
    return names;
}

}  // namespace

TEST_CASE(
    "after the GPU resources are dropped and rebuilt a frame is drawn pixel for pixel as before") {
    RenderFixture f;
    if (!f.ready) return;
    // Meshes near and far (coarse copies), labels on panels (the font atlas), a
    // trail, shadows, the sky and the UI; the world drawn at half the size into a
    // picture of its own and stretched.
    Tavrik::Testing::LevelScene level(f.scene());
    f.renderer->SetSceneScale(0.5f);
    for (int i = 0; i < 12; ++i) {
        level.Advance(0.2f);
        f.Frame();
    }
    Shot before = Draw(f, f.window);
    REQUIRE(before.width > 0);
    // Only the renderer makes objects in this context: these are all its own.
    std::vector<std::vector<GLuint>> made;
    for (const Kind& kind : kKinds) {
        made.push_back(Alive(kind));
        CAPTURE(kind.name);
        REQUIRE(!made.back().empty());
    }

    SUBCASE("in the same context, deleting them first") {
        f.renderer->DropGpuResources(false);
        CHECK_FALSE(f.renderer->Ready());
        for (const Kind& kind : kKinds)
            CHECK_MESSAGE(Alive(kind).empty(), std::string(kind.name)
                                                   << "s still alive after the drop");
        REQUIRE(f.renderer->RebuildGpuResources());
        Shot after = Draw(f, f.window);
        CHECK_MESSAGE(after.rgba == before.rgba, Differing(before, after) << " pixels differ");
    }
    SUBCASE("in a new context, the lost one's names forgotten") {
        // A second window has a context of its own, sharing nothing with the first:
        // any name the renderer kept from the old one means nothing here.
        Tavrik::Engine::Native::GlfwWindow fresh;
        Tavrik::Engine::Native::GlfwWindow::Options o;
        o.width = f.window.FramebufferWidth();
        o.height = f.window.FramebufferHeight();
        o.title = "render test, new context";
        std::string error;
        REQUIRE_MESSAGE(fresh.Open(o, error), error);
        REQUIRE(fresh.FramebufferWidth() == before.width);
        REQUIRE(fresh.FramebufferHeight() == before.height);
        // Every name the lost context used is taken here by an object of the test's
        // own, so a name the renderer kept reaches one of them: drawing with it shows
        // in the pixels, deleting it kills the test's object.
        std::vector<std::vector<GLuint>> ours(std::size(kKinds));
        for (size_t k = 0; k < std::size(kKinds); ++k)
            while (ours[k].empty() || ours[k].back() < made[k].back())
                ours[k].push_back(kKinds[k].make());
        f.renderer->DropGpuResources(true);
        CHECK_FALSE(f.renderer->Ready());
        REQUIRE(f.renderer->RebuildGpuResources());
        Shot after = Draw(f, fresh);
        CHECK_MESSAGE(after.rgba == before.rgba, Differing(before, after) << " pixels differ");
        for (size_t k = 0; k < std::size(kKinds); ++k) {
            size_t gone = static_cast<size_t>(std::count_if(
                ours[k].begin(), ours[k].end(), [&](GLuint n) { return !kKinds[k].alive(n); }));
            CHECK_MESSAGE(gone == 0, "the rebuild deleted " << gone << " of the new context's "
                                                            << std::string(kKinds[k].name)
                                                            << "s by names of the lost one");
        }
        // What the renderer made here goes with this context, before it closes.
        f.renderer->DropGpuResources(false);
    }
}

#endif
