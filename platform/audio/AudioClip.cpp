/*
 * Builds clips from ready samples or from a recipe, and hands out shared handles to them. Both
 * ways check the format first and return an empty clip when it is refused. A deferred clip runs
 * its recipe at the first Samples call, and the result then serves every copy of the handle.
 */
#include "platform/audio/AudioClip.h"

#include "platform/Log.h"

namespace Tavrik::Engine {

namespace {
// Starts at 1, since Id() gives 0 for an empty clip.
uint32_t NextClipId() {
    static uint32_t nextId = 0;
    return ++nextId;
}
}  // namespace

bool AudioClip::Playable(const std::string& name, int channels, int sampleRate) {
    if (channels != 1 && channels != 2) {
        LogWarning("Audio clip \"" + name + "\": " + std::to_string(channels) +
                   " channels; only mono and stereo are played");
        return false;
    }
    if (sampleRate != 44100 && sampleRate != 22050) {
        LogWarning("Audio clip \"" + name + "\": sample rate " + std::to_string(sampleRate) +
                   " Hz; only 44100 and 22050 are played");
        return false;
    }
    return true;
}

AudioClip AudioClip::FromPcm(std::string name, int channels, int sampleRate,
                             std::vector<int16_t> samples) {
    if (!Playable(name, channels, sampleRate)) return {};
    // Playable has already ruled out 0 channels, so the remainder is defined. Five stereo samples
    // are refused: they make two and a half frames.
    if (samples.size() % size_t(channels) != 0) {
        LogWarning("Audio clip \"" + name + "\": samples do not make whole frames");
        return {};
    }
    auto d = std::make_shared<Data>();
    d->name = std::move(name);
    d->channels = channels;
    d->sampleRate = sampleRate;
    d->frames = samples.size() / size_t(channels);
    d->samples = std::move(samples);
    d->id = NextClipId();
    AudioClip c;
    c.data_ = std::move(d);
    return c;
}

AudioClip AudioClip::Deferred(std::string name, int channels, int sampleRate, size_t frames,
                              std::function<std::vector<int16_t>()> render) {
    if (!Playable(name, channels, sampleRate)) return {};
    auto d = std::make_shared<Data>();
    d->name = std::move(name);
    d->channels = channels;
    d->sampleRate = sampleRate;
    d->frames = frames;
    d->render = std::move(render);
    // With no recipe the clip is silence of the full length, and it counts as made from the start.
    if (!d->render) d->samples.assign(frames * size_t(channels), 0);
    d->id = NextClipId();
    AudioClip c;
    c.data_ = std::move(d);
    return c;
}

const int16_t* AudioClip::Samples() const {
    if (!data_) return nullptr;
    if (data_->render) {
        std::vector<int16_t> made = data_->render();
        // An empty render marks the samples as made, so later calls skip this block. Clearing it
        // also frees whatever the recipe had captured.
        data_->render = nullptr;
        // 100 stereo frames want 200 values: 150 made get 50 zeros added, 250 lose the last 50.
        // Readers can thus rely on SampleCount().
        size_t want = data_->frames * size_t(data_->channels);
        if (made.size() != want) {
            LogWarning("Audio clip \"" + data_->name + "\": made " + std::to_string(made.size()) +
                       " samples instead of " + std::to_string(want) +
                       "; cut or padded with silence");
            made.resize(want, 0);
        }
        data_->samples = std::move(made);
    }
    return data_->samples.data();
}

const std::string& AudioClip::Name() const {
    // Static, so the reference returned for an empty clip outlives the call.
    static const std::string none;
    return data_ ? data_->name : none;
}

}  // namespace Tavrik::Engine
