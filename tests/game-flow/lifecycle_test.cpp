// The life of a level in the real game scene on a fake clock: preparation clears the
// previous level, a failed level finishes at once with the fail cut scene, a completed
// one 1.5 seconds later, each with its pulses and its analytics report.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "game-flow/GameMotor.h"
#include "level-generation/LevelSpawner.h"
#include "level-generation/PoolingManager.h"
#include "level-objects/LevelEndLineController.h"
#include "platform/Scene.h"
#include "platform/tween/Tween.h"
#include "player/CameraController.h"
#include "storage/PlayerStatsManager.h"
#include "support/GameSceneWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;
using Strings = std::vector<std::string>;

namespace {

// The game scene, stepped until the first level is laid out (PLAYING, first touch to come).
struct LevelWorld : GameSceneWorld {
    Strings notes;
    LevelWorld() {
        step(3);
        REQUIRE(GameMotor::Instance()->GetState() == GameState::PLAYING);
        GameMotor::Instance()->OnFinishGame.Subscribe(this, [this](bool w) {
            notes.push_back(std::string("FinishGame ") + (w ? "true" : "false"));
        });
        hub().OnLevelFailed.Subscribe(this, [this] { notes.push_back("LevelFailed"); });
        hub().OnLevelCompleted.Subscribe(this, [this] { notes.push_back("LevelCompleted"); });
    }
    LevelManager& lm() { return *LevelManager::Instance(); }
    GameState state() { return GameMotor::Instance()->GetState(); }
    Strings Standard() { return services.analytics.Summary("standard"); }
};

bool Has(const Strings& list, const std::string& needle) {
    for (const std::string& s : list)
        if (s.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_CASE("a failed level is FINISHED inside the fail raise, with its pulse, tilt and report") {
    LevelWorld w;
    w.datas().nScore = 12;
    Services::Haptics::ClearRecord();
    w.hub().FailLevel();
    // The manager subscribed before this test: the game finished inside the raise.
    CHECK(w.notes == Strings{"FinishGame false", "LevelFailed"});
    CHECK(w.state() == GameState::FINISHED);
    CHECK(w.datas().nScore == 0);
    CHECK(w.datas().bIsLevelFinished);
    CHECK(HapticPulses() == Strings{"1.00/1.00"});  // the level-fail pulse
    CHECK(Has(w.Standard(), "level_fail level_index=1"));
    CHECK(Has(w.Standard(), "screen_visit screen_name=Lose"));
    // The fail cut scene runs 3.5 seconds. (Its tilt to 55 degrees is taken over by the
    // follow camera's own finish tilt, which completes it at once.)
    REQUIRE(w.lm().crFailCutScene);
    w.world.advance(2.1);
    CHECK(CameraController::Instance()->GetTransform().EulerAngles().x ==
          doctest::Approx(38.5).epsilon(0.01));
    CHECK(w.world.scene().Sequences().IsRunning(w.lm().crFailCutScene));
    w.world.advance(1.5);
    CHECK(!w.world.scene().Sequences().IsRunning(w.lm().crFailCutScene));
    CHECK(w.state() == GameState::FINISHED);
}

TEST_CASE("a completed level stays PLAYING for 1.5 seconds, then finishes as won") {
    LevelWorld w;
    Services::Haptics::ClearRecord();
    w.hub().CompleteLevel();
    CHECK(w.notes == Strings{"LevelCompleted"});
    CHECK(w.state() == GameState::PLAYING);
    CHECK(w.datas().bIsLevelFinished);
    CHECK(HapticPulses() == Strings{"1.00/0.15", "1.00/0.15"});  // two short strong pulses
    CHECK(Has(w.Standard(), "level_complete level_index=1"));
    w.world.advance(1.4);
    CHECK(w.state() == GameState::PLAYING);
    w.world.advance(0.2);
    CHECK(w.state() == GameState::FINISHED);
    CHECK(w.notes == Strings{"LevelCompleted", "FinishGame true"});
    CHECK(Has(w.Standard(), "screen_visit screen_name=Win"));
    // The run data stored the finished level and moved on.
    CHECK(PlayerStatsManager::Instance()->GetMaxFinishedLevel() == 1);
    CHECK(w.datas().nLevelNumber == 2);
}

TEST_CASE("the fail cut scene tilts the camera; a new game stops it and hides the marker") {
    {
        LevelWorld w;
        // As when a level fails: the follow camera leaves the rotation to the cut scene.
        w.datas().bIsLevelFinished = true;
        w.lm().ToggleFailCutScene(true);
        w.world.advance(2.1);
        CHECK(CameraController::Instance()->GetTransform().LocalEulerAngles().x ==
              doctest::Approx(55).epsilon(0.01));
    }
    LevelWorld w;
    w.hub().FailLevel();
    Engine::SequenceHandle cut = w.lm().crFailCutScene;
    REQUIRE(cut);
    Engine::GameObject* marker = w.lm().trHighscoreIndicator.Get();
    REQUIRE(marker);
    w.lm().ToggleHighscoreIndicator(true, {-4.75f, 0, 300});
    CHECK(marker->ActiveSelf());
    w.step();
    GameMotor::Instance()->StartGameInstantly(true);
    CHECK(!w.world.scene().Sequences().IsRunning(cut));
    CHECK(!w.lm().crFailCutScene);
    CHECK(!marker->ActiveSelf());
    CHECK(w.state() == GameState::PLAYING);
    CHECK(w.datas().nLevelNumber == 1);  // a rematch keeps the level
}

TEST_CASE(
    "preparing a level empties the four holders, inactive children too, and hands effects back") {
    LevelWorld w;
    LevelManager& lm = w.lm();
    Engine::Scene& s = w.world.scene();
    // Something in every holder, one of them inactive with a child of its own.
    Engine::GameObject* holders[] = {lm.trLevelPlayerHolder.Get(), lm.trLevelPlatformHolder.Get(),
                                     lm.trLevelEnvironmentHolder.Get(),
                                     lm.trLevelDestructiblesHolder.Get()};
    std::vector<Engine::Ref<Engine::GameObject>> old;
    for (Engine::GameObject* h : holders) {
        REQUIRE(h);
        Engine::GameObject& hidden = s.CreateObject("Hidden", &h->GetTransform());
        s.CreateObject("Grandchild", &hidden.GetTransform());
        hidden.SetActive(false);
        for (Engine::Transform* t : h->GetTransform().Children())
            old.emplace_back(&t->GetGameObject());
    }
    REQUIRE(lm.trLevelPlatformHolder->GetTransform().ChildCount() > 30);  // the level's objects
    // An effect in use, parented to a level object: released with the level, not destroyed.
    Engine::GameObject* fx = PoolingManager::Instance()->GetPooledObject("VFX_Obstacle_Hit", "");
    REQUIRE(fx);
    fx->GetTransform().SetParent(
        &lm.trLevelPlatformHolder->GetTransform().GetChild(0)->GetGameObject().GetTransform());
    fx->SetActive(true);
    REQUIRE(!lm.listLevelEndLines.empty());

    GameMotor::Instance()->FinishGame(true);
    GameMotor::Instance()->StartGameInstantly(false);
    CHECK(fx->GetTransform().Parent() == nullptr);
    CHECK(!fx->ActiveSelf());
    w.step();  // destruction takes effect at the end of the frame
    for (auto& ref : old)
        CHECK(!ref);
    Engine::Ref<Engine::GameObject> fxRef(fx);
    CHECK(fxRef);
    // The new level is built again into the same holders.
    w.step();
    CHECK(lm.trLevelPlayerHolder->GetTransform().ChildCount() == 1);  // the new character
    CHECK(lm.trLevelPlatformHolder->GetTransform().ChildCount() > 30);
    CHECK(lm.listLevelEndLines.size() == 21);
}

TEST_CASE(
    "a level prepared without a highscore marker runs normally; a line at the highscore moves it") {
    SUBCASE("no marker") {
        LevelWorld w;
        w.lm().trHighscoreIndicator.Reset();
        GameMotor::Instance()->FinishGame(false);
        GameMotor::Instance()->StartGameInstantly(true);
        w.step(2);
        CHECK(w.state() == GameState::PLAYING);
        CHECK(w.lm().listLevelEndLines.size() == 21);
    }
    SUBCASE("stored highscore 7: the marker goes beside the fourth line") {
        LevelWorld w;
        PlayerStatsManager::Instance()->UpdateIfHighscore(7);
        GameMotor::Instance()->FinishGame(false);
        GameMotor::Instance()->StartGameInstantly(true);
        w.step(2);
        Engine::GameObject* marker = w.lm().trHighscoreIndicator.Get();
        REQUIRE(marker);
        CHECK(marker->ActiveSelf());
        LevelEndLineController* fourth = w.lm().listLevelEndLines.at(3).Get();
        REQUIRE(fourth);
        CHECK(fourth->GetDamageLevel() == 7);
        w.world.advance(1.1);  // the marker's tween
        Engine::Vec3 at = marker->GetTransform().Position();
        CHECK(at.x == doctest::Approx(-4.75));
        REQUIRE(!fourth->listLineItems.empty());
        CHECK(at.z == doctest::Approx(fourth->listLineItems[0]->GetTransform().Position().z));
    }
}
