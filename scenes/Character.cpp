// The player's character: a runner figure in three builds (weakest first) under a
// model holder, its contact volume on the "Player" layer, a blob shadow, a sprint
// trail and the level label above its head (on the model holder, so it jumps with it).
#include "level-objects/CharacterLevelBarController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/contacts/TriggerVolume.h"
#include "platform/render/Humanoid.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Trail.h"
#include "platform/ui/TextLabel.h"
#include "player/PlayerController.h"
#include "player/PlayerMovementController.h"
#include "player/RunFeedback.h"
#include "scenes/GameContent.h"

namespace Tavrik {

Engine::Template CharacterTemplate(const TemplateNumbers& n) {
    using namespace Engine;
    auto body = Material::Create("Player_Body", n.characterColor.ToColor());
    Color skin{1.0f, 0.84f, 0.7f, 1};
    Color trailColour = n.characterColor.ToColor();
    return {"Player", [=](GameObject& o) {
                Scene& s = o.GetScene();
                o.SetTag("Player");
                o.SetLayer("Player");
                GameObject& holder = s.CreateObject("ModelHolder", &o.GetTransform());
                PlayerController& pc = o.AddComponent<PlayerController>();
                pc.trModelHolder = &holder;
                pc.fPlayerScaleMin = n.characterScaleMin;
                pc.fPlayerScaleMax = n.characterScaleMax;
                // The movement is on the template, with the template's values; the
                // controller finds it when a game starts.
                PlayerMovementController& move = o.AddComponent<PlayerMovementController>();
                move.Multiplier = n.dragMultiplier;
                move.Dampening = n.dragDampening;
                move.fDefaultFollowSpeed = n.followSpeed;
                move.fBonusRoadFollowSpeed = n.bonusRoadSpeed;
                move.fSpeedUpDuration = n.speedUpDuration;
                const int variants[] = {0, 2, 4};
                for (int i = 0; i < 3; ++i) {
                    GameObject& model =
                        s.CreateObject("Model" + std::to_string(i), &holder.GetTransform());
                    HumanoidFigure f = BuildHumanoid(model, variants[i], body);
                    if (!f.parts.empty()) {
                        MaterialPropertyBlock head;
                        head.SetColor("_Color", skin);
                        f.parts.front()->SetPropertyBlock(head);
                    }
                    model.SetActive(i == 0);
                    pc.listModels.emplace_back(&model);
                }
                o.AddComponent<TriggerVolume>(Vec3{0, 0.9f, 0}, Vec3{0.9f, 1.8f, 0.9f});
                o.AddComponent<RunFeedback>();
                o.AddComponent<BlobShadow>(0.7f);
                GameObject& trailObject = s.CreateObject("SprintFX", &o.GetTransform());
                trailObject.GetTransform().SetLocalPosition({0, 0.9f, -0.25f});
                Trail& trail = trailObject.AddComponent<Trail>();
                trail.time = 0.3f;
                trail.startWidth = 0.5f;
                trail.SetStartColor({trailColour.r, trailColour.g, trailColour.b, 0.7f});
                trail.endColor = {trailColour.r, trailColour.g, trailColour.b, 0};
                pc.trSprintFX = &trail;
                // On the model holder, so it rides with the model when a ramp throws it
                // up (the camera rises with the model: a label left on the road would
                // drop to the bottom of the screen, under the HUD).
                GameObject& label = WorldLabel(s, holder, "LevelBar", "LV.1", {0, 2.55f, 0},
                                               {1.5f, 0.6f}, {0.16f, 0.42f, 0.95f, 0.92f}, 44);
                auto& bar = label.AddComponent<CharacterLevelBarController>();
                // Readable from the first level on (capitals about 14 points tall),
                // growing with the character only a little, and drawn over the
                // rivals' labels.
                bar.fMinCapPoints = 14;
                bar.fMaxCapPoints = 19;
                if (Sprite* panel = label.GetComponent<Sprite>()) panel->sortNearer = 8;
                if (TextLabel* text = label.GetComponentInChildren<TextLabel>(true))
                    text->sortNearer = 8;
            }};
}

}  // namespace Tavrik
