#include "platform/audio/AudioBackend.h"

namespace Tavrik::Engine {

namespace {

// Hands out voice ids and ignores every command: the output before app/ picks one.
class QuietAudio final : public AudioBackend {
  public:
    std::string_view Name() const override { return "quiet"; }
    bool PlaysSamples() const override { return false; }
    // Counts from 1, because 0 means no voice.
    VoiceId CreateVoice() override { return ++next_; }
    void DestroyVoice(VoiceId) override {}
    void Play(VoiceId, const AudioClip&, bool, float) override {}
    void Pause(VoiceId) override {}
    void Resume(VoiceId) override {}
    void Stop(VoiceId) override {}
    void SetVolume(VoiceId, float) override {}
    void SetLoop(VoiceId, bool) override {}
    void PlayOneShot(VoiceId, const AudioClip&, float) override {}
    void SetSuspended(bool) override {}

  private:
    VoiceId next_ = 0;
};

struct Output {
    std::unique_ptr<AudioBackend> backend = std::make_unique<QuietAudio>();
    uint32_t generation = 1;
};

// Built on first use, so it is ready even for code that runs during static initialization.
Output& TheOutput() {
    static Output o;
    return o;
}

}  // namespace

AudioBackend& AudioOutput() {
    return *TheOutput().backend;
}

void SetAudioOutput(std::unique_ptr<AudioBackend> backend) {
    Output& o = TheOutput();
    o.backend.reset();  // close the old device before a new one opens
    o.backend = backend ? std::move(backend) : std::make_unique<QuietAudio>();
    // Also counts when the quiet output is installed, since voices of the previous backend are
    // gone then too.
    ++o.generation;
}

uint32_t AudioOutputGeneration() {
    return TheOutput().generation;
}

void ResumeAudio() {
    AudioOutput().ResumeAfterGesture();
}

}  // namespace Tavrik::Engine
