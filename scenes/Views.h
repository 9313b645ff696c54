#pragma once
// The game scene's screens, music and leaderboard: the audio manager with its clips,
// the UI canvas with every view and its controller. Called by the game scene's builder
// once the managers, the level manager and the analytics exist.
namespace Tavrik::Engine {
class Scene;
class Transform;
}  // namespace Tavrik::Engine

namespace Tavrik {

void BuildAudio(Engine::Scene& scene);
void BuildViews(Engine::Scene& scene);

class UIManager;
// The play view under the canvas (ViewPlay.cpp).
void BuildPlayView(Engine::Scene& scene, Engine::Transform* canvas, UIManager& ui);

}  // namespace Tavrik
