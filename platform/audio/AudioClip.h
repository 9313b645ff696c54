#pragma once
// A sound held in memory as 16-bit PCM: mono or stereo (interleaved), 44.1 kHz or
// 22.05 kHz. AudioClip is a cheap, copyable handle to immutable shared samples; a
// default-made clip is "none" (false in a condition), which is how a missing clip
// travels through the game.
//
// A clip can also be made from a recipe (Deferred): its length is known at once and
// its samples are made the first time someone reads them, so a run whose output
// plays nothing (headless) never makes them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tavrik::Engine {

class AudioClip {
  public:
    AudioClip() = default;

    // A clip over `samples` (frames * channels values, interleaved). Returns none, with
    // a log line, for a channel count other than 1 or 2, a rate other than 44100 or
    // 22050, or a sample count that is not a whole number of frames.
    static AudioClip FromPcm(std::string name, int channels, int sampleRate,
                             std::vector<int16_t> samples);

    // A clip of `frames` frames whose samples `render` makes on the first Samples()
    // call; it must give frames * channels values (a wrong count is cut or padded
    // with silence, with a log line). Refused like FromPcm.
    static AudioClip Deferred(std::string name, int channels, int sampleRate, size_t frames,
                              std::function<std::vector<int16_t>()> render);

    explicit operator bool() const { return data_ != nullptr; }
    // Same samples (copies of one handle), not equal contents.
    bool operator==(const AudioClip& o) const { return data_ == o.data_; }
    bool operator!=(const AudioClip& o) const { return data_ != o.data_; }

    const std::string& Name() const;
    int Channels() const { return data_ ? data_->channels : 0; }
    int SampleRate() const { return data_ ? data_->sampleRate : 0; }
    size_t Frames() const { return data_ ? data_->frames : 0; }
    double Length() const { return data_ ? double(Frames()) / data_->sampleRate : 0.0; }
    // Makes a deferred clip's samples first.
    const int16_t* Samples() const;
    size_t SampleCount() const { return data_ ? data_->frames * size_t(data_->channels) : 0; }
    // Whether the samples exist yet (a deferred clip not read so far: false).
    bool SamplesMade() const { return data_ && !data_->render; }
    size_t Bytes() const { return SampleCount() * sizeof(int16_t); }
    // Unique per set of samples for the whole run: backends key their buffers by it.
    uint32_t Id() const { return data_ ? data_->id : 0; }

  private:
    struct Data {
        std::string name;
        int channels = 1;
        int sampleRate = 44100;
        size_t frames = 0;
        // The samples are the clip's content: made once, by `render` if deferred.
        mutable std::vector<int16_t> samples;
        mutable std::function<std::vector<int16_t>()> render;
        uint32_t id = 0;
    };
    static bool Playable(const std::string& name, int channels, int sampleRate);
    std::shared_ptr<const Data> data_;
};

}  // namespace Tavrik::Engine
