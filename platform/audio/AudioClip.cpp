#include "platform/audio/AudioClip.h"

#include "platform/Log.h"

namespace Tavrik::Engine {

AudioClip AudioClip::FromPcm(std::string name, int channels, int sampleRate,
                             std::vector<int16_t> samples) {
    if (channels != 1 && channels != 2) {
        LogWarning("Audio clip \"" + name + "\": " + std::to_string(channels) +
                   " channels; only mono and stereo are played");
        return {};
    }
    if (sampleRate != 44100 && sampleRate != 22050) {
        LogWarning("Audio clip \"" + name + "\": sample rate " + std::to_string(sampleRate) +
                   " Hz; only 44100 and 22050 are played");
        return {};
    }
    if (samples.size() % size_t(channels) != 0) {
        LogWarning("Audio clip \"" + name + "\": samples do not make whole frames");
        return {};
    }
    static uint32_t nextId = 0;
    auto d = std::make_shared<Data>();
    d->name = std::move(name);
    d->channels = channels;
    d->sampleRate = sampleRate;
    d->samples = std::move(samples);
    d->id = ++nextId;
    AudioClip c;
    c.data_ = std::move(d);
    return c;
}

const std::string& AudioClip::Name() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

}  // namespace Tavrik::Engine
