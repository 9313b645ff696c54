// The views drawn in a real window at a phone's portrait size and two desktop sizes.
// Each view's main buttons must be drawn where a touch hits them, in their own colour,
// and be at least 48 points tall and wide. With TAVRIK_SHOTS=dir the frames are
// written there as <view>-<W>x<H>.png for a look.
#include <doctest/doctest.h>

#include <functional>
#include <string>
#include <vector>

#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "level-generation/LevelManager.h"
#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScreenView.h"
#include "render/RenderFixture.h"
#include "scenes/GameScenes.h"
#include "screens/UIManager.h"
#include "support/ServicesFixture.h"

#ifndef TAVRIK_WEB

using namespace Tavrik;
using namespace Tavrik::Testing;

namespace {

struct Size {
    int w, h;
};

struct ViewShot {
    const char* name;
    const char* view;  // the view's object
    std::function<void()> reach;
    std::vector<const char*> buttons;  // button objects that must be drawn and usable
    std::vector<const char*> shown;    // drawn and hit, usable or not (unaffordable upgrades)
};

bool Under(const Engine::Transform& t, const char* ancestor) {
    for (const Engine::Transform* p = &t; p; p = p->Parent())
        if (p->GetGameObject().Name() == ancestor) return true;
    return false;
}

// The face of the named button object inside the given view.
Engine::Button* FaceButton(Engine::Scene& scene, const char* view, const char* name) {
    for (Engine::Button* b : scene.FindObjectsOfType<Engine::Button>()) {
        const Engine::Transform* parent = b->GetTransform().Parent();
        if (parent && parent->GetGameObject().Name() == name && Under(*parent, view)) return b;
    }
    return nullptr;
}

}  // namespace

TEST_CASE("every view at 390x844, 540x960 and 1280x720: buttons drawn where they are hit") {
    for (Size size : {Size{390, 844}, Size{540, 960}, Size{1280, 720}}) {
        std::string tag = std::to_string(size.w) + "x" + std::to_string(size.h);
        CAPTURE(tag);
        RenderFixture f(size.w, size.h);
        if (!f.ready) return;
        ServicesFixture services;
        Engine::Input::Reset();
        RegisterGameScenes(f.world.engine);
        f.world.engine.LoadScene(kGameSceneName);
        f.Frame();
        GameMotor& motor = *GameMotor::Instance();
        UIManager& ui = *UIManager::Instance();
        LevelController& hub = *LevelManager::Hub();

        const ViewShot shots[] = {
            {"play",
             "ViewPlay",
             [] {},
             {"ButtonPause", "ButtonHome", "ButtonSettings"},
             {"UpgradeStartingLevel", "UpgradeShield", "UpgradeIncome"}},
            {"pause",
             "ViewPause",
             [&] { motor.PauseGame(); },
             {"ButtonResume", "ButtonExit", "ButtonSettings"},
             {}},
            {"settings",
             "ViewSettings",
             [&] { ui.ShowView(ui.viewSettings.Get()); },
             {"ToggleMUSIC", "ToggleSOUND", "ToggleREDUCED MOTION", "ButtonClose"},
             {}},
            {"main",
             "ViewMain",
             [&] {
                 ui.HideView(ui.viewSettings.Get());
                 motor.ExitGame(true);
             },
             {"ButtonPlay", "ButtonSettings"},
             {}},
            {"lose",
             "ViewFinish",
             [&] {
                 motor.StartGame();
                 hub.FailLevel();
                 motor.FinishGame(false);
             },
             {"ButtonRetry"},
             {}},
            {"win",
             "ViewFinish",
             [&] {
                 motor.StartGameInstantly(true);
                 hub.CompleteLevel();
                 motor.FinishGame(true);
             },
             {"ButtonNext"},
             {}},
            {"loading", "ViewLoading", [&] { ui.ShowView(ui.viewLoading.Get()); }, {}, {}},
        };
        for (const ViewShot& s : shots) {
            std::string view = s.name;
            CAPTURE(view);
            s.reach();
            Shot img;
            for (int i = 0; i < 150; ++i)  // 2.5 s: views shown, the board's reel running
                img = f.Frame();
            f.Save(img, std::string(s.name) + "-" + tag + ".png");
            float dpi = f.window.DpiScale() > 0 ? f.window.DpiScale() : 1;
            std::vector<std::pair<const char*, bool>> all;
            for (const char* n : s.buttons)
                all.push_back({n, true});
            for (const char* n : s.shown)
                all.push_back({n, false});
            for (auto [name, usable] : all) {
                std::string button = name;
                CAPTURE(button);
                Engine::Button* b = FaceButton(f.scene(), s.view, name);
                REQUIRE(b);
                if (usable) CHECK(b->IsEffectivelyInteractable());
                Engine::Rect r = b->GetImage()->ScreenRect();
                CHECK(r.width / dpi >= 48);
                CHECK(r.height / dpi >= 48);
                CHECK(r.x >= 0);
                CHECK(r.y >= 0);
                CHECK(r.x + r.width <= static_cast<float>(img.width) + 0.5f);
                CHECK(r.y + r.height <= static_cast<float>(img.height) + 0.5f);
                // Points just inside the face's edges, clear of captions and icons: a
                // touch at each reaches this very button, and the face's own colour
                // shows at one of them at least.
                Engine::Color want = b->GetImage()->color;
                if (!b->IsEffectivelyInteractable()) {  // drawn in the disabled tint
                    Engine::Color tint = b->colors.disabled;
                    want = {want.r * tint.r, want.g * tint.g, want.b * tint.b, 1};
                }
                const Engine::Vec2 probes[] = {{r.x + r.width * 0.035f, r.y + r.height * 0.5f},
                                               {r.x + r.width * 0.5f, r.y + r.height * 0.1f},
                                               {r.x + r.width * 0.5f, r.y + r.height * 0.93f}};
                bool coloured = false;
                std::string seen;
                for (Engine::Vec2 probe : probes) {
                    Pixel p = img.At(static_cast<int>(probe.x), static_cast<int>(probe.y));
                    coloured = coloured || Near(p, want, 40);
                    seen += Describe(p);
                    CHECK(Engine::UiButtonAt(f.scene(), probe) == b);
                }
                CAPTURE(seen);
                CHECK(coloured);
            }
        }
    }
}

#endif
