// The finish: the gate at the end of the road, the finish lines (a floor block with a
// coloured band and a row of breakable items showing the line's damage level), the
// podium piece with the character's spot, and the highscore marker.
#include "level-objects/FinishGateController.h"
#include "level-objects/LevelEndLineController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/contacts/TriggerVolume.h"
#include "platform/render/MeshBake.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/Sprite.h"
#include "platform/ui/TextLabel.h"
#include "scenes/GameContent.h"

namespace Tavrik {

using namespace Engine;

Template FinishGateTemplate(const TemplateNumbers& n) {
    Color frameColour = n.gateColor.ToColor();
    float half = n.roadWidth * 0.5f + 0.9f;
    // Two pillars, a beam with a chequered banner and a chequered line on the road,
    // baked into one mesh; the title is a label in front of the beam.
    auto mesh = BakeMeshes([frameColour, half](GameObject& o) {
        Scene& s = o.GetScene();
        auto frame = Material::Create("Bake", frameColour);
        auto white = Material::Create("Bake", Color::White());
        auto dark = Material::Create("Bake", {0.12f, 0.13f, 0.16f, 1});
        auto rounded = Meshes::SharedRoundedBox();
        auto box = Meshes::SharedBox();
        for (float x : {-half, half})
            Part(s, o, "Pillar", rounded, frame, {x, 3.2f, 0}, {0.8f, 6.4f, 0.8f});
        Part(s, o, "Beam", rounded, frame, {0, 6.5f, 0}, {half * 2 + 0.8f, 1.6f, 0.6f});
        int cells = 16;
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < cells; ++i) {
                float cw = half * 2 / static_cast<float>(cells);
                Part(s, o, "Check", box, (i + row) % 2 ? white : dark,
                     {-half + cw * (static_cast<float>(i) + 0.5f),
                      5.45f - 0.35f * static_cast<float>(row), -0.05f},
                     {cw, 0.35f, 0.5f});
                float fw = (half * 2 - 1.8f) / static_cast<float>(cells);
                Part(s, o, "FloorCheck", box, (i + row) % 2 ? white : dark,
                     {-half + 0.9f + fw * (static_cast<float>(i) + 0.5f), 0.015f,
                      0.5f * static_cast<float>(row) - 0.25f},
                     {fw, 0.02f, 0.5f});
            }
    });
    auto material = Material::Create("LevelFinishGate", Color::White());
    return {"LevelFinishGate", [=](GameObject& o) {
                SetMesh(o, mesh, material);
                WorldLabel(o.GetScene(), o, "Title", "FINISH", {0, 6.5f, -0.35f}, {0, 0},
                           {0, 0, 0, 0}, 110, {0.1f, 0.12f, 0.2f, 1});
                o.AddComponent<FinishGateController>();
            }};
}

Template FinishLineTemplate(const TemplateNumbers& n) {
    Color floorColour = n.roadColor.ToColor(), curbColour = n.curbColor.ToColor();
    float width = n.roadWidth;
    // The floor of the 20 m block that starts at this line, with its curbs: one mesh.
    auto floorMesh = BakeMeshes([floorColour, curbColour, width](GameObject& o) {
        Scene& s = o.GetScene();
        auto box = Meshes::SharedBox();
        Part(s, o, "Floor", box, Material::Create("Bake", floorColour), {0, -0.1f, 10},
             {width, 0.2f, 20});
        for (float x : {-width * 0.5f - 0.22f, width * 0.5f + 0.22f})
            Part(s, o, "Curb", box, Material::Create("Bake", curbColour), {x, 0.04f, 10},
                 {0.45f, 0.28f, 20});
    });
    auto floorMaterial = Material::Create("LevelEnd_Floor", Color::White());
    auto band = Material::Create("LevelEnd_Band", n.finishPlatformColor.ToColor());
    auto item = Material::Create("LevelEnd_Item", Color::White());
    int items = n.finishItems;
    float w = n.roadWidth;
    float cellWidth = w / static_cast<float>(items);
    // A breakable block standing on the item's own origin.
    auto itemMesh = BakeMeshes([cellWidth](GameObject& o) {
        Part(o.GetScene(), o, "Block", Meshes::SharedRoundedBox(),
             Material::Create("Bake", Color::White()), {0, 0.65f, 0},
             {cellWidth - 0.25f, 1.3f, 0.9f});
    });
    // Per line: the floor on the line's own object, the band, and five items that
    // carry their block's mesh themselves (so a break shrinks block and label together).
    return {
        "LevelEndLine", [=](GameObject& o) {
            Scene& s = o.GetScene();
            auto box = Meshes::SharedBox();
            SetMesh(o, floorMesh, floorMaterial);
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
                MeshRenderer& block = SetMesh(it, itemMesh, item);
                it.AddComponent<TriggerVolume>(Vec3{0, 0.65f, 0}, Vec3{cell - 0.2f, 1.3f, 1.0f});
                LevelEndLineItemController& ic = it.AddComponent<LevelEndLineItemController>();
                ic.mr = &block;
                GameObject& label =
                    WorldLabel(s, it, "Label", "2", {0, 0.7f, -0.47f}, {0, 0}, {0, 0, 0, 0}, 100);
                ic.textLabel = label.GetComponentInChildren<TextLabel>(true);
            }
            o.AddComponent<LevelEndLineController>().mrPlatform = &platform;
        }};
}

Template PodiumTemplate(const TemplateNumbers& n) {
    Color floorColour = n.roadColor.ToColor(), curbColour = n.curbColor.ToColor(),
          goldColour = n.podiumColor.ToColor();
    float w = n.roadWidth;
    // The road-like floor with its curbs and the stepped podium, baked into one mesh;
    // the character's spot and the gift stay objects of their own.
    auto mesh = BakeMeshes([=](GameObject& o) {
        Scene& s = o.GetScene();
        auto box = Meshes::SharedBox();
        auto cyl = Meshes::SharedCylinder();
        auto m = [](Color c) { return Material::Create("Bake", c); };
        Part(s, o, "Floor", box, m(floorColour), {0, 0, 14}, {w, 0.2f, 28});
        for (float x : {-w * 0.5f - 0.22f, w * 0.5f + 0.22f})
            Part(s, o, "Curb", box, m(curbColour), {x, 0.14f, 14}, {0.45f, 0.28f, 28});
        Part(s, o, "Step0", cyl, m(Color::White()), {0, 0.45f, 12}, {8.0f, 0.7f, 8.0f});
        Part(s, o, "Step1", cyl, m(goldColour), {0, 1.15f, 12}, {6.0f, 0.7f, 6.0f});
        Part(s, o, "Step2", cyl, m(Color::White()), {0, 1.75f, 12}, {4.0f, 0.5f, 4.0f});
    });
    auto giftMesh = BakeMeshes([goldColour](GameObject& o) {
        Scene& s = o.GetScene();
        Part(s, o, "Gift", Meshes::SharedRoundedBox(),
             Material::Create("Bake", {0.95f, 0.3f, 0.45f, 1}), {0, 1.2f, 0}, {2.4f, 2.4f, 2.4f});
        Part(s, o, "Ribbon", Meshes::SharedBox(), Material::Create("Bake", goldColour),
             {0, 1.2f, 0}, {0.5f, 2.5f, 2.5f});
    });
    auto material = Material::Create("RoadChunk_Podium", Color::White());
    return {"RoadChunk_Podium", [=](GameObject& o) {
                Scene& s = o.GetScene();
                SetMesh(o, mesh, material);
                GameObject& spot = s.CreateObject("PlayerPodium", &o.GetTransform());
                spot.GetTransform().SetLocalPosition({0, 2.0f, 12});
                GameObject& giftHolder = s.CreateObject("GiftHolder", &o.GetTransform());
                giftHolder.GetTransform().SetLocalPosition({0, 0.1f, 22});
                GameObject& giftModel =
                    Part(s, giftHolder, "Gift", giftMesh, material, {0, 0, 0}, {1, 1, 1});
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
    marker.AddComponent<HighscoreIndicatorController>();
    return marker;
}

}  // namespace Tavrik
