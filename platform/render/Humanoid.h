#pragma once
// A stylised figure built from the shared primitives, for the character and its
// rivals. Variant 0 is slim; each higher variant reads stronger (broader chest
// and shoulders, thicker arms and legs, then shoulder pads and a crest).
// The figure stands on its root (feet at y = 0), faces +z and is about 1.8 m tall.
// Limbs hang from pivot objects ("ShoulderL", "ShoulderR", "HipL", "HipR") so
// an animation can swing them by rotating the pivots.
#include <memory>
#include <vector>

#include "platform/render/Material.h"

namespace Tavrik::Engine {

class GameObject;
class MeshRenderer;

struct HumanoidFigure {
    std::vector<MeshRenderer*> parts;  // every body part, head first
    GameObject* shoulderL = nullptr;
    GameObject* shoulderR = nullptr;
    GameObject* hipL = nullptr;
    GameObject* hipR = nullptr;
};

constexpr int kHumanoidVariants = 5;

// Adds the figure's parts as children of `root`, all drawn with `material`
// (give parts their own colours through property blocks). `variant` is clamped
// to 0 .. kHumanoidVariants - 1.
HumanoidFigure BuildHumanoid(GameObject& root, int variant, std::shared_ptr<Material> material);

}  // namespace Tavrik::Engine
