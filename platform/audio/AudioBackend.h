#pragma once
// The sound output that audio sources talk to: OpenAL on desktop and in the browser,
// a silent recording twin headless. A backend only carries out commands; whether a
// source is playing is decided by the source itself on the game clock, so the game
// behaves the same with and without a sound device.
//
// Everything runs on the main thread. A voice is one source's own playback channel;
// one-shots are extra, fire-and-forget playbacks that belong to a voice, so that
// several effects can overlap on one source. Pausing, resuming, stopping or changing
// the volume of a voice applies to its one-shots too.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace Tavrik::Engine {

using VoiceId = uint32_t;  // 0 is no voice

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual std::string_view Name() const = 0;
    // Whether it turns samples into sound. Outputs that do not (headless, none) never
    // make clips read their samples, so the clips' samples need not be made.
    virtual bool PlaysSamples() const { return true; }

    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;  // stops it and its one-shots

    // Plays `clip` on the voice from its first sample, replacing what the voice played.
    virtual void Play(VoiceId voice, const AudioClip& clip, bool loop, float volume) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;  // 0..1
    // Turning looping off lets the current pass play to its end.
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    // Plays `clip` once beside whatever the voice plays; `volume` is the final gain.
    // On a paused voice the one-shot waits for Resume.
    virtual void PlayOneShot(VoiceId voice, const AudioClip& clip, float volume) = 0;

    // The app went to the background (true) or came back (false): all output holds
    // still, and each playback continues where it was. Repeated calls are harmless.
    virtual void SetSuspended(bool suspended) = 0;
    // The browser keeps sound off until a user gesture; the web input calls this on the
    // first touch. Elsewhere it does nothing.
    virtual void ResumeAfterGesture() {}
};

// The output of this run. Until app/ installs one, a quiet backend that does nothing serves.
AudioBackend& AudioOutput();
// Installs a backend (the previous one is closed; sources made under it fall silent
// and stop); nullptr installs the quiet one again.
void SetAudioOutput(std::unique_ptr<AudioBackend> backend);
// Changes each time a backend is installed, so sources notice that their voices are gone.
uint32_t AudioOutputGeneration();
// The hook for the browser's first user gesture (the web input calls it on the first
// touch or click): lets the output's sound start. Harmless anywhere, any number of times.
void ResumeAudio();

}  // namespace Tavrik::Engine
