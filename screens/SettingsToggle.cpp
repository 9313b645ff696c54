/*
 * Shows settings as sliding switches and stacks their rows in a panel. A click runs Toggle, which
 * writes the opposite value to the settings manager; the manager's change events lead back to
 * Refresh, which redraws the switch from IsOn. SettingsPanelLayout works separately: it places the
 * rows from the top down and lays them out again when the device's ability to vibrate changes.
 */
#include "screens/SettingsToggle.h"

#include "feedback/AudioManager.h"
#include "game-flow/ReducedMotion.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/services/Haptics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "storage/GameSettingsManager.h"
#include "storage/ReducedMotionSetting.h"

namespace Tavrik {

namespace {
// A setting outside the four reads as 1, so it shows as on, matching the last line of IsOn.
int Read(const GameSettingsManager& s, SettingsToggle::Setting which) {
    switch (which) {
        case SettingsToggle::Setting::Music:
            return s.GetMusicIsEnabled();
        case SettingsToggle::Setting::SoundFx:
            return s.GetSoundFxIsEnabled();
        case SettingsToggle::Setting::Vibration:
            return s.GetVibrationIsEnabled();
        case SettingsToggle::Setting::ReducedMotion:
            return s.GetReducedMotionIsEnabled();
    }
    return 1;
}
}  // namespace

void SettingsToggle::OnCreate() {
    if (!button) button = GetGameObject().GetComponent<Engine::Button>();
    // Subscribed at creation rather than on enabling, so enabling again does not add a second
    // handler that would flip the setting straight back.
    if (Engine::Button* b = button.Get()) b->onClick.Subscribe(this, &SettingsToggle::Toggle);
}

void SettingsToggle::OnEnable() {
    // Without a manager at this moment no change events are heard until the next enabling, but the
    // Refresh below still draws the stored state.
    if (GameSettingsManager* s = GameSettingsManager::Instance()) {
        Own(s->OnMusicActivationChanged.Subscribe(this, &SettingsToggle::Refresh));
        Own(s->OnSfxActivationChanged.Subscribe(this, &SettingsToggle::Refresh));
        Own(s->OnVibrationActivationChanged.Subscribe(this, &SettingsToggle::Refresh));
        Own(s->OnReducedMotionChanged.Subscribe(this, &SettingsToggle::Refresh));
    }
    Refresh();
}

bool SettingsToggle::IsOn() const {
    if (GameSettingsManager* s = GameSettingsManager::Instance()) return Read(*s, setting) > 0;
    // Before the settings manager exists (the views are built first) the store says.
    switch (setting) {
        case Setting::Music:
            // The default of 1 makes a setting that was never stored read as on.
            return Engine::Preferences().GetInt(GameSettingsManager::strMusicEnabled, 1) > 0;
        case Setting::SoundFx:
            return Engine::Preferences().GetInt(GameSettingsManager::strSfxEnabled, 1) > 0;
        case Setting::Vibration:
            return Engine::Preferences().GetInt(GameSettingsManager::strVibrationEnabled, 1) > 0;
        case Setting::ReducedMotion:
            return ReducedMotionSetting::Stored();
    }
    return true;
}

void SettingsToggle::Toggle() {
    GameSettingsManager* s = GameSettingsManager::Instance();
    // Without a manager there is nowhere to write the value, so the click is dropped without a
    // sound.
    if (!s) return;
    // Any positive stored value counts as on, so a 2 turns to 0 and the next click gives 1.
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
        case Setting::ReducedMotion:
            s->SetReducedMotionIsEnabled(next);
            ReducedMotion::Set(next != 0);  // the effects' flag
            break;
    }
    AudioManager::Click(1);
}

void SettingsToggle::Refresh() {
    bool on = IsOn();
    if (Engine::Image* track = imgTrack.Get()) track->color = on ? colOn : colOff;
    if (Engine::RectTransform* k = knob.Get())
        k->anchoredPosition = {on ? knobTravel : -knobTravel, 0};
    if (Engine::TextLabel* t = textState.Get()) {
        t->SetText(on ? "ON" : "OFF");
        if (stateTravel != 0)
            if (Engine::RectTransform* r = t->GetRectTransform())
                r->anchoredPosition = {on ? -stateTravel : stateTravel, 0};
    }
    const std::string& icon = on ? iconOn : iconOff;
    // An empty icon string keeps the label's present text instead of blanking it.
    if (Engine::TextLabel* t = textIcon.Get(); t && !icon.empty()) t->SetText(icon);
}

void SettingsPanelLayout::OnFrame() {
    if (Services::Haptics::DeviceCanVibrate() != laidOutForVibration_) Apply();
}

void SettingsPanelLayout::Apply() {
    bool canVibrate = Services::Haptics::DeviceCanVibrate();
    laidOutForVibration_ = canVibrate;
    float top = firstRowTop;
    for (const Engine::Ref<Engine::RectTransform>& ref : rows) {
        Engine::RectTransform* row = ref.Get();
        if (!row) continue;
        // Only the vibration row can be hidden. It is skipped before top advances, so the rows
        // after it move up and leave no gap.
        bool shown = row != vibrationRow.Get() || canVibrate;
        row->GetGameObject().SetActive(shown);
        if (!shown) continue;
        // Anchor and pivot are both the top centre, so the offset below is the distance from the
        // panel's top edge, negative because y points up.
        row->SetAnchors({0.5f, 1}, {0.5f, 1});
        row->pivot = {0.5f, 1};
        row->SetAnchoredPosition({0, -top});
        top += rowPitch;
    }
    if (Engine::RectTransform* p = panel.Get()) {
        // top has advanced one pitch past the last row, so the gap between rows is taken off
        // again. With first row at 100, pitch 80, row height 60, margin 40 and three rows shown,
        // top is 340 and the height is 340 - 20 + 40 = 360.
        float height = top - (rowPitch - rowHeight) + bottomMargin;
        p->SetSizeDelta({p->sizeDelta.x, height});
    }
}

}  // namespace Tavrik
