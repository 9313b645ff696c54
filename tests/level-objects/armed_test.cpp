#include <doctest/doctest.h>

#include <type_traits>

#include "level-objects/BonusSplineController.h"
#include "player/PlayerController.h"
#include "support/ContactWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;

// The game's flags are named apart from the component's switch: on every one of these,
// SetEnabled is the engine's own.
template <class T>
constexpr bool kEngineSwitch =
    std::is_same_v<decltype(&T::SetEnabled), void (Engine::Component::*)(bool)>;
static_assert(kEngineSwitch<ObstacleController> && kEngineSwitch<PlatformTriggerController> &&
              kEngineSwitch<CollectibleController> && kEngineSwitch<MovingObstacleController> &&
              kEngineSwitch<LevelEndLineItemController> && kEngineSwitch<BonusSplineController> &&
              kEngineSwitch<PlayerController>);

TEST_CASE("armed level objects: armed at the first touch, disarmed by a new game by kind") {
    ContactWorld w;
    struct Kind {
        const char* name;
        ArmedLevelObject* object;
        bool disarmedByNewGame;
    };
    // Far down the road, so nothing is met.
    LevelEndLineController& line = w.AddLine(380, 2);
    Kind kinds[] = {
        {"collectible", &w.AddCollectible(300, 0, 1), true},
        {"obstacle", &w.AddObstacle(310, ObstacleController::ObstacleType::None, 1), true},
        {"pad", &w.AddPlatform(320, PlatformTriggerController::PlatformTriggerType::SpeedUp), true},
        {"rival", &w.AddRival(330), false},
        {"finish item", line.listLineItems.front().Get(), false},
    };
    // A second collectible and rival with the component switched off hear nothing.
    CollectibleController& offCollectible = w.AddCollectible(340, 0, 1);
    MovingObstacleController& offRival = w.AddRival(350);
    offCollectible.SetEnabled(false);
    offRival.SetEnabled(false);

    w.Start();
    for (const Kind& k : kinds) {
        CAPTURE(std::string(k.name));
        CHECK_FALSE(k.object->IsArmed());
    }
    w.FirstTouch();
    for (const Kind& k : kinds) {
        CAPTURE(std::string(k.name));
        CHECK(k.object->IsArmed());
        CHECK(k.object->IsEnabled() == k.object->IsArmed());
    }
    CHECK_FALSE(offCollectible.IsArmed());
    CHECK_FALSE(offRival.IsArmed());
    CHECK(offRival.splineFollower->FollowSpeed() == 0);

    w.motor->OnPrepareNewGame.Raise(false);
    for (const Kind& k : kinds) {
        CAPTURE(std::string(k.name));
        CHECK(k.object->IsArmed() == !k.disarmedByNewGame);
    }

    // Switched on again, they hear the next first touch; the rival runs.
    offCollectible.SetEnabled(true);
    offRival.SetEnabled(true);
    w.hub().OnFirstTouchOccured.Raise();
    CHECK(offCollectible.IsArmed());
    CHECK(offRival.IsArmed());
    CHECK(offRival.splineFollower->FollowSpeed() == doctest::Approx(offRival.fDefaultFollowSpeed));

    // Arming by the game's older name leaves the component's switch alone.
    LevelObjects::SetEnabled(offCollectible, false);
    CHECK_FALSE(offCollectible.IsArmed());
    CHECK(offCollectible.Enabled());
}
