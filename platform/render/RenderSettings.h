#pragma once
// Per-scene look: ambient light and fog. Get it with RenderSettings::Of(scene);
// it lives as long as the scene, so a new scene starts from the defaults.
// The renderer reads it every frame.
#include "platform/Math.h"
#include "platform/Scene.h"

namespace Tavrik::Engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings : public SceneSystem {
  public:
    static constexpr FrameStage kStage = FrameStage::Tweens;
    RenderSettings() = default;
    explicit RenderSettings(Scene&) {}
    void Step() override {}

    static RenderSettings& Of(Scene& scene) { return scene.GetSystem<RenderSettings>(); }

    Color ambientLight{0.45f, 0.47f, 0.52f, 1};
    bool fog = true;
    Color fogColor{0.62f, 0.80f, 0.95f, 1};
    FogMode fogMode = FogMode::Linear;
    float fogDensity = 0.01f;     // exponential modes
    float fogStartDistance = 40;  // linear mode: clear up to here ...
    float fogEndDistance = 150;   // ... fully fog-coloured from here

    // How much of the fog colour a point at `distance` takes, 0..1.
    float FogAmount(float distance) const;
};

}  // namespace Tavrik::Engine
