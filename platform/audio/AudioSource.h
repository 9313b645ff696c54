#pragma once
// A component that plays sound: one clip of its own (play, pause, stop, loop, volume)
// plus any number of overlapping one-shots (PlayOneShot), the way effects are played.
//
// Whether a source is playing is kept here on the unscaled game clock (the time scale
// does not slow sound), so IsPlaying reads the same with a sound device, without one
// and headless; the output backend (AudioBackend.h) only makes the sound.
//
// Engine calls: OnDisable stops the source; OnAppPause holds all sound still while the
// app is in the background (the source's clock stops too) and lets it go on after.
// Play and PlayOneShot are ignored while the source is not active and enabled.
#include <vector>

#include "platform/Component.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"

namespace Tavrik::Engine {

class AudioSource : public Component {
  public:
    AudioSource();
    ~AudioSource() override;

    const AudioClip& Clip() const { return clip_; }
    // A different clip stops the source (as Stop); the clip it already holds changes
    // nothing, so re-assigning the current track does not restart it.
    void SetClip(const AudioClip& clip);
    bool Loop() const { return loop_; }
    // Off while looping: the current pass plays to its end.
    void SetLoop(bool loop);
    float Volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1; applies to one-shots too

    // Starts the clip from its beginning (again, if it was playing). A paused source
    // continues where it paused instead. Nothing without a clip.
    void Play();
    // Holds the clip and the one-shots still; nothing when nothing plays.
    void Pause();
    void UnPause();
    // Ends the clip and every one-shot.
    void Stop();
    // True while the own clip or any one-shot sounds (not while paused).
    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds into the current pass of the own clip; 0 when it does not play.
    double Time() const;

    // Plays `clip` once at volume * volumeScale, overlapping anything already playing on
    // this source. A paused source starts it when unpaused.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);

    // The backend voice, for tests that read a recording backend; 0 before the first play.
    VoiceId Voice() const { return current() ? voice_ : 0; }

  protected:
    void OnDisable() override;
    void OnAppPause(bool paused) override;

  private:
    bool current() const;  // the voice belongs to the installed backend
    bool EnsureVoice();
    double Clock() const;  // this source's own seconds: stand still while paused
    void FoldClock();
    bool MainActive() const;
    bool Running() const { return !paused_ && !suspended_; }

    AudioClip clip_;
    bool loop_ = false;
    float volume_ = 1.0f;

    VoiceId voice_ = 0;
    uint32_t generation_ = 0;
    bool paused_ = false;
    bool suspended_ = false;
    double clockBase_ = 0;   // clock value at clockSince_
    double clockSince_ = 0;  // unscaled time when the clock last started or folded
    bool mainOn_ = false;
    double mainStart_ = 0;          // clock value when the own clip started its current run
    std::vector<double> shotEnds_;  // clock values at which the one-shots end
};

}  // namespace Tavrik::Engine
