// Collectibles: small figures in the template's colour and size, each worth its
// template's level. The first template is also the floating row above a jump ramp.
#include "level-objects/CollectibleController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/contacts/TriggerVolume.h"
#include "platform/render/Humanoid.h"
#include "platform/render/MeshBake.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/Sprite.h"
#include "scenes/GameContent.h"

namespace Tavrik {

std::vector<Engine::Template> CollectibleTemplates(const TemplateNumbers& n) {
    using namespace Engine;
    std::vector<Template> out;
    for (const CollectibleNumbers& c : n.collectibles) {
        // The figure is baked into one mesh: a copy is one object and one draw.
        Color colour = c.color.ToColor();
        float scale = c.scale;
        auto figureMesh = BakeMeshes([colour, scale](GameObject& root) {
            GameObject& f = root.GetScene().CreateObject("Figure", &root.GetTransform());
            f.GetTransform().SetLocalScale({scale, scale, scale});
            // Facing the character that runs at it.
            f.GetTransform().SetLocalEulerAngles({0, 180, 0});
            BuildHumanoid(f, 0, Material::Create("Bake", colour));
        });
        auto body = Material::Create(c.name + "_Body", Color::White());
        Color glowColour = c.color.ToColor();
        glowColour.a = 0.35f;
        auto glow = Material::Create(c.name + "_Glow", glowColour, ShaderKind::Unlit);
        glow->transparent = true;
        int level = c.level;
        out.push_back({c.name, [=](GameObject& o) {
                           Scene& s = o.GetScene();
                           o.SetLayer("Collectible");
                           SetMesh(o, figureMesh, body);
                           Part(s, o, "Glow", Meshes::SharedCylinder(), glow, {0, 0.02f, 0},
                                {1.5f * scale + 0.3f, 0.02f, 1.5f * scale + 0.3f});
                           o.AddComponent<BlobShadow>(0.45f * scale + 0.15f);
                           o.AddComponent<TriggerVolume>(Vec3{0, 0.8f, 0}, Vec3{1.4f, 1.6f, 1.2f});
                           o.AddComponent<CollectibleController>().nCollectibleLevel = level;
                       }});
    }
    return out;
}

}  // namespace Tavrik
