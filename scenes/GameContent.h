#pragma once
// The pieces the game scene is assembled from, one file each: the managers
// (GameManagers.cpp), the roads and ground (RoadPieces.cpp), the character
// (Character.cpp), collectibles (Collectibles.cpp), obstacles, ramp and pad
// (Obstacles.cpp), rivals (Rivals.cpp), the finish (Finish.cpp) and the pooled effects
// (Effects.cpp). Their numbers come from assets/levels (TemplateNumbers.cpp).
#include <memory>
#include <string>
#include <vector>

#include "level-generation/LevelTheme.h"
#include "platform/Math.h"
#include "platform/Template.h"
#include "platform/render/Material.h"

namespace Tavrik {

namespace Engine {
class Scene;
class ScenePreparation;
class GameObject;
struct MeshData;
}  // namespace Engine

class LevelManager;
struct PoolObject;

// --- numbers designers tune, from assets/levels/templates.json and pool.json ---------

struct CollectibleNumbers {
    std::string name;
    int level = 1;
    float scale = 0.6f;
    Color32 color;
};
struct ObstacleNumbers {
    std::string name;
    std::string type = "GroundLevel";  // GroundLevel, UpperLevel or Side
    int damage = 1;
    Engine::Vec3 size{2.4f, 0.8f, 0.6f};
    Color32 color;
};
struct EffectNumbers {
    std::string layer;
    std::string shape = "burst";  // splash, burst or ring
    Color32 color;
    float size = 1.5f;
    float seconds = 0.8f;
    int count = 6;
    bool expandable = true;
};
struct TemplateNumbers {
    int roadPoints = 10;
    float roadWidth = 10;
    Color32 roadColor{64, 68, 82, 255};
    Color32 curbColor{244, 244, 248, 255};
    Color32 markingColor{255, 255, 255, 255};
    Color32 bonusRoadColor{238, 150, 54, 255};
    Color32 characterColor{38, 128, 255, 255};
    // The character's size range and how it follows the finger and the road.
    float characterScaleMin = 0.5f;
    float characterScaleMax = 1.25f;
    float dragMultiplier = 0.02f;  // metres sideways per point of drag
    float dragDampening = 50;      // per second
    float followSpeed = 18;
    float bonusRoadSpeed = 36;
    float speedUpDuration = 3;
    std::vector<CollectibleNumbers> collectibles;
    std::vector<ObstacleNumbers> obstacles;
    Color32 rivalColor{226, 64, 70, 255};
    float rivalSpeed = 6;
    Color32 rampColor{255, 176, 40, 255};
    Color32 padColor{60, 226, 150, 255};
    int finishItems = 5;
    Color32 finishPlatformColor{250, 250, 255, 255};
    Color32 gateColor{250, 250, 255, 255};
    Color32 podiumColor{255, 204, 60, 255};
    std::vector<EffectNumbers> effects;
};

// Reads both files; anything missing or malformed keeps the built-in value, with one
// log line per file naming what was refused.
TemplateNumbers LoadTemplateNumbers(const std::string& templatesPath, const std::string& poolPath);

// --- the pieces ----------------------------------------------------------------------

void BuildBootScene(Engine::Scene& scene);
void BuildGameScene(Engine::Scene& scene);
// What the game scene makes before it is built, while the boot scene is on screen:
// every sound clip (a step each) and the icon glyphs in the font's atlas.
void PrepareGameScene(Engine::ScenePreparation& preparation);

// The road, ground and bonus roads of the level manager's object; returns the ground
// materials the themes tint.
std::vector<std::shared_ptr<Engine::Material>> BuildRoads(Engine::Scene& scene,
                                                          const TemplateNumbers& n,
                                                          LevelManager& lm);
// Trees, bushes and road pillars laid anew for each level; made after the level
// manager, whose hub it listens to.
void BuildRoadsideScenery(Engine::Scene& scene, std::shared_ptr<Engine::Material> ground);
Engine::Template StartPieceTemplate(const TemplateNumbers& n);
Engine::Template CharacterTemplate(const TemplateNumbers& n);
std::vector<Engine::Template> CollectibleTemplates(const TemplateNumbers& n);
std::vector<Engine::Template> ObstacleTemplates(const TemplateNumbers& n);
Engine::Template JumpRampTemplate(const TemplateNumbers& n);
Engine::Template SpeedPadTemplate(const TemplateNumbers& n);
Engine::Template RivalTemplate(const TemplateNumbers& n);
Engine::Template FinishGateTemplate(const TemplateNumbers& n);
Engine::Template FinishLineTemplate(const TemplateNumbers& n);
Engine::Template PodiumTemplate(const TemplateNumbers& n);
Engine::GameObject& BuildHighscoreMarker(Engine::Scene& scene);
std::vector<PoolObject> EffectPoolEntries(const TemplateNumbers& n);

// A label in the world: a rounded panel with a line of text in front of it, facing
// +z (towards a camera behind the road's start). Returns the text.
Engine::GameObject& WorldLabel(Engine::Scene& scene, Engine::GameObject& parent,
                               const std::string& name, const std::string& text,
                               Engine::Vec3 localPosition, Engine::Vec2 panelSize,
                               Engine::Color panelColor, float fontSize,
                               Engine::Color textColor = Engine::Color::White());
// A child with a shared mesh and material, placed and scaled.
Engine::GameObject& Part(Engine::Scene& scene, Engine::GameObject& parent, const char* name,
                         std::shared_ptr<Engine::MeshData> mesh,
                         std::shared_ptr<Engine::Material> material, Engine::Vec3 localPosition,
                         Engine::Vec3 localScale, Engine::Vec3 localEuler = Engine::Vec3{0, 0, 0});

}  // namespace Tavrik
