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
    Vec3 centre;
    float radius = 0;
    bool used = false;
};

struct MeshItem {
    int shader;
    uint64_t material;
    GpuMesh* mesh;
    float depth;
    Instance inst;
};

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

struct Renderer::Impl {
    GLuint meshProg[2] = {0, 0};  // ShaderKind::Lit, ShaderKind::Unlit
    GLuint skyProg = 0, quadProg = 0;
    GLuint skyVao = 0, quadVao = 0, quadVbo = 0, instanceVbo = 0;
    GLuint fontTex = 0;
    uint64_t fontVersion = ~0ull;
    const Font* font = nullptr;
    std::unordered_map<const MeshData*, GpuMesh> meshes;
    std::vector<MeshItem> items;
    std::vector<Instance> instances;
    std::vector<QuadVertex> quadVerts, sortedQuads, uiVerts;
    std::vector<QuadItem> quadItems;
    std::vector<Font::Quad> glyphs;
    size_t instanceCapacity = 0, quadCapacity = 0;

    ~Impl() {
        for (auto& [k, m] : meshes)
            Free(m);
        for (GLuint p : {meshProg[0], meshProg[1], skyProg, quadProg})
            if (p) glDeleteProgram(p);
        GLuint vaos[2] = {skyVao, quadVao};
        glDeleteVertexArrays(2, vaos);
        GLuint bufs[2] = {quadVbo, instanceVbo};
        glDeleteBuffers(2, bufs);
        if (fontTex) glDeleteTextures(1, &fontTex);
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
        if (g.owner.lock() == data && g.version == data->version && g.vao)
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
        std::vector<MeshVertex> verts(n);
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (size_t i = 0; i < n; ++i) {
            Vec3 p = m.positions[i];
            Vec3 nn = i < m.normals.size() ? m.normals[i] : Vec3{0, 1, 0};
            Color c = i < m.colors.size() ? m.colors[i] : Color::White();
            verts[i] = {{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {c.r, c.g, c.b, c.a}};
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        std::vector<uint32_t> idx;
        idx.reserve(m.indices.size());
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            // A bad index would read past the buffer on some drivers: drop the triangle.
            if (m.indices[i] >= n || m.indices[i + 1] >= n || m.indices[i + 2] >= n) continue;
            idx.insert(idx.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
        }
        g.centre = n ? (lo + hi) * 0.5f : Vec3{};
        g.radius = n ? (hi - lo).Length() * 0.5f : 0;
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

    void SetFog(GLuint prog, const RenderSettings* rs, bool on) {
        glUseProgram(prog);
        float mode = -1;
        Color fc;
        float density = 0, start = 0, end = 1;
        if (on && rs && rs->fog) {
            mode = rs->fogMode == FogMode::Linear        ? 0.0f
                   : rs->fogMode == FogMode::Exponential ? 1.0f
                                                         : 2.0f;
            fc = rs->fogColor;
            density = rs->fogDensity;
            start = rs->fogStartDistance;
            end = rs->fogEndDistance;
        }
        glUniform4f(glGetUniformLocation(prog, "uFogColor"), fc.r, fc.g, fc.b, fc.a);
        glUniform4f(glGetUniformLocation(prog, "uFog"), mode, density, start, end);
    }

    void SetMatrices(GLuint prog, const Mat4& viewProj, const Mat4& view) {
        glUseProgram(prog);
        glUniformMatrix4fv(glGetUniformLocation(prog, "uViewProj"), 1, GL_FALSE, viewProj.m);
        glUniformMatrix4fv(glGetUniformLocation(prog, "uView"), 1, GL_FALSE, view.m);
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
        ++stats.drawCalls;
        glBindVertexArray(0);
    }
};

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
    std::string head = "#version 300 es\n";
    I.meshProg[0] =
        Link(Shaders::kMeshVertex, head + "#define LIT 1\n" + Shaders::kMeshFragment, "lit");
    I.meshProg[1] = Link(Shaders::kMeshVertex, head + Shaders::kMeshFragment, "unlit");
    I.skyProg = Link(Shaders::kSkyVertex, Shaders::kSkyFragment, "sky");
    I.quadProg = Link(Shaders::kQuadVertex, Shaders::kQuadFragment, "quad");
    if (!I.meshProg[0] || !I.meshProg[1] || !I.skyProg || !I.quadProg) {
        Log("Renderer: the OpenGL ES 3 programs are not available; nothing will be drawn");
        return ready_ = false;
    }
    glGenVertexArrays(1, &I.skyVao);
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
    glUseProgram(I.quadProg);
    glUniform1i(glGetUniformLocation(I.quadProg, "uFont"), 0);
    I.font = &Font::Default();
    I.UploadFont(*I.font);
    return ready_ = true;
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

void Renderer::Render(Scene& scene, int fbW, int fbH, float dpiScale) {
    stats_ = {};
    if (!ready_ || fbW <= 0 || fbH <= 0) return;
    Impl& I = *impl_;
    if (I.font && I.font->Version() != I.fontVersion) I.UploadFont(*I.font);

    glViewport(0, 0, fbW, fbH);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    Camera* cam = Camera::Main(scene);
    const RenderSettings* rs = scene.FindSystem<RenderSettings>();
    static const RenderSettings kDefaults;
    if (!rs) rs = &kDefaults;

    Vec2 fb{static_cast<float>(fbW), static_cast<float>(fbH)};
    if (cam) {
        Mat4 view = cam->ViewMatrix();
        Mat4 proj = cam->ProjectionMatrix(fb.x / fb.y);
        Mat4 viewProj = proj * view;
        Vec3 camPos = cam->GetTransform().Position();
        Vec3 camFwd = cam->GetTransform().Forward();
        float tanY = std::tan(cam->fieldOfView * kDeg2Rad * 0.5f);
        float tanX = tanY * fb.x / fb.y;
        // Sphere in front of the camera and inside the side planes (roughly).
        auto visible = [&](Vec3 centre, float radius) {
            Vec3 e = view.MultiplyPoint(centre);
            float z = -e.z;
            if (z + radius < cam->nearClip || z - radius > cam->farClip) return false;
            float zz = std::max(z, 0.0f);
            return std::fabs(e.x) <= zz * tanX + radius * (1 + tanX) &&
                   std::fabs(e.y) <= zz * tanY + radius * (1 + tanY);
        };

        // --- sky ---
        GradientSky* sky = cam->GetGameObject().GetComponent<GradientSky>();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        Color bg = cam->backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // --- meshes ---
        I.items.clear();
        for (auto& [k, m] : I.meshes)
            m.used = false;
        for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
            if (!r->IsActiveAndEnabled() || !r->visible) continue;
            const auto& mat = r->SharedMaterial();
            MeshFilter* mf = r->GetGameObject().GetComponent<MeshFilter>();
            if (!mat || !mf || !mf->Mesh()) continue;
            GpuMesh* g = I.Upload(mf->Mesh());
            if (!g) continue;
            Mat4 model = r->GetTransform().LocalToWorld();
            float scale = std::max(
                {Column(model, 0).Length(), Column(model, 1).Length(), Column(model, 2).Length()});
            Vec3 centre = model.MultiplyPoint(g->centre);
            if (!visible(centre, g->radius * scale)) continue;
            MeshItem it;
            it.shader = static_cast<int>(mat->Shader());
            it.material = mat->Id();
            it.mesh = g;
            it.depth = Dot(centre - camPos, camFwd);
            std::memcpy(it.inst.model, model.m, sizeof model.m);
            Color c = r->EffectiveColor(0);
            it.inst.color[0] = c.r;
            it.inst.color[1] = c.g;
            it.inst.color[2] = c.b;
            it.inst.color[3] = c.a;
            // Transparent: the material says so, or the drawn colour is see-through.
            if (mat->transparent || c.a < 0.999f) it.shader += 100;
            I.items.push_back(it);
        }
        // Opaque first, grouped so that runs of one shader and mesh become one call;
        // transparent ones after, far to near.
        std::sort(I.items.begin(), I.items.end(), [](const MeshItem& a, const MeshItem& b) {
            bool ta = a.shader >= 100, tb = b.shader >= 100;
            if (ta != tb) return tb;
            if (ta) return a.depth > b.depth;
            if (a.shader != b.shader) return a.shader < b.shader;
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            // Near first inside a run: hidden pixels then fail the depth test early.
            return a.depth < b.depth;
        });
        I.instances.clear();
        for (const MeshItem& it : I.items)
            I.instances.push_back(it.inst);
        stats_.meshInstances = static_cast<int>(I.items.size());
        if (!I.instances.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, I.instanceVbo);
            size_t bytes = I.instances.size() * sizeof(Instance);
            if (bytes > I.instanceCapacity) {
                I.instanceCapacity = bytes * 2;
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(I.instanceCapacity), nullptr,
                             GL_STREAM_DRAW);
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), I.instances.data());
        }
        Vec3 lightDir{0.3f, -0.8f, 0.5f};
        Color lightColor = Color::White();
        if (Light* light = scene.FindObjectOfType<Light>(); light && light->IsActiveAndEnabled()) {
            lightDir = light->GetTransform().Forward();
            lightColor = light->color * light->intensity;
        }
        lightDir = lightDir.Normalized();
        for (int s = 0; s < 2; ++s) {
            GLuint p = I.meshProg[s];
            I.SetMatrices(p, viewProj, view);
            I.SetFog(p, rs, true);
            glUniform3f(glGetUniformLocation(p, "uLightDir"), lightDir.x, lightDir.y, lightDir.z);
            glUniform3f(glGetUniformLocation(p, "uLightColor"), lightColor.r, lightColor.g,
                        lightColor.b);
            glUniform3f(glGetUniformLocation(p, "uAmbient"), rs->ambientLight.r, rs->ambientLight.g,
                        rs->ambientLight.b);
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        bool skyDrawn = false;
        auto drawSky = [&] {
            if (sky && sky->IsActiveAndEnabled()) {
                const auto& keys = sky->GetGradient().ColorKeys();
                float colors[4 * GradientSky::kMaxKeys] = {};
                float times[GradientSky::kMaxKeys] = {};
                int count = std::min<int>(static_cast<int>(keys.size()), GradientSky::kMaxKeys);
                for (int i = 0; i < count; ++i) {
                    const auto& k = keys[static_cast<size_t>(i)];
                    colors[i * 4] = k.color.r;
                    colors[i * 4 + 1] = k.color.g;
                    colors[i * 4 + 2] = k.color.b;
                    colors[i * 4 + 3] = 1;
                    times[i] = k.time;
                }
                glUseProgram(I.skyProg);
                glUniform4fv(glGetUniformLocation(I.skyProg, "uKeyColor"), GradientSky::kMaxKeys,
                             colors);
                glUniform1fv(glGetUniformLocation(I.skyProg, "uKeyTime"), GradientSky::kMaxKeys,
                             times);
                glUniform1i(glGetUniformLocation(I.skyProg, "uKeyCount"), count);
                glUniform1f(glGetUniformLocation(I.skyProg, "uHeight"), fb.y);
                // Drawn at the far plane behind the opaque scene, so only the pixels
                // nothing covers are shaded (it matters on software renderers).
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LEQUAL);
                glDepthMask(GL_FALSE);
                glDisable(GL_CULL_FACE);
                glBindVertexArray(I.skyVao);
                glDrawArrays(GL_TRIANGLES, 0, 3);
                glBindVertexArray(0);
                glDepthMask(GL_TRUE);
                ++stats_.drawCalls;
            }
        };
        int boundShader = -1;
        for (size_t i = 0; i < I.items.size();) {
            const MeshItem& first = I.items[i];
            bool transparent = first.shader >= 100;
            size_t j = i + 1;
            if (!transparent)
                while (j < I.items.size() && I.items[j].shader == first.shader &&
                       I.items[j].mesh == first.mesh)
                    ++j;
            if (transparent && !skyDrawn) {
                drawSky();
                skyDrawn = true;
                boundShader = -1;
                glEnable(GL_CULL_FACE);
            }
            if (transparent) {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
            int shader = first.shader % 100;
            if (shader != boundShader) {
                glUseProgram(I.meshProg[shader]);
                boundShader = shader;
            }
            glBindVertexArray(first.mesh->vao);
            glBindBuffer(GL_ARRAY_BUFFER, I.instanceVbo);
            size_t base = i * sizeof(Instance);
            for (GLuint a = 0; a < 4; ++a)
                glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      reinterpret_cast<void*>(base + a * 16));
            glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + offsetof(Instance, color)));
            glDrawElementsInstanced(GL_TRIANGLES, first.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(j - i));
            ++stats_.drawCalls;
            i = j;
        }
        if (!skyDrawn) drawSky();
        glBindVertexArray(0);
        // Meshes nobody drew this frame and whose data is gone: free them.
        for (auto it = I.meshes.begin(); it != I.meshes.end();) {
            if (!it->second.used && it->second.owner.expired()) {
                Impl::Free(it->second);
                it = I.meshes.erase(it);
            } else {
                ++it;
            }
        }

        // --- flat things: shadows, sprites, trails, labels ---
        I.quadVerts.clear();
        I.quadItems.clear();
        auto beginItem = [&](float depth, int order) {
            I.quadItems.push_back({depth, order, I.quadVerts.size(), 0});
        };
        auto endItem = [&] {
            QuadItem& q = I.quadItems.back();
            q.count = I.quadVerts.size() - q.first;
            if (q.count == 0) I.quadItems.pop_back();
        };
        const float none[4] = {0, 0, 0, 0};
        std::vector<QuadVertex> shadows;
        for (BlobShadow* b : scene.FindObjectsOfType<BlobShadow>()) {
            if (!b->IsActiveAndEnabled() || b->radius <= 0) continue;
            Vec3 p = b->GetTransform().Position();
            if (b->useGroundHeight) p.y = b->groundHeight;
            p.y += 0.02f;
            if (!visible(p, b->radius)) continue;
            float r = b->radius;
            const float blob[4] = {2, 0, 0, 0};
            AppendQuad(shadows, p + Vec3{-r, 0, -r}, p + Vec3{r, 0, -r}, p + Vec3{r, 0, r},
                       p + Vec3{-r, 0, r}, {0, 0}, {1, 1}, Color{0, 0, 0, b->opacity},
                       Color::Clear(), blob);
        }
        for (Sprite* s : scene.FindObjectsOfType<Sprite>()) {
            if (!s->IsActiveAndEnabled() || !s->IsVisible()) continue;
            Mat4 m = s->GetTransform().LocalToWorld();
            Vec3 c = m.MultiplyPoint({});
            float hx = s->size.x * 0.5f, hy = s->size.y * 0.5f;
            if (!visible(
                    c, std::hypot(hx, hy) * std::max(Column(m, 0).Length(), Column(m, 1).Length())))
                continue;
            float rad = s->cornerRadius * std::min(s->size.x, s->size.y);
            const float p[4] = {rad > 0 ? 3.0f : 0.0f, s->size.x, s->size.y, rad};
            beginItem(Dot(c - camPos, camFwd), 0);
            AppendQuad(I.quadVerts, m.MultiplyPoint({-hx, -hy, 0}), m.MultiplyPoint({hx, -hy, 0}),
                       m.MultiplyPoint({hx, hy, 0}), m.MultiplyPoint({-hx, hy, 0}), {0, 0}, {1, 1},
                       s->color, Color::Clear(), p);
            endItem();
        }
        double now = Time::TimeSinceStart();
        for (Trail* t : scene.FindObjectsOfType<Trail>()) {
            if (!t->IsActiveAndEnabled()) continue;
            std::vector<Trail::Point> pts = t->Points();
            if (t->Emitting()) pts.push_back({t->GetTransform().Position(), now});
            if (pts.size() < 2) continue;
            Vec3 mid = (pts.front().position + pts.back().position) * 0.5f;
            beginItem(Dot(mid - camPos, camFwd), 1);
            float life = std::max(t->time, 1e-3f);
            auto edge = [&](size_t i, Vec3& l, Vec3& r, Color& c) {
                Vec3 a = pts[i > 0 ? i - 1 : 0].position,
                     b = pts[std::min(i + 1, pts.size() - 1)].position;
                Vec3 side = Cross(b - a, camPos - pts[i].position).Normalized();
                float f = Clamp01(static_cast<float>((now - pts[i].birth) / life));
                float w = Lerp(t->startWidth, t->endWidth, f) * 0.5f;
                c = Lerp(t->startColor, t->endColor, f);
                l = pts[i].position - side * w;
                r = pts[i].position + side * w;
            };
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                Vec3 l0, r0, l1, r1;
                Color c0, c1;
                edge(i, l0, r0, c0);
                edge(i + 1, l1, r1, c1);
                // Two colours per segment: write the quad with the older colour,
                // then recolour the newer edge's vertices.
                size_t at = I.quadVerts.size();
                AppendQuad(I.quadVerts, l0, r0, r1, l1, {0, 0}, {1, 1}, c0, Color::Clear(), none);
                auto setColor = [&](QuadVertex& v, Color c) {
                    v.color[0] = ToByte(c.r);
                    v.color[1] = ToByte(c.g);
                    v.color[2] = ToByte(c.b);
                    v.color[3] = ToByte(c.a);
                };
                setColor(I.quadVerts[at + 2], c1);
                setColor(I.quadVerts[at + 4], c1);
                setColor(I.quadVerts[at + 5], c1);
            }
            endItem();
        }
        WorldLabelSink sink{I.quadVerts,
                            I.glyphs,
                            I.font,
                            [&](Vec3 c) { return visible(c, 2.0f); },
                            [&](Vec3 c, int order) { beginItem(Dot(c - camPos, camFwd), order); },
                            [&] { endItem(); },
                            0};
        CollectWorldLabels(scene, sink);
        stats_.labels = sink.drawn;

        std::stable_sort(I.quadItems.begin(), I.quadItems.end(),
                         [](const QuadItem& a, const QuadItem& b) {
                             if (std::fabs(a.depth - b.depth) > 1e-3f) return a.depth > b.depth;
                             return a.order < b.order;
                         });
        I.sortedQuads = std::move(shadows);
        for (const QuadItem& q : I.quadItems)
            I.sortedQuads.insert(I.sortedQuads.end(),
                                 I.quadVerts.begin() + static_cast<long>(q.first),
                                 I.quadVerts.begin() + static_cast<long>(q.first + q.count));
        if (!I.sortedQuads.empty()) {
            glUseProgram(I.quadProg);
            I.SetMatrices(I.quadProg, viewProj, view);
            I.SetFog(I.quadProg, rs, true);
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

    // --- UI and overlay, in pixels ---
    I.uiVerts.clear();
    QuadCanvas canvas(I.uiVerts, I.font);
    DrawUi(scene, canvas, fb, dpiScale);
    if (overlay_) overlay_(canvas, fb);
    if (!I.uiVerts.empty()) {
        Mat4 ortho = Mat4::Ortho(0, fb.x, 0, fb.y, -1, 1);
        I.SetMatrices(I.quadProg, ortho, Mat4{});
        I.SetFog(I.quadProg, rs, false);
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
