/*
 * Assembles a character from shared sphere, capsule and rounded-box meshes, with the variant
 * turned into one blend factor that sets the body's proportions. Torso and head parts hang
 * directly under the root, while arms and legs hang under pivots that are given only a position,
 * so turning a pivot swings the limb from its joint. The returned figure holds plain pointers to
 * the renderers and pivots, usable only while those scene objects exist.
 */
#include "platform/render/Humanoid.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"

namespace Tavrik::Engine {

namespace {

MeshRenderer* Part(GameObject& parent, const char* name, const std::shared_ptr<MeshData>& mesh,
                   const std::shared_ptr<Material>& mat, Vec3 pos, Vec3 scale, Vec3 euler = {}) {
    GameObject& o = parent.GetScene().CreateObject(name, &parent.GetTransform());
    o.GetTransform().SetLocalPosition(pos);
    o.GetTransform().SetLocalScale(scale);
    o.GetTransform().SetLocalEulerAngles(euler);
    o.AddComponent<MeshFilter>(mesh);
    return &o.AddComponent<MeshRenderer>(mat);
}

GameObject& Pivot(GameObject& parent, const char* name, Vec3 pos) {
    GameObject& o = parent.GetScene().CreateObject(name, &parent.GetTransform());
    o.GetTransform().SetLocalPosition(pos);
    return o;
}

}  // namespace

HumanoidFigure BuildHumanoid(GameObject& root, int variant, std::shared_ptr<Material> mat) {
    variant = std::clamp(variant, 0, kHumanoidVariants - 1);
    // Variant 2 gives 2 / 4 = 0.5, which makes chestW 0.59; the casts keep the division from
    // truncating to 0.
    float s = static_cast<float>(variant) / static_cast<float>(kHumanoidVariants - 1);  // 0..1
    HumanoidFigure f;

    float hipW = Lerp(0.34f, 0.42f, s);
    float chestW = Lerp(0.40f, 0.78f, s);
    float chestD = Lerp(0.24f, 0.38f, s);
    float armT = Lerp(0.11f, 0.22f, s);
    float legT = Lerp(0.14f, 0.22f, s);
    float legLen = 0.82f;
    float torsoBottom = legLen;
    float chestH = Lerp(0.42f, 0.50f, s);
    // Heights stack up from the leg length: for variant 0, chestY is 0.82 + 0.16 + 0.21 = 1.19,
    // shoulderY 1.34 and the head's centre 1.59.
    float chestY = torsoBottom + 0.16f + chestH * 0.5f;
    float shoulderY = chestY + chestH * 0.5f - 0.06f;
    float headR = Lerp(0.17f, 0.16f, s);

    auto sphere = Meshes::SharedSphere();
    auto capsule = Meshes::SharedCapsule();
    auto rounded = Meshes::SharedRoundedBox();

    f.parts.push_back(Part(root, "Head", sphere, mat, {0, shoulderY + 0.08f + headR, 0},
                           {headR * 2, headR * 2.1f, headR * 2}));
    // Neck grows with the build so a broad chest does not swallow the head.
    f.parts.push_back(Part(root, "Neck", capsule, mat, {0, shoulderY + 0.04f, 0},
                           Vec3{0.1f, 0.05f, 0.1f} * (1 + s)));
    f.parts.push_back(Part(root, "Chest", rounded, mat, {0, chestY, 0}, {chestW, chestH, chestD}));
    f.parts.push_back(Part(root, "Hips", rounded, mat, {0, torsoBottom + 0.08f, 0},
                           {hipW, 0.22f, chestD * 0.85f}));

    // Limbs: a capsule 2 m long at scale 1, so scale.y = length / 2.
    float armLen = Lerp(0.66f, 0.70f, s);
    // Left is built before right and pads are added inside the loop, so ArmR sits at index 6 of
    // `parts` for variants 0 and 1 but at 7 from variant 2 on.
    for (int side = -1; side <= 1; side += 2) {
        const float sd = static_cast<float>(side);
        float x = sd * (chestW * 0.5f + armT * 0.45f);
        GameObject& sh = Pivot(root, side < 0 ? "ShoulderL" : "ShoulderR", {x, shoulderY, 0});
        (side < 0 ? f.shoulderL : f.shoulderR) = &sh;
        // Centred a little less than half an arm length below the pivot, so the top overlaps the
        // shoulder by about armT * 0.4, 0.044 for variant 0; sd mirrors the offset and the tilt.
        f.parts.push_back(Part(sh, side < 0 ? "ArmL" : "ArmR", capsule, mat,
                               {sd * 0.03f, -armLen * 0.5f + armT * 0.4f, 0},
                               {armT, armLen * 0.5f, armT}, {0, 0, sd * 6.0f}));
        GameObject& hip =
            Pivot(root, side < 0 ? "HipL" : "HipR", {sd * hipW * 0.28f, torsoBottom, 0});
        (side < 0 ? f.hipL : f.hipR) = &hip;
        f.parts.push_back(Part(hip, side < 0 ? "LegL" : "LegR", capsule, mat,
                               {0, -legLen * 0.5f + legT * 0.3f, 0}, {legT, legLen * 0.5f, legT}));
        // Hung from the shoulder pivot, so the pad moves with the arm.
        if (variant >= 2) {
            float pad = Lerp(0.16f, 0.30f, s);
            f.parts.push_back(Part(sh, side < 0 ? "PadL" : "PadR", sphere, mat, {0, 0.02f, 0},
                                   {pad, pad * 0.8f, pad}));
        }
    }
    if (variant >= 3) {
        // Belt: a flat band that reads as armour from the chase camera.
        f.parts.push_back(Part(root, "Belt", rounded, mat, {0, torsoBottom + 0.2f, 0},
                               {hipW + 0.06f, 0.08f, chestD * 0.95f}));
    }
    if (variant >= 4) {
        // 2.05 is one headR up to the head's centre plus half its 2.1 vertical scale, which
        // centres the crest on the top of the head.
        f.parts.push_back(Part(root, "Crest", rounded, mat,
                               {0, shoulderY + 0.08f + headR * 2.05f, -0.01f},
                               {0.06f, 0.12f, headR * 1.7f}));
    }
    return f;
}

}  // namespace Tavrik::Engine
