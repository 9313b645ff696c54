/*
 * Turns play, pause and stop requests into calls on one backend voice, and works out from a clock
 * of its own what is still sounding. A play creates the voice if there is none, and the voice is
 * good for one output generation: once AudioOutputGeneration() changes, the old number is no
 * longer used and the next play makes another. Clock() counts unscaled time only while the source
 * runs, so Pause, UnPause, Stop and OnAppPause fold it before they flip a flag.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/Time.h"

namespace Tavrik::Engine {

AudioSource::AudioSource() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

AudioSource::~AudioSource() {
    if (current() && voice_ != 0) AudioOutput().DestroyVoice(voice_);
}

bool AudioSource::current() const {
    return generation_ == AudioOutputGeneration();
}

bool AudioSource::EnsureVoice() {
    if (!current() || voice_ == 0) {
        // A new backend: whatever this source played under the old one is gone.
        voice_ = AudioOutput().CreateVoice();
        generation_ = AudioOutputGeneration();
        paused_ = false;
        mainOn_ = false;
        // Nothing timed by the clock is left after this, so paused_ may drop above without a fold
        // even though Clock() then jumps.
        shotEnds_.clear();
    }
    return voice_ != 0;
}

double AudioSource::Clock() const {
    return Running() ? clockBase_ + (Time::UnscaledTime() - clockSince_) : clockBase_;
}

void AudioSource::FoldClock() {
    // The order matters, because Clock() still reads the old clockSince_. With base 2 and since
    // 10, a fold at 13 gives base 5 and since 13.
    clockBase_ = Clock();
    clockSince_ = Time::UnscaledTime();
}

bool AudioSource::MainActive() const {
    if (!current() || !mainOn_ || !clip_) return false;
    return loop_ || Clock() - mainStart_ < clip_.Length();
}

void AudioSource::SetClip(const AudioClip& clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = clip;
}

void AudioSource::SetLoop(bool loop) {
    if (loop == loop_) return;
    if (MainActive()) {
        if (loop_ && !loop) {
            // Keep the position within the current pass, so it ends at the pass's end.
            double into = std::fmod(Clock() - mainStart_, clip_.Length());
            // A 4 s clip started at 0 with the clock at 10 is 2 s into its pass, so the start
            // moves to 8 and the clip ends at 12.
            mainStart_ = Clock() - into;
        }
        AudioOutput().SetLoop(voice_, loop);
    } else {
        // A run that has ended must be forgotten, or MainActive() would report it as playing again
        // once loop_ is true.
        mainOn_ = false;
    }
    loop_ = loop;
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (current() && voice_ != 0) AudioOutput().SetVolume(voice_, volume_);
}

void AudioSource::Play() {
    if (!clip_ || !IsActiveAndEnabled() || !EnsureVoice()) return;
    if (paused_ && MainActive()) {
        UnPause();
        return;
    }
    // Only one-shots are held here; they go on beside the restarted clip.
    if (paused_) UnPause();
    AudioOutput().Play(voice_, clip_, loop_, volume_);
    mainOn_ = true;
    mainStart_ = Clock();
}

void AudioSource::Pause() {
    if (paused_ || !IsPlaying()) return;
    FoldClock();
    paused_ = true;
    AudioOutput().Pause(voice_);
}

void AudioSource::UnPause() {
    if (!paused_ || !current()) return;
    FoldClock();
    paused_ = false;
    AudioOutput().Resume(voice_);
}

void AudioSource::Stop() {
    if (!current() || voice_ == 0) return;
    if (mainOn_ || paused_ || !shotEnds_.empty()) AudioOutput().Stop(voice_);
    FoldClock();
    paused_ = false;
    mainOn_ = false;
    shotEnds_.clear();
}

bool AudioSource::IsPlaying() const {
    if (!current() || paused_) return false;
    if (MainActive()) return true;
    double now = Clock();
    return std::any_of(shotEnds_.begin(), shotEnds_.end(), [now](double e) { return e > now; });
}

bool AudioSource::IsPaused() const {
    return current() && paused_;
}

double AudioSource::Time() const {
    if (!MainActive()) return 0.0;
    double t = Clock() - mainStart_;
    return loop_ ? std::fmod(t, clip_.Length()) : t;
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (!clip || !IsActiveAndEnabled() || !EnsureVoice()) return;
    double now = Clock();
    shotEnds_.erase(
        std::remove_if(shotEnds_.begin(), shotEnds_.end(), [now](double e) { return e <= now; }),
        shotEnds_.end());
    // The clock stands still while paused, so a one-shot added then keeps its full length for
    // after the unpause.
    shotEnds_.push_back(now + clip.Length());
    AudioOutput().PlayOneShot(voice_, clip, std::clamp(volume_ * volumeScale, 0.0f, 1.0f));
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnAppPause(bool paused) {
    if (paused == suspended_) return;
    FoldClock();
    suspended_ = paused;
    AudioOutput().SetSuspended(paused);
}

}  // namespace Tavrik::Engine
