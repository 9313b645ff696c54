#pragma once
// One on/off switch of the settings view (music, sound effects or vibration): a
// click stores the other value through the settings' setter, and the switch's face
// (knob side, track colour, "ON"/"OFF") follows the stored value whenever it is
// enabled and whenever that setting's event fires, so the audio and the haptics
// follow at once.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace Tavrik {

namespace Engine {
class Button;
class Image;
class RectTransform;
class TextLabel;
}  // namespace Engine

class GameSettingsManager;

class SettingsToggle : public Engine::Component {
  public:
    enum class Setting { Music, SoundFx, Vibration };

    Setting setting = Setting::Music;
    Engine::Ref<Engine::Button> button;       // the on/off switch; own object's when unset
    Engine::Ref<Engine::Image> imgTrack;      // coloured by the state
    Engine::Ref<Engine::RectTransform> knob;  // left when off, right when on
    Engine::Ref<Engine::TextLabel> textState;
    Engine::Ref<Engine::TextLabel> textIcon;  // the row's icon (e.g. sound on / off)
    std::string iconOn, iconOff;              // icon text per state; empty: unchanged
    Engine::Color colOn{0.25f, 0.78f, 0.42f, 1};
    Engine::Color colOff{0.55f, 0.58f, 0.66f, 1};
    float knobTravel = 40;  // canvas units either side of the centre

    SettingsToggle() {
        wantsFrame_ = false;
        wantsAfterFrame_ = false;
    }

    bool IsOn() const;
    void Toggle();
    void Refresh();

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    Engine::Ref<GameSettingsManager> subscribed_;
};

}  // namespace Tavrik
