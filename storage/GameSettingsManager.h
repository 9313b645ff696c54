#pragma once
// The player's settings in the device's preference store: name, music, sound
// effects, reminders, vibration, reduced motion (storage/ReducedMotionSetting.h) and the
// usage agreement. No copy is kept; every
// call reads or writes the store. A switch setter that would store the value the
// getter already reads (the default counts while the key is absent) does nothing;
// otherwise it stores and raises the switch's event, whose handlers read the new
// value back. Reached as GameSettingsManager::Instance().
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/SingleInstance.h"

namespace Tavrik {

class GameSettingsManager : public Engine::Component,
                            public Engine::SingleInstance<GameSettingsManager> {
  public:
    using OnUsageAgreementAcceptanceChangedDelegate = void();
    using OnMusicActivationChangedDelegate = void();
    using OnSfxActivationChangedDelegate = void();
    using OnRemainderActivationChangedDelegate = void();
    using OnVibrationActivationChangedDelegate = void();
    using OnReducedMotionChangedDelegate = void();

    static constexpr const char* strPlayerName = "PlayerName";
    static constexpr const char* strPlayerNameDefault = "Player";
    static constexpr const char* strMusicEnabled = "MusicEnabled";
    static constexpr const char* strSfxEnabled = "SfxEnabled";
    static constexpr const char* strRemainderEnabled = "RemainderEnabled";
    static constexpr const char* strVibrationEnabled = "VibrationEnabled";
    static constexpr const char* strReducedMotionEnabled = "ReducedMotionEnabled";
    static constexpr const char* strUsageAgreementAccepted = "UsageAgreementAccepted";

    GameSettingsManager();

    Engine::Event<OnUsageAgreementAcceptanceChangedDelegate> OnUsageAgreementAcceptanceChanged;
    Engine::Event<OnMusicActivationChangedDelegate> OnMusicActivationChanged;
    Engine::Event<OnSfxActivationChangedDelegate> OnSfxActivationChanged;
    Engine::Event<OnRemainderActivationChangedDelegate> OnRemainderActivationChanged;
    Engine::Event<OnVibrationActivationChangedDelegate> OnVibrationActivationChanged;
    Engine::Event<OnReducedMotionChangedDelegate> OnReducedMotionChanged;

    std::string GetPlayerName() const;
    void SetPlayerName(const std::string& str);  // empty stores "Player"; no event

    int GetMusicIsEnabled() const;
    int GetSoundFxIsEnabled() const;
    int GetRemainderIsEnabled() const;
    int GetVibrationIsEnabled() const;
    int GetReducedMotionIsEnabled() const;  // default off
    int GetUsageAgreementAccepted() const;

    void SetMusicIsEnabled(int nEnabled);
    void SetSoundFxIsEnabled(int nEnabled);
    void SetRemainderIsEnabled(int nEnabled);
    void SetVibrationIsEnabled(int nEnabled);
    void SetReducedMotionIsEnabled(int nEnabled);
    void SetUsageAgreementAccepted(int nAccepted);
};

}  // namespace Tavrik
