#pragma once
// Touch presence: whether a finger is on the play field, meaning on the screen and
// not over a UI element. The run data asks it for a level's first touch; the player
// movement for its tilt on the finish stretch. A scene component without state; the
// test itself is static.
#include "platform/Component.h"

namespace Tavrik {

class InputHelper : public Engine::Component {
  public:
    InputHelper();

    // False without touches; otherwise true exactly when no UI element lies under the
    // first touch, in the UI as last drawn (a hit test over the kept list, UiList.h).
    // Only touches count (on desktop the left mouse button is a finger).
    static bool IsMouseOrTouchExists();
};

}  // namespace Tavrik
