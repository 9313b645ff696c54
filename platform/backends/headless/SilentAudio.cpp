/*
 * Answers sound commands by updating a map of voice states, then hands each accepted one to
 * Record, which logs it when calls are kept. Commands for a voice look it up first, and an id not
 * in the map changes nothing and logs nothing, so CreateVoice must come before them.
 */
#include "platform/backends/headless/SilentAudio.h"

#include <algorithm>

#include "platform/Time.h"

namespace Tavrik::Engine {

void SilentAudio::Record(AudioCall call, VoiceId voice, std::string clip, bool loop, float volume) {
    if (!keepCalls_) return;
    calls_.push_back({call, voice, std::move(clip), loop, volume, Time::UnscaledTime()});
}

// Ids count up from 1 and are not reused after a destroy, so old records cannot be mistaken for a
// newer voice's.
VoiceId SilentAudio::CreateVoice() {
    VoiceId id = ++next_;
    voices_[id] = Voice{};
    Record(AudioCall::Create, id);
    return id;
}

void SilentAudio::DestroyVoice(VoiceId voice) {
    if (voices_.erase(voice)) Record(AudioCall::Destroy, voice);
}

void SilentAudio::Play(VoiceId voice, const AudioClip& clip, bool loop, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // Replaces the whole voice, so the one-shot count restarts at 0 and a paused voice plays
    // again.
    it->second = Voice{clip.Name(), loop, volume, State::Playing, 0};
    Record(AudioCall::Play, voice, clip.Name(), loop, volume);
}

void SilentAudio::Pause(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.state = State::Paused;
    Record(AudioCall::Pause, voice);
}

void SilentAudio::Resume(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // Resuming a stopped voice leaves it stopped, yet the call is still logged.
    if (it->second.state == State::Paused) it->second.state = State::Playing;
    Record(AudioCall::Resume, voice);
}

void SilentAudio::Stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.state = State::Stopped;
    it->second.oneShots = 0;
    Record(AudioCall::Stop, voice);
}

void SilentAudio::SetVolume(VoiceId voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    Record(AudioCall::Volume, voice, "", false, volume);
}

void SilentAudio::SetLoop(VoiceId voice, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.loop = loop;
    Record(AudioCall::Loop, voice, "", loop);
}

void SilentAudio::PlayOneShot(VoiceId voice, const AudioClip& clip, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    ++it->second.oneShots;
    Record(AudioCall::OneShot, voice, clip.Name(), false, volume);
}

// Only a change is logged: a second true in a row adds no record. Voice 0 stands for the whole
// output.
void SilentAudio::SetSuspended(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    Record(suspended ? AudioCall::Suspend : AudioCall::Wake, 0);
}

void SilentAudio::ResumeAfterGesture() {
    Record(AudioCall::Gesture, 0);
}

size_t SilentAudio::Count(AudioCall call, const std::string& clip) const {
    return size_t(std::count_if(calls_.begin(), calls_.end(), [&](const AudioCallRecord& r) {
        return r.call == call && (clip.empty() || r.clip == clip);
    }));
}

// The pointer survives other voices coming and going, since map nodes do not move, but not its own
// voice's destruction.
const SilentAudio::Voice* SilentAudio::FindVoice(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

SilentAudio& InstallSilentAudio(bool keepCalls) {
    auto audio = std::make_unique<SilentAudio>(keepCalls);
    // Taken before ownership moves away, as `audio` cannot be used to reach the object afterwards.
    SilentAudio& ref = *audio;
    SetAudioOutput(std::move(audio));
    return ref;
}

}  // namespace Tavrik::Engine
