#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderList.h"
#include "platform/render/Sprite.h"
#include "platform/render/Trail.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiList.h"

namespace Tavrik::Engine {

namespace {

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

void SetColor(uint8_t out[4], Color c) {
    out[0] = ToByte(c.r);
    out[1] = ToByte(c.g);
    out[2] = ToByte(c.b);
    out[3] = ToByte(c.a);
}

Vec3 Column(const Mat4& m, int c) {
    return {m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]};
}

Color Times(Color c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}

TextAlign Horizontal(float f) {
    return f < -0.5f ? TextAlign::Left : f > 0.5f ? TextAlign::Right : TextAlign::Center;
}

// Named sprites have no artwork: they read as rounded panels, plain colours as rectangles.
float CornerFor(const Image& img, Vec2 size) {
    return img.sprite.empty() ? 0.0f : 0.18f * std::min(std::fabs(size.x), std::fabs(size.y));
}

// A flat image drawn opaque over every pixel of a framebuffer of `fb` pixels.
bool CoversOpaquely(const Image& img, const UiDrawItem& it, Vec2 fb) {
    Vec2 lo = it.rect.Min(), hi = it.rect.Max();
    return CornerFor(img, it.rect.Size()) == 0 && ToByte(it.color.a) == 255 && lo.x <= 0 &&
           lo.y <= 0 && hi.x >= fb.x && hi.y >= fb.y;
}

void DrawText(Canvas2D& canvas, const Font& font, const TextLabel& l, const Rect& r,
              float pixelsPerUnit, Color col, float alpha) {
    if (l.text.empty() || !font.IsLoaded()) return;
    float px = l.FittedSize(font, l.fontSize * pixelsPerUnit, r.Size());
    if (px < 1) return;
    Vec2 f = TextLabel::AlignmentFactors(l.alignment);
    Vec2 size = font.Measure(l.text, px);
    float x = f.x < -0.5f ? r.x : f.x > 0.5f ? r.x + r.width : r.x + r.width * 0.5f;
    // Top of the text block by the vertical placement, then the first baseline.
    float top = f.y > 0.5f    ? r.y + r.height
                : f.y < -0.5f ? r.y + size.y
                              : r.y + r.height * 0.5f + size.y * 0.5f;
    float baseline = top - font.Ascent() * px;
    Color outline = l.outline ? Times(l.outlineColor, alpha) : Color::Clear();
    float width = l.fontSize > 0 ? l.outlineWidth / l.fontSize : 0;
    canvas.Text(l.text, {x, baseline}, px, col, outline, Horizontal(f.x), width);
}

const RenderSettings& DefaultSettings() {
    static const RenderSettings defaults;
    return defaults;
}

}  // namespace

void AppendQuad(std::vector<QuadVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uvMin,
                Vec2 uvMax, Color color, Color outline, const float params[4]) {
    auto v = [&](Vec3 p, float u, float vv) {
        QuadVertex q;
        q.pos[0] = p.x;
        q.pos[1] = p.y;
        q.pos[2] = p.z;
        q.uv[0] = u;
        q.uv[1] = vv;
        SetColor(q.color, color);
        SetColor(q.outline, outline);
        std::memcpy(q.params, params, sizeof q.params);
        return q;
    };
    QuadVertex va = v(a, uvMin.x, uvMin.y), vb = v(b, uvMax.x, uvMin.y),
               vc = v(c, uvMax.x, uvMax.y), vd = v(d, uvMin.x, uvMax.y);
    out.insert(out.end(), {va, vb, vc, va, vc, vd});
}

bool DrawView::InView(Vec3 centre, float radius) const {
    Vec3 e = view.MultiplyPoint(centre);
    float z = -e.z;
    if (z + radius < nearClip || z - radius > farClip) return false;
    float zz = std::max(z, 0.0f);
    return std::fabs(e.x) <= zz * tanX + radius * (1 + tanX) &&
           std::fabs(e.y) <= zz * tanY + radius * (1 + tanY);
}

// Collects quads for the screen pass (UI and overlay), in pixels.
class DrawList::ScreenCanvas : public Canvas2D {
  public:
    explicit ScreenCanvas(std::vector<QuadVertex>& out) : out_(out) {}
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
    const Font* font_ = nullptr;
    std::vector<Font::Quad> quads_;
};

DrawList::DrawList()
    : settings_(&DefaultSettings()), canvas_(std::make_unique<ScreenCanvas>(uiQuads_)) {}

DrawList::~DrawList() = default;

Canvas2D& DrawList::Overlay() {
    return *canvas_;
}

void DrawList::Build(Scene& scene, Vec2 fb, float, float scenePixelsHigh) {
    const RenderSettings* found = scene.FindSystem<RenderSettings>();
    settings_ = found ? found : &DefaultSettings();
    font_ = &Font::Default();
    canvas_->SetFont(font_);
    framebuffer_ = fb;
    hasCamera_ = false;
    clearColor_ = {0, 0, 0, 1};
    lightDir_ = Vec3{0.3f, -0.8f, 0.5f}.Normalized();
    lightColor_ = Color::White();
    labels_ = 0;
    items_.clear();
    draws_.clear();
    instances_.clear();
    runs_.clear();
    opaqueRuns_ = 0;
    sky_.clear();
    itemQuads_.clear();
    quadItems_.clear();
    worldQuads_.clear();
    uiQuads_.clear();

    if (Camera* cam = Camera::Main(scene)) {
        hasCamera_ = true;
        DrawView& v = view_;
        v.view = cam->ViewMatrix();
        v.projection = cam->ProjectionMatrix(fb.x / fb.y);
        v.viewProj = v.projection * v.view;
        v.position = cam->GetTransform().Position();
        v.forward = cam->GetTransform().Forward();
        v.tanY = std::tan(cam->fieldOfView * kDeg2Rad * 0.5f);
        v.tanX = v.tanY * fb.x / fb.y;
        v.nearClip = cam->nearClip;
        v.farClip = cam->farClip;
        v.pixelsPerUnitAtOne = (scenePixelsHigh > 0 ? scenePixelsHigh : fb.y) / (2 * v.tanY);
        Color bg = cam->backgroundColor;
        clearColor_ = {bg.r, bg.g, bg.b, 1};

        CollectMeshes(scene);
        for (Light* light : RenderList<Light>::Items(scene)) {
            lightDir_ = light->GetTransform().Forward().Normalized();
            lightColor_ = light->color * light->intensity;
            break;
        }
        // The gradient as rows (time 0 at the top): a strip with a row of vertices
        // per key is blended by the rasteriser exactly as the gradient blends.
        const GradientSky* sky = cam->GetGameObject().GetComponent<GradientSky>();
        if (sky && sky->IsActiveAndEnabled()) {
            const auto& keys = sky->GetGradient().ColorKeys();
            size_t count = std::min<size_t>(keys.size(), GradientSky::kMaxKeys);
            if (count > 0) {
                auto row = [&](float t, Color c) { sky_.push_back({1.0f - 2.0f * Clamp01(t), c}); };
                row(0, keys[0].color);
                for (size_t i = 0; i < count; ++i)
                    row(keys[i].time, keys[i].color);
                row(1, keys[count - 1].color);
            }
        }
        CollectQuads(scene);
    }

    // The same list the hit tests read: what is drawn here is what a touch hits.
    bool first = true;
    for (const UiDrawItem& it : UiList::Of(scene).RefreshForDrawing()) {
        const Graphic* gr = it.graphic.Get();
        if (!it.visible || !gr) continue;
        // A screen with no world whose first picture is a plain opaque backdrop over the
        // whole of it (a splash, a loading screen) is cleared to that colour instead: the
        // same pixels, without a blended pass over every one of them, which is what a
        // software renderer pays most for at a phone's pixels per point.
        if (std::exchange(first, false) && !hasCamera_ && gr->Kind() == GraphicKind::Image &&
            CoversOpaquely(*static_cast<const Image*>(gr), it, fb)) {
            clearColor_ = {ToByte(it.color.r) / 255.0f, ToByte(it.color.g) / 255.0f,
                           ToByte(it.color.b) / 255.0f, 1};
            continue;
        }
        if (gr->Kind() == GraphicKind::Image)
            canvas_->Rect(it.rect.Min(), it.rect.Max(), it.color,
                          CornerFor(*static_cast<const Image*>(gr), it.rect.Size()));
        else
            DrawText(*canvas_, *font_, *static_cast<const TextLabel*>(gr), it.rect, it.pixelScale,
                     it.color, it.groupAlpha);
    }
}

const DrawList::MeshInfo* DrawList::Info(const std::shared_ptr<MeshData>& data) {
    MeshInfo& info = meshInfo_[data.get()];
    // An entry whose mesh is gone belongs to whatever now has its address.
    if (info.owner.expired()) {
        info.owner = data;
        info.version = ~0ull;
        info.key = nextMeshKey_++;
    }
    if (info.version == data->version) return &info;
    info.version = data->version;
    const MeshData& m = *data;
    size_t n = m.positions.size();
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Vec3& p : m.positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    info.centre = n ? (lo + hi) * 0.5f : Vec3{};
    info.halfSize = n ? (hi - lo) * 0.5f : Vec3{};
    // A triangle with a corner past the vertices is not drawn (nor uploaded).
    info.drawable = false;
    for (size_t i = 0; i + 2 < m.indices.size() && !info.drawable; i += 3)
        info.drawable = m.indices[i] < n && m.indices[i + 1] < n && m.indices[i + 2] < n;
    return &info;
}

void DrawList::CollectMeshes(Scene& scene) {
    const DrawView& v = view_;
    for (MeshRenderer* r : RenderList<MeshRenderer>::Items(scene)) {
        if (!r->visible) continue;
        const auto& mat = r->SharedMaterial();
        MeshFilter* mf = r->Filter();
        if (!mat || !mf || !mf->Mesh()) continue;
        const std::shared_ptr<MeshData>* data = &mf->Mesh();
        const MeshInfo* info = Info(*data);
        if (!info->drawable) continue;
        Mat4 model = r->GetTransform().LocalToWorld();
        // The world box around the local one: |M| times the half size.
        Vec3 centre = model.MultiplyPoint(info->centre);
        Vec3 h = info->halfSize;
        Vec3 half{
            std::fabs(model.m[0]) * h.x + std::fabs(model.m[4]) * h.y + std::fabs(model.m[8]) * h.z,
            std::fabs(model.m[1]) * h.x + std::fabs(model.m[5]) * h.y + std::fabs(model.m[9]) * h.z,
            std::fabs(model.m[2]) * h.x + std::fabs(model.m[6]) * h.y +
                std::fabs(model.m[10]) * h.z};
        float radius = half.Length();
        if (!v.InView(centre, radius)) continue;
        // Far and small on screen: the coarser copy looks the same there.
        if (const auto& coarse = (*data)->coarse) {
            float along = std::max(Dot(centre - v.position, v.forward), v.nearClip);
            if (2 * radius * v.pixelsPerUnitAtOne / along < (*data)->coarseBelowPixels)
                if (const MeshInfo* c = Info(coarse); c->drawable) {
                    data = &coarse;
                    info = c;
                }
        }
        Item it;
        it.draw.mesh = data;
        it.draw.meshKey = info->key;
        it.draw.shader = mat->Shader();
        it.draw.depth = Dot(centre - v.position, v.forward);
        Vec3 d = v.position - centre;
        Vec3 out{std::max(std::fabs(d.x) - half.x, 0.0f), std::max(std::fabs(d.y) - half.y, 0.0f),
                 std::max(std::fabs(d.z) - half.z, 0.0f)};
        it.draw.near = out.Length();
        std::memcpy(it.instance.model, model.m, sizeof model.m);
        Color c = r->EffectiveColor(0);
        it.instance.color[0] = c.r;
        it.instance.color[1] = c.g;
        it.instance.color[2] = c.b;
        it.instance.color[3] = c.a;
        // Transparent: the material says so, or the drawn colour is see-through.
        it.draw.transparent = mat->transparent || c.a < 0.999f;
        items_.push_back(it);
    }
    // Entries of meshes that are gone.
    for (auto e = meshInfo_.begin(); e != meshInfo_.end();)
        e = e->second.owner.expired() ? meshInfo_.erase(e) : std::next(e);

    // Opaque first, grouped so that runs of one shader and mesh become one call,
    // near first inside a run; transparent ones after, far to near.
    std::sort(items_.begin(), items_.end(), [](const Item& x, const Item& y) {
        const MeshDraw &a = x.draw, &b = y.draw;
        if (a.transparent != b.transparent) return b.transparent;
        if (a.transparent) return a.depth > b.depth;
        if (a.shader != b.shader) return a.shader < b.shader;
        if (a.meshKey != b.meshKey) return a.meshKey < b.meshKey;
        return a.near < b.near;
    });
    for (const Item& it : items_) {
        draws_.push_back(it.draw);
        instances_.push_back(it.instance);
    }
    // Runs: consecutive draws of one shader, mesh and blending (transparent ones
    // too, where neighbours far to near share them).
    for (size_t i = 0; i < draws_.size();) {
        size_t j = i + 1;
        while (j < draws_.size() && draws_[j].transparent == draws_[i].transparent &&
               draws_[j].shader == draws_[i].shader && draws_[j].meshKey == draws_[i].meshKey)
            ++j;
        runs_.push_back({i, j - i, draws_[i].near});
        if (!draws_[i].transparent) ++opaqueRuns_;
        i = j;
    }
    // Opaque runs nearest first (by their nearest member): what is behind then
    // fails the depth test before it is shaded. Transparent runs keep their order.
    std::sort(runs_.begin(), runs_.begin() + static_cast<long>(opaqueRuns_),
              [](const MeshRun& a, const MeshRun& b) {
                  if (a.near != b.near) return a.near < b.near;
                  return a.first < b.first;
              });
}

void DrawList::BeginQuad(Vec3 c, int order, float nearer) {
    quadItems_.push_back(
        {Dot(c - view_.position, view_.forward) - nearer, order, itemQuads_.size(), 0});
}

void DrawList::EndQuad() {
    QuadItem& q = quadItems_.back();
    q.count = itemQuads_.size() - q.first;
    if (q.count == 0) quadItems_.pop_back();
}

void DrawList::CollectQuads(Scene& scene) {
    const DrawView& v = view_;
    const float none[4] = {0, 0, 0, 0};
    // Shadows lie on the ground under everything else flat: drawn first, unsorted.
    for (BlobShadow* b : RenderList<BlobShadow>::Items(scene)) {
        if (b->radius <= 0) continue;
        Vec3 p = b->GetTransform().Position();
        if (b->useGroundHeight) p.y = b->groundHeight;
        p.y += 0.02f;
        if (!v.InView(p, b->radius)) continue;
        float r = b->radius;
        const float blob[4] = {2, 0, 0, 0};
        AppendQuad(worldQuads_, p + Vec3{-r, 0, -r}, p + Vec3{r, 0, -r}, p + Vec3{r, 0, r},
                   p + Vec3{-r, 0, r}, {0, 0}, {1, 1}, Color{0, 0, 0, b->opacity}, Color::Clear(),
                   blob);
    }
    for (Sprite* s : RenderList<Sprite>::Items(scene)) {
        if (!s->IsVisible()) continue;
        Mat4 m = s->GetTransform().LocalToWorld();
        Vec3 c = m.MultiplyPoint({});
        float hx = s->size.x * 0.5f, hy = s->size.y * 0.5f;
        if (!v.InView(c,
                      std::hypot(hx, hy) * std::max(Column(m, 0).Length(), Column(m, 1).Length())))
            continue;
        float rad = s->cornerRadius * std::min(s->size.x, s->size.y);
        const float p[4] = {rad > 0 ? 3.0f : 0.0f, s->size.x, s->size.y, rad};
        BeginQuad(c, 0, s->sortNearer);
        AppendQuad(itemQuads_, m.MultiplyPoint({-hx, -hy, 0}), m.MultiplyPoint({hx, -hy, 0}),
                   m.MultiplyPoint({hx, hy, 0}), m.MultiplyPoint({-hx, hy, 0}), {0, 0}, {1, 1},
                   s->color, Color::Clear(), p);
        EndQuad();
    }
    double now = Time::TimeSinceStart();
    for (Trail* t : RenderList<Trail>::Items(scene)) {
        // The recorded points, then the head where the object is now while emitting.
        const std::vector<Trail::Point>& recorded = t->Points();
        Trail::Point head{t->GetTransform().Position(), now};
        size_t n = recorded.size() + (t->Emitting() ? 1 : 0);
        if (n < 2) continue;
        auto pt = [&](size_t i) -> const Trail::Point& {
            return i < recorded.size() ? recorded[i] : head;
        };
        Vec3 mid = (pt(0).position + pt(n - 1).position) * 0.5f;
        BeginQuad(mid, 1, 0);
        float life = std::max(t->time, 1e-3f);
        auto edge = [&](size_t i, Vec3& l, Vec3& r, Color& c) {
            Vec3 a = pt(i > 0 ? i - 1 : 0).position, b = pt(std::min(i + 1, n - 1)).position;
            Vec3 side = Cross(b - a, v.position - pt(i).position).Normalized();
            float f = Clamp01(static_cast<float>((now - pt(i).birth) / life));
            float w = Lerp(t->startWidth, t->endWidth, f) * 0.5f;
            c = Lerp(t->startColor, t->endColor, f);
            l = pt(i).position - side * w;
            r = pt(i).position + side * w;
        };
        for (size_t i = 0; i + 1 < n; ++i) {
            Vec3 l0, r0, l1, r1;
            Color c0, c1;
            edge(i, l0, r0, c0);
            edge(i + 1, l1, r1, c1);
            // Two colours per segment: write the quad with the older colour,
            // then recolour the newer edge's vertices.
            size_t at = itemQuads_.size();
            AppendQuad(itemQuads_, l0, r0, r1, l1, {0, 0}, {1, 1}, c0, Color::Clear(), none);
            SetColor(itemQuads_[at + 2].color, c1);
            SetColor(itemQuads_[at + 4].color, c1);
            SetColor(itemQuads_[at + 5].color, c1);
        }
        EndQuad();
    }
    CollectWorldLabels(scene);

    // Far to near; at one depth panels before the text on them. Sorting indices
    // of items, so no temporary buffer (std::stable_sort would make one).
    for (size_t i = 0; i < quadItems_.size(); ++i)
        quadItems_[i].order = quadItems_[i].order * 1000000 + static_cast<int>(i);
    // Depths compared in whole millimetres, a proper order for the sort.
    std::sort(quadItems_.begin(), quadItems_.end(), [](const QuadItem& a, const QuadItem& b) {
        long long da = std::llround(a.depth * 1000.0f), db = std::llround(b.depth * 1000.0f);
        if (da != db) return da > db;
        return a.order < b.order;
    });
    for (const QuadItem& q : quadItems_)
        worldQuads_.insert(worldQuads_.end(), itemQuads_.begin() + static_cast<long>(q.first),
                           itemQuads_.begin() + static_cast<long>(q.first + q.count));
}

void DrawList::CollectWorldLabels(Scene& scene) {
    images_.clear();
    Image::WorldImages(scene, images_);
    for (Image* img : images_) {
        Color c = Times(img->color, img->RenderAlpha());
        if (c.a <= 0.002f) continue;
        LabelPanel(img->GetTransform().LocalToWorld(), img->worldSize, c,
                   CornerFor(*img, img->worldSize));
    }
    labelList_.clear();
    TextLabel::WorldLabels(scene, labelList_);
    for (TextLabel* l : labelList_) {
        if (l->text.empty()) continue;
        Color c = Times(l->color, l->RenderAlpha());
        if (c.a <= 0.002f) continue;
        // World labels always get an edge so they read over sky, road and panels.
        Color outline = l->outline ? l->outlineColor : Color{0, 0, 0, 0.7f};
        float width = l->outline && l->fontSize > 0 ? l->outlineWidth / l->fontSize : 0.06f;
        LabelText(l->GetTransform().LocalToWorld(), *l, l->fontSize * l->worldUnitsPerPoint, c,
                  Times(outline, c.a), width);
    }
}

// A label's text in the XY plane of `model`, read by a viewer looking along the
// object's +z (running along +x, +y up), laid out at `size` metres for the line of
// ascent + descent.
void DrawList::LabelText(const Mat4& model, const TextLabel& label, float size, Color color,
                         Color outline, float outlineWidth) {
    if (!font_->IsLoaded() || label.text.empty() || size <= 0) return;
    Vec3 centre = model.MultiplyPoint({});
    if (!view_.InView(centre, 2.0f)) return;
    // Laid out when the text changes, not every frame.
    const TextLabel::Layout& layout = label.CachedLayout(*font_, size);
    Vec2 align = TextLabel::AlignmentFactors(label.alignment);
    // Vertical placement of the block around the anchor; y of the first baseline.
    float top = align.y > 0.5f ? 0.0f : align.y < -0.5f ? layout.block.y : layout.block.y * 0.5f;
    float baseline = top - font_->Ascent() * size;
    const float p[4] = {1, outline.a > 0 ? OutlineReach(outlineWidth) : 0.0f, 0, 0};
    BeginQuad(centre, 1, label.sortNearer);
    // Read by a viewer looking along the object's forward (+z): the text runs
    // along local +x, the viewer's right, with +y up (TextLabel.h).
    for (const Font::Quad& q : layout.glyphs) {
        float x0 = q.min.x, x1 = q.max.x;
        float y0 = q.min.y + baseline, y1 = q.max.y + baseline;
        AppendQuad(itemQuads_, model.MultiplyPoint({x0, y0, 0}), model.MultiplyPoint({x1, y0, 0}),
                   model.MultiplyPoint({x1, y1, 0}), model.MultiplyPoint({x0, y1, 0}), q.uvMin,
                   q.uvMax, color, outline, p);
    }
    EndQuad();
    ++labels_;
}

// A flat panel `size` big centred on the object, in its XY plane.
void DrawList::LabelPanel(const Mat4& model, Vec2 size, Color color, float radius) {
    Vec3 centre = model.MultiplyPoint({});
    if (!view_.InView(centre, 2.0f)) return;
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    const float p[4] = {radius > 0 ? 3.0f : 0.0f, size.x, size.y, radius};
    BeginQuad(centre, 0, 0);
    AppendQuad(itemQuads_, model.MultiplyPoint({-hx, -hy, 0}), model.MultiplyPoint({hx, -hy, 0}),
               model.MultiplyPoint({hx, hy, 0}), model.MultiplyPoint({-hx, hy, 0}), {0, 0}, {1, 1},
               color, Color::Clear(), p);
    EndQuad();
}

}  // namespace Tavrik::Engine
