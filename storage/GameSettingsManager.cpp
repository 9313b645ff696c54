/*
 * Maps each setting to one key in the preference store. The getters read the key with a default,
 * and the switch setters share WriteSwitch, which compares, stores and then raises that switch's
 * event. The player name goes its own way, with neither comparison nor event. Values are kept as
 * the ints they come in as, not reduced to 0 or 1.
 */
#include "storage/GameSettingsManager.h"

#include <string_view>

#include "platform/PreferenceStore.h"
#include "storage/ReducedMotionSetting.h"

namespace Tavrik {

namespace {

constexpr int kSwitchOnByDefault = 1;
constexpr int kAgreementDefault = 0;

// Stores and announces only a real change.
template <class Ev>
void WriteSwitch(const char* key, int def, int value, Ev& changed) {
    // The default passed here must be the one the getter uses. With the key absent and a default
    // of 1, writing 1 stops here and writing 0 is stored; a default that differed from the
    // getter's would swallow a real change.
    if (value == Engine::Preferences().GetInt(key, def)) return;
    Engine::Preferences().SetInt(key, value);
    changed.Raise();
}

}  // namespace

// Works only when called, so it asks for no frame updates.
GameSettingsManager::GameSettingsManager() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

std::string GameSettingsManager::GetPlayerName() const {
    return Engine::Preferences().GetString(strPlayerName, strPlayerNameDefault);
}

void GameSettingsManager::SetPlayerName(const std::string& str) {
    // Written even when the name is the same as before, unlike the switches.
    Engine::Preferences().SetString(strPlayerName, str.empty() ? strPlayerNameDefault : str);
}

int GameSettingsManager::GetMusicIsEnabled() const {
    return Engine::Preferences().GetInt(strMusicEnabled, kSwitchOnByDefault);
}
int GameSettingsManager::GetSoundFxIsEnabled() const {
    return Engine::Preferences().GetInt(strSfxEnabled, kSwitchOnByDefault);
}
int GameSettingsManager::GetRemainderIsEnabled() const {
    return Engine::Preferences().GetInt(strRemainderEnabled, kSwitchOnByDefault);
}
int GameSettingsManager::GetVibrationIsEnabled() const {
    return Engine::Preferences().GetInt(strVibrationEnabled, kSwitchOnByDefault);
}
int GameSettingsManager::GetReducedMotionIsEnabled() const {
    // The same 0 is passed in SetReducedMotionIsEnabled; change both together.
    return Engine::Preferences().GetInt(strReducedMotionEnabled, 0);
}
int GameSettingsManager::GetUsageAgreementAccepted() const {
    return Engine::Preferences().GetInt(strUsageAgreementAccepted, kAgreementDefault);
}

void GameSettingsManager::SetMusicIsEnabled(int nEnabled) {
    WriteSwitch(strMusicEnabled, kSwitchOnByDefault, nEnabled, OnMusicActivationChanged);
}
void GameSettingsManager::SetSoundFxIsEnabled(int nEnabled) {
    WriteSwitch(strSfxEnabled, kSwitchOnByDefault, nEnabled, OnSfxActivationChanged);
}
void GameSettingsManager::SetRemainderIsEnabled(int nEnabled) {
    WriteSwitch(strRemainderEnabled, kSwitchOnByDefault, nEnabled, OnRemainderActivationChanged);
}
void GameSettingsManager::SetVibrationIsEnabled(int nEnabled) {
    WriteSwitch(strVibrationEnabled, kSwitchOnByDefault, nEnabled, OnVibrationActivationChanged);
}
void GameSettingsManager::SetReducedMotionIsEnabled(int nEnabled) {
    // The key is spelled in two headers. This stops the build if they drift apart, before the
    // setting could be written under one name and looked up under another.
    static_assert(std::string_view(strReducedMotionEnabled) == ReducedMotionSetting::kKey);
    WriteSwitch(strReducedMotionEnabled, 0, nEnabled, OnReducedMotionChanged);
}
void GameSettingsManager::SetUsageAgreementAccepted(int nAccepted) {
    WriteSwitch(strUsageAgreementAccepted, kAgreementDefault, nAccepted,
                OnUsageAgreementAcceptanceChanged);
}

}  // namespace Tavrik
