#pragma once
// A vertical colour gradient drawn behind everything by the camera it sits on.
// Time 0 is the top of the view, time 1 the bottom (the horizon side), so the
// last colour key is the colour nearest the ground: give it the fog colour and
// far objects melt into the sky. The sky is opaque: alpha keys are kept for
// whoever reads them but do not change the drawing.
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace Tavrik::Engine {

struct GradientColorKey {
    Color color;
    float time = 0;  // 0..1
};
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

// Keys are kept sorted by time; Evaluate blends linearly between neighbours and
// holds the end colours beyond the first and last key.
class Gradient {
  public:
    Gradient();  // white to white, opaque
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);

    const std::vector<GradientColorKey>& ColorKeys() const { return colors_; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphas_; }
    // Empty lists stand for one white / opaque key.
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    Color Evaluate(float t) const;

  private:
    std::vector<GradientColorKey> colors_;
    std::vector<GradientAlphaKey> alphas_;
};

class GradientSky : public Component {
  public:
    GradientSky() { wantsFrame_ = wantsAfterFrame_ = false; }

    // The renderer draws at most this many keys (extra ones are ignored).
    static constexpr int kMaxKeys = 8;

    Gradient& GetGradient() { return gradient_; }
    const Gradient& GetGradient() const { return gradient_; }
    void SetGradient(const Gradient& g) { gradient_ = g; }
    // The colour the renderer fills the row at `viewHeight` (0 bottom .. 1 top) with.
    Color ColorAtViewHeight(float viewHeight) const {
        return gradient_.Evaluate(1.0f - viewHeight);
    }

  private:
    Gradient gradient_;
};

}  // namespace Tavrik::Engine
