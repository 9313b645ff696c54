#pragma once
// Root of a screen-space UI tree. Scales with the screen: the scale factor maps
// canvas units to pixels so that the reference resolution fills the screen, width
// and height matched by `matchWidthOrHeight` (0 = width decides, 1 = height decides,
// in between a logarithmic blend). Canvases draw in sortOrder (higher on top), then
// in the order they were enabled. A Canvas below another Canvas is an ordinary
// element of the outer one.
//
// CanvasGroup fades and gates a whole subtree: its alpha multiplies into every
// graphic below; interactable false makes buttons below ignore presses;
// blocksRaycasts false removes the subtree from hit tests.
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/RenderList.h"

namespace Tavrik::Engine {

class Scene;

class Canvas : public Component, public RenderListSlot {
  public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;
    // When false the canvas keeps a constant pixel size: one canvas unit is
    // `constantScaleFactor` pixels whatever the screen.
    bool scaleWithScreen = true;
    float constantScaleFactor = 1.0f;

    Canvas() {
        wantsFrame_ = false;
        wantsAfterFrame_ = false;
    }

    Vec2 ScreenSize() const;    // pixels (from Input)
    float ScaleFactor() const;  // pixels per canvas unit
    Vec2 CanvasSize() const;    // the screen in canvas units

    // Enabled root canvases of `scene`, in draw order.
    static std::vector<Canvas*> RootCanvases(const Scene& scene);
    // The same into `out` (cleared first), without allocating once it has room.
    static void RootCanvases(const Scene& scene, std::vector<Canvas*>& out);
    bool IsRoot() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    unsigned long long enableSerial_ = 0;
};

// Enabled groups are listed (RenderList<CanvasGroup>), so the UI walk looks for one
// only on the objects that have one.
class CanvasGroup : public Component, public RenderListSlot {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    CanvasGroup() {
        wantsFrame_ = false;
        wantsAfterFrame_ = false;
    }

  protected:
    void OnEnable() override { RenderList<CanvasGroup>::Join(this); }
    void OnDisable() override { RenderList<CanvasGroup>::Leave(this); }
};

}  // namespace Tavrik::Engine
