/*
 * Loads the clips named in a list file and serves them by name. BeginLoad reads the names into a
 * queue and LoadNext makes one clip per call, so loading can be spread over frames; LoadAll runs
 * both to the end. Get starts or finishes the load itself when needed. Broken files and unknown
 * names cost a log line and give an empty clip.
 */
#include "platform/audio/AudioClipLibrary.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <set>

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/synth/Synthesiser.h"

namespace Tavrik::Engine {

AudioClip SynthesiseClipFile(const std::string& name) {
    std::string path = "audio/" + name + ".json";
    nlohmann::json j;
    if (!DataFolder::ReadJson(path, j)) return {};  // ReadJson wrote the line
    Synth::Tune tune;
    tune.name = name;
    std::string error;
    if (!Synth::ParseTune(j, tune, error)) {
        LogWarning("Audio: " + path + ": " + error + "; the clip stays silent");
        return {};
    }
    return Synth::Synthesise(tune);
}

int AudioClipLibrary::LoadAll(const std::string& listPath) {
    BeginLoad(listPath);
    while (LoadNext()) {
    }
    // Counts the clips made, not the names listed: 10 names with 2 broken files give 8.
    return int(clips_.size());
}

void AudioClipLibrary::BeginLoad(const std::string& listPath) {
    clips_.clear();
    reportedMissing_.clear();
    pending_.clear();
    next_ = 0;
    // Set before the list is read, so a missing or malformed list is not read again at every Get.
    loaded_ = true;
    loadSeconds_ = 0;
    clipFilesRead_ = 0;
    nlohmann::json list;
    if (!DataFolder::ReadJson(listPath, list)) {
        LogWarning("Audio: no clip list; the game plays without sound clips");
        return;
    }
    auto names = list.is_object() ? list.find("clips") : list.end();
    if (!list.is_object() || names == list.end() || !names->is_array()) {
        LogWarning("Audio: " + listPath +
                   " has no \"clips\" list; the game plays without sound clips");
        return;
    }
    // A name given again is the same clip: its file is read and made once.
    std::set<std::string> named;
    size_t again = 0;
    for (const auto& n : *names) {
        if (!n.is_string()) {
            LogWarning("Audio: " + listPath + ": a clip name is not a string");
            continue;
        }
        std::string name = n.get<std::string>();
        // insert reports false in second for a name already in the set.
        if (!named.insert(name).second) {
            ++again;
            continue;
        }
        pending_.push_back(std::move(name));
    }
    if (again > 0)
        LogWarning("Audio: " + listPath + " names clips it named before " + std::to_string(again) +
                   " times; each is read once");
}

bool AudioClipLibrary::LoadNext() {
    if (next_ >= pending_.size()) return false;
    auto began = std::chrono::steady_clock::now();
    // The index moves on before the work, so a clip that fails is passed over and not tried again.
    // The reference holds because pending_ does not change during the load.
    const std::string& name = pending_[next_++];
    ++clipFilesRead_;
    if (AudioClip c = SynthesiseClipFile(name)) {
        // An output that plays sound gets every clip's samples now, at start-up, rather
        // than at a clip's first play; one that plays nothing never needs them.
        if (AudioOutput().PlaysSamples()) c.Samples();
        clips_[name] = c;
    }
    // Adds only the time spent inside these calls, so pauses between them in a spread-out load do
    // not count.
    loadSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // Tells whether more remain: the call that loads the last clip already returns false.
    return next_ < pending_.size();
}

AudioClip AudioClipLibrary::Get(std::string_view name) {
    if (!loaded_) LoadAll();
    // A request during a spread-out load makes all remaining clips at once, so a clip still in the
    // queue is not reported as missing.
    while (LoadNext()) {
    }
    auto it = clips_.find(std::string(name));
    if (it != clips_.end()) return it->second;
    // The lookup adds a false entry for a new name, so each missing name is logged once until the
    // next BeginLoad or Clear.
    bool& reported = reportedMissing_[std::string(name)];
    if (!reported) {
        reported = true;
        LogWarning("Audio: no clip \"" + std::string(name) + "\"");
    }
    return {};
}

std::vector<std::string> AudioClipLibrary::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, clip] : clips_)
        out.push_back(name);
    return out;
}

// Sizes come from the frame counts, so deferred clips count in full even before their samples
// exist.
size_t AudioClipLibrary::TotalBytes() const {
    size_t bytes = 0;
    for (const auto& [name, clip] : clips_)
        bytes += clip.Bytes();
    return bytes;
}

void AudioClipLibrary::Clear() {
    clips_.clear();
    reportedMissing_.clear();
    pending_.clear();
    next_ = 0;
    // Unlike BeginLoad, this leaves the library unloaded, so the next Get loads the default list
    // again.
    loaded_ = false;
    loadSeconds_ = 0;
    clipFilesRead_ = 0;
}

AudioClipLibrary& AudioClips() {
    static AudioClipLibrary library;
    return library;
}

}  // namespace Tavrik::Engine
