#include "screens/SettingsToggle.h"

#include "feedback/AudioManager.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "storage/GameSettingsManager.h"

namespace Tavrik {

namespace {
int Read(const GameSettingsManager& s, SettingsToggle::Setting which) {
    switch (which) {
        case SettingsToggle::Setting::Music:
            return s.GetMusicIsEnabled();
        case SettingsToggle::Setting::SoundFx:
            return s.GetSoundFxIsEnabled();
        case SettingsToggle::Setting::Vibration:
            return s.GetVibrationIsEnabled();
    }
    return 1;
}
}  // namespace

void SettingsToggle::OnCreate() {
    if (!button) button = GetGameObject().GetComponent<Engine::Button>();
    if (Engine::Button* b = button.Get()) b->onClick.Subscribe(this, &SettingsToggle::Toggle);
}

void SettingsToggle::OnEnable() {
    if (GameSettingsManager* s = GameSettingsManager::Instance()) {
        s->OnMusicActivationChanged.Subscribe(this, &SettingsToggle::Refresh);
        s->OnSfxActivationChanged.Subscribe(this, &SettingsToggle::Refresh);
        s->OnVibrationActivationChanged.Subscribe(this, &SettingsToggle::Refresh);
        subscribed_ = s;
    }
    Refresh();
}

void SettingsToggle::OnDisable() {
    if (GameSettingsManager* s = subscribed_.Get()) {
        s->OnMusicActivationChanged.Unsubscribe(this, &SettingsToggle::Refresh);
        s->OnSfxActivationChanged.Unsubscribe(this, &SettingsToggle::Refresh);
        s->OnVibrationActivationChanged.Unsubscribe(this, &SettingsToggle::Refresh);
    }
    subscribed_.Reset();
}

bool SettingsToggle::IsOn() const {
    GameSettingsManager* s = GameSettingsManager::Instance();
    return !s || Read(*s, setting) > 0;
}

void SettingsToggle::Toggle() {
    GameSettingsManager* s = GameSettingsManager::Instance();
    if (!s) return;
    int next = IsOn() ? 0 : 1;
    switch (setting) {
        case Setting::Music:
            s->SetMusicIsEnabled(next);
            break;
        case Setting::SoundFx:
            s->SetSoundFxIsEnabled(next);
            break;
        case Setting::Vibration:
            s->SetVibrationIsEnabled(next);
            break;
    }
    AudioManager::Click(1);
}

void SettingsToggle::Refresh() {
    bool on = IsOn();
    if (Engine::Image* track = imgTrack.Get()) track->color = on ? colOn : colOff;
    if (Engine::RectTransform* k = knob.Get())
        k->anchoredPosition = {on ? knobTravel : -knobTravel, 0};
    if (Engine::TextLabel* t = textState.Get()) t->SetText(on ? "ON" : "OFF");
    const std::string& icon = on ? iconOn : iconOff;
    if (Engine::TextLabel* t = textIcon.Get(); t && !icon.empty()) t->SetText(icon);
}

}  // namespace Tavrik
