#pragma once
// The headless sound output: plays nothing and keeps each voice's state as the
// commands left it (it does not time clips: AudioSource does that). Made to keep its
// calls, it also records every command it gets, so tests can read what the game
// asked to hear, in order; a run's output (headless, or a window without a sound
// device) keeps none, so its memory stays as it is however long the run.
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace Tavrik::Engine {

enum class AudioCall {
    Create,
    Destroy,
    Play,
    Pause,
    Resume,
    Stop,
    Volume,
    Loop,
    OneShot,
    Suspend,
    Wake,
    Gesture
};

struct AudioCallRecord {
    AudioCall call;
    VoiceId voice = 0;
    std::string clip;   // Play, OneShot
    bool loop = false;  // Play, Loop
    float volume = 0;   // Play, Volume, OneShot
    double time = 0;    // unscaled game time of the call
};

class SilentAudio final : public AudioBackend {
  public:
    enum class State { Stopped, Playing, Paused };
    struct Voice {
        std::string clip;
        bool loop = false;
        float volume = 1;
        State state = State::Stopped;
        int oneShots = 0;  // one-shots started since its last Play or Stop
    };

    explicit SilentAudio(bool keepCalls = false) : keepCalls_(keepCalls) {}
    std::string_view Name() const override { return "silent"; }
    bool PlaysSamples() const override { return false; }
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void Play(VoiceId voice, const AudioClip& clip, bool loop, float volume) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void PlayOneShot(VoiceId voice, const AudioClip& clip, float volume) override;
    void SetSuspended(bool suspended) override;
    void ResumeAfterGesture() override;

    const std::vector<AudioCallRecord>& Calls() const { return calls_; }
    // Calls of one kind, optionally only those naming `clip`.
    size_t Count(AudioCall call, const std::string& clip = "") const;
    // The voice as the commands left it; none once destroyed or never made.
    const Voice* FindVoice(VoiceId voice) const;
    size_t LiveVoices() const { return voices_.size(); }
    bool Suspended() const { return suspended_; }
    void ClearCalls() { calls_.clear(); }

  private:
    void Record(AudioCall call, VoiceId voice, std::string clip = "", bool loop = false,
                float volume = 0);

    std::vector<AudioCallRecord> calls_;
    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 0;
    bool suspended_ = false;
    bool keepCalls_;
};

// Installs a fresh silent output as the run's output and returns it (it lives until the
// next SetAudioOutput). Tests keep its calls; a run does not.
SilentAudio& InstallSilentAudio(bool keepCalls = true);

}  // namespace Tavrik::Engine
