/*
 * Plays the game's sound through OpenAL. A voice owns one source for the clip given to Play, plus
 * a list of one-shot sources that sound over it. One-shot sources come from a pool shared by all
 * voices and capped at kMaxShots, so each is either in one voice's list or in freeShots_. Clips
 * are uploaded on first use and their buffers shared until shutdown. The AL calls act on the
 * context that Open makes current, and Check gathers their errors. OpenSoundOutput falls back to a
 * silent backend when no device opens.
 */
#include "platform/backends/shared/openal/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <string>

#include "platform/Log.h"
#include "platform/backends/headless/SilentAudio.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace Tavrik::Engine {

namespace {

#ifdef __EMSCRIPTEN__
// Emscripten's OpenAL plays through one Web Audio context per AL context.
EM_JS(void, TavrikWebAudioRun, (int run), {
    if (typeof AL == 'undefined' || !AL.currentCtx || !AL.currentCtx.audioCtx) return;
    var ac = AL.currentCtx.audioCtx;
    if (run) {
        // Browsers may hold an audio context suspended until the user touches the page, so this
        // can have no effect until ResumeAfterGesture calls it from an input event.
        if (ac.state == 'suspended') ac.resume();
    } else if (ac.state == 'running') {
        ac.suspend();
    }
});

void WebAudioContext(bool run) {
    TavrikWebAudioRun(run ? 1 : 0);
}
#endif

#ifndef __EMSCRIPTEN__
// Without a sound card, the device probe (ALSA, OpenAL Soft) writes a screenful of
// diagnostics to stderr; the game reports it in one line of its own log instead.
class QuietStderr {
  public:
    // Points descriptor 2 at /dev/null for the object's lifetime. Flushing first sends text
    // already buffered to the real stderr.
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(2);
        int null = open("/dev/null", O_WRONLY);
        // Redirect only when the original was saved, otherwise the destructor could not bring
        // stderr back.
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        // Flushed while still redirected, so text buffered during the probe goes to /dev/null and
        // not to the restored stderr.
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};
#endif

}  // namespace

// Returns null when any step fails, after undoing the steps before it. The context must be current
// before the constructor runs, because that already makes AL calls.
std::unique_ptr<OpenAlAudio> OpenAlAudio::Open() {
#ifndef __EMSCRIPTEN__
    QuietStderr quiet;
#endif
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(device, context));
}

OpenAlAudio::OpenAlAudio(ALCdevice* device, ALCcontext* context)
    : device_(device), context_(context) {
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    deviceName_ = name ? name : "";
    // AL keeps an error until it is read; a leftover one would be blamed on the first operation
    // that calls Check.
    alGetError();  // start from a clean error state
}

// Sources go before buffers, since AL refuses to delete a buffer still attached to a source. The
// last Check needs the context, which is then released before it is destroyed, and the device
// closes last.
OpenAlAudio::~OpenAlAudio() {
    for (auto& [id, v] : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
        for (const Shot& s : v.shots) {
            alSourceStop(s.source);
            alDeleteSources(1, &s.source);
        }
    }
    for (unsigned s : freeShots_)
        alDeleteSources(1, &s);
    for (auto& [id, b] : buffers_)
        alDeleteBuffers(1, &b);
    Check("closing");
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// Reads and clears the pending AL error, which may stem from any call since the previous Check.
// Every error is counted, but each pair of operation and code is logged once, so a fault repeated
// each frame does not flood the log.
bool OpenAlAudio::Check(const char* what) {
    ALenum e = alGetError();
    if (e == AL_NO_ERROR) return true;
    ++errors_;
    std::string key = std::string(what) + "/" + std::to_string(e);
    if (std::find(loggedErrors_.begin(), loggedErrors_.end(), key) == loggedErrors_.end()) {
        loggedErrors_.push_back(key);
        LogWarning("Audio: OpenAL error " + std::to_string(e) + " while " + what);
    }
    return false;
}

OpenAlAudio::Voice* OpenAlAudio::Find(VoiceId voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

// Returns the clip's buffer, uploading it on first use, or 0 on failure. Failures are not cached,
// so the next play tries again.
unsigned OpenAlAudio::BufferFor(const AudioClip& clip) {
    auto it = buffers_.find(clip.Id());
    if (it != buffers_.end()) return it->second;
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (!Check("making a buffer")) return 0;
    ALenum format = clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(b, format, clip.Samples(), ALsizei(clip.Bytes()), ALsizei(clip.SampleRate()));
    if (!Check("uploading a clip")) {
        alDeleteBuffers(1, &b);
        return 0;
    }
    buffers_[clip.Id()] = b;
    return b;
}

VoiceId OpenAlAudio::CreateVoice() {
    ALuint s = 0;
    alGenSources(1, &s);
    if (!Check("making a source")) return 0;
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);  // plain stereo playback, no 3D position
    VoiceId id = ++next_;
    voices_[id].source = s;
    Check("setting up a source");
    return id;
}

// Returns a source to the pool without deleting it. The caller must also drop the shot from its
// voice's list, or two shots could end up sharing one source.
void OpenAlAudio::ReleaseShot(const Shot& s) {
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, 0);
    freeShots_.push_back(s.source);
}

void OpenAlAudio::DestroyVoice(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    alSourceStop(v->source);
    alDeleteSources(1, &v->source);
    for (const Shot& s : v->shots)
        ReleaseShot(s);
    voices_.erase(voice);
    Check("removing a source");
}

void OpenAlAudio::Play(VoiceId voice, const AudioClip& clip, bool loop, float volume) {
    Voice* v = Find(voice);
    if (!v || !clip) return;
    // Fetched before the voice is touched: if the upload fails, whatever was playing goes on.
    ALuint b = BufferFor(clip);
    if (!b) return;
    // AL rejects a new buffer on a playing or paused source, so the stop comes first. It also
    // makes a repeated clip start from its beginning.
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, ALint(b));
    alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(v->source, AL_GAIN, volume);
    v->volume = volume;
    if (v->paused) {
        // The source was paused as a whole: its one-shots go on with the new clip.
        for (const Shot& s : v->shots)
            alSourcePlay(s.source);
        v->paused = false;
    }
    alSourcePlay(v->source);
    Check("playing a clip");
}

void OpenAlAudio::Pause(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    // Set even when nothing is sounding, because PlayOneShot reads it to decide whether to start
    // its source.
    v->paused = true;
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourcePause(v->source);
    for (const Shot& s : v->shots) {
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) alSourcePause(s.source);
    }
    Check("pausing");
}

void OpenAlAudio::Resume(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || !v->paused) return;
    v->paused = false;
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    // Playing a source that is not paused would start its clip over, so finished or running ones
    // are left alone.
    if (state == AL_PAUSED) alSourcePlay(v->source);
    for (const Shot& s : v->shots) {
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        // Paused ones go on; ones started during the pause (still initial) begin now.
        if (state == AL_PAUSED || state == AL_INITIAL) alSourcePlay(s.source);
    }
    Check("resuming");
}

void OpenAlAudio::Stop(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    alSourceStop(v->source);
    for (const Shot& s : v->shots)
        ReleaseShot(s);
    v->shots.clear();
    v->paused = false;
    Check("stopping");
}

// Scales the running one-shots by new over old volume. With the voice at 0.8 and a shot at 0.4,
// setting 0.4 gives the shot 0.4 * 0.4 / 0.8 = 0.2. The result is capped at 1, and from an old
// volume of 0, where no ratio exists, shots take the new volume.
void OpenAlAudio::SetVolume(VoiceId voice, float volume) {
    Voice* v = Find(voice);
    if (!v) return;
    alSourcef(v->source, AL_GAIN, volume);
    for (Shot& s : v->shots) {
        // One-shots keep their share of the source's volume.
        s.gain = v->volume > 0 ? std::min(1.0f, s.gain * volume / v->volume) : volume;
        alSourcef(s.source, AL_GAIN, s.gain);
    }
    // Stored after the loop, which still needs the old volume for its ratio.
    v->volume = volume;
    Check("setting the volume");
}

void OpenAlAudio::SetLoop(VoiceId voice, bool loop) {
    Voice* v = Find(voice);
    if (!v) return;
    alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    Check("setting looping");
}

// Moves finished one-shots back to the pool; playing and paused ones keep their sources. It runs
// when a new one-shot is requested, so a finished shot may stay in the list until then.
void OpenAlAudio::ReclaimShots(Voice& v) {
    auto done = std::remove_if(v.shots.begin(), v.shots.end(), [this](const Shot& s) {
        ALint state = 0;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        if (state != AL_STOPPED) return false;
        ReleaseShot(s);
        return true;
    });
    v.shots.erase(done, v.shots.end());
}

void OpenAlAudio::PlayOneShot(VoiceId voice, const AudioClip& clip, float volume) {
    Voice* v = Find(voice);
    if (!v || !clip) return;
    ALuint b = BufferFor(clip);
    if (!b) return;
    // Done before choosing a source, so this voice's finished shots are reused before a new source
    // is made or a sounding one is cut off.
    ReclaimShots(*v);
    ALuint s = 0;
    if (!freeShots_.empty()) {
        s = freeShots_.back();
        freeShots_.pop_back();
    } else if (shotSources_ < kMaxShots) {
        alGenSources(1, &s);
        if (!Check("making a one-shot source")) return;
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        // Counts the sources made, busy or free. Released ones stay in the pool, so the count does
        // not go down.
        ++shotSources_;
    } else if (!v->shots.empty()) {
        // Every one-shot source is busy: the oldest of this voice makes way.
        s = v->shots.front().source;
        alSourceStop(s);
        v->shots.erase(v->shots.begin());
    } else {
        return;  // other voices hold them all; this effect is dropped
    }
    alSourcei(s, AL_BUFFER, ALint(b));
    alSourcei(s, AL_LOOPING, AL_FALSE);
    alSourcef(s, AL_GAIN, volume);
    v->shots.push_back({s, volume});
    if (!v->paused) alSourcePlay(s);
    Check("playing a one-shot");
}

void OpenAlAudio::SetSuspended(bool suspended) {
    // A repeated call must not run the hold again, as each suspend is paired with one resume.
    if (suspended == suspended_) return;
    suspended_ = suspended;
#ifdef __EMSCRIPTEN__
    WebAudioContext(!suspended);
#else
    if (alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) {
        using DevicePauseFn = void(ALC_APIENTRY*)(ALCdevice*);
        // The extension's functions are looked up at run time; if the lookup gives null, control
        // falls through to holding the sources one by one.
        auto fn = reinterpret_cast<DevicePauseFn>(
            alcGetProcAddress(device_, suspended ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
        if (fn) {
            fn(device_);
            return;
        }
    }
#endif
    // No way to hold the device: hold each sounding source instead.
    if (suspended) {
        auto hold = [this](unsigned s) {
            ALint state = 0;
            alGetSourcei(s, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) {
                alSourcePause(s);
                // Only sources that were playing are noted, so those the game had paused itself
                // are not started on return.
                heldBySuspend_.push_back(s);
            }
        };
        for (auto& [id, v] : voices_) {
            hold(v.source);
            for (const Shot& s : v.shots)
                hold(s.source);
        }
    } else {
        for (unsigned s : heldBySuspend_) {
            ALint state = 0;
            alGetSourcei(s, AL_SOURCE_STATE, &state);
            // A source stopped in the meantime is no longer paused and stays silent.
            if (state == AL_PAUSED) alSourcePlay(s);
        }
        heldBySuspend_.clear();
    }
    Check("suspending");
}

// Meant to be called from a user input event. It leaves the sound off while the game is suspended,
// and does nothing in native builds.
void OpenAlAudio::ResumeAfterGesture() {
#ifdef __EMSCRIPTEN__
    if (!suspended_) WebAudioContext(true);
#endif
}

// Looks at the voice's main source alone; one-shots are counted by ShotsSounding.
bool OpenAlAudio::VoiceSounding(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return false;
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

int OpenAlAudio::ShotsSounding(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return 0;
    int n = 0;
    for (const Shot& s : v->shots) {
        ALint state = 0;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) ++n;
    }
    return n;
}

// Does not return null: without a device the caller gets a backend that plays nothing.
std::unique_ptr<AudioBackend> OpenSoundOutput() {
    if (auto al = OpenAlAudio::Open()) return al;
    Log("Audio: no sound device could be opened; the game plays on without sound");
    return std::make_unique<SilentAudio>();
}

}  // namespace Tavrik::Engine
