// The rival figure: runs ahead of the character along the road, in one of three
// builds by how much stronger than the character it is, with its level label and a
// trail while it runs.
#include "level-objects/CharacterLevelBarController.h"
#include "level-objects/MovingObstacleController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/contacts/TriggerVolume.h"
#include "platform/render/Humanoid.h"
#include "platform/render/MeshBake.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Trail.h"
#include "platform/ui/TextLabel.h"
#include "scenes/GameContent.h"
#include "screens/Icons.h"

namespace Tavrik {

Engine::Template RivalTemplate(const TemplateNumbers& n) {
    using namespace Engine;
    Color base = n.rivalColor.ToColor();
    // The three builds, weakest first, each baked into one mesh and drawn in white.
    const Color colours[3] = {base, base * 0.82f + Color(0, 0, 0, 0.18f),
                              base * 0.62f + Color(0.08f, 0, 0.1f, 0.38f)};
    const int variants[] = {1, 3, 4};
    std::shared_ptr<MeshData> builds[3];
    for (int i = 0; i < 3; ++i) {
        Color c = colours[i];
        int v = variants[i];
        builds[i] = BakeMeshes(
            [c, v](GameObject& root) { BuildHumanoid(root, v, Material::Create("Bake", c)); });
    }
    auto body = Material::Create("Rival_Body", Color::White());
    float speed = n.rivalSpeed;
    Icons::LoadIcons();
    std::string up = Icons::Icon(Icons::Id::LevelUp, "+");
    std::string down = Icons::Icon(Icons::Id::ArrowDown, "-");
    return {"MovingObstacle", [=](GameObject& o) {
                Scene& s = o.GetScene();
                o.SetLayer("MovingObstacle");
                GameObject& holder = s.CreateObject("ModelHolder", &o.GetTransform());
                MovingObstacleController& mo = o.AddComponent<MovingObstacleController>();
                mo.fDefaultFollowSpeed = speed;
                mo.trModelHolder = &holder;
                for (int i = 0; i < 3; ++i) {
                    GameObject& model =
                        Part(s, holder, i == 0 ? "Model0" : (i == 1 ? "Model1" : "Model2"),
                             builds[i], body, {0, 0, 0}, {1, 1, 1});
                    model.SetActive(i == 0);
                    mo.listModels.emplace_back(&model);
                }
                o.AddComponent<TriggerVolume>(Vec3{0, 0.9f, 0}, Vec3{1.0f, 1.8f, 1.0f});
                o.AddComponent<BlobShadow>(0.7f);
                GameObject& trailObject = s.CreateObject("SprintFX", &o.GetTransform());
                trailObject.GetTransform().SetLocalPosition({0, 0.9f, -0.25f});
                Trail& trail = trailObject.AddComponent<Trail>();
                trail.time = 0.25f;
                trail.startWidth = 0.45f;
                trail.SetStartColor({1, 0.2f, 0.2f, 0.7f});
                trail.endColor = {1, 0.2f, 0.2f, 0};
                trail.SetEmitting(false);
                mo.trSprintFX = &trail;
                GameObject& label =
                    WorldLabel(s, o, "LevelBar", "LV." + std::to_string(mo.nLevel), {0, 2.55f, 0},
                               {1.5f, 0.6f}, {0.86f, 0.16f, 0.18f, 0.92f}, 44);
                // Beside the number an arrow on a disc: up on dark for a stronger
                // rival, down on light for a weaker one, so the two differ without
                // their colours.
                GameObject& cue = WorldLabel(s, label, "StrengthCue", "", {-1.05f, 0, 0},
                                             {0.56f, 0.56f}, {0.55f, 0.02f, 0.05f, 1}, 40);
                auto& bar = label.AddComponent<CharacterLevelBarController>();
                bar.fMaxCapPoints = 18;
                bar.srCuePanel = cue.GetComponent<Sprite>();
                bar.textCue = cue.GetComponentInChildren<TextLabel>(true);
                bar.strCueStronger = up;
                bar.strCueWeaker = down;
                if (Sprite* disc = bar.srCuePanel.Get()) {
                    disc->cornerRadius = 0.5f;
                    disc->SetVisible(false);
                }
            }};
}

}  // namespace Tavrik
