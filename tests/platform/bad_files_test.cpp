/*
 * Feeds damaged, oversized or wrong-kind files to the data reader and the font loader, and checks
 * that each is refused or worked around with a log line instead of a crash or an endless read.
 * Each case builds its files in its own temporary folder and catches log output in a recording
 * sink. The last case checks that a long-running silent audio output doesn't pile up records.
 */
#include <doctest/doctest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "TempDir.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/backends/headless/SilentAudio.h"
#include "platform/render/Font.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TempDir;

namespace {

// The stream is a temporary, so it is flushed and closed when the statement ends and the file is
// complete before anyone reads it.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Points the asset root at a folder for its scope.
struct AssetRootAt {
    // Initialised before the constructor body runs, so it holds the old root, not the new one.
    std::string saved = DataFolder::AssetRoot();
    explicit AssetRootAt(const std::string& dir) { DataFolder::SetAssetRoot(dir); }
    ~AssetRootAt() { DataFolder::SetAssetRoot(saved); }
};

}  // namespace

TEST_CASE("a data file that is not a regular file of sane shape is refused with one line") {
    TempDir dir;
    // Declared after dir, so it is destroyed first: the root is restored before the folder is
    // deleted.
    AssetRootAt root(dir.Path());
    std::string list = "[";
    for (int i = 0; i < 5000; ++i)
        list += std::string(i ? "," : "") + "{\"n\": " + std::to_string(i) + "}";
    list += "]";
    std::string names = "[";
    // Exactly 4096 entries, the largest list still accepted; the 5000 above go over the limit.
    for (int i = 0; i < 4096; ++i)
        names += std::string(i ? "," : "") + "\"n\"";
    names += "]";
    struct Row {
        const char* file;
        std::string text;  // empty: made below
        const char* line;  // empty: read
    };
    // In nested.json the name b appears three times but in three different objects, so it is no
    // duplicate.
    const Row rows[] = {
        {"dup.json", "{\n  \"speed\": 1,\n  \"speed\": 0\n}",
         "dup.json: line 3: the field 'speed' is given twice"},
        {"nested.json", "{\"a\": {\"b\": 1, \"c\": {\"b\": 2}}, \"b\": 3}", ""},
        {"long.json", list, "long.json: line 1: a list has more than 4096 entries"},
        {"names.json", names, ""},
        {"huge.json", "", "huge.json is 1048577 bytes, more than the 1048576 read for a data file"},
        {"folder.json", "", "folder.json is a folder, not a file"},
    };
    WriteFile(dir / "huge.json", "");
    // Growing the empty file by truncate gives 1048576 + 1 bytes, one over the limit, without
    // writing them.
    REQUIRE(truncate((dir / "huge.json").c_str(), (1 << 20) + 1) == 0);
    REQUIRE(mkdir((dir / "folder.json").c_str(), 0755) == 0);
    for (const Row& r : rows) {
        CAPTURE(r.file);
        if (!r.text.empty()) WriteFile(dir / r.file, r.text);
        RecordingLogSink log;
        std::string text;
        bool read = DataFolder::ReadAll(r.file, text);
        CHECK(read == (*r.line == 0));
        if (*r.line) {
            // Must stop the test on failure, since the next line indexes the first entry.
            REQUIRE(log.Lines().size() == 1);
            CHECK(log.Lines()[0].find(r.line) != std::string::npos);
            CHECK(text.empty());
        } else {
            CHECK(text == r.text);
        }
    }
}

TEST_CASE("a font or a font cache that is a folder or a device costs a line, never the start") {
    TempDir dir;
    // A read of /dev/zero never reaches an end, so a loader that read until end of file would hang
    // here.
    for (const std::string& bad : {dir.Path(), std::string("/dev/zero")}) {
        CAPTURE(bad);
        RecordingLogSink log;
        Font font;
        CHECK_FALSE(font.LoadFile(bad, 32));
        CHECK(log.Contains("Font: " + bad + " is "));
        CHECK(log.Contains("; text will not be drawn"));
    }
    std::string cache = dir / "atlas.cache";
    REQUIRE(mkdir(cache.c_str(), 0755) == 0);
    RecordingLogSink log;
    Font font;
    // The unusable cache doesn't fail the load: the font is baked from its source file.
    REQUIRE(font.LoadFile(DataFolder::AssetPath(Font::kDefaultPath), 16, cache));
    CHECK_FALSE(font.LoadedFromCache());
    CHECK(log.Contains("Font: the atlas cache: " + cache +
                       " is a folder, not a file; baking it again"));
}

TEST_CASE("a silent output that keeps no calls holds no more after a long run than at its start") {
    SilentAudio quiet;       // what a run gets
    SilentAudio kept(true);  // what a test gets
    AudioClip clip;
    for (SilentAudio* out : {&quiet, &kept}) {
        for (int i = 0; i < 10000; ++i) {
            VoiceId v = out->CreateVoice();
            out->Play(v, clip, false, 0.5f);
            out->PlayOneShot(v, clip, 1);
            out->DestroyVoice(v);
        }
        VoiceId v = out->CreateVoice();
        out->Play(v, clip, true, 0.25f);
        REQUIRE(out->FindVoice(v));
        CHECK(out->FindVoice(v)->state == SilentAudio::State::Playing);
        CHECK(out->LiveVoices() == 1);
    }
    CHECK(quiet.Calls().empty());
    CHECK(quiet.Calls().capacity() == 0);
    // Four calls in each of 10000 rounds, plus the final create and play: 40002.
    CHECK(kept.Calls().size() == 40002);
}
