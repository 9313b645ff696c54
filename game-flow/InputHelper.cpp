#include "game-flow/InputHelper.h"

#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiList.h"

namespace Tavrik {

InputHelper::InputHelper() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

bool InputHelper::IsMouseOrTouchExists() {
    if (Engine::Input::TouchCount() == 0) return false;
    // Only the first finger is tested: a second finger on the play field does not
    // make a finger resting on a button count.
    // A hit test over the UI list the renderer drew (kept per frame, see UiList.h).
    Engine::Vec2 pos = Engine::Input::GetTouch(0).position;
    if (Engine::EventSystem* events = Engine::EventSystem::Current())
        return !events->IsPointerOverUi(pos);
    // No event system in the scene: its UI still covers the play field where it is.
    if (Engine::Engine* engine = Engine::Engine::Current())
        if (Engine::Scene* scene = engine->ActiveScene())
            return Engine::UiList::Of(*scene).FirstHit(pos) == nullptr;
    return true;
}

}  // namespace Tavrik
