#pragma once
// Touches on the screen UI.
//
// UiRaycastAll lists the raycast targets under a screen point, front-most first,
// and UiButtonAt gives the button a press there goes to; both read the scene's
// UiList (UiList.h), the same list the renderer draws, so a touch lands on what
// the player sees.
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
#include "platform/ui/UiList.h"

namespace Tavrik::Engine {

class Graphic;
class Button;
class Scene;

std::vector<Graphic*> UiRaycastAll(Scene& scene, Vec2 screenPos);
// The button a press at `screenPos` goes to: the front-most hit or its parents.
Button* UiButtonAt(Scene& scene, Vec2 screenPos);

class EventSystem : public Component, public SingleInstance<EventSystem> {
  public:
    EventSystem() { wantsAfterFrame_ = false; }

    static EventSystem* Current() { return Instance(); }

    std::vector<Graphic*> RaycastAll(Vec2 screenPos) const;
    // A hit test over the kept list, allocating nothing.
    bool IsPointerOverUi(Vec2 screenPos) const;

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
