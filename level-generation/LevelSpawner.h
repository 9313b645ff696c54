#pragma once
// Builds each level from nothing but its level number. SpawnLevel seeds the global
// random generator with the number, picks a theme and applies its colours, creates the
// character, bends the main road path into this level's shape and raises
// OnLevelSpawned; one frame later it lays the start piece, the finish gate, lines and
// podium, the bonus road and every collectible, obstacle, ramp, pad and rival.
//
// The order of random draws is part of the game: theme index; the shuffle of the
// collectible colour indices; sky index; ground index; per inner road point, x then y;
// (next frame) bonus side; start piece; finish-line colours; the placement walk;
// rivals; bonus road offset and bonus collectibles. Nothing else may draw from the
// global generator in between (effects and pools keep generators of their own).
//
// A component on LevelManager's object. At creation (and again before a level, for
// anything still unset then) it copies the tuning asset, the run data and the three
// road paths from LevelManager.
#include <memory>
#include <string>
#include <vector>

#include "game-flow/LevelMetaDataSO.h"
#include "level-generation/LevelTheme.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Sequence.h"
#include "platform/Template.h"
#include "platform/render/Material.h"

namespace Tavrik {

namespace Engine {
class GameObject;
class SplinePath;
}  // namespace Engine

class LevelData;
class LevelEndPodiumController;

class LevelSpawner : public Engine::Component {
  public:
    using OnThemeSetDelegate = void();

    static constexpr const char* strMainColor = "_Color";
    static constexpr const char* strSkyboxTintColor = "_TintColor";

    LevelSpawner() {
        wantsFrame_ = false;
        wantsAfterFrame_ = false;
    }

    Engine::Event<OnThemeSetDelegate> OnThemeSet;
    Engine::Template trPlayerPrefab;
    std::vector<Engine::Template> atrRoadStartChunks;
    std::vector<Engine::Template> atrRoadFinishChunks;  // the first is the podium piece
    std::vector<Engine::Template> atrRoadChunks;        // read by no operation
    Engine::Template trLevelEndMultiplierPrefab;
    std::vector<Engine::Template> atrCollectibles;
    Engine::Template trJumpUpRampPrefab;
    Engine::Template trSpeedUpTriggerPrefab;
    std::vector<Engine::Template> atrObstacles;  // the first one is the low one
    Engine::Template trMovingObstaclePrefab;
    std::vector<Engine::Template> atrBuildingPrefabs;  // read by no operation
    Engine::Template trLevelFinishGatePrefab;
    std::vector<Engine::Template> atrEnvironmentBgObjects;  // read by no operation
    LevelThemeList aLevelThemes;
    std::shared_ptr<const LevelTheme> chosenlevelTheme;
    std::vector<int> collectibleColorIndexes;
    std::vector<std::shared_ptr<Engine::Material>> amatGroundMaterials;  // shared, tinted
    std::shared_ptr<Engine::Material> skyboxMaterial;
    std::vector<Engine::Ref<Engine::GameObject>> listJumpUpRamps;
    std::vector<Engine::Ref<Engine::GameObject>> listSpeedUpTriggers;
    std::vector<Engine::Ref<Engine::GameObject>> listMovingObstacles;  // this level's rivals
    std::shared_ptr<const LevelMetaDataSO> levelMeta;
    Engine::Ref<LevelData> datas;
    Engine::Ref<Engine::SplinePath> spline;
    Engine::Ref<Engine::SplinePath> spLeft;
    Engine::Ref<Engine::SplinePath> spRight;
    Engine::Ref<LevelEndPodiumController> levelEndPodiumController;
    bool bBonusRoadIsLeft = false;
    int nObsCounter = 0;  // spawn-position tests so far, for their log lines; never reset

    // Every object this level placed, in creation order, for designers' tools (the
    // --dump-level layout); emptied when the next level is spawned.
    struct PlacedObject {
        Engine::Ref<Engine::GameObject> go;
        std::string strTemplate;
        std::string strKind;  // start, gate, collectible, obstacle, ramp, pad, rival, ...
        std::string strPath;  // "main", "left", "right", or empty when not pinned
    };
    std::vector<PlacedObject> listPlacedObjects;

    void SpawnLevel();
    // Empties the lists of this level's ramps, pads and rivals.
    void ResetLevelData();
    void ClearPreviousLevelObjects() {}
    LevelEndPodiumController* GetLevelEndPodium() const;

  protected:
    void OnCreate() override;

  private:
    void Bind();
    float Lane();  // one lane draw
    Engine::GameObject* Holder() const;
    Engine::GameObject* Copy(const Engine::Template& t);
    // Pins `go` to `path` at `percent` with the offset and parents it under the
    // platform holder; false when the anchor cannot be made.
    bool Pin(Engine::GameObject& go, Engine::SplinePath* path, float percent, float lateral,
             float vertical);
    void Record(Engine::GameObject& go, const Engine::Template& t, const char* kind,
                const char* path);

    void SetRandomLevelTheme();
    void SetRandomLevelThemeGround();
    void SetGradientSkyColors(Engine::Color col);
    void CreatePlayer();
    Engine::Sequence CreateRoad();
    void CreateRoadStartChunk(bool bUseSpline);

    void CreateCollectiblesAndObstacles(bool bIsBonusRoadExists);
    void CreateMovingObstacles();
    void CreateCollectible(float s, float L, bool bSpawnSameStepObstacle);
    void CreateObstacle(float s, float L);
    Engine::GameObject* CreateJumpUpRamp(float s, float L);
    Engine::GameObject* CreateSpeedUpTrigger(float s, float L);
    Engine::GameObject* CreateMovingObstacle(float fCurStep);
    Engine::GameObject* CreateSingleOnRandomLane(const Engine::Template& t,
                                                 Engine::GameObject* parent, float s, float L,
                                                 float& fX, bool bRandomizeHorizontalOffset,
                                                 float fHorizontalOffset, float fVerticalOffset,
                                                 bool bSpawnAllowedBeyondRegularStep,
                                                 const char* kind = "");
    bool IsSpawnAllowedInPosition(Engine::Vec3 v3Position);
    static bool IsTargetExistsInRange(Engine::Vec3 v3Pos,
                                      const std::vector<Engine::Ref<Engine::GameObject>>& list,
                                      float fRange);

    void InitBonusRoads(bool bIsBonusRoadExists);
    void SetupBonusRoads(Engine::SplinePath* sp, bool bIsBonusRoadExists);
    void CreateBonusRoadCollectibles(Engine::SplinePath* sp);
    void CreateRoadFinishChunk(bool bUseSpline);
    void CreateRoadFinishMultipliers(bool bUseSpline);
};

}  // namespace Tavrik
