#pragma once
// What the UI shows and what lies under a screen point.
//
// CollectUiDrawList flattens every enabled root Canvas of a scene into graphics in
// draw order (canvases by sort order; inside one, parents before children and
// siblings in order), each with its screen rectangle and final colour: what the
// renderer draws. UiRaycastAll lists the raycast targets under a screen point,
// front-most first, skipping inactive objects, disabled graphics and subtrees of a
// CanvasGroup that does not block raycasts. A transparent raycast target still
// counts (an invisible hit area).
//
// EventSystem, one per scene, turns touches (and the mouse, when it is not already
// a finger) into button presses and clicks at the start of its per-frame step:
// a finger going down presses the button under it (the first raycast hit or its
// parents); the same finger coming up over the same button clicks it when the
// button is still interactable. Create it first in a scene so it runs before
// the game's own per-frame steps.
#include <map>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/SingleInstance.h"
#include "platform/ui/Rect.h"

namespace Tavrik::Engine {

class Graphic;
class Button;
class Scene;

struct UiDrawItem {
    const Graphic* graphic = nullptr;  // an Image or a TextLabel (Graphic::Kind)
    Rect rect;                         // screen pixels
    Color color;                       // colour × render alpha × group alpha × tint
    float pixelScale = 1;              // pixels per canvas unit here (font sizes)
    int canvasSortOrder = 0;
    int order = 0;             // position in the list
    bool raycastable = false;  // a raycast target not blocked by a group
    bool interactable = true;  // no CanvasGroup above forbids interaction
};

std::vector<UiDrawItem> CollectUiDrawList(const Scene& scene);
std::vector<Graphic*> UiRaycastAll(const Scene& scene, Vec2 screenPos);
// The button a press at `screenPos` goes to: the front-most hit or its parents.
Button* UiButtonAt(const Scene& scene, Vec2 screenPos);

class EventSystem : public Component, public SingleInstance<EventSystem> {
  public:
    EventSystem() { wantsAfterFrame_ = false; }

    static EventSystem* Current() { return Instance(); }

    std::vector<Graphic*> RaycastAll(Vec2 screenPos) const;
    bool IsPointerOverUi(Vec2 screenPos) const { return !RaycastAll(screenPos).empty(); }

    // Runs the presses and clicks of this frame's touches and mouse; the per-frame
    // step calls it, tests may call it after feeding input.
    void Process();

  protected:
    void OnFrame() override { Process(); }
    void OnDisable() override;

  private:
    void Press(int pointer, Vec2 pos);
    void Release(int pointer, Vec2 pos, bool cancelled);
    std::map<int, Ref<Button>> pressed_;
    unsigned long long lastFrame_ = ~0ull;
};

}  // namespace Tavrik::Engine
