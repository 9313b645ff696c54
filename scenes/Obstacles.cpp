// Obstacles and the two platform triggers. The first obstacle is the low hurdle that
// may stand in for a collectible (the character hops over it); the bar is one to run
// into; the crusher stands beside the road at the right edge. The jump ramp and the
// speed-up pad each act once.
#include "level-objects/ObstacleController.h"
#include "level-objects/PlatformTriggerController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/anim/Animator.h"
#include "platform/contacts/TriggerVolume.h"
#include "platform/render/MeshBake.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tween.h"
#include "scenes/GameContent.h"

namespace Tavrik {

namespace {

using namespace Engine;

// The match is exact, case included. Any other text, "None" among it, gives None, which
// ObstacleTemplates shapes as a hurdle.
ObstacleController::ObstacleType TypeOf(const std::string& t) {
    using T = ObstacleController::ObstacleType;
    if (t == "GroundLevel") return T::GroundLevel;
    if (t == "UpperLevel") return T::UpperLevel;
    if (t == "Side") return T::Side;
    return T::None;
}

// The shape of each obstacle type, all standing on y = 0 of their own space.
void BuildHurdle(Scene& s, GameObject& o, Vec3 size, const std::shared_ptr<Material>& main,
                 const std::shared_ptr<Material>& stripe, const std::shared_ptr<Material>& dark) {
    auto rounded = Meshes::SharedRoundedBox();
    auto box = Meshes::SharedBox();
    // The board is raised 0.12 so that the feet, 0.12 high, fill the gap to the ground: a height
    // of 0.7 puts it from 0.12 to 0.82.
    Part(s, o, "Board", rounded, main, {0, size.y * 0.5f + 0.12f, 0}, {size.x, size.y, size.z});
    // The stripes sit a quarter of the width either side of the middle. At 0.51 of the depth they
    // stand just proud of the front face at 0.5, so the two surfaces do not flicker through each
    // other.
    for (float x : {-0.5f, 0.5f})
        Part(s, o, "Stripe", box, stripe,
             {x * size.x * 0.5f, size.y * 0.5f + 0.12f, -size.z * 0.51f},
             {size.x * 0.16f, size.y * 0.8f, 0.02f});
    for (float x : {-0.42f, 0.42f})
        Part(s, o, "Foot", box, dark, {x * size.x, 0.06f, 0}, {0.25f, 0.12f, size.z * 1.6f});
}

void BuildBar(Scene& s, GameObject& o, Vec3 size, const std::shared_ptr<Material>& main,
              const std::shared_ptr<Material>& stripe, const std::shared_ptr<Material>& dark) {
    auto cyl = Meshes::SharedCylinder();
    auto rounded = Meshes::SharedRoundedBox();
    // Height of the bar's centre, not its upper edge, and the same whatever size.y is: a bar 0.45
    // high spans 1.225 to 1.675.
    float top = 1.45f;
    for (float x : {-0.5f, 0.5f}) {
        // The posts are centred 0.1 beyond the bar's ends, at 1.45 for a width of 2.7, so their
        // inner sides just meet it. Using half their height as the centre stands them on the
        // ground.
        Part(s, o, "Post", cyl, dark, {x * (size.x + 0.2f), (top + 0.4f) * 0.5f, 0},
             {0.22f, top + 0.4f, 0.22f});
        Part(s, o, "Cap", Meshes::SharedSphere(), stripe, {x * (size.x + 0.2f), top + 0.45f, 0},
             {0.32f, 0.32f, 0.32f});
    }
    Part(s, o, "Bar", rounded, main, {0, top, 0}, size);
    for (int i = -2; i <= 2; ++i)
        Part(s, o, "Band", Meshes::SharedBox(), stripe,
             {static_cast<float>(i) * size.x * 0.2f, top, -size.z * 0.51f},
             {size.x * 0.08f, size.y * 0.9f, 0.02f});
}

// The spikes are fixed at heights 0.6 and 1.4 and reach about 0.55 out of the block's left side,
// while their spacing along the road follows size.z. The Side trigger in ObstacleTemplates is
// widened by 0.6 to the left to cover them, so change both together.
void BuildCrusher(Scene& s, GameObject& o, Vec3 size, const std::shared_ptr<Material>& main,
                  const std::shared_ptr<Material>& stripe, const std::shared_ptr<Material>& dark) {
    Part(s, o, "Block", Meshes::SharedRoundedBox(), main, {0, size.y * 0.5f, 0}, size);
    Part(s, o, "Base", Meshes::SharedBox(), dark, {0, 0.1f, 0},
         {size.x * 1.1f, 0.2f, size.z * 1.15f});
    // Spikes pointing into the road (to the left of the block).
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 3; ++i)
            Part(s, o, "Spike", Meshes::SharedCone(), stripe,
                 {-size.x * 0.5f - 0.25f, 0.6f + 0.8f * static_cast<float>(row),
                  (static_cast<float>(i) - 1) * size.z * 0.32f},
                 {0.35f, 0.6f, 0.35f}, {0, 0, 90});
}

// The crash an obstacle plays when the character runs into it: the whole obstacle
// squashes and springs back.
void AddCrashAnimation(GameObject& o) {
    Animator& anim = o.AddComponent<Animator>();
    anim.AddClip(
        {"Crash", {{"", [](Transform& t) {
                        // The y punch has the opposite sign to x and z, so the obstacle widens as
                        // it flattens.
                        return Tween::PunchScale(t, {0.18f, -0.22f, 0.18f}, 0.35f, 6, 0.5f);
                    }}}});
    anim.BindTrigger(ObstacleController::strAnimCrash, "Crash");
}

}  // namespace

// Returns one template per entry, in the order of n.obstacles. Meshes and materials are made once
// here and held by shared pointer, so all copies of an obstacle share them.
std::vector<Template> ObstacleTemplates(const TemplateNumbers& n) {
    std::vector<Template> out;
    auto stripe = Material::Create("Obstacle_Stripe", {0.98f, 0.98f, 0.98f, 1});
    auto dark = Material::Create("Obstacle_Dark", {0.2f, 0.21f, 0.26f, 1});
    for (const ObstacleNumbers& ob : n.obstacles) {
        auto main = Material::Create(ob.name, ob.color.ToColor());
        ObstacleController::ObstacleType type = TypeOf(ob.type);
        // Local copies: the lambdas below capture by value, so the templates stay usable after n
        // is gone.
        int damage = ob.damage;
        Vec3 size = ob.size;
        // Each shape is baked into one mesh, drawn on the obstacle's own object.
        auto shape = BakeMeshes([=](GameObject& root) {
            Scene& s = root.GetScene();
            using T = ObstacleController::ObstacleType;
            // None falls through to the hurdle, here and in the trigger choice below; a new type
            // needs a branch in both.
            if (type == T::UpperLevel)
                BuildBar(s, root, size, main, stripe, dark);
            else if (type == T::Side)
                BuildCrusher(s, root, size, main, stripe, dark);
            else
                BuildHurdle(s, root, size, main, stripe, dark);
        });
        auto white = Material::Create(ob.name + "_Baked", Color::White());
        out.push_back({ob.name, [=](GameObject& o) {
                           o.SetLayer("Obstacle");
                           SetMesh(o, shape, white);
                           using T = ObstacleController::ObstacleType;
                           if (type == T::UpperLevel) {
                               // The bar's trigger runs from the ground to 2 m whatever the bar's
                               // height. It is only as wide as the bar, which leaves the posts'
                               // centres outside.
                               o.AddComponent<TriggerVolume>(Vec3{0, 1.0f, 0},
                                                             Vec3{size.x, 2.0f, size.z + 0.2f});
                           } else if (type == T::Side) {
                               // Spans the block and its spikes: for a width of 1.7 it reaches
                               // from -1.45 to 0.85 in x.
                               o.AddComponent<TriggerVolume>(Vec3{-0.3f, size.y * 0.5f, 0},
                                                             Vec3{size.x + 0.6f, size.y, size.z});
                           } else {
                               // Reaches from the ground to 0.12 above the board, 0 to 0.94 for a
                               // height of 0.7, and 0.1 past it in front and behind.
                               o.AddComponent<TriggerVolume>(
                                   Vec3{0, size.y * 0.5f + 0.12f, 0},
                                   Vec3{size.x, size.y + 0.24f, size.z + 0.2f});
                           }
                           o.AddComponent<BlobShadow>(size.x * 0.45f);
                           ObstacleController& oc = o.AddComponent<ObstacleController>();
                           oc.nDamageFactor = damage;
                           oc.obstacleType = type;
                           AddCrashAnimation(o);
                       }});
    }
    return out;
}

// The ramp's origin is at its low front edge, and it climbs along +z. Its parts are separate
// objects made for each ramp, not one baked mesh.
Template JumpRampTemplate(const TemplateNumbers& n) {
    auto main = Material::Create("JumpRamp", n.rampColor.ToColor());
    auto dark = Material::Create("JumpRamp_Side", {0.25f, 0.26f, 0.32f, 1});
    auto arrow = Material::Create("JumpRamp_Arrow", {1, 1, 1, 1});
    return {
        "JumpUpRamp", [=](GameObject& o) {
            Scene& s = o.GetScene();
            o.SetLayer("Platform");
            auto box = Meshes::SharedBox();
            // A slope rising 1.3 m over 5 m, on a dark frame.
            Part(s, o, "Slope", box, main, {0, 0.62f, 2.5f}, {2.6f, 0.22f, 5.2f}, {-14.5f, 0, 0});
            Part(s, o, "Back", box, dark, {0, 0.62f, 4.95f}, {2.6f, 1.24f, 0.2f});
            for (float x : {-1.35f, 1.35f})
                Part(s, o, "Rail", box, dark, {x, 0.7f, 2.5f}, {0.12f, 0.3f, 5.2f}, {-14.5f, 0, 0});
            // Two bars turned 40 degrees opposite ways make each chevron. The step of 0.34 up for
            // 1.3 forward is the slope's own gradient (tan 14.5 is about 0.26), so all three lie
            // just above its face; a new angle needs new steps.
            for (int i = 0; i < 3; ++i)
                for (float sx : {-1.0f, 1.0f})
                    Part(s, o, "Chevron", box, arrow,
                         {sx * 0.38f, 0.4f + 0.34f * static_cast<float>(i),
                          1.1f + 1.3f * static_cast<float>(i)},
                         {0.9f, 0.05f, 0.18f}, {-14.5f, sx * 40.0f, 0});
            // Covers z 0 to 3 only, so the trigger lies over the ramp's lower part, short of the
            // top at z 5.
            o.AddComponent<TriggerVolume>(Vec3{0, 0.6f, 1.5f}, Vec3{2.6f, 1.2f, 3.0f});
            o.AddComponent<PlatformTriggerController>().platformTriggerType =
                PlatformTriggerController::PlatformTriggerType::JumpRamp;
        }};
}

Template SpeedPadTemplate(const TemplateNumbers& n) {
    Color c = n.padColor.ToColor();
    auto main = Material::Create("SpeedPad", c, ShaderKind::Unlit);
    auto frame = Material::Create("SpeedPad_Frame", {0.2f, 0.22f, 0.28f, 1});
    auto arrow = Material::Create("SpeedPad_Arrow", {1, 1, 1, 1}, ShaderKind::Unlit);
    return {"SpeedUpTrigger", [=](GameObject& o) {
                Scene& s = o.GetScene();
                o.SetLayer("Platform");
                auto box = Meshes::SharedBox();
                // The layers are stacked so that each shows above the last: frame top 0.04, pad
                // top 0.07, chevron top 0.09. The pad is 0.3 smaller both ways, leaving a rim of
                // 0.15.
                Part(s, o, "Frame", box, frame, {0, 0.02f, 0}, {2.8f, 0.04f, 4.2f});
                // Kept for the controller's mr below. The pointer is used unchecked, so this
                // relies on Part giving the object a MeshRenderer.
                MeshRenderer& pad =
                    *Part(s, o, "Pad", box, main, {0, 0.05f, 0}, {2.5f, 0.04f, 3.9f})
                         .GetComponent<MeshRenderer>();
                for (int i = 0; i < 3; ++i)
                    for (float sx : {-1.0f, 1.0f})
                        Part(s, o, "Chevron", box, arrow,
                             {sx * 0.4f, 0.08f, -1.2f + 1.2f * static_cast<float>(i)},
                             {1.0f, 0.02f, 0.22f}, {0, sx * 40.0f, 0});
                o.AddComponent<TriggerVolume>(Vec3{0, 0.5f, 0}, Vec3{2.6f, 1.0f, 4.0f});
                PlatformTriggerController& pt = o.AddComponent<PlatformTriggerController>();
                pt.platformTriggerType = PlatformTriggerController::PlatformTriggerType::SpeedUp;
                pt.mr = &pad;
            }};
}

}  // namespace Tavrik
