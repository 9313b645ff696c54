// The pooled effects: small meshes that fly out, grow and fade each time a copy is
// activated (a splash of drops, a burst of shards, a widening ring), handed back to
// the pool after their lifetime. Every effect key the game asks for has an entry.
#include <cmath>

#include "level-generation/PoolingManager.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/tween/Tween.h"
#include "scenes/GameContent.h"

namespace Tavrik {

namespace {

using namespace Engine;

// Plays the effect on every activation: each child moves from the centre to its own
// end point while it grows to its end scale, and all of them fade out together.
class EffectPlayer : public Component {
  public:
    EffectPlayer() { wantsFrame_ = wantsAfterFrame_ = false; }
    struct Piece {
        Ref<GameObject> go;
        Vec3 end;
        Vec3 startScale, endScale;
    };
    std::vector<Piece> pieces;
    std::vector<Ref<MeshRenderer>>
        renderers;  // the pieces', found once: the fade sets them every step
    float seconds = 0.6f;
    Color color;

  protected:
    void OnEnable() override {
        for (Piece& p : pieces) {
            GameObject* go = p.go.Get();
            if (!go) continue;
            Transform& t = go->GetTransform();
            Tween::KillAll(t);
            t.SetLocalPosition({0, 0, 0});
            t.SetLocalScale(p.startScale);
            Tween::LocalMove(t, p.end, seconds).SetEase("OutQuad");
            Tween::Scale(t, p.endScale, seconds).SetEase("OutQuad");
        }
        Tween::KillAll(*this);
        SetAlpha(1);
        Tween::Float(*this, 1, 0, seconds, [this](float a) { SetAlpha(a); }).SetEase("InQuad");
    }
    void OnDisable() override {
        for (Piece& p : pieces)
            if (GameObject* go = p.go.Get()) Tween::KillAll(go->GetTransform());
        Tween::KillAll(*this);
    }

  private:
    // The pieces' blocks hold their colour alone.
    void SetAlpha(float a) {
        const std::string key = Material::kColor;
        const Color c{color.r, color.g, color.b, color.a * a};
        for (Ref<MeshRenderer>& ref : renderers)
            if (MeshRenderer* r = ref.Get()) r->SetPropertyColor(key, c);
    }
};

Template EffectTemplate(const EffectNumbers& e) {
    Color c = e.color.ToColor();
    auto material = Material::Create(e.layer, c, ShaderKind::Unlit);
    material->transparent = true;
    EffectNumbers numbers = e;
    return {
        e.layer, [material, numbers, c](GameObject& o) {
            Scene& s = o.GetScene();
            o.SetLayer(numbers.layer);
            EffectPlayer& player = o.AddComponent<EffectPlayer>();
            player.seconds = numbers.seconds;
            player.color = c;
            float size = numbers.size;
            // Shapes are laid out the same for every copy (a fixed generator).
            RandomStream rng(static_cast<int>(numbers.layer.size()) * 31 + 7);
            if (numbers.shape == "ring") {
                GameObject& ring = Part(s, o, "Ring", Meshes::SharedCylinder(), material, {0, 0, 0},
                                        {0.3f, 0.05f, 0.3f});
                player.pieces.push_back(
                    {&ring, {0, 0.05f, 0}, {0.3f, 0.05f, 0.3f}, {size * 2, 0.02f, size * 2}});
                for (int i = 0; i < 8; ++i) {
                    float a = static_cast<float>(i) * kPi / 4;
                    GameObject& spark = Part(s, o, "Spark", Meshes::SharedSphere(), material,
                                             {0, 0, 0}, {0.2f, 0.2f, 0.2f});
                    player.pieces.push_back({&spark,
                                             {std::cos(a) * size, 0.4f * size, std::sin(a) * size},
                                             {0.25f, 0.25f, 0.25f},
                                             {0.05f, 0.05f, 0.05f}});
                }
            } else {
                bool splash = numbers.shape == "splash";
                int count = splash ? 10 : 8;
                for (int i = 0; i < count; ++i) {
                    float a = static_cast<float>(i) * 2 * kPi / static_cast<float>(count) +
                              rng.RandomFloat(-0.3f, 0.3f);
                    float up = splash ? rng.RandomFloat(0.4f, 1.0f) : rng.RandomFloat(-0.3f, 0.8f);
                    float r = size * rng.RandomFloat(0.6f, 1.0f);
                    auto mesh = splash ? Meshes::SharedSphere() : Meshes::SharedBox();
                    float s0 = splash ? 0.35f : 0.3f;
                    GameObject& piece = Part(s, o, "Piece", mesh, material, {0, 0, 0}, {s0, s0, s0},
                                             {rng.RandomFloat(0, 90), rng.RandomFloat(0, 90), 0});
                    player.pieces.push_back({&piece,
                                             {std::cos(a) * r, up * size, std::sin(a) * r},
                                             {s0, s0, s0},
                                             {0.06f, 0.06f, 0.06f}});
                }
            }
            for (const EffectPlayer::Piece& p : player.pieces)
                if (GameObject* go = p.go.Get())
                    if (MeshRenderer* r = go->GetComponent<MeshRenderer>())
                        player.renderers.emplace_back(r);
            o.AddComponent<TimedAutoDestroyPooledObject>(numbers.seconds);
        }};
}

}  // namespace

std::vector<PoolObject> EffectPoolEntries(const TemplateNumbers& n) {
    std::vector<PoolObject> out;
    for (const EffectNumbers& e : n.effects)
        out.push_back({"VFX", e.layer, {EffectTemplate(e)}, e.count, e.expandable});
    return out;
}

}  // namespace Tavrik
