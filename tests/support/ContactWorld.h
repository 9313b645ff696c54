#pragma once
// The character's headless level with things to run into: a contact volume on the
// character (the template's), the effect pool with every effect key, the tuning asset, and makers
// for collectibles, obstacles, ramps and pads, rivals and finish lines on the road.
#include <memory>
#include <string>

#include "game-flow/EffectKeys.h"
#include "game-flow/LevelMetaDataSO.h"
#include "level-generation/PoolingManager.h"
#include "level-objects/CharacterLevelBarController.h"
#include "level-objects/CollectibleController.h"
#include "level-objects/LevelEndLineController.h"
#include "level-objects/MovingObstacleController.h"
#include "level-objects/ObstacleController.h"
#include "level-objects/PlatformTriggerController.h"
#include "platform/contacts/TriggerVolume.h"
#include "platform/render/Sprite.h"
#include "support/PlayerWorld.h"

namespace Tavrik::Testing {

struct ContactWorld : PlayerWorld {
    PoolingManager* pool = nullptr;
    std::shared_ptr<LevelMetaDataSO> meta = std::make_shared<LevelMetaDataSO>();

    explicit ContactWorld(float roadLength = 400) : PlayerWorld(roadLength) {
        Engine::Scene& s = world.scene();
        manager->levelMetaData = meta;
        // The character template carries its contact volume on the Player layer.
        REQUIRE(player->GetGameObject().GetComponent<Engine::TriggerVolume>());

        pool = &s.CreateObject("Pool").AddComponent<PoolingManager>();
        for (const char* key : EffectKeys::kAll) {
            PoolObject entry;
            entry.strLayerName = key;
            std::string layer = key;
            entry.goToBePooled.push_back(
                {key, [layer](Engine::GameObject& o) { o.SetLayer(layer); }});
            entry.nCount = 2;
            entry.bExpandableList = true;
            pool->listObjectsToPool.push_back(entry);
        }
        pool->Fill();
    }

    // Active effects of a key, and the position of the last one made active.
    int ActiveEffects(const std::string& key) const {
        int n = 0;
        for (const auto& ref : pool->listPooledObjects)
            if (Engine::GameObject* o = ref.Get(); o && o->Layer() == key && o->ActiveSelf()) ++n;
        return n;
    }
    Engine::Vec3 EffectPosition(const std::string& key) const {
        for (const auto& ref : pool->listPooledObjects)
            if (Engine::GameObject* o = ref.Get(); o && o->Layer() == key && o->ActiveSelf())
                return o->GetTransform().Position();
        return {-999, -999, -999};
    }

    Engine::GameObject& Thing(const char* name, Engine::Vec3 at, Engine::Vec3 box) {
        Engine::GameObject& o = world.scene().CreateObject(name);
        o.GetTransform().SetPosition(at);
        o.AddComponent<Engine::TriggerVolume>(Engine::Vec3{0, box.y * 0.5f, 0}, box);
        return o;
    }
    CollectibleController& AddCollectible(float z, float x, int level) {
        auto& c = Thing("Collectible", {x, 0, z}, {1, 1, 1}).AddComponent<CollectibleController>();
        c.nCollectibleLevel = level;
        return c;
    }
    ObstacleController& AddObstacle(float z, ObstacleController::ObstacleType type, int damage) {
        auto& o = Thing("Obstacle", {0, 0, z}, {8, 2, 0.5f}).AddComponent<ObstacleController>();
        o.obstacleType = type;
        o.nDamageFactor = damage;
        return o;
    }
    PlatformTriggerController& AddPlatform(float z,
                                           PlatformTriggerController::PlatformTriggerType type) {
        auto& p =
            Thing("Platform", {0, 0, z}, {8, 0.5f, 1}).AddComponent<PlatformTriggerController>();
        p.platformTriggerType = type;
        return p;
    }
    // A rival with a label, starting `z` metres along the road. Its first frame picks
    // a random level; SetLevel afterwards.
    MovingObstacleController& AddRival(float z) {
        Engine::GameObject& o = Thing("Rival", {0, 0, z}, {1, 2, 1});
        Engine::GameObject& bar = world.scene().CreateObject("Bar", &o.GetTransform());
        bar.AddComponent<Engine::Sprite>();
        world.scene().CreateObject("Text", &bar.GetTransform()).AddComponent<Engine::TextLabel>();
        bar.AddComponent<CharacterLevelBarController>();
        auto& r = o.AddComponent<MovingObstacleController>();
        double start = z / road->Length();
        r.splineFollower->SetClipRange(start, 1);
        r.splineFollower->SetPercent(0);
        return r;
    }
    // A finish line of three items across the road at world z.
    LevelEndLineController& AddLine(float z, int damage) {
        Engine::GameObject& line = world.scene().CreateObject("Line");
        line.GetTransform().SetPosition({0, 0, z});
        for (float x : {-2.75f, 0.0f, 2.75f}) {
            Engine::GameObject& item = world.scene().CreateObject("Item", &line.GetTransform());
            item.GetTransform().SetLocalPosition({x, 0, 0});
            item.AddComponent<Engine::TriggerVolume>(Engine::Vec3{0, 1, 0},
                                                     Engine::Vec3{2.75f, 2, 0.5f});
            item.AddComponent<LevelEndLineItemController>();
        }
        auto& l = line.AddComponent<LevelEndLineController>();
        l.SetDamageLevel(damage);
        return l;
    }
    // Runs until `done` or the seconds are up.
    template <class F>
    void RunUntil(F done, double seconds) {
        int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames && !done(); ++i)
            step(1);
    }
};

}  // namespace Tavrik::Testing
