// The finish as the game scene builds it: the highscore marker and the leaderboard.
#include <doctest/doctest.h>

#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "leaderboard/EnemyNamePlateController.h"
#include "leaderboard/LeaderBoardController.h"
#include "level-generation/LevelManager.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "support/GameSceneWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;

TEST_CASE("the highscore marker breathes in height while shown, from rest at each showing") {
    GameSceneWorld g;
    g.step(3);
    LevelManager* lm = LevelManager::Instance();
    REQUIRE(lm);
    Engine::GameObject* marker = lm->trHighscoreIndicator.Get();
    REQUIRE(marker);
    Engine::Transform& t = marker->GetTransform();
    const float rest = t.LocalScale().y;
    // Each showing is checked at 0.4, 1.0, 1.5, 2.5 and 3.0 s. Top at 1.5 and rest at 2.5 make
    // each way one second, so the rise starts at about 0.5 s. The second round follows a hiding
    // halfway up, and its first check fails if that height was kept.
    for (int showing = 0; showing < 2; ++showing) {
        CAPTURE(showing);
        lm->ToggleHighscoreIndicator(true, {-4.75f, 0, 100});
        g.world.advance(0.4);  // still waiting out its delay
        CHECK(t.LocalScale().y == doctest::Approx(rest));
        g.world.advance(0.6);  // halfway up
        CHECK(t.LocalScale().y > rest + 0.02f);
        CHECK(t.LocalScale().y < 1.1f * rest);
        g.world.advance(0.5);  // at the top
        CHECK(t.LocalScale().y == doctest::Approx(1.1f).epsilon(0.005));
        g.world.advance(1.0);  // and back down
        CHECK(t.LocalScale().y == doctest::Approx(rest).epsilon(0.005));
        g.world.advance(0.5);  // halfway up again, then hidden
        lm->ToggleHighscoreIndicator(false, {});
        // No time passes between hiding and this check, so the hiding call itself has to put the
        // height back.
        CHECK(t.LocalScale().y == doctest::Approx(rest));
    }
}

TEST_CASE("a tap on the leaderboard is its skip: the rivals' wrap pulses fall silent") {
    GameSceneWorld g;
    g.step(3);
    int skips = 0;
    // The address of skips is the key that Unsubscribe takes again at the end. The lambda writes
    // to a local that is destroyed before g, so the subscription must not outlast the test body.
    g.hub().OnSkipButtonTriggered.Subscribe(&skips, [&skips] { ++skips; });
    g.hub().CompleteLevel();
    GameMotor::Instance()->FinishGame(true);
    LeaderBoardController* c = g.world.scene().FindObjectOfType<LeaderBoardController>(true);
    REQUIRE(c);
    Engine::GameObject* board = &c->GetGameObject();
    for (int i = 0; i < 300 && !board->ActiveInHierarchy(); ++i)
        g.step();
    REQUIRE(board->ActiveInHierarchy());
    EnemyNamePlateController* rival = board->GetComponentInChildren<EnemyNamePlateController>();
    REQUIRE(rival);
    // Checked before the tap, so that the flag being set afterwards can be put down to the tap.
    CHECK_FALSE(rival->isProgressionStateTriggered);
    g.Press("LeaderBoard");
    CHECK(skips == 1);
    CHECK(rival->isProgressionStateTriggered);
    g.hub().OnSkipButtonTriggered.Unsubscribe(&skips);
}
