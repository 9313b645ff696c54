// The finish: the gate at the end of the road, the finish lines (a floor block with a
// coloured band and a row of breakable items showing the line's damage level), the
// podium piece with the character's spot, and the highscore marker.
#include "level-objects/LevelEndLineController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/contacts/TriggerVolume.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/Sprite.h"
#include "platform/ui/TextLabel.h"
#include "scenes/GameContent.h"

namespace Tavrik {

using namespace Engine;

Template FinishGateTemplate(const TemplateNumbers& n) {
    auto frame = Material::Create("Gate_Frame", n.gateColor.ToColor());
    auto white = Material::Create("Gate_White", Color::White());
    auto dark = Material::Create("Gate_Dark", {0.12f, 0.13f, 0.16f, 1});
    float half = n.roadWidth * 0.5f + 0.9f;
    return {"LevelFinishGate", [=](GameObject& o) {
                Scene& s = o.GetScene();
                auto box = Meshes::SharedRoundedBox();
                for (float x : {-half, half})
                    Part(s, o, "Pillar", box, frame, {x, 3.2f, 0}, {0.8f, 6.4f, 0.8f});
                Part(s, o, "Beam", box, frame, {0, 6.5f, 0}, {half * 2 + 0.8f, 1.6f, 0.6f});
                int cells = 16;
                for (int row = 0; row < 2; ++row)
                    for (int i = 0; i < cells; ++i) {
                        float cw = half * 2 / static_cast<float>(cells);
                        Part(s, o, "Check", Meshes::SharedBox(), (i + row) % 2 ? white : dark,
                             {-half + cw * (static_cast<float>(i) + 0.5f),
                              5.45f - 0.35f * static_cast<float>(row), -0.05f},
                             {cw, 0.35f, 0.5f});
                    }
                WorldLabel(s, o, "Title", "FINISH", {0, 6.5f, -0.35f}, {0, 0}, {0, 0, 0, 0}, 110,
                           {0.1f, 0.12f, 0.2f, 1});
                // A chequered line on the road under the gate.
                for (int row = 0; row < 2; ++row)
                    for (int i = 0; i < cells; ++i) {
                        float cw = (half * 2 - 1.8f) / static_cast<float>(cells);
                        Part(s, o, "FloorCheck", Meshes::SharedBox(), (i + row) % 2 ? white : dark,
                             {-half + 0.9f + cw * (static_cast<float>(i) + 0.5f), 0.015f,
                              0.5f * static_cast<float>(row) - 0.25f},
                             {cw, 0.02f, 0.5f});
                    }
            }};
}

Template FinishLineTemplate(const TemplateNumbers& n) {
    auto floor = Material::Create("LevelEnd_Floor", n.roadColor.ToColor());
    auto curb = Material::Create("LevelEnd_Curb", n.curbColor.ToColor());
    auto band = Material::Create("LevelEnd_Band", n.finishPlatformColor.ToColor());
    auto item = Material::Create("LevelEnd_Item", Color::White());
    int items = n.finishItems;
    float w = n.roadWidth;
    return {
        "LevelEndLine", [=](GameObject& o) {
            Scene& s = o.GetScene();
            auto box = Meshes::SharedBox();
            // The floor of the 20 m block that starts at this line.
            Part(s, o, "Floor", box, floor, {0, -0.1f, 10}, {w, 0.2f, 20});
            for (float x : {-w * 0.5f - 0.22f, w * 0.5f + 0.22f})
                Part(s, o, "Curb", box, curb, {x, 0.04f, 10}, {0.45f, 0.28f, 20});
            MeshRenderer& platform =
                *Part(s, o, "Platform", box, band, {0, 0.01f, 0}, {w, 0.04f, 1.6f})
                     .GetComponent<MeshRenderer>();
            float cell = w / static_cast<float>(items);
            for (int i = 0; i < items; ++i) {
                GameObject& it = s.CreateObject("Item" + std::to_string(i), &o.GetTransform());
                it.SetLayer("LevelEndItem");
                // A little past the line's start: the first line stands at the road's
                // end, and the character must have left the road (taking its level to
                // the finish) before it touches an item.
                it.GetTransform().SetLocalPosition(
                    {-w * 0.5f + cell * (static_cast<float>(i) + 0.5f), 0, 1.2f});
                GameObject& cube = Part(s, it, "Block", Meshes::SharedRoundedBox(), item,
                                        {0, 0.65f, 0}, {cell - 0.25f, 1.3f, 0.9f});
                it.AddComponent<TriggerVolume>(Vec3{0, 0.65f, 0}, Vec3{cell - 0.2f, 1.3f, 1.0f});
                LevelEndLineItemController& ic = it.AddComponent<LevelEndLineItemController>();
                ic.mr = cube.GetComponent<MeshRenderer>();
                GameObject& label =
                    WorldLabel(s, it, "Label", "2", {0, 0.7f, -0.47f}, {0, 0}, {0, 0, 0, 0}, 70);
                ic.textLabel = label.GetComponentInChildren<TextLabel>(true);
            }
            o.AddComponent<LevelEndLineController>().mrPlatform = &platform;
        }};
}

Template PodiumTemplate(const TemplateNumbers& n) {
    auto floor = Material::Create("Podium_Floor", n.roadColor.ToColor());
    auto curb = Material::Create("Podium_Curb", n.curbColor.ToColor());
    auto gold = Material::Create("Podium_Gold", n.podiumColor.ToColor());
    auto white = Material::Create("Podium_White", Color::White());
    auto gift = Material::Create("Podium_Gift", {0.95f, 0.3f, 0.45f, 1});
    float w = n.roadWidth;
    return {"RoadChunk_Podium", [=](GameObject& o) {
                Scene& s = o.GetScene();
                auto box = Meshes::SharedBox();
                auto cyl = Meshes::SharedCylinder();
                Part(s, o, "Floor", box, floor, {0, 0, 14}, {w, 0.2f, 28});
                for (float x : {-w * 0.5f - 0.22f, w * 0.5f + 0.22f})
                    Part(s, o, "Curb", box, curb, {x, 0.14f, 14}, {0.45f, 0.28f, 28});
                Part(s, o, "Step0", cyl, white, {0, 0.45f, 12}, {8.0f, 0.7f, 8.0f});
                Part(s, o, "Step1", cyl, gold, {0, 1.15f, 12}, {6.0f, 0.7f, 6.0f});
                Part(s, o, "Step2", cyl, white, {0, 1.75f, 12}, {4.0f, 0.5f, 4.0f});
                GameObject& spot = s.CreateObject("PlayerPodium", &o.GetTransform());
                spot.GetTransform().SetLocalPosition({0, 2.0f, 12});
                GameObject& giftHolder = s.CreateObject("GiftHolder", &o.GetTransform());
                giftHolder.GetTransform().SetLocalPosition({0, 0.1f, 22});
                GameObject& giftModel = Part(s, giftHolder, "Gift", Meshes::SharedRoundedBox(),
                                             gift, {0, 1.2f, 0}, {2.4f, 2.4f, 2.4f});
                Part(s, giftModel, "Ribbon", box, gold, {0, 0, 0}, {0.2f, 1.04f, 1.04f});
                LevelEndPodiumController& pc = o.AddComponent<LevelEndPodiumController>();
                pc.trPlayerPodium = &spot;
                pc.trGiftHolder = &giftHolder;
                pc.trGiftModel = &giftModel;
            }};
}

GameObject& BuildHighscoreMarker(Scene& scene) {
    GameObject& marker = scene.CreateObject("HighscoreIndicator");
    auto pole = Material::Create("Highscore_Pole", {0.9f, 0.9f, 0.95f, 1});
    auto flag = Material::Create("Highscore_Flag", {1.0f, 0.78f, 0.16f, 1});
    Part(scene, marker, "Pole", Meshes::SharedCylinder(), pole, {0, 1.6f, 0}, {0.16f, 3.2f, 0.16f});
    Part(scene, marker, "Flag", Meshes::SharedBox(), flag, {0.6f, 2.8f, 0}, {1.2f, 0.7f, 0.05f});
    WorldLabel(scene, marker, "Label", "BEST", {0.6f, 2.8f, -0.05f}, {0, 0}, {0, 0, 0, 0}, 36,
               {0.2f, 0.12f, 0.02f, 1});
    return marker;
}

}  // namespace Tavrik
