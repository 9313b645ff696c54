#pragma once
// The keyboard on a desktop: Left / Right (or A / D) steer a lane at a time, Space or
// Enter presses the main button of the view in front (settings: close, pause:
// resume, finish: next level or try again, main: play) and on the play view starts
// the level as a first touch does; Escape pauses (ViewPauseController). A lane step
// is handed to the character's drag reporter as a drag of that length, so the
// character moves exactly as it does under a finger (the same smoothing, the same
// band), and an arrow before the first touch starts the level too.
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace Tavrik {

namespace Engine {
class Button;
class ScreenView;
}  // namespace Engine

class KeyboardControls : public Engine::Component {
  public:
    struct MainButton {
        Engine::Ref<Engine::ScreenView> view;
        Engine::Ref<Engine::Button> button;
    };
    // Front-most first; the first whose view shows and whose button is usable is the
    // one Space and Enter press.
    std::vector<MainButton> mainButtons;
    Engine::Ref<Engine::ScreenView> playView;

    KeyboardControls() { wantsAfterFrame_ = false; }

    // The lateral drag (in the reporter's units) that takes a character heading for
    // `heading` (metres from the road's middle) to the next lane on `side` (-1 left,
    // +1 right): lanes `laneWidth` apart, never past `band` either side.
    static float LaneStep(float heading, int side, float laneWidth, float band,
                          float metresPerDragUnit);

  protected:
    void OnFrame() override;

  private:
    bool PressMainButton();
    bool PlayViewInFront() const;
    void StartLevel();
    void Steer(int side);
};

}  // namespace Tavrik
