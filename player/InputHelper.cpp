#include "player/InputHelper.h"

#include "platform/input/Input.h"

namespace Tavrik {

InputHelper::InputHelper() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

bool InputHelper::IsMouseOrTouchExists() {
    if (Engine::Input::TouchCount() == 0) return false;
    // Only the first finger is tested: a second finger on the play field does not
    // make a finger resting on a button count.
    // TODO(ui): hit test at Engine::Input::GetTouch(0).position once the UI layer lands.
    return true;
}

}  // namespace Tavrik
