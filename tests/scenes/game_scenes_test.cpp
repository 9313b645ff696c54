/*
 * Loads the boot scene in a test world and checks its wiring, its logo fade and its hand-over to
 * the game scene. Two tests start from LoadBootScene; the last one goes through the same steps
 * itself and follows the boot up to the first touch of the level. The tests that run the boot only
 * step the world and let the scene change happen by itself. Objects found in the boot scene are of
 * use only until that change, so what is needed later is read from them beforehand.
 */
#include <doctest/doctest.h>

#include <string>

#include "feedback/AnalyticsFacebook.h"
#include "feedback/AnalyticsGA.h"
#include "feedback/AnalyticsManager.h"
#include "feedback/AnalyticsOravel.h"
#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "game-flow/boot/EntrySceneLoader.h"
#include "level-generation/LevelManager.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/GradientSky.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "scenes/GameScenes.h"
#include "storage/GameSettingsManager.h"
#include "storage/InventoryManager.h"
#include "storage/PlayerStatsManager.h"
#include "storage/StorageEventsManager.h"
#include "support/ServicesFixture.h"
#include "support/TestWorld.h"

using namespace Tavrik;
using Tavrik::Framework::Utility::Scenes::EntrySceneLoader;
using Tavrik::Testing::ServicesFixture;
using Tavrik::Testing::TestWorld;

namespace {
// The scenes have to be registered before one can be loaded by name. A failed load gives null,
// which each caller turns into a stopped test with REQUIRE.
EntrySceneLoader* LoadBootScene(TestWorld& w) {
    RegisterGameScenes(w.engine);
    if (!w.engine.LoadScene(kBootSceneName)) return nullptr;
    return w.scene().FindObjectOfType<EntrySceneLoader>();
}
}  // namespace

TEST_CASE("the boot scene has its loader wired to a background, a logo and a footer") {
    TestWorld w;
    ServicesFixture f;
    EntrySceneLoader* loader = LoadBootScene(w);
    REQUIRE(loader);
    CHECK(loader->strSceneNameToLoad == kGameSceneName);
    CHECK(loader->imgBackground);
    CHECK(loader->trLogo);
    CHECK(loader->textFooterNotification);
    CHECK_FALSE(loader->bRequireUserInputAfterLoading);
}

TEST_CASE("the title on the boot logo is hidden and shown with the logo's own fade") {
    TestWorld w;
    ServicesFixture f;
    EntrySceneLoader* loader = LoadBootScene(w);
    REQUIRE(loader);
    REQUIRE(loader->trLogo);
    Engine::Image* logo = loader->trLogo->GetComponent<Engine::Image>();
    Engine::GameObject* face = w.scene().Find("LogoFace");
    REQUIRE(logo);
    REQUIRE(face);
    Engine::CanvasGroup* group = face->GetComponent<Engine::CanvasGroup>();
    REQUIRE(group);
    // Before the SDK is ready, during the fade in, held, and during the fade out.
    bool sawBetween = false;
    // Ends with the scene change, or after ten seconds of unscaled time, so a boot that gets stuck
    // cannot keep the test running forever.
    while (w.scene().Name() == kBootSceneName && Engine::Time::UnscaledTime() < 10) {
        w.step();
        // The step may just have replaced the scene, and logo and group belong to the old one, so
        // they must not be read any more.
        if (w.scene().Name() != kBootSceneName) break;
        CHECK(group->alpha == doctest::Approx(logo->RenderAlpha()));
        // Proves that the comparison above also ran in the middle of a fade; an alpha jumping
        // straight from 0 to 1 would satisfy it without ever fading.
        if (logo->RenderAlpha() > 0.2f && logo->RenderAlpha() < 0.8f) sawBetween = true;
    }
    CHECK(sawBetween);
}

TEST_CASE("the game boots through the boot scene into the game scene and plays") {
    TestWorld w;
    ServicesFixture f;
    // The input state is static and so could carry over from a test run earlier in the same
    // process.
    Engine::Input::Reset();
    RegisterGameScenes(w.engine);
    REQUIRE(w.engine.LoadScene(kBootSceneName));
    EntrySceneLoader* loader = w.scene().FindObjectOfType<EntrySceneLoader>();
    REQUIRE(loader);
    // One fade in, one fade out of the same duration and the pause between them. It is worked out
    // now because the loader is gone once the game scene is up.
    const float splash = 2 * loader->fLogoFadeOutDuration + loader->fWaitDurationAfterLoading;

    while (w.scene().Name() != kGameSceneName && Engine::Time::UnscaledTime() < 10)
        w.step();
    REQUIRE(w.scene().Name() == kGameSceneName);
    // Fade in, a few frames of loading, a pause and the fade out: a short splash.
    CHECK(splash <= 0.75f);
    // The extra 0.1 s stands for the loading frames. doctest scales epsilon by one plus the larger
    // value, so for a splash of 0.75 s the time may differ from 0.85 s by about 0.19 s.
    CHECK(Engine::Time::UnscaledTime() == doctest::Approx(splash + 0.1).epsilon(0.1));
    CHECK(w.scene().FindObjectOfType<EntrySceneLoader>() == nullptr);
    CHECK(Services::Oravel::IsReady());

    // The scene-wide components, and the analytics switched on in this scene.
    CHECK(GameMotor::Instance());
    CHECK(LevelManager::Instance());
    CHECK(LevelManager::Hub());
    CHECK(LevelManager::Data());
    CHECK(InventoryManager::Instance());
    CHECK(PlayerStatsManager::Instance());
    CHECK(StorageEventsManager::Instance());
    CHECK(GameSettingsManager::Instance());
    REQUIRE(AnalyticsManager::Instance());
    CHECK(AnalyticsManager::Instance()->bIsEnabled);
    CHECK(AnalyticsGA::Instance());
    CHECK(AnalyticsFacebook::Instance());
    CHECK(AnalyticsOravel::Instance());
    // It is seen through a main camera that draws a sky whose horizon meets the fog.
    Engine::Camera* camera = Engine::Camera::Main(w.scene());
    REQUIRE(camera);
    auto* sky = camera->GetGameObject().GetComponent<Engine::GradientSky>();
    REQUIRE(sky);
    CHECK(sky->GetGradient().ColorKeys().back().color ==
          Engine::RenderSettings::Of(w.scene()).fogColor);

    w.step();
    REQUIRE(GameMotor::Instance());
    CHECK(GameMotor::Instance()->GetState() == GameState::PLAYING);
    // Counting exactly one line for each state also catches a motor that is initialized or started
    // twice, which the state check above would miss.
    CHECK(f.log.Count("<color='white'>GameMotor.SetState</color>: INITIALIZED") == 1);
    CHECK(f.log.Count("<color='white'>GameMotor.SetState</color>: PLAYING") == 1);

    // The first touch of the level is reported to the publisher, which is ready by now.
    LevelManager::Hub()->FirstTouchOccured();
    // Looks at the newest event only, so the report has to be sent during the touch call itself,
    // with no further step.
    CHECK(f.analytics.Summary("oravel").back() == "level_started level=1");
    CHECK(f.SecretsKept());
}
