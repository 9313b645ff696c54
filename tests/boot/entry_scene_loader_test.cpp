/*
 * Runs EntrySceneLoader in a small boot scene on a simulated clock and checks when, and whether,
 * it switches to the next scene. The path under test is: wait for the SDK's ready report, set the
 * colours, fade the logo in, load while the footer counts up, show the finished message, wait,
 * fade the logo out and switch; with input required, a key or touch takes the place of the plain
 * wait. BootWorld loads the boot scene in its constructor, so a test must fill in its options
 * before creating one.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game-flow/boot/EntrySceneLoader.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "support/ServicesFixture.h"
#include "support/TestWorld.h"

using namespace Tavrik;
using Tavrik::Framework::Utility::Scenes::EntrySceneLoader;
using Tavrik::Testing::ServicesFixture;
using Tavrik::Testing::TestWorld;

namespace {

struct BootOptions {
    bool withParts = true;  // background, logo and footer present
    std::string sceneName = "Target";
    bool requireInput = false;
    float waitAfterLoading = 1;
    // Seconds for one fade. It is used for the fade-in and again for the fade-out, so it counts
    // twice in a run's length.
    float fade = 1;
    float oravelDelay = 0;  // seconds from the request to the ready report
};

// A boot scene of our own making with a "Target" scene to switch to, on the fake clock.
struct BootWorld {
    TestWorld world;
    ServicesFixture services;
    // These point into the boot scene, so they are null until Build has run and must not be used
    // once the scene has switched. The three parts stay null when withParts is false.
    EntrySceneLoader* loader = nullptr;
    Engine::Image* background = nullptr;
    Engine::Image* logo = nullptr;
    Engine::TextLabel* footer = nullptr;
    std::vector<std::string> footerTexts;  // each distinct text, in order

    explicit BootWorld(const BootOptions& o) {
        Engine::Input::Reset();
        // Has to come before the boot scene is loaded, because that is when the loader makes its
        // request.
        Services::Oravel::SetReadyDelay(o.oravelDelay);
        world.engine.RegisterScene("Target", [](Engine::Scene&) {});
        // The options are captured by copy because the engine keeps this function beyond the
        // constructor's parameter. It also captures this, so a BootWorld must stay where it was
        // created.
        world.engine.RegisterScene("Boot", [this, o](Engine::Scene& s) { Build(s, o); });
        world.engine.LoadScene("Boot");
    }
    // Input state is global; without the reset, a key or touch left down here would count as input
    // in the next test.
    ~BootWorld() { Engine::Input::Reset(); }

    void Build(Engine::Scene& s, const BootOptions& o) {
        using namespace Engine;
        GameObject& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        // The loader's fields are filled in only after it has been added, so it must not read them
        // while it is being added.
        auto& l = s.CreateObject("Loader").AddComponent<EntrySceneLoader>();
        if (o.withParts) {
            background = &CreateUiObject(s, "Bg", &canvas.GetTransform()).AddComponent<Image>();
            GameObject& lg = CreateUiObject(s, "Logo", &canvas.GetTransform());
            logo = &lg.AddComponent<Image>();
            footer = &CreateUiObject(s, "Footer", &canvas.GetTransform()).AddComponent<TextLabel>();
            l.imgBackground = background;
            l.trLogo = &lg;
            l.textFooterNotification = footer;
        }
        l.strSceneNameToLoad = o.sceneName;
        l.strLoadingFinishedMessage = "Done loading";
        l.colBackground = Color(0.1f, 0.2f, 0.3f, 1);
        l.colFooterNotificationText = Color(0.9f, 0.8f, 0.7f, 1);
        l.bRequireUserInputAfterLoading = o.requireInput;
        l.fWaitDurationAfterLoading = o.waitAfterLoading;
        l.fLogoFadeOutDuration = o.fade;
        loader = &l;
    }

    bool Switched() { return world.scene().Name() == "Target"; }
    void Step() {
        world.step();
        // Looks at the footer only while the boot scene is still there. The empty() test guards
        // back() and also makes the first text go in even when it is an empty string.
        if (!Switched() && footer && (footerTexts.empty() || footerTexts.back() != footer->Text()))
            footerTexts.push_back(footer->Text());
    }
    // Steps until the scene switches (or `limit` seconds pass); the seconds it took.
    double RunUntilSwitched(double limit = 30) {
        double start = Engine::Time::UnscaledTime();
        // The limit keeps a loader that never switches from hanging the test. The result alone
        // does not tell the two endings apart, so callers check Switched() as well.
        while (!Switched() && Engine::Time::UnscaledTime() - start < limit)
            Step();
        return Engine::Time::UnscaledTime() - start;
    }
};

const float kFrame = 1.0f / 60.0f;

}  // namespace

TEST_CASE("nothing happens until the publisher SDK is ready") {
    BootOptions o;
    o.oravelDelay = 0.5f;
    BootWorld b(o);
    CHECK(Services::Oravel::IsInitializing());
    b.world.advance(0.4);
    CHECK(b.logo->RenderAlpha() == 1.0f);
    CHECK(b.footer->Text().empty());
    CHECK(b.background->GetColor().r == 1.0f);
    // 0.55 s in total, just past the report at 0.5. The 1 s fade has then run for about 0.05 s,
    // which is why the alpha is expected below 0.1 and not at exactly zero.
    b.world.advance(0.15);
    REQUIRE(Services::Oravel::IsReady());
    // Ready: the logo starts invisible, the colours are set, the fade-in runs.
    CHECK(b.logo->RenderAlpha() < 0.1f);
    CHECK(b.background->GetColor().b == doctest::Approx(0.3f));
    CHECK(b.footer->GetColor().r == doctest::Approx(0.9f));
    CHECK_FALSE(b.Switched());
}

namespace {

// "0%", "29%", ...: a percentage below 90, or empty when the text is not one.
int Percent(const std::string& t) {
    if (t.size() < 2 || t.back() != '%') return -1;
    return std::stoi(t.substr(0, t.size() - 1));
}

}  // namespace

TEST_CASE("the waits keep their lengths, with and without logo, background and footer") {
    struct Row {
        bool withParts;
        float wait;
        float fade;
    };
    // The expected lengths are 3, 3, 4.5, 2.5 and 0 seconds. The rows without parts show that the
    // fades take their time even when there is no logo to fade.
    const Row rows[] = {
        {true, 1, 1}, {false, 1, 1}, {true, 0.5f, 2}, {false, 2, 0.25f}, {true, 0, 0}};
    for (const Row& r : rows) {
        CAPTURE(r.withParts);
        CAPTURE(r.wait);
        CAPTURE(r.fade);
        BootOptions o;
        o.withParts = r.withParts;
        o.waitAfterLoading = r.wait;
        o.fade = r.fade;
        BootWorld b(o);
        double t = b.RunUntilSwitched();
        REQUIRE(b.Switched());
        // Fade in, wait, fade out, plus a few frames: the SDK's one, the loading
        // frames and one after each awaited wait (none for no wait at all).
        double expected = 2 * r.fade + r.wait;
        CHECK(t >= expected);
        // Ten frames are about 0.17 s, far less than the shortest wait or fade in the table that
        // is not zero, so leaving one out or adding one would show.
        CHECK(t <= expected + 10 * kFrame);
    }
}

TEST_CASE("no wait after loading costs no frame; the shortest one costs one") {
    auto framesUntilSwitched = [](float wait) {
        BootOptions o;
        o.waitAfterLoading = wait;
        o.fade = 0.1f;
        BootWorld b(o);
        // Rounds because the clock is a sum of frame times and the quotient may fall just short of
        // a whole number.
        return std::lround(b.RunUntilSwitched() / kFrame);
    };
    long none = framesUntilSwitched(0);
    // 1 ms is far shorter than a frame, yet a wait that has begun ends on the next frame at the
    // earliest. The fades are equal in both runs and cancel out.
    CHECK(framesUntilSwitched(0.001f) == none + 1);
}

TEST_CASE("the footer counts up below 90% and then shows the finished message") {
    for (int loadFrames : {3, 20}) {
        CAPTURE(loadFrames);
        BootWorld b({});
        // Set once the boot scene is in place, so it governs the load of "Target".
        b.world.engine.SetLoadFrames(loadFrames);
        b.RunUntilSwitched();
        REQUIRE(b.Switched());
        const auto& texts = b.footerTexts;
        REQUIRE(texts.size() >= 3);
        CHECK(texts.front().empty());  // until the load starts
        CHECK(texts[1] == "0%");
        CHECK(texts.back() == "Done loading");
        // Starting at -1 lets "0%" pass as the first value, while a text that is not a percentage
        // also gives -1 and fails.
        int last = -1;
        for (size_t i = 1; i + 1 < texts.size(); ++i) {
            int p = Percent(texts[i]);
            CAPTURE(texts[i]);
            CHECK(p > last);
            CHECK(p < 90);
            last = p;
        }
        // One empty text, one percentage for each load frame and the final message: 3 load frames
        // make 5 texts. A repeated percentage would not be recorded and would make the count too
        // small.
        CHECK(static_cast<int>(texts.size()) == loadFrames + 2);
    }
}

TEST_CASE("the logo fades in and out on real time") {
    BootOptions o;
    o.fade = 1;
    BootWorld b(o);
    // At half speed a fade on scaled time would have reached only 0.25 after half a second,
    // outside the tolerance around 0.5.
    Engine::Time::SetTimeScale(0.5f);
    b.Step();  // ready: alpha 0, fade-in starts
    CHECK(b.logo->RenderAlpha() < 0.05f);
    b.world.advance(0.5);
    CHECK(b.logo->RenderAlpha() == doctest::Approx(0.5f).epsilon(0.05));
    b.world.advance(0.5);
    CHECK(b.logo->RenderAlpha() == doctest::Approx(1.0f));
    Engine::Time::SetTimeScale(1.0f);
    // Just before the switch the logo has faded out again.
    float alphaBeforeSwitch = 1;
    while (!b.Switched()) {
        // Read before the step, so the last value kept is from the frame before the switch and the
        // logo is never touched afterwards.
        alphaBeforeSwitch = b.logo->RenderAlpha();
        b.Step();
    }
    CHECK(alphaBeforeSwitch == doctest::Approx(0.0f));
}

TEST_CASE("an empty scene name leaves the boot scene on screen with the logo invisible") {
    BootOptions o;
    o.sceneName = "";
    BootWorld b(o);
    // More than three times the 3 s that a full run takes with these options.
    b.world.advance(10);
    CHECK_FALSE(b.Switched());
    // Exactly zero, so the fade-in never began. The colours checked below are set all the same,
    // since that happens before the scene name matters.
    CHECK(b.logo->RenderAlpha() == 0.0f);
    CHECK(b.footer->Text().empty());
    CHECK(b.background->GetColor().b == doctest::Approx(0.3f));
}

TEST_CASE("an unknown scene name is logged and the boot scene stays") {
    BootOptions o;
    o.sceneName = "Nowhere";
    BootWorld b(o);
    b.world.advance(5);
    CHECK_FALSE(b.Switched());
    // The log is the only trace of the failed load, so the message has to name the scene.
    CHECK(b.services.log.Contains("EntrySceneLoader: cannot load scene 'Nowhere'"));
}

TEST_CASE("with user input required, the switch comes 1 second after a key or touch") {
    enum class When { AfterMessage, AlreadyDown, Key };
    for (When when : {When::AfterMessage, When::AlreadyDown, When::Key}) {
        CAPTURE(static_cast<int>(when));
        BootOptions o;
        o.requireInput = true;
        BootWorld b(o);
        // The touch goes down before the first step and is never lifted, so it is held when the
        // message appears.
        if (when == When::AlreadyDown) Engine::Input::FeedTouch(1, {100, 100}, true);
        while (b.footer->Text() != "Done loading" && Engine::Time::UnscaledTime() < 10)
            b.Step();
        REQUIRE(b.footer->Text() == "Done loading");
        double messageAt = Engine::Time::UnscaledTime();
        if (when != When::AlreadyDown) {
            // Without input the loader waits indefinitely; 5 s is well beyond the 1 s that follows
            // an input.
            b.world.advance(5);
            CHECK_FALSE(b.Switched());
            if (when == When::Key)
                Engine::Input::FeedKey(Engine::Key::Space, true);
            else
                Engine::Input::FeedTouch(1, {100, 100}, true);
        }
        // A touch already held counts from the moment the message appears, a fresh one from when
        // it is fed.
        double inputAt = when == When::AlreadyDown ? messageAt : Engine::Time::UnscaledTime();
        while (!b.Switched() && Engine::Time::UnscaledTime() < inputAt + 3) {
            // The logo is not faded out on this path.
            CHECK(b.logo->RenderAlpha() == doctest::Approx(1.0f));
            b.Step();
        }
        REQUIRE(b.Switched());
        double t = Engine::Time::UnscaledTime() - inputAt;
        CHECK(t >= 1.0);
        // Three frames, 0.05 s, cover the input being noticed and the switch itself.
        CHECK(t <= 1.0 + 3 * kFrame);
    }
}

TEST_CASE("a boot scene replaced before the SDK is ready is not called back") {
    BootOptions o;
    o.oravelDelay = 0.5f;
    BootWorld b(o);
    // The loader has registered by the time the constructor returns, which gives the later count
    // of 0 its meaning.
    CHECK(Services::Oravel::ReadyCallbackCount() == 1);
    b.world.engine.LoadScene("Target");
    b.world.step();
    REQUIRE(b.Switched());
    // The loader is gone and took its callback with it, before the report comes.
    CHECK(Services::Oravel::ReadyCallbackCount() == 0);
    // Carries the clock past the report at 0.5 s, which now finds no callback to run.
    b.world.advance(1);
    CHECK(Services::Oravel::IsReady());
    CHECK(b.Switched());
}
