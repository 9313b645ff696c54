#pragma once
// Registers the game's scenes ("Boot", "Game") with the engine. The one place
// that knows which objects and values each scene starts with.
namespace Tavrik::Engine {
class Engine;
}

namespace Tavrik {

inline constexpr const char* kBootSceneName = "Boot";
inline constexpr const char* kGameSceneName = "Game";

void RegisterGameScenes(Engine::Engine& engine);

}  // namespace Tavrik
