#pragma once
// Sound through OpenAL: the system's OpenAL natively, emscripten's Web Audio one in the
// browser. One AL source per voice, a small pool of AL sources for one-shots, and one
// AL buffer per clip, uploaded on its first play and kept until the output closes.
#include <AL/alc.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace Tavrik::Engine {

class OpenAlAudio final : public AudioBackend {
  public:
    // Opens the default device; none when there is no device (nothing logged here).
    static std::unique_ptr<OpenAlAudio> Open();
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    std::string_view Name() const override { return "openal"; }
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

    // OpenAL errors seen since opening (each kind is logged once).
    int Errors() const { return errors_; }
    // Whether the AL source of the voice itself is playing right now (tests).
    bool VoiceSounding(VoiceId voice);
    // One-shot AL sources now playing on the voice (tests).
    int ShotsSounding(VoiceId voice);
    const std::string& DeviceName() const { return deviceName_; }

    static constexpr int kMaxShots = 16;

  private:
    struct Shot {
        unsigned source;
        float gain;
    };
    struct Voice {
        unsigned source = 0;
        float volume = 1;
        bool paused = false;
        std::vector<Shot> shots;  // oldest first
    };

    OpenAlAudio(ALCdevice* device, ALCcontext* context);
    bool Check(const char* what);
    unsigned BufferFor(const AudioClip& clip);
    void ReclaimShots(Voice& v);
    void ReleaseShot(const Shot& s);
    Voice* Find(VoiceId voice);

    ALCdevice* device_;
    ALCcontext* context_;
    std::string deviceName_;
    std::map<uint32_t, unsigned> buffers_;  // clip id -> AL buffer
    std::map<VoiceId, Voice> voices_;
    std::vector<unsigned> freeShots_;
    int shotSources_ = 0;
    VoiceId next_ = 0;
    int errors_ = 0;
    std::vector<std::string> loggedErrors_;
    bool suspended_ = false;
    std::vector<unsigned> heldBySuspend_;  // sources paused by SetSuspended without device pause
};

// The output of a windowed or browser run: OpenAL when a device opens; otherwise one
// log line and the silent output, and the game plays on without sound.
std::unique_ptr<AudioBackend> OpenSoundOutput();

}  // namespace Tavrik::Engine
