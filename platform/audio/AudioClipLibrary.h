#pragma once
// The game's sounds by name, synthesised once at start from the tunes in assets/audio/.
// "audio/Clips.json" lists the names ({"clips": ["Track_Menu_BackgroundMusic", ...]});
// each is read from "audio/<name>.json" (layout in synth/Tune.h).
//
// LoadAll runs once at start-up (the first Get does it when nobody did), or a clip at a
// time: BeginLoad, then LoadNext until it says there is no more (a scene's preparation
// does it that way, a slice of a frame each); a Get meanwhile loads the rest first. A
// missing or malformed file costs that clip only: one log line, and Get returns none
// for it. A name the list gives more than once is read once (one line counts the
// repeats). The samples are made there when the sound output plays them (AudioBackend::
// PlaysSamples), else on a clip's first Samples() call.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace Tavrik::Engine {

class AudioClipLibrary {
  public:
    // Reads the list and synthesises every clip in it, replacing what was loaded.
    // Returns the number of clips made.
    int LoadAll(const std::string& listPath = "audio/Clips.json");
    // Reads the list, replacing what was loaded, and loads none of it yet.
    void BeginLoad(const std::string& listPath = "audio/Clips.json");
    // Loads the next clip of the list; false once none is left.
    bool LoadNext();
    // The list has been read (the clips may still be loading).
    bool Loaded() const { return loaded_; }
    bool Loading() const { return next_ < pending_.size(); }

    // The clip of that name; none, with one log line per name, when there is none.
    AudioClip Get(std::string_view name);
    bool Has(std::string_view name) const { return clips_.count(std::string(name)) > 0; }
    std::vector<std::string> Names() const;

    // Sample memory of every clip, and the wall-clock time the last load took.
    size_t TotalBytes() const;
    double LoadSeconds() const { return loadSeconds_; }
    // How many clip files the last load read (each read is a parse and a synthesis).
    int ClipFilesRead() const { return clipFilesRead_; }

    // Forgets everything (tests).
    void Clear();

  private:
    std::map<std::string, AudioClip> clips_;
    std::map<std::string, bool> reportedMissing_;
    std::vector<std::string> pending_;  // the list's names, each once, loaded up to next_
    size_t next_ = 0;
    bool loaded_ = false;
    double loadSeconds_ = 0;
    int clipFilesRead_ = 0;
};

// The library of this run.
AudioClipLibrary& AudioClips();

// Reads "audio/<name>.json" and synthesises it; none, with a log line, on failure.
AudioClip SynthesiseClipFile(const std::string& name);

}  // namespace Tavrik::Engine
