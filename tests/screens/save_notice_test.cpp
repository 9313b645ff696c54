/*
 * Runs a whole game scene on a real SQLite store whose shared-memory path is blocked by a folder,
 * and checks that the notice comes and goes with the trouble. The first store lives in its own
 * block, so it is gone before the folder is made. The scene reaches the second one through the
 * global preferences. Once the folder is removed, one flush must both hide the notice and get the
 * new value to disk.
 */
#ifndef __EMSCRIPTEN__
#include <doctest/doctest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/TempDir.h"
#include "platform/backends/native/SqlitePreferenceStore.h"
#include "screens/SaveNotice.h"
#include "support/GameSceneWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;

TEST_CASE("the game says on screen while progress is not being saved, until it is again") {
    TempDir dir;
    std::string path = Engine::PreferenceStorePath(dir.Path());
    {
        auto s = Engine::OpenSqlitePreferenceStore(path);
        s->SetInt("Stats_MaxFinishedLevel", 4);
    }
    // A shared-memory file that is a folder: the store reads, and cannot write.
    std::filesystem::create_directories(path + "-shm");

    GameSceneWorld g;
    Engine::SetPreferences(Engine::OpenSqlitePreferenceStore(path));
    Engine::RecordingLogSink log;
    g.step(2);
    Engine::GameObject* notice = g.world.scene().Find("SaveNotice");
    REQUIRE(notice);
    REQUIRE(notice->GetComponent<SaveNotice>());
    Engine::GameObject* pill = notice->GetComponent<SaveNotice>()->notice.Get();
    REQUIRE(pill);
    CHECK(pill->Name() == "SaveNoticePill");
    CHECK(pill->ActiveInHierarchy());
    CHECK(log.Contains("Save notice shown: progress is not being saved (" + path +
                       "-shm is a folder, not a file)"));

    // The cause goes away: the next save writes what waited, and the notice goes.
    std::filesystem::remove(path + "-shm");
    Engine::Preferences().SetInt("Stats_MaxFinishedLevel", 5);
    Engine::Preferences().Flush();
    g.step(20);
    CHECK_FALSE(pill->ActiveInHierarchy());
    CHECK(log.Contains("Save notice hidden: progress is saved again"));
    // The game's store is let go first, so the 5 below is read through a newly opened one; the
    // file began with 4.
    Engine::SetPreferences(nullptr);
    auto s = Engine::OpenSqlitePreferenceStore(path);
    CHECK(s->GetInt("Stats_MaxFinishedLevel") == 5);
}
#endif
