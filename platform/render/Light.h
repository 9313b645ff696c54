#pragma once
// The scene's directional light: shines along its transform's forward. The
// renderer uses the first one enabled; without any, a soft light from above.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/RenderList.h"

namespace Tavrik::Engine {

class Light : public Component, public RenderListSlot {
  public:
    Light() { wantsFrame_ = wantsAfterFrame_ = false; }
    Color color = Color::White();
    float intensity = 1;

  protected:
    void OnEnable() override { RenderList<Light>::Join(this); }
    void OnDisable() override { RenderList<Light>::Leave(this); }
};

}  // namespace Tavrik::Engine
