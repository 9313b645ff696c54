/*
 * Draws a scene with OpenGL ES 3. Init links the programs and makes the shared buffers; Render
 * then has the DrawList sort the scene into mesh runs, sky rows and quads, uploads what is new and
 * draws in a fixed order: opaque meshes, sky, transparent meshes, world quads, UI. The GL names
 * live in Impl along with the size of each growing buffer, so both are reset together when the
 * context goes. Every method that touches the GPU needs the renderer's context current, and Render
 * draws nothing until Init has succeeded.
 */
#include "platform/backends/shared/gles/GlesRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/backends/shared/gles/Shaders.h"
#include "platform/render/GradientSky.h"
#include "platform/render/RenderSettings.h"

namespace Tavrik::Engine::Gles {

namespace {

// Returns 0 on failure, after logging the driver's message cut to 2047 characters; the failed
// shader object is deleted here, so the caller has nothing to clean up.
GLuint Compile(GLenum type, const std::string& src, const char* name) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log(std::string("Renderer: shader ") + name + " does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Both stages are compiled before either is checked, so one run logs the errors of both. Returns 0
// on failure with no GL object left behind.
GLuint Link(const std::string& vs, const std::string& fs, const char* name) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, name);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, name);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader just flags it: it lives on until the program that holds it is
    // deleted, so from here the program name is all there is to keep track of.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log(std::string("Renderer: program ") + name + " does not link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Ten tightly packed floats, 40 bytes. Upload gives the attribute offsets as plain numbers (0, 12,
// 24), so a change of order or size here has to be made there too.
struct MeshVertex {
    float pos[3];
    float normal[3];
    float color[4];
};

// The GPU copy of one MeshData. The map finds it by raw address, and a freed address can be handed
// to a new mesh, so `owner` tells whether the copy still belongs to the mesh that made it, and
// `version` whether that mesh has changed since. `used` marks the meshes drawn in the current
// frame.
struct GpuMesh {
    std::weak_ptr<MeshData> owner;
    uint64_t version = ~0ull;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    bool used = false;
};

// Position is already in clip space (x is -1 or 1), so the sky needs no matrices.
struct SkyVertex {
    float pos[2];
    float color[3];
};

// A program and the uniforms it is fed, looked up once when it is linked.
struct Program {
    // A location stays -1 when the linked program lacks that uniform. GL ignores writes to -1, so
    // one struct serves programs with different sets of uniforms.
    GLuint id = 0;
    GLint viewProj = -1, view = -1, fogColor = -1, fog = -1, fogMode = -1;
    GLint lightDir = -1, lightColor = -1, ambient = -1;

    void Resolve() {
        viewProj = glGetUniformLocation(id, "uViewProj");
        view = glGetUniformLocation(id, "uView");
        fogColor = glGetUniformLocation(id, "uFogColor");
        fog = glGetUniformLocation(id, "uFog");
        fogMode = glGetUniformLocation(id, "uFogMode");
        lightDir = glGetUniformLocation(id, "uLightDir");
        lightColor = glGetUniformLocation(id, "uLightColor");
        ambient = glGetUniformLocation(id, "uAmbient");
    }
};

// 0 is no fog, 1 linear, 2 exponential and 3 whatever other mode is set. The number picks the mesh
// program compiled for that mode, and is passed as a uniform to the quad program.
int FogModeOf(const RenderSettings& rs) {
    if (!rs.fog) return 0;
    return rs.fogMode == FogMode::Linear ? 1 : rs.fogMode == FogMode::Exponential ? 2 : 3;
}

// Counts vertices, two for each sky row: with 8 keys it would be 2 * (8 + 2) = 20 vertices for 10
// rows. Init gives the sky buffer this same size and DrawSky does not grow it, so the two must
// stay equal.
constexpr size_t kMaxSkyRows = 2 * (GradientSky::kMaxKeys + 2);

}  // namespace

// Holds the GL names and the CPU-side scratch data. A name of 0 means "not made", a capacity of 0
// means "buffer without storage", and Release puts both back to that state.
struct Renderer::Impl {
    Program meshProg[2][4];  // [ShaderKind][fog mode], linked on first use
    // Remembers a failed link, so that a broken shader is compiled and logged once rather than in
    // every frame. Release clears it, which gives a new context another try.
    bool meshProgFailed[2][4] = {};
    Program skyProg, quadProg;
    GLuint skyVao = 0, skyVbo = 0, quadVao = 0, quadVbo = 0, instanceVbo = 0;
    GLuint fontTex = 0;
    // Version of the font whose atlas is in `fontTex`. Render compares it with the font's own
    // version and uploads again when they differ.
    uint64_t fontVersion = ~0ull;
    const Font* font = nullptr;
    std::unordered_map<const MeshData*, GpuMesh> meshes;
    // Entry r belongs to run r of the list and is null when that run has nothing to draw. The
    // pointers lead into `meshes`; an unordered_map keeps its elements in place when it grows, but
    // erasing one leaves its pointer dangling, so clean-up waits until the meshes are drawn.
    std::vector<GpuMesh*> runMeshes;  // this frame's run by run
    // Scratch kept between uploads so that its memory is reused; the contents mean nothing once
    // Upload returns.
    std::vector<MeshVertex> uploadVerts;
    std::vector<uint32_t> uploadIndices;
    size_t instanceCapacity = 0, quadCapacity = 0;
    DrawList list;

    // Makes GL calls, so the renderer has to be destroyed while its context is current.
    ~Impl() { Release(true); }

    // Forgets every GPU object: programs, buffers, mesh uploads, the font texture.
    // `deleteThem` deletes them in the current context first; a lost context has
    // taken them with it, and its names must not be passed to the next one.
    void Release(bool deleteThem) {
        if (deleteThem) {
            // A program in use would only be flagged, and live on in the context.
            glUseProgram(0);
            for (auto& [k, m] : meshes)
                Free(m);
            for (auto& kind : meshProg)
                for (Program& p : kind)
                    if (p.id) glDeleteProgram(p.id);
            for (GLuint p : {skyProg.id, quadProg.id})
                if (p) glDeleteProgram(p);
            GLuint vaos[2] = {skyVao, quadVao};
            glDeleteVertexArrays(2, vaos);
            GLuint bufs[3] = {quadVbo, instanceVbo, skyVbo};
            glDeleteBuffers(3, bufs);
            if (fontTex) glDeleteTextures(1, &fontTex);
            FreeSceneTarget();
        }
        // From here on no GL call is made, so with `deleteThem` false the whole function works
        // without a context.
        meshes.clear();
        sceneFbo = sceneColor = sceneDepth = 0;
        sceneW = sceneH = 0;
        for (auto& kind : meshProg)
            for (Program& p : kind)
                p = Program{};
        for (auto& kind : meshProgFailed)
            for (bool& failed : kind)
                failed = false;
        skyProg = quadProg = Program{};
        skyVao = skyVbo = quadVao = quadVbo = instanceVbo = 0;
        fontTex = 0;
        fontVersion = ~0ull;
        // The next buffers start without storage. A stale capacity would skip glBufferData, and
        // glBufferSubData would then write into a buffer of size zero.
        instanceCapacity = quadCapacity = 0;
    }

    // The picture the world is drawn into at a reduced scale (none at full scale).
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    // Size the picture was made for; BindSceneTarget makes it again when the wanted size differs.
    int sceneW = 0, sceneH = 0;

    // May be called when nothing has been made: the framebuffer is checked, and GL ignores
    // renderbuffer names of 0.
    void FreeSceneTarget() {
        if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
        GLuint rbs[2] = {sceneColor, sceneDepth};
        glDeleteRenderbuffers(2, rbs);
        sceneFbo = sceneColor = sceneDepth = 0;
        sceneW = sceneH = 0;
    }

    // Binds a w x h picture with depth to draw the world into; false (nothing bound)
    // when the context cannot make one.
    bool BindSceneTarget(int w, int h) {
        // The picture is kept from frame to frame and remade just when the size changes, since
        // allocating its storage each frame would be costly.
        if (!sceneFbo || w != sceneW || h != sceneH) {
            FreeSceneTarget();
            glGenFramebuffers(1, &sceneFbo);
            glGenRenderbuffers(1, &sceneColor);
            glGenRenderbuffers(1, &sceneDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
            glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      sceneColor);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      sceneDepth);
            sceneW = w;
            sceneH = h;
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                Log("Renderer: no picture of " + std::to_string(w) + "x" + std::to_string(h) +
                    " to draw the scene into; drawn at the full size");
                FreeSceneTarget();
                return false;
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        return true;
    }

    // Links the program on first use and returns the kept one afterwards, or null if it does not
    // link. `fogMode` is a number from FogModeOf and is compiled in as FOG_MODE, so the two shader
    // kinds and four modes give up to eight programs. The pointer leads into `meshProg`, and
    // Release empties what it points to.
    const Program* MeshProgram(int kind, int fogMode) {
        Program& p = meshProg[kind][fogMode];
        if (p.id || meshProgFailed[kind][fogMode]) return p.id ? &p : nullptr;
        // GLSL wants #version on the first line, so the defines go after it and the shared
        // fragment source last.
        std::string head = "#version 300 es\n#define FOG_MODE " + std::to_string(fogMode) + "\n";
        if (kind == static_cast<int>(ShaderKind::Lit)) head += "#define LIT 1\n";
        p.id = Link(Shaders::kMeshVertex, head + Shaders::kMeshFragment,
                    kind == static_cast<int>(ShaderKind::Lit) ? "lit" : "unlit");
        if (!p.id) {
            meshProgFailed[kind][fogMode] = true;
            return nullptr;
        }
        p.Resolve();
        return &p;
    }

    // Leaves the map entry in place with its names at 0; Upload sees the missing `vao` and would
    // fill it afresh.
    static void Free(GpuMesh& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        m.vao = m.vbo = m.ibo = 0;
    }

    // Returns the GPU copy of a mesh, building it when it is new, when its version has moved or
    // when the address now belongs to another mesh. Whoever edits a MeshData must change its
    // version, or the old shape goes on being drawn. Null means no triangle to draw; that result
    // is kept too, so an empty mesh is not rebuilt each frame.
    GpuMesh* Upload(const std::shared_ptr<MeshData>& data) {
        GpuMesh& g = meshes[data.get()];
        g.used = true;
        if (g.version == data->version && g.vao && !g.owner.expired())
            return g.indexCount ? &g : nullptr;
        g.owner = data;
        g.version = data->version;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        const MeshData& m = *data;
        size_t n = m.positions.size();
        std::vector<MeshVertex>& verts = uploadVerts;
        verts.resize(n);
        // Normals and colours may be shorter than the positions: the vertices left over point
        // straight up and are white.
        for (size_t i = 0; i < n; ++i) {
            Vec3 p = m.positions[i];
            Vec3 nn = i < m.normals.size() ? m.normals[i] : Vec3{0, 1, 0};
            Color c = i < m.colors.size() ? m.colors[i] : Color::White();
            verts[i] = {{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {c.r, c.g, c.b, c.a}};
        }
        std::vector<uint32_t>& idx = uploadIndices;
        idx.clear();
        // Whole triangles are taken, so one or two indices left at the end are ignored. With 4
        // vertices, the indices 0 1 2 2 3 4 keep the first triangle and drop the second, since 4
        // is out of range: indexCount becomes 3.
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            // A bad index would read past the buffer on some drivers: drop the triangle.
            if (m.indices[i] >= n || m.indices[i + 1] >= n || m.indices[i + 2] >= n) continue;
            idx.insert(idx.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
        }
        g.indexCount = static_cast<GLsizei>(idx.size());
        // The vertex array is bound first because it records the attribute pointers and the index
        // buffer that are set below.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)),
                     verts.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(24));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        // Per-instance model matrix and colour come from the shared instance buffer.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Attributes 3 to 6 are the four columns of the model matrix and 7 is the colour. A
        // divisor of 1 moves them on once per instance instead of once per vertex. Their pointers
        // are left to the draw, as they depend on where a run starts in the instance buffer.
        for (GLuint a = 3; a <= 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        // Unbound so that a later index buffer binding cannot land in this mesh's vertex array.
        glBindVertexArray(0);
        return g.indexCount ? &g : nullptr;
    }

    // Copies the font's one-byte-per-pixel atlas into the red channel of `fontTex`. A font that is
    // not loaded gives a single zero texel, so the quad program still has a complete texture to
    // sample.
    void UploadFont(const Font& f) {
        if (!fontTex) glGenTextures(1, &fontTex);
        glBindTexture(GL_TEXTURE_2D, fontTex);
        // Rows of one-byte pixels can have any length, while GL by default expects each row to
        // start on a multiple of 4 bytes. An atlas 30 wide would then be read as if its rows took
        // 32 bytes, and come out slanted.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (f.IsLoaded()) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, f.AtlasWidth(), f.AtlasHeight(), 0, GL_RED,
                         GL_UNSIGNED_BYTE, f.AtlasPixels().data());
        } else {
            uint8_t zero = 0;
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &zero);
        }
        // The default minifying filter wants mipmaps. None are made here, so without this line the
        // texture would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        fontVersion = f.Version();
    }

    // Also makes the program current, which SetFog and the other uniform writes rely on: call this
    // one first.
    static void SetView(const Program& p, const Mat4& viewProj, const Mat4& v) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.m);
        glUniformMatrix4fv(p.view, 1, GL_FALSE, v.m);
    }
    static void SetFog(const Program& p, const RenderSettings& rs, int mode) {
        glUniform3f(p.fogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
        // Three settings share one vector: density in x, start distance in y, end distance in z.
        glUniform3f(p.fog, rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance);
        if (p.fogMode >= 0) glUniform1i(p.fogMode, mode);
    }

    // Draws quad vertices with the quad program; one call.
    void DrawQuads(const std::vector<QuadVertex>& v, RenderStats& stats) {
        if (v.empty()) return;
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        size_t bytes = v.size() * sizeof(QuadVertex);
        // Growth takes twice what is needed, so a slowly rising count does not reallocate each
        // frame: 3000 bytes make a buffer of 6000, which then serves every frame up to 6000.
        if (bytes > quadCapacity) {
            quadCapacity = bytes * 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), v.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
        glBindVertexArray(0);
        ++stats.drawCalls;
    }

    // Draws the gradient as one strip across the screen, two vertices per row, the colour blending
    // between rows: 3 rows give 6 vertices and 4 triangles. Rows beyond the size of the array are
    // left out.
    void DrawSky(const DrawList& l, RenderStats& stats) {
        const auto& rows = l.SkyRows();
        SkyVertex v[kMaxSkyRows];
        int n = 0;
        for (size_t i = 0; i < rows.size() && i < kMaxSkyRows / 2; ++i) {
            Color c = rows[i].color;
            v[n++] = {{-1, rows[i].y}, {c.r, c.g, c.b}};
            v[n++] = {{1, rows[i].y}, {c.r, c.g, c.b}};
        }
        glUseProgram(skyProg.id);
        glBindVertexArray(skyVao);
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(static_cast<size_t>(n) * sizeof(SkyVertex)), v);
        // On the far plane behind the opaque scene: only uncovered pixels are shaded.
        glEnable(GL_DEPTH_TEST);
        // Depth is cleared to 1, the same as the far plane, so the test must let equal values pass
        // or the sky would fail it everywhere.
        glDepthFunc(GL_LEQUAL);
        // The sky leaves no depth behind, and the mask goes back on afterwards because glClear
        // obeys it as well.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, n);
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        ++stats.drawCalls;
    }

    void UploadMeshes(const DrawList& l);
    void DrawMeshes(const DrawList& l, size_t fromRun, size_t toRun, RenderStats& stats);
    void WarmUp();
};

// One small triangle with each kind of draw a world frame makes, into a picture of a
// few pixels with the scene picture's formats, then stretched into another: a
// renderer that builds its pipelines on their first use (software WebGL does, for
// tens of milliseconds each) builds them here rather than in the first frame of a
// level. Nothing of it reaches the screen.
void Renderer::Impl::WarmUp() {
    // The owner may be drawing into a framebuffer other than 0, so the one bound now is put back
    // at the end.
    GLint before = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &before);
    GLuint fbo[2] = {}, rb[3] = {};
    glGenFramebuffers(2, fbo);
    glGenRenderbuffers(3, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 4, 4);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[2]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 8, 8);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[2]);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    glViewport(0, 0, 4, 4);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Counter-clockwise as seen on screen, so culling of back faces keeps it, and within the depth
    // range, so it is really rasterised.
    auto tri = std::make_shared<MeshData>();
    tri->positions = {{-1, -1, 0.5f}, {1, -1, 0.5f}, {0, 1, 0.5f}};
    tri->normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    tri->indices = {0, 1, 2};
    tri->version = 1;
    GpuMesh* mesh = Upload(tri);
    MeshInstance one{};
    // The diagonal of a 4 x 4 matrix stored flat: elements 0, 5, 10 and 15.
    for (int i = 0; i < 4; ++i)
        one.model[i * 5] = 1;
    for (float& c : one.color)
        c = 1;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Storage is made just when there is none big enough, and the capacity is noted so that
    // UploadMeshes knows when to grow it.
    if (instanceCapacity < sizeof one) {
        instanceCapacity = sizeof one;
        glBufferData(GL_ARRAY_BUFFER, sizeof one, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof one, &one);
    Mat4 identity{};
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Fog mode 1 is the one Init has already linked for both kinds, so nothing new is compiled
    // here.
    for (int kind = 0; kind < 2 && mesh; ++kind) {
        const Program* p = MeshProgram(kind, 1);
        if (!p) continue;
        SetView(*p, identity, identity);
        glBindVertexArray(mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (GLuint a = 0; a < 4; ++a)
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                  reinterpret_cast<void*>(static_cast<size_t>(a) * 16));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              reinterpret_cast<void*>(offsetof(MeshInstance, color)));
        // Opaque, then blended over it as the transparent runs are.
        for (bool blend : {false, true}) {
            if (blend)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            glDepthMask(blend ? GL_FALSE : GL_TRUE);
            glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, 1);
        }
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    // The sky behind, and a flat quad in the world (depth tested, blended).
    SkyVertex sky[4] = {
        {{-1, 1}, {1, 1, 1}}, {{1, 1}, {1, 1, 1}}, {{-1, -1}, {1, 1, 1}}, {{1, -1}, {1, 1, 1}}};
    glUseProgram(skyProg.id);
    glBindVertexArray(skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof sky, sky);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    std::vector<QuadVertex> quad;
    const float flat[4] = {0, 0, 0, 0};
    AppendQuad(quad, {-1, -1, 0.5f}, {1, -1, 0.5f}, {1, 1, 0.5f}, {-1, 1, 0.5f}, {0, 0}, {1, 1},
               Color::White(), Color{0, 0, 0, 0}, flat);
    SetView(quadProg, identity, identity);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTex);
    glEnable(GL_BLEND);
    RenderStats ignored;
    DrawQuads(quad, ignored);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // The stretch of the scene's picture over the screen.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo[0]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo[1]);
    glBlitFramebuffer(0, 0, 4, 4, 0, 0, 8, 8, GL_COLOR_BUFFER_BIT, GL_LINEAR);

    // Binds both the read and the draw side again. The viewport stays at 4 x 4, which Render
    // replaces with its own.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(before));
    glDeleteFramebuffers(2, fbo);
    glDeleteRenderbuffers(3, rb);
    // The entry is keyed by the address of `tri`, which is freed on return, so its GL objects and
    // the entry both go now.
    if (mesh) Free(*mesh);
    meshes.erase(tri.get());
}

// Each run's mesh on the GPU (uploaded when new or changed), and the instances.
void Renderer::Impl::UploadMeshes(const DrawList& l) {
    for (auto& [k, m] : meshes)
        m.used = false;
    runMeshes.clear();
    // A run is a stretch of draws sharing one mesh, so the first draw stands for all of them.
    for (const MeshRun& run : l.Runs())
        runMeshes.push_back(Upload(*l.Draws()[run.first].mesh));
    const std::vector<MeshInstance>& instances = l.Instances();
    if (!instances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        size_t bytes = instances.size() * sizeof(MeshInstance);
        if (bytes > instanceCapacity) {
            instanceCapacity = bytes * 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    }
}

// Draws the runs from `fromRun` up to but not including `toRun`. It sets all the state it needs at
// the start, since the sky is drawn between the opaque and the transparent call and changes
// culling and depth writes.
void Renderer::Impl::DrawMeshes(const DrawList& l, size_t fromRun, size_t toRun,
                                RenderStats& stats) {
    const RenderSettings& rs = l.Settings();
    const DrawView& view = l.View();
    Vec3 lightDir = l.LightDirection();
    Color lightColor = l.LightColor();
    int fogMode = FogModeOf(rs);
    const Program* progs[2] = {nullptr, nullptr};
    // Uniform values stay with their program, so both are filled once here and the loop below just
    // switches between them. A program that did not link stays null and its runs are skipped.
    for (int s = 0; s < 2; ++s) {
        const Program* p = MeshProgram(s, fogMode);
        progs[s] = p;
        if (!p) continue;
        SetView(*p, view.viewProj, view.view);
        SetFog(*p, rs, fogMode);
        glUniform3f(p->lightDir, lightDir.x, lightDir.y, lightDir.z);
        glUniform3f(p->lightColor, lightColor.r, lightColor.g, lightColor.b);
        glUniform3f(p->ambient, rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    // No shader counts as bound yet: the loop above left the last program in use, which need not
    // be the one the first run wants.
    int bound = -1;
    bool blending = false;
    for (size_t r = fromRun; r < toRun; ++r) {
        const MeshRun& run = l.Runs()[r];
        const MeshDraw& first = l.Draws()[run.first];
        const GpuMesh* mesh = runMeshes[r];
        // Switched on at the first transparent run and left on, so within a range the opaque runs
        // must come first. Transparent meshes test depth but do not write it, so they cannot hide
        // one another.
        if (first.transparent && !blending) {
            blending = true;
            glEnable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            // Alpha has factors of its own so that the picture stays opaque: alpha 0.5 over 1
            // gives 0.5 + 1 * 0.5 = 1. With the colour factors it would be 0.25 + 0.5 = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        int shader = static_cast<int>(first.shader);
        const Program* p = progs[shader];
        if (!p || !mesh) continue;
        if (shader != bound) {
            glUseProgram(p->id);
            bound = shader;
        }
        glBindVertexArray(mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // The draw call has no argument for a first instance, so the attribute pointers are moved
        // to the run's first one instead. A run starting at draw 5 begins 5 * sizeof(MeshInstance)
        // bytes in, which holds because instances and draws share one order.
        size_t base = run.first * sizeof(MeshInstance);
        for (GLuint a = 0; a < 4; ++a)
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                  reinterpret_cast<void*>(base + a * 16));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(run.count));
        ++stats.drawCalls;
        // For example, 10 instances of a mesh with 36 indices add 10 * 12 = 120.
        stats.triangles += static_cast<int>(run.count) * (mesh->indexCount / 3);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

// Version and renderer name as the driver reports them; a "?" stands for a string GL does not
// give, as when no context is current.
std::string Renderer::ContextDescription() const {
    auto s = [](GLenum e) {
        const GLubyte* v = glGetString(e);
        return v ? std::string(reinterpret_cast<const char*>(v)) : std::string("?");
    };
    return s(GL_VERSION) + " | " + s(GL_RENDERER);
}

// Makes everything Render needs and sets `ready_`; false, with a log line, when a program does not
// link. After a lost context DropGpuResources(true) has to come first, or the Release below would
// pass the old names to the new context.
bool Renderer::Init() {
    Impl& I = *impl_;
    // Called again: what the last one made goes first.
    I.Release(true);
    ready_ = false;
    // The mesh programs are linked per fog mode on first use; the common one now.
    I.skyProg.id = Link(Shaders::kSkyVertex, Shaders::kSkyFragment, "sky");
    I.quadProg.id = Link(Shaders::kQuadVertex, Shaders::kQuadFragment, "quad");
    if (!I.MeshProgram(0, 1) || !I.MeshProgram(1, 1) || !I.skyProg.id || !I.quadProg.id) {
        Log("Renderer: the OpenGL ES 3 programs are not available; nothing will be drawn");
        return ready_ = false;
    }
    I.skyProg.Resolve();
    I.quadProg.Resolve();
    glGenVertexArrays(1, &I.skyVao);
    glGenBuffers(1, &I.skyVbo);
    glBindVertexArray(I.skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, I.skyVbo);
    // Storage for the largest sky, made once. The quad and instance buffers get none here: their
    // capacity is 0, so the first upload allocates them.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(sizeof(SkyVertex) * 2 * (GradientSky::kMaxKeys + 2)),
                 nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(SkyVertex),
                          reinterpret_cast<void*>(offsetof(SkyVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(SkyVertex),
                          reinterpret_cast<void*>(offsetof(SkyVertex, color)));
    glGenBuffers(1, &I.instanceVbo);
    glGenVertexArrays(1, &I.quadVao);
    glGenBuffers(1, &I.quadVbo);
    glBindVertexArray(I.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, I.quadVbo);
    const GLsizei st = sizeof(QuadVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, st,
                          reinterpret_cast<void*>(offsetof(QuadVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, st,
                          reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    // Colours are four bytes each, normalised on the way to the shader: 255 arrives as 1.0 and 51
    // as 0.2.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, st,
                          reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, st,
                          reinterpret_cast<void*>(offsetof(QuadVertex, outline)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, st,
                          reinterpret_cast<void*>(offsetof(QuadVertex, params)));
    glBindVertexArray(0);
    glUseProgram(I.quadProg.id);
    // The sampler reads texture unit 0. The program remembers this, so the draws just bind the
    // font texture to that unit.
    glUniform1i(glGetUniformLocation(I.quadProg.id, "uFont"), 0);
    I.font = &Font::Default();
    I.UploadFont(*I.font);
    return ready_ = true;
}

// With the context still alive it must be current, and the objects are deleted in it; with a lost
// one they are merely forgotten. Render does nothing after this until RebuildGpuResources
// succeeds.
void Renderer::DropGpuResources(bool contextLost) {
    impl_->Release(!contextLost);
    ready_ = false;
}

bool Renderer::RebuildGpuResources() {
    if (Init()) return true;
    Log("Renderer: the GPU resources could not be made again; nothing will be drawn");
    return false;
}

// Copies the bottom-left w x h pixels of the framebuffer bound for reading, as RGBA with the top
// row first. `rgba` is left as it was when this returns false.
bool Renderer::ReadPixels(int w, int h, std::vector<uint8_t>& rgba) const {
    if (w <= 0 || h <= 0) return false;
    std::vector<uint8_t> raw(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Rows are packed without padding, to match the size of `raw`.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    rgba.resize(raw.size());
    size_t row = static_cast<size_t>(w) * 4;
    // GL returns the bottom row first while images start at the top, so the rows are turned over:
    // with h = 4, output row 0 comes from raw row 3.
    for (int y = 0; y < h; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(h - 1 - y) * row],
                    row);
    return true;
}

void Renderer::WarmUp() {
    if (ready_) impl_->WarmUp();
}

void Renderer::SetSceneScale(float fraction) {
    // A value of 0.1 becomes 0.25 and 3 becomes 1. NaN and infinity are caught first, as clamp
    // would let NaN through.
    sceneScale_ = std::isfinite(fraction) ? std::clamp(fraction, 0.25f, 1.0f) : 1.0f;
}

// Draws one frame into the framebuffer bound by the caller. The statistics are cleared even when
// nothing can be drawn, so they do not show an earlier frame.
void Renderer::Render(Scene& scene, int fbW, int fbH, float dpiScale) {
    stats_ = {};
    if (!ready_ || fbW <= 0 || fbH <= 0) return;
    Impl& I = *impl_;
    // The atlas may have changed since the last frame, so it is refreshed before any label is
    // drawn from it.
    if (I.font && I.font->Version() != I.fontVersion) I.UploadFont(*I.font);
    Vec2 fb{static_cast<float>(fbW), static_cast<float>(fbH)};
    DrawList& l = I.list;
    // The world into a smaller picture of its own, when asked; the UI below goes
    // straight into the owner's framebuffer at its full size.
    int sceneW = fbW, sceneH = fbH;
    if (sceneScale_ < 1.0f) {
        // A framebuffer of 1080 x 1920 at 0.5 gives a picture of 540 x 960. Rounding can reach 0
        // for a tiny window (1 * 0.25), hence the lower limit of 1.
        sceneW = std::max(1, static_cast<int>(std::lround(static_cast<float>(fbW) * sceneScale_)));
        sceneH = std::max(1, static_cast<int>(std::lround(static_cast<float>(fbH) * sceneScale_)));
    }
    l.Build(scene, fb, dpiScale, static_cast<float>(sceneH));
    GLint target = 0;
    bool scaled = false;
    if (sceneScale_ < 1.0f && l.HasCamera()) {
        // Read before BindSceneTarget changes the binding; the blit below needs it to find the way
        // back.
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        scaled = I.BindSceneTarget(sceneW, sceneH);
        if (!scaled) {
            // Drawn at the full size after all: coarse copies chosen for that.
            sceneW = fbW;
            sceneH = fbH;
            l.Build(scene, fb, dpiScale);
        }
    } else {
        sceneW = fbW;
        sceneH = fbH;
        // At full scale, or without a camera, the smaller picture is not needed, so its memory is
        // given back.
        if (I.sceneFbo) I.FreeSceneTarget();
    }
    // Called after the last Build, so it adds to the list that is really drawn, and just once per
    // frame.
    if (overlay_) overlay_(l.Overlay(), fb);
    stats_.meshInstances = static_cast<int>(l.Draws().size());
    stats_.labels = l.LabelsDrawn();

    glViewport(0, 0, sceneW, sceneH);
    // glClear obeys the scissor and the depth and colour masks, so whatever state was left over is
    // reset before it.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    Color bg = l.ClearColor();
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const RenderSettings& rs = l.Settings();

    if (l.HasCamera()) {
        const DrawView& view = l.View();
        // Opaque runs, then the sky into what they left uncovered, then the rest.
        I.UploadMeshes(l);
        I.DrawMeshes(l, 0, l.OpaqueRuns(), stats_);
        if (!l.SkyRows().empty()) I.DrawSky(l, stats_);
        if (l.OpaqueRuns() < l.Runs().size())
            I.DrawMeshes(l, l.OpaqueRuns(), l.Runs().size(), stats_);

        // Meshes nobody drew this frame and whose data is gone: free them.
        for (auto it = I.meshes.begin(); it != I.meshes.end();) {
            if (!it->second.used && it->second.owner.expired()) {
                Impl::Free(it->second);
                it = I.meshes.erase(it);
            } else {
                ++it;
            }
        }

        // Flat things: shadows, sprites, trails, labels, far to near.
        if (!l.WorldQuads().empty()) {
            Impl::SetView(I.quadProg, view.viewProj, view.view);
            Impl::SetFog(I.quadProg, rs, FogModeOf(rs));
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, I.fontTex);
            glDisable(GL_CULL_FACE);
            glEnable(GL_DEPTH_TEST);
            // Tested against the meshes but not written: quads disappear behind solid things,
            // while overlapping quads blend in the order of the list.
            glDepthMask(GL_FALSE);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            I.DrawQuads(l.WorldQuads(), stats_);
        }
    }

    if (scaled) {
        // Stretched over the whole framebuffer, smoothly; the UI goes on top.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, I.sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
        // Just the colour is copied; the UI below draws without a depth test, so it does not miss
        // the depth. The blit covers the whole target, which is why that one is not cleared.
        glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, fbW, fbH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, fbW, fbH);
    }

    // UI and overlay, in pixels.
    if (!l.UiQuads().empty()) {
        Mat4 ortho = Mat4::Ortho(0, fb.x, 0, fb.y, -1, 1);
        Impl::SetView(I.quadProg, ortho, Mat4{});
        // Mode 0 keeps fog off the UI. The world quads use the same program and may have left
        // another mode in it.
        Impl::SetFog(I.quadProg, rs, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, I.fontTex);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        I.DrawQuads(l.UiQuads(), stats_);
    }
    // Depth writes go back on and blending off, so the caller gets the same state whichever parts
    // were drawn.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace Tavrik::Engine::Gles
