#include "platform/backends/shared/gles/GlesRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/backends/shared/gles/GlesUi.h"
#include "platform/backends/shared/gles/Shaders.h"
#include "platform/render/Camera.h"
#include "platform/render/GradientSky.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderList.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Sprite.h"
#include "platform/render/Trail.h"

namespace Tavrik::Engine::Gles {

namespace {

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

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

struct MeshVertex {
    float pos[3];
    float normal[3];
    float color[4];
};

struct Instance {
    float model[16];
    float color[4];
};

struct GpuMesh {
    std::weak_ptr<MeshData> owner;
    uint64_t version = ~0ull;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    Vec3 centre, halfSize;  // local bounding box
    bool used = false;
};

struct MeshItem {
    int shader;  // ShaderKind, + 100 when drawn blended
    GpuMesh* mesh;
    float depth;  // of the centre along the view, for blending far to near
    float near;   // distance from the eye to the bounding box, for opaque near first
    Instance inst;
};

// Consecutive items drawn by one instanced call.
struct MeshRun {
    size_t first, count;
    float near;
};

struct SkyVertex {
    float pos[2];
    float color[3];
};

// A program and the uniforms it is fed, looked up once when it is linked.
struct Program {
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

int FogModeOf(const RenderSettings& rs) {
    if (!rs.fog) return 0;
    return rs.fogMode == FogMode::Linear ? 1 : rs.fogMode == FogMode::Exponential ? 2 : 3;
}

struct QuadItem {
    float depth;
    int order;  // ties: panels before the text on them
    size_t first, count;
};

Vec3 Column(const Mat4& m, int c) {
    return {m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]};
}

}  // namespace

// Collects quad vertices for the 2D pass (UI and overlay), in pixels.
class QuadCanvas : public Canvas2D {
  public:
    QuadCanvas(std::vector<QuadVertex>& out, const Font* font) : out_(out), font_(font) {}
    void SetFont(const Font* font) { font_ = font; }
    void Rect(Vec2 min, Vec2 max, Color color, float r) override {
        Vec2 size = max - min;
        r = std::clamp(r, 0.0f, 0.5f * std::min(std::fabs(size.x), std::fabs(size.y)));
        float p[4] = {r > 0 ? 3.0f : 0.0f, std::fabs(size.x), std::fabs(size.y), r};
        AppendQuad(out_, {min.x, min.y, 0}, {max.x, min.y, 0}, {max.x, max.y, 0}, {min.x, max.y, 0},
                   {0, 0}, {1, 1}, color, Color::Clear(), p);
    }
    void Text(const std::string& text, Vec2 pos, float size, Color color, Color outline,
              TextAlign align, float outlineWidth) override {
        if (!font_ || !font_->IsLoaded() || text.empty()) return;
        quads_.clear();
        font_->Layout(text, size, align, quads_);
        float p[4] = {1, outline.a > 0 ? OutlineReach(outlineWidth) : 0.0f, 0, 0};
        for (const Font::Quad& q : quads_)
            AppendQuad(out_, {pos.x + q.min.x, pos.y + q.min.y, 0},
                       {pos.x + q.max.x, pos.y + q.min.y, 0}, {pos.x + q.max.x, pos.y + q.max.y, 0},
                       {pos.x + q.min.x, pos.y + q.max.y, 0}, q.uvMin, q.uvMax, color, outline, p);
    }

  private:
    std::vector<QuadVertex>& out_;
    const Font* font_;
    std::vector<Font::Quad> quads_;
};

void AppendQuad(std::vector<QuadVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uvMin,
                Vec2 uvMax, Color color, Color outline, const float params[4]) {
    auto v = [&](Vec3 p, float u, float vv) {
        QuadVertex q;
        q.pos[0] = p.x;
        q.pos[1] = p.y;
        q.pos[2] = p.z;
        q.uv[0] = u;
        q.uv[1] = vv;
        q.color[0] = ToByte(color.r);
        q.color[1] = ToByte(color.g);
        q.color[2] = ToByte(color.b);
        q.color[3] = ToByte(color.a);
        q.outline[0] = ToByte(outline.r);
        q.outline[1] = ToByte(outline.g);
        q.outline[2] = ToByte(outline.b);
        q.outline[3] = ToByte(outline.a);
        std::memcpy(q.params, params, sizeof q.params);
        return q;
    };
    QuadVertex va = v(a, uvMin.x, uvMin.y), vb = v(b, uvMax.x, uvMin.y),
               vc = v(c, uvMax.x, uvMax.y), vd = v(d, uvMin.x, uvMax.y);
    out.insert(out.end(), {va, vb, vc, va, vc, vd});
}

struct Renderer::Impl : WorldLabelSink {
    Impl() : WorldLabelSink(quadVerts, nullptr), canvas(uiVerts, nullptr) {}

    Program meshProg[2][4];  // [ShaderKind][fog mode], linked on first use
    bool meshProgFailed[2][4] = {};
    Program skyProg, quadProg;
    GLuint skyVao = 0, skyVbo = 0, quadVao = 0, quadVbo = 0, instanceVbo = 0;
    GLuint fontTex = 0;
    uint64_t fontVersion = ~0ull;
    const Font* font = nullptr;
    std::unordered_map<const MeshData*, GpuMesh> meshes;
    std::vector<MeshItem> items;
    std::vector<MeshRun> runs;
    std::vector<Instance> instances;
    std::vector<MeshVertex> uploadVerts;
    std::vector<uint32_t> uploadIndices;
    std::vector<QuadVertex> quadVerts, shadowVerts, sortedQuads, uiVerts;
    std::vector<QuadItem> quadItems;
    size_t instanceCapacity = 0, quadCapacity = 0;
    QuadCanvas canvas;

    // This frame's view, for the world-label pass.
    Mat4 view;
    Vec3 camPos, camFwd;
    float tanX = 1, tanY = 1, nearClip = 0.3f, farClip = 1000;
    float pixelsPerUnitAtOne = 1;  // screen pixels of 1 m at 1 m along the view

    ~Impl() override { Release(true); }

    // Forgets every GPU object: programs, buffers, mesh uploads, the font texture.
    // `deleteThem` deletes them in the current context first; a lost context has
    // taken them with it, and its names must not be passed to the next one.
    void Release(bool deleteThem) {
        if (deleteThem) {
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
        instanceCapacity = quadCapacity = 0;
    }

    // The picture the world is drawn into at a reduced scale (none at full scale).
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneW = 0, sceneH = 0;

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

    // Sphere in front of the camera and inside the side planes (roughly).
    bool InView(Vec3 centre, float radius) const {
        Vec3 e = view.MultiplyPoint(centre);
        float z = -e.z;
        if (z + radius < nearClip || z - radius > farClip) return false;
        float zz = std::max(z, 0.0f);
        return std::fabs(e.x) <= zz * tanX + radius * (1 + tanX) &&
               std::fabs(e.y) <= zz * tanY + radius * (1 + tanY);
    }

    // --- WorldLabelSink: labels become sortable flat items ---
    bool Visible(Vec3 c) override { return InView(c, 2.0f); }
    void Begin(Vec3 c, int order, float nearer) override {
        quadItems.push_back({Dot(c - camPos, camFwd) - nearer, order, quadVerts.size(), 0});
    }
    void End() override {
        QuadItem& q = quadItems.back();
        q.count = quadVerts.size() - q.first;
        if (q.count == 0) quadItems.pop_back();
    }

    const Program* MeshProgram(int kind, int fogMode) {
        Program& p = meshProg[kind][fogMode];
        if (p.id || meshProgFailed[kind][fogMode]) return p.id ? &p : nullptr;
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

    static void Free(GpuMesh& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        m.vao = m.vbo = m.ibo = 0;
    }

    GpuMesh* Upload(const std::shared_ptr<MeshData>& data) {
        GpuMesh& g = meshes[data.get()];
        g.used = true;
        if (g.version == data->version && g.vao && g.owner.lock() == data)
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
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (size_t i = 0; i < n; ++i) {
            Vec3 p = m.positions[i];
            Vec3 nn = i < m.normals.size() ? m.normals[i] : Vec3{0, 1, 0};
            Color c = i < m.colors.size() ? m.colors[i] : Color::White();
            verts[i] = {{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {c.r, c.g, c.b, c.a}};
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        std::vector<uint32_t>& idx = uploadIndices;
        idx.clear();
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            // A bad index would read past the buffer on some drivers: drop the triangle.
            if (m.indices[i] >= n || m.indices[i + 1] >= n || m.indices[i + 2] >= n) continue;
            idx.insert(idx.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
        }
        g.centre = n ? (lo + hi) * 0.5f : Vec3{};
        g.halfSize = n ? (hi - lo) * 0.5f : Vec3{};
        g.indexCount = static_cast<GLsizei>(idx.size());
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
        for (GLuint a = 3; a <= 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        return g.indexCount ? &g : nullptr;
    }

    void UploadFont(const Font& f) {
        if (!fontTex) glGenTextures(1, &fontTex);
        glBindTexture(GL_TEXTURE_2D, fontTex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (f.IsLoaded()) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, f.AtlasWidth(), f.AtlasHeight(), 0, GL_RED,
                         GL_UNSIGNED_BYTE, f.AtlasPixels().data());
        } else {
            uint8_t zero = 0;
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &zero);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        fontVersion = f.Version();
    }

    static void SetView(const Program& p, const Mat4& viewProj, const Mat4& v) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.m);
        glUniformMatrix4fv(p.view, 1, GL_FALSE, v.m);
    }
    static void SetFog(const Program& p, const RenderSettings& rs, int mode) {
        glUniform3f(p.fogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
        glUniform3f(p.fog, rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance);
        if (p.fogMode >= 0) glUniform1i(p.fogMode, mode);
    }

    // Draws quad vertices with the quad program; one call.
    void DrawQuads(const std::vector<QuadVertex>& v, RenderStats& stats) {
        if (v.empty()) return;
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        size_t bytes = v.size() * sizeof(QuadVertex);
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

    // The gradient as a strip with a row of vertices per key (time 0 at the top):
    // the rasteriser blends between rows exactly as the gradient does.
    void DrawSky(const GradientSky& sky, RenderStats& stats) {
        const auto& keys = sky.GetGradient().ColorKeys();
        int count = std::min<int>(static_cast<int>(keys.size()), GradientSky::kMaxKeys);
        SkyVertex v[2 * (GradientSky::kMaxKeys + 2)];
        int n = 0;
        auto row = [&](float t, Color c) {
            float y = 1.0f - 2.0f * Clamp01(t);
            v[n++] = {{-1, y}, {c.r, c.g, c.b}};
            v[n++] = {{1, y}, {c.r, c.g, c.b}};
        };
        row(0, keys[0].color);
        for (int i = 0; i < count; ++i)
            row(keys[static_cast<size_t>(i)].time, keys[static_cast<size_t>(i)].color);
        row(1, keys[static_cast<size_t>(count - 1)].color);
        glUseProgram(skyProg.id);
        glBindVertexArray(skyVao);
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(SkyVertex)), v);
        // On the far plane behind the opaque scene: only uncovered pixels are shaded.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, n);
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        ++stats.drawCalls;
    }

    void DrawMeshes(const RenderSettings& rs, const Mat4& viewProj, Vec3 lightDir, Color lightColor,
                    size_t fromRun, size_t toRun, RenderStats& stats);
    void CollectMeshes(Scene& scene);
    void CollectQuads(Scene& scene, RenderStats& stats);
};

void Renderer::Impl::CollectMeshes(Scene& scene) {
    items.clear();
    for (auto& [k, m] : meshes)
        m.used = false;
    for (MeshRenderer* r : RenderList<MeshRenderer>::Items()) {
        if (!r->visible || &r->GetScene() != &scene) continue;
        const auto& mat = r->SharedMaterial();
        MeshFilter* mf = r->Filter();
        if (!mat || !mf || !mf->Mesh()) continue;
        const std::shared_ptr<MeshData>* data = &mf->Mesh();
        GpuMesh* g = Upload(*data);
        if (!g) continue;
        Mat4 model = r->GetTransform().LocalToWorld();
        // The world box around the local one: |M| times the half size.
        Vec3 centre = model.MultiplyPoint(g->centre);
        Vec3 h = g->halfSize;
        Vec3 half{
            std::fabs(model.m[0]) * h.x + std::fabs(model.m[4]) * h.y + std::fabs(model.m[8]) * h.z,
            std::fabs(model.m[1]) * h.x + std::fabs(model.m[5]) * h.y + std::fabs(model.m[9]) * h.z,
            std::fabs(model.m[2]) * h.x + std::fabs(model.m[6]) * h.y +
                std::fabs(model.m[10]) * h.z};
        float radius = half.Length();
        if (!InView(centre, radius)) continue;
        // Far and small on screen: the coarser copy looks the same there.
        if (const auto& coarse = (*data)->coarse) {
            float along = std::max(Dot(centre - camPos, camFwd), nearClip);
            if (2 * radius * pixelsPerUnitAtOne / along < (*data)->coarseBelowPixels)
                if (GpuMesh* c = Upload(coarse)) g = c;
        }
        MeshItem it;
        it.shader = static_cast<int>(mat->Shader());
        it.mesh = g;
        it.depth = Dot(centre - camPos, camFwd);
        Vec3 d = camPos - centre;
        Vec3 out{std::max(std::fabs(d.x) - half.x, 0.0f), std::max(std::fabs(d.y) - half.y, 0.0f),
                 std::max(std::fabs(d.z) - half.z, 0.0f)};
        it.near = out.Length();
        std::memcpy(it.inst.model, model.m, sizeof model.m);
        Color c = r->EffectiveColor(0);
        it.inst.color[0] = c.r;
        it.inst.color[1] = c.g;
        it.inst.color[2] = c.b;
        it.inst.color[3] = c.a;
        // Transparent: the material says so, or the drawn colour is see-through.
        if (mat->transparent || c.a < 0.999f) it.shader += 100;
        items.push_back(it);
    }
    // Opaque first, grouped so that runs of one shader and mesh become one call,
    // near first inside a run; transparent ones after, far to near.
    std::sort(items.begin(), items.end(), [](const MeshItem& a, const MeshItem& b) {
        bool ta = a.shader >= 100, tb = b.shader >= 100;
        if (ta != tb) return tb;
        if (ta) return a.depth > b.depth;
        if (a.shader != b.shader) return a.shader < b.shader;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.near < b.near;
    });
    instances.clear();
    for (const MeshItem& it : items)
        instances.push_back(it.inst);
    if (!instances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        size_t bytes = instances.size() * sizeof(Instance);
        if (bytes > instanceCapacity) {
            instanceCapacity = bytes * 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    }
    // Runs: consecutive items of one shader and mesh (transparent ones too, where
    // neighbours far to near share them).
    runs.clear();
    for (size_t i = 0; i < items.size();) {
        size_t j = i + 1;
        while (j < items.size() && items[j].shader == items[i].shader &&
               items[j].mesh == items[i].mesh)
            ++j;
        runs.push_back({i, j - i, items[i].near});
        i = j;
    }
    // Opaque runs nearest first (by their nearest member): what is behind then
    // fails the depth test before it is shaded. Transparent runs keep their order.
    auto firstBlended = std::find_if(
        runs.begin(), runs.end(), [&](const MeshRun& r) { return items[r.first].shader >= 100; });
    std::sort(runs.begin(), firstBlended, [](const MeshRun& a, const MeshRun& b) {
        if (a.near != b.near) return a.near < b.near;
        return a.first < b.first;
    });
}

void Renderer::Impl::DrawMeshes(const RenderSettings& rs, const Mat4& viewProj, Vec3 lightDir,
                                Color lightColor, size_t fromRun, size_t toRun,
                                RenderStats& stats) {
    int fogMode = FogModeOf(rs);
    const Program* progs[2] = {nullptr, nullptr};
    for (int s = 0; s < 2; ++s) {
        const Program* p = MeshProgram(s, fogMode);
        progs[s] = p;
        if (!p) continue;
        SetView(*p, viewProj, view);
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
    int bound = -1;
    bool blending = false;
    for (size_t r = fromRun; r < toRun; ++r) {
        const MeshRun& run = runs[r];
        const MeshItem& first = items[run.first];
        bool transparent = first.shader >= 100;
        if (transparent && !blending) {
            blending = true;
            glEnable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        int shader = first.shader % 100;
        const Program* p = progs[shader];
        if (!p) continue;
        if (shader != bound) {
            glUseProgram(p->id);
            bound = shader;
        }
        glBindVertexArray(first.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        size_t base = run.first * sizeof(Instance);
        for (GLuint a = 0; a < 4; ++a)
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + a * 16));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, color)));
        glDrawElementsInstanced(GL_TRIANGLES, first.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(run.count));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(run.count) * (first.mesh->indexCount / 3);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::Impl::CollectQuads(Scene& scene, RenderStats& stats) {
    quadVerts.clear();
    quadItems.clear();
    shadowVerts.clear();
    const float none[4] = {0, 0, 0, 0};
    for (BlobShadow* b : RenderList<BlobShadow>::Items()) {
        if (b->radius <= 0 || &b->GetScene() != &scene) continue;
        Vec3 p = b->GetTransform().Position();
        if (b->useGroundHeight) p.y = b->groundHeight;
        p.y += 0.02f;
        if (!InView(p, b->radius)) continue;
        float r = b->radius;
        const float blob[4] = {2, 0, 0, 0};
        AppendQuad(shadowVerts, p + Vec3{-r, 0, -r}, p + Vec3{r, 0, -r}, p + Vec3{r, 0, r},
                   p + Vec3{-r, 0, r}, {0, 0}, {1, 1}, Color{0, 0, 0, b->opacity}, Color::Clear(),
                   blob);
    }
    for (Sprite* s : RenderList<Sprite>::Items()) {
        if (!s->IsVisible() || &s->GetScene() != &scene) continue;
        Mat4 m = s->GetTransform().LocalToWorld();
        Vec3 c = m.MultiplyPoint({});
        float hx = s->size.x * 0.5f, hy = s->size.y * 0.5f;
        if (!InView(c, std::hypot(hx, hy) * std::max(Column(m, 0).Length(), Column(m, 1).Length())))
            continue;
        float rad = s->cornerRadius * std::min(s->size.x, s->size.y);
        const float p[4] = {rad > 0 ? 3.0f : 0.0f, s->size.x, s->size.y, rad};
        Begin(c, 0, s->sortNearer);
        AppendQuad(quadVerts, m.MultiplyPoint({-hx, -hy, 0}), m.MultiplyPoint({hx, -hy, 0}),
                   m.MultiplyPoint({hx, hy, 0}), m.MultiplyPoint({-hx, hy, 0}), {0, 0}, {1, 1},
                   s->color, Color::Clear(), p);
        End();
    }
    double now = Time::TimeSinceStart();
    for (Trail* t : RenderList<Trail>::Items()) {
        if (&t->GetScene() != &scene) continue;
        // The recorded points, then the head where the object is now while emitting.
        const std::vector<Trail::Point>& recorded = t->Points();
        Trail::Point head{t->GetTransform().Position(), now};
        size_t n = recorded.size() + (t->Emitting() ? 1 : 0);
        if (n < 2) continue;
        auto pt = [&](size_t i) -> const Trail::Point& {
            return i < recorded.size() ? recorded[i] : head;
        };
        Vec3 mid = (pt(0).position + pt(n - 1).position) * 0.5f;
        Begin(mid, 1, 0);
        float life = std::max(t->time, 1e-3f);
        auto edge = [&](size_t i, Vec3& l, Vec3& r, Color& c) {
            Vec3 a = pt(i > 0 ? i - 1 : 0).position, b = pt(std::min(i + 1, n - 1)).position;
            Vec3 side = Cross(b - a, camPos - pt(i).position).Normalized();
            float f = Clamp01(static_cast<float>((now - pt(i).birth) / life));
            float w = Lerp(t->startWidth, t->endWidth, f) * 0.5f;
            c = Lerp(t->startColor, t->endColor, f);
            l = pt(i).position - side * w;
            r = pt(i).position + side * w;
        };
        auto setColor = [](QuadVertex& v, Color c) {
            v.color[0] = ToByte(c.r);
            v.color[1] = ToByte(c.g);
            v.color[2] = ToByte(c.b);
            v.color[3] = ToByte(c.a);
        };
        for (size_t i = 0; i + 1 < n; ++i) {
            Vec3 l0, r0, l1, r1;
            Color c0, c1;
            edge(i, l0, r0, c0);
            edge(i + 1, l1, r1, c1);
            // Two colours per segment: write the quad with the older colour,
            // then recolour the newer edge's vertices.
            size_t at = quadVerts.size();
            AppendQuad(quadVerts, l0, r0, r1, l1, {0, 0}, {1, 1}, c0, Color::Clear(), none);
            setColor(quadVerts[at + 2], c1);
            setColor(quadVerts[at + 4], c1);
            setColor(quadVerts[at + 5], c1);
        }
        End();
    }
    drawn = 0;
    CollectWorldLabels(scene, *this);
    stats.labels = drawn;

    // Far to near; at one depth panels before the text on them. Sorting indices
    // of items, so no temporary buffer (std::stable_sort would make one).
    for (size_t i = 0; i < quadItems.size(); ++i)
        quadItems[i].order = quadItems[i].order * 1000000 + static_cast<int>(i);
    // Depths compared in whole millimetres, a proper order for the sort.
    std::sort(quadItems.begin(), quadItems.end(), [](const QuadItem& a, const QuadItem& b) {
        long long da = std::llround(a.depth * 1000.0f), db = std::llround(b.depth * 1000.0f);
        if (da != db) return da > db;
        return a.order < b.order;
    });
    sortedQuads.clear();
    sortedQuads.insert(sortedQuads.end(), shadowVerts.begin(), shadowVerts.end());
    for (const QuadItem& q : quadItems)
        sortedQuads.insert(sortedQuads.end(), quadVerts.begin() + static_cast<long>(q.first),
                           quadVerts.begin() + static_cast<long>(q.first + q.count));
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

std::string Renderer::ContextDescription() const {
    auto s = [](GLenum e) {
        const GLubyte* v = glGetString(e);
        return v ? std::string(reinterpret_cast<const char*>(v)) : std::string("?");
    };
    return s(GL_VERSION) + " | " + s(GL_RENDERER);
}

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
    glUniform1i(glGetUniformLocation(I.quadProg.id, "uFont"), 0);
    I.font = &Font::Default();
    I.SetFont(I.font);
    I.canvas.SetFont(I.font);
    I.UploadFont(*I.font);
    return ready_ = true;
}

void Renderer::DropGpuResources(bool contextLost) {
    impl_->Release(!contextLost);
    ready_ = false;
}

bool Renderer::RebuildGpuResources() {
    if (Init()) return true;
    Log("Renderer: the GPU resources could not be made again; nothing will be drawn");
    return false;
}

bool Renderer::ReadPixels(int w, int h, std::vector<uint8_t>& rgba) const {
    if (w <= 0 || h <= 0) return false;
    std::vector<uint8_t> raw(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    rgba.resize(raw.size());
    size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(h - 1 - y) * row],
                    row);
    return true;
}

void Renderer::SetSceneScale(float fraction) {
    sceneScale_ = std::isfinite(fraction) ? std::clamp(fraction, 0.25f, 1.0f) : 1.0f;
}

void Renderer::Render(Scene& scene, int fbW, int fbH, float dpiScale) {
    stats_ = {};
    if (!ready_ || fbW <= 0 || fbH <= 0) return;
    Impl& I = *impl_;
    if (I.font && I.font->Version() != I.fontVersion) I.UploadFont(*I.font);

    // The world into a smaller picture of its own, when asked; the UI below goes
    // straight into the owner's framebuffer at its full size.
    GLint target = 0;
    int sceneW = fbW, sceneH = fbH;
    bool scaled = false;
    if (sceneScale_ < 1.0f && Camera::Main(scene)) {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        sceneW = std::max(1, static_cast<int>(std::lround(static_cast<float>(fbW) * sceneScale_)));
        sceneH = std::max(1, static_cast<int>(std::lround(static_cast<float>(fbH) * sceneScale_)));
        scaled = I.BindSceneTarget(sceneW, sceneH);
        if (!scaled) {
            sceneW = fbW;
            sceneH = fbH;
        }
    } else if (I.sceneFbo) {
        I.FreeSceneTarget();
    }

    glViewport(0, 0, sceneW, sceneH);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    Camera* cam = Camera::Main(scene);
    const RenderSettings* found = scene.FindSystem<RenderSettings>();
    static const RenderSettings kDefaults;
    const RenderSettings& rs = found ? *found : kDefaults;

    Vec2 fb{static_cast<float>(fbW), static_cast<float>(fbH)};
    if (cam) {
        I.view = cam->ViewMatrix();
        Mat4 proj = cam->ProjectionMatrix(fb.x / fb.y);
        Mat4 viewProj = proj * I.view;
        I.camPos = cam->GetTransform().Position();
        I.camFwd = cam->GetTransform().Forward();
        I.tanY = std::tan(cam->fieldOfView * kDeg2Rad * 0.5f);
        I.tanX = I.tanY * fb.x / fb.y;
        I.nearClip = cam->nearClip;
        I.farClip = cam->farClip;
        I.pixelsPerUnitAtOne = static_cast<float>(sceneH) / (2 * I.tanY);

        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        Color bg = cam->backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        // --- meshes: opaque runs near first, the sky behind them, then blended ---
        I.CollectMeshes(scene);
        stats_.meshInstances = static_cast<int>(I.items.size());
        Vec3 lightDir{0.3f, -0.8f, 0.5f};
        Color lightColor = Color::White();
        for (Light* light : RenderList<Light>::Items())
            if (&light->GetScene() == &scene) {
                lightDir = light->GetTransform().Forward();
                lightColor = light->color * light->intensity;
                break;
            }
        lightDir = lightDir.Normalized();
        // Opaque runs, then the sky into what they left uncovered, then the rest.
        auto blended = std::find_if(I.runs.begin(), I.runs.end(), [&](const MeshRun& r) {
            return I.items[r.first].shader >= 100;
        });
        size_t opaqueRuns = static_cast<size_t>(blended - I.runs.begin());
        I.DrawMeshes(rs, viewProj, lightDir, lightColor, 0, opaqueRuns, stats_);
        GradientSky* sky = cam->GetGameObject().GetComponent<GradientSky>();
        if (sky && sky->IsActiveAndEnabled()) I.DrawSky(*sky, stats_);
        if (opaqueRuns < I.runs.size())
            I.DrawMeshes(rs, viewProj, lightDir, lightColor, opaqueRuns, I.runs.size(), stats_);

        // Meshes nobody drew this frame and whose data is gone: free them.
        for (auto it = I.meshes.begin(); it != I.meshes.end();) {
            if (!it->second.used && it->second.owner.expired()) {
                Impl::Free(it->second);
                it = I.meshes.erase(it);
            } else {
                ++it;
            }
        }

        // --- flat things: shadows, sprites, trails, labels, far to near ---
        I.CollectQuads(scene, stats_);
        if (!I.sortedQuads.empty()) {
            Impl::SetView(I.quadProg, viewProj, I.view);
            Impl::SetFog(I.quadProg, rs, FogModeOf(rs));
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, I.fontTex);
            glDisable(GL_CULL_FACE);
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_FALSE);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            I.DrawQuads(I.sortedQuads, stats_);
        }
    } else {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    if (scaled) {
        // Stretched over the whole framebuffer, smoothly; the UI goes on top.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, I.sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
        glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, fbW, fbH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, fbW, fbH);
    }

    // --- UI and overlay, in pixels ---
    I.uiVerts.clear();
    DrawUi(scene, I.canvas, fb, dpiScale);
    if (overlay_) overlay_(I.canvas, fb);
    if (!I.uiVerts.empty()) {
        Mat4 ortho = Mat4::Ortho(0, fb.x, 0, fb.y, -1, 1);
        Impl::SetView(I.quadProg, ortho, Mat4{});
        Impl::SetFog(I.quadProg, rs, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, I.fontTex);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        I.DrawQuads(I.uiVerts, stats_);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace Tavrik::Engine::Gles
