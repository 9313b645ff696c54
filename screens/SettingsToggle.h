#pragma once
// One on/off switch of the settings view (music, sound effects, vibration or reduced
// motion): a
// click stores the other value through the settings' setter, and the switch's face
// (knob side, track colour, "ON"/"OFF") follows the stored value whenever it is
// enabled and whenever that setting's event fires, so the audio and the haptics
// follow at once.
#include <vector>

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

class SettingsToggle : public Engine::Component {
  public:
    enum class Setting { Music, SoundFx, Vibration, ReducedMotion };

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
    // The state text moves to the side the knob leaves (0: stays where it is).
    float stateTravel = 0;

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
};

// Stacks the settings card's rows from the top, one `rowPitch` apart, and sizes the
// card to end `bottomMargin` under the last row, so it never shows a blank strip.
// The vibration row is left out where the device cannot vibrate (a desktop window).
// Lays out when enabled and again when the device's answer changes (a backend is
// installed), so a row switched off is never left as a gap.
class SettingsPanelLayout : public Engine::Component {
  public:
    Engine::Ref<Engine::RectTransform> panel;
    std::vector<Engine::Ref<Engine::RectTransform>> rows;  // top to bottom
    Engine::Ref<Engine::RectTransform> vibrationRow;       // one of rows
    float firstRowTop = 230;  // from the card's top edge to the first row's top
    float rowPitch = 180;
    float rowHeight = 150;
    float bottomMargin = 70;

    SettingsPanelLayout() { wantsAfterFrame_ = false; }

    void Apply();

  protected:
    void OnEnable() override { Apply(); }
    void OnFrame() override;

  private:
    bool laidOutForVibration_ = false;
};

}  // namespace Tavrik
