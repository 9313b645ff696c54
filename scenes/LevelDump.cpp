#include "scenes/LevelDump.h"

#include "level-generation/LevelLayout.h"
#include "level-generation/LevelManager.h"
#include "platform/Engine.h"
#include "platform/PreferenceStore.h"
#include "scenes/GameScenes.h"
#include "storage/StorageKeys.h"

namespace Tavrik {

std::string DumpLevelLayout(int level, int startingLevel, int shieldLevel) {
    Engine::PreferenceStore& stored = Engine::Preferences();
    int starting =
        startingLevel >= 0 ? startingLevel : stored.GetInt(StorageKeys::kStartingLevel, 1);
    int shield = shieldLevel >= 0 ? shieldLevel : stored.GetInt(StorageKeys::kShieldLevel, 1);
    auto store = Engine::MakeMemoryPreferenceStore();
    store->SetInt(StorageKeys::kStartingLevel, starting);
    store->SetInt(StorageKeys::kShieldLevel, shield);
    store->SetInt(StorageKeys::kMaxFinishedLevel, level - 1);  // the next level to play is `level`
    Engine::SetPreferences(std::move(store));

    std::string json;
    {
        Engine::Engine engine;
        RegisterGameScenes(engine);
        if (!engine.LoadScene(kGameSceneName)) return "{}";
        // Frame 1 prepares the level and shapes the road; frame 2 lays its objects;
        // frame 3 gives the new objects their first frame.
        for (int i = 0; i < 3; ++i)
            engine.Step(1.0f / 60.0f);
        if (LevelManager* lm = LevelManager::Instance()) json = LevelLayoutJson(*lm);
    }
    return json;
}

}  // namespace Tavrik
