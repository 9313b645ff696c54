// The views laid out on phones and windows of every shape, checked on their
// rectangles (no window needed): every button big enough for a finger and inside the
// safe area, every text inside it and at its full size, and the save notice clear of
// the rest of the play view.
#include <doctest/doctest.h>

#include <functional>
#include <string>
#include <vector>

#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScreenView.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiList.h"
#include "screens/SaveNotice.h"
#include "screens/ScreenFit.h"
#include "screens/UIManager.h"
#include "support/GameSceneWorld.h"

using namespace Tavrik;
using Engine::Rect;
using Engine::SafeAreaInsets;

namespace {

// The insets are in points like the size, and the first of them is the top one. A 390x844 screen
// at dpi 3 is 1170x2532 pixels.
struct Screen {
    const char* name;
    float w, h, dpi;  // points, pixels per point
    SafeAreaInsets safe;
};

// The screen is set before the scene is made, as a device's is.
struct ScreenSet {
    // Input takes the size in pixels along with the scale, but the insets stay in points.
    explicit ScreenSet(const Screen& s) {
        Engine::Input::SetScreen({s.w * s.dpi, s.h * s.dpi}, s.dpi);
        Engine::Input::SetSafeArea(s.safe);
    }
    // Input is global and outlives the test. This puts back fixed values, 540x960 at scale 1
    // without insets, not whatever was set before.
    ~ScreenSet() {
        Engine::Input::SetScreen({540, 960}, 1);
        Engine::Input::SetSafeArea({});
    }
};

// The order of the bases matters: ScreenSet is built first, so the scene finds the screen already
// set, and it is destroyed last, so the scene is gone before the screen changes back.
struct Fitted : ScreenSet, Testing::GameSceneWorld {
    explicit Fitted(const Screen& s) : ScreenSet(s) {
        step();
        world.advance(0.5);
    }
};

// Half a pixel of slack on each side absorbs rounding: a left edge at 140.6 still counts as inside
// an area that starts at 141.
bool Inside(const Rect& r, const Rect& in) {
    const float e = 0.5f;  // pixels
    return r.x >= in.x - e && r.y >= in.y - e && r.x + r.width <= in.x + in.width + e &&
           r.y + r.height <= in.y + in.height + e;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: spans 0 to 10
// and 10 to 20 are clear of each other.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The walk up the parents starts at the object itself, so an object counts as below itself. The
// notice's own graphic is left out of the overlap check that way.
bool Below(const Engine::GameObject& o, const Engine::GameObject& ancestor) {
    for (const Engine::Transform* t = &o.GetTransform(); t; t = t->Parent())
        if (&t->GetGameObject() == &ancestor) return true;
    return false;
}

// Used only in failure messages. Pixels become whole points with the fraction cut off: 141 pixels
// at dpi 3 print as 47.
std::string Str(const Rect& r, float dpi) {
    return "(" + std::to_string(static_cast<int>(r.x / dpi)) + ", " +
           std::to_string(static_cast<int>(r.y / dpi)) + ") " +
           std::to_string(static_cast<int>(r.width / dpi)) + "x" +
           std::to_string(static_cast<int>(r.height / dpi)) + " pt";
}

}  // namespace

TEST_CASE(
    "every view on every screen: buttons of 44 points or more, all inside the safe area, "
    "texts at full size, the save notice clear") {
    const Screen screens[] = {
        {"390x844", 390, 844, 3, {}}, {"390x844 under a notch", 390, 844, 3, {47, 0, 34, 0}},
        {"540x960", 540, 960, 1, {}}, {"1280x720", 1280, 720, 1, {}},
        {"844x390", 844, 390, 3, {}}, {"844x390 turned, notch left", 844, 390, 3, {0, 47, 21, 47}},
    };
    Engine::Font& font = Engine::Font::Default();
    REQUIRE(font.IsLoaded());
    for (const Screen& s : screens) {
        CAPTURE(std::string(s.name));
        // Each screen gets a new world; the references taken below are good only while this one
        // lives.
        Fitted f(s);
        CHECK(ScreenFit::IsLandscapeNow() == (s.w > s.h));
        Engine::Scene& scene = f.world.scene();
        GameMotor& motor = *GameMotor::Instance();
        UIManager& ui = *UIManager::Instance();
        LevelController& hub = f.hub();
        // Screen y grows upward, so the rectangle starts at the bottom inset. For the turned
        // phone, 844x390 at dpi 3 with insets 0, 47, 21, 47, this gives x 141, y 63, width 2250
        // and height 1107.
        Rect safe{s.safe.left * s.dpi, s.safe.bottom * s.dpi,
                  (s.w - s.safe.left - s.safe.right) * s.dpi,
                  (s.h - s.safe.top - s.safe.bottom) * s.dpi};
        // The notice shows over every view while the store does not save.
        Engine::GameObject& notice = *scene.FindObjectOfType<SaveNotice>()->notice;
        // Switched on by hand, since no store is made to fail in this test.
        notice.SetActive(true);

        struct Step {
            const char* name;
            std::function<void()> reach;
        };
        // The steps share one world and each goes on from the state the last one left, so their
        // order is part of the test: pausing needs the run before it, and "main" has to close the
        // settings view that "settings" opened.
        const Step steps[] = {
            {"start", [] {}},
            {"run", [&] { f.datas().OnFirstTouchOccured(); }},
            {"pause", [&] { motor.PauseGame(); }},
            {"settings", [&] { ui.ShowView(ui.viewSettings.Get()); }},
            {"main",
             [&] {
                 ui.HideView(ui.viewSettings.Get());
                 motor.ExitGame(true);
             }},
            {"lose",
             [&] {
                 motor.StartGame();
                 hub.FailLevel();
                 motor.FinishGame(false);
             }},
            {"win",
             [&] {
                 motor.StartGameInstantly(true);
                 hub.CompleteLevel();
                 motor.FinishGame(true);
             }},
        };
        for (const Step& step : steps) {
            CAPTURE(std::string(step.name));
            step.reach();
            // Gives the views a second of game time to move into place before they are measured.
            f.world.advance(1.0);
            Engine::UiList& list = Engine::UiList::Of(scene);
            list.Refresh();
            int buttons = 0, texts = 0;
            // Stays empty until the notice's own graphic turns up in the list; the width check
            // further down relies on that.
            Rect noticeRect;
            for (const Engine::UiDrawItem& it : list.Items()) {
                const Engine::Graphic* g = it.graphic.Get();
                if (!g || !it.visible) continue;
                std::string what = g->GetGameObject().Name();
                if (g->GetTransform().Parent())
                    what = g->GetTransform().Parent()->GetGameObject().Name() + "/" + what;
                CAPTURE(what);
                CAPTURE(Str(it.rect, s.dpi));
                if (&g->GetGameObject() == &notice) noticeRect = it.rect;
                if (g->Kind() == Engine::GraphicKind::Text) {
                    const auto& label = static_cast<const Engine::TextLabel&>(*g);
                    // Labels without words are skipped before the count, so they cannot satisfy
                    // the check that the view shows some text.
                    if (label.Text().empty()) continue;
                    ++texts;
                    CAPTURE(label.Text());
                    CHECK(Inside(it.rect, safe));
                    // The size the label asks for, in pixels: a font size of 20 at pixel scale 3
                    // is 60. If the text has to shrink to fit its rectangle, the fitted size falls
                    // below that and the check fails; 0.1 percent is allowed for rounding.
                    float full = label.fontSize * it.pixelScale;
                    CHECK(label.FittedSize(font, full, it.rect.Size()) >= full * 0.999f);
                }
                const Engine::Button* b = g->GetGameObject().GetComponent<Engine::Button>();
                // An object may carry a button whose target is some other graphic, so the button
                // is measured only on the graphic it names as its target.
                if (b && b->targetGraphic.Get() == g) {
                    ++buttons;
                    // Rectangles are in pixels, so 44 points are 132 at dpi 3.
                    CHECK(it.rect.width >= 44 * s.dpi);
                    CHECK(it.rect.height >= 44 * s.dpi);
                    CHECK(Inside(it.rect, safe));
                }
            }
            // Without these two counts an empty draw list would pass every check above.
            CHECK(buttons > 0);
            CHECK(texts > 0);
            // Nothing of the play view lies under the notice, in a run or before it, and
            // its parts keep clear of each other.
            if (std::string(step.name) == "start" || std::string(step.name) == "run") {
                const char* parts[] = {"ButtonPause", "ButtonHome",     "ButtonSettings",
                                       "Wallet",      "Progress",       "ControlsHelper",
                                       "Upgrades",    "SaveNoticePill", "ScorePill"};
                std::vector<std::pair<std::string, Rect>> shown;
                Engine::GameObject& play = ui.viewPlay->GetGameObject();
                // Names alone could also match objects in other views, so a part must lie under
                // the play view or be the notice itself.
                for (Engine::RectTransform* rt : scene.FindObjectsOfType<Engine::RectTransform>()) {
                    Engine::GameObject& o = rt->GetGameObject();
                    for (const char* name : parts)
                        if (o.Name() == name && (Below(o, play) || &o == &notice))
                            shown.push_back({name, rt->ScreenRect()});
                }
                // Not every part has to be found, but a minimum keeps the pair check from passing
                // on an almost empty list, for example after parts are renamed.
                CHECK(shown.size() >= 5);
                // Starting j after i compares each pair once and never a part with itself.
                for (size_t i = 0; i < shown.size(); ++i)
                    for (size_t j = i + 1; j < shown.size(); ++j) {
                        CAPTURE(shown[i].first);
                        CAPTURE(shown[j].first);
                        CHECK_FALSE(Overlap(shown[i].second, shown[j].second));
                    }
                // An empty rectangle would make the overlap checks below meaningless, so the test
                // stops if the notice was not drawn.
                REQUIRE(noticeRect.width > 0);
                for (const Engine::UiDrawItem& it : list.Items()) {
                    const Engine::Graphic* g = it.graphic.Get();
                    if (!g || !it.visible || Below(g->GetGameObject(), notice)) continue;
                    // On a 390 point wide screen without insets, whatever is 351 points or wider
                    // is skipped.
                    if (it.rect.width >= safe.width * 0.9f) continue;  // backdrops and edges
                    CAPTURE(g->GetGameObject().Name());
                    CAPTURE(Str(it.rect, s.dpi));
                    CHECK_FALSE(Overlap(it.rect, noticeRect));
                }
            }
        }
    }
}

TEST_CASE(
    "a wide screen frames the running character larger than the camera's own lens "
    "would, its feet over the level row and the road ahead over its head") {
    // Heights are in points so that screens of different dpi compare; the shares count from the
    // bottom edge, 0 to 1.
    struct Seen {
        float points = 0;                      // the character's height on screen
        float feet = 0, head = 0, rowTop = 0;  // shares of the screen's height
    };
    // Builds a world of its own for every call and returns plain numbers, since the objects it
    // measures are gone when it ends. With framed false the framing component is off and the
    // camera's own lens is what gets measured.
    auto look = [](const Screen& s, bool framed) {
        Fitted f(s);
        Engine::Scene& scene = f.world.scene();
        Engine::Camera* cam = Engine::Camera::Main(scene);
        REQUIRE(cam);
        auto* framing = cam->GetGameObject().GetComponent<LandscapeFraming>();
        REQUIRE(framing);
        // Set before the run starts, so the whole 1.5 seconds pass under the chosen framing.
        framing->SetEnabled(framed);
        f.datas().OnFirstTouchOccured();
        f.world.advance(1.5);
        CHECK(framing->Landscape() == (framed && s.w > s.h));
        Engine::GameObject* player = scene.Find("Player");
        REQUIRE(player);
        Engine::Vec2 px{s.w * s.dpi, s.h * s.dpi};
        Engine::Vec3 at = player->GetTransform().Position();
        Engine::Vec3 feet = cam->WorldToScreenPoint(at, px);
        // The head is taken as 1.8 world units above the character's position, which stands for
        // the feet.
        Engine::Vec3 head = cam->WorldToScreenPoint(at + Engine::Vec3{0, 1.8f, 0}, px);
        Engine::GameObject* row = scene.Find("Progress");
        REQUIRE(row);
        Rect r = row->GetComponent<Engine::RectTransform>()->ScreenRect();
        return Seen{(head.y - feet.y) / s.dpi, feet.y / px.y, head.y / px.y,
                    (r.y + r.height) / px.y};
    };
    Seen upright = look({"390x844", 390, 844, 3, {}}, true);
    for (const Screen& s :
         {Screen{"844x390", 844, 390, 3, {}}, Screen{"1280x720", 1280, 720, 1, {}}}) {
        CAPTURE(std::string(s.name));
        // Same screen twice, with only the framing changed, so the ratio below is due to the
        // framing alone.
        Seen wide = look(s, true), lens = look(s, false);
        CAPTURE(wide.points);
        CAPTURE(lens.points);
        // If the lens alone gives 50 points, the framed view must give at least 70.
        CHECK(wide.points >= lens.points * 1.4f);
        CHECK(wide.feet > wide.rowTop);
        // Leaves at least the top 30 percent of the screen above the head.
        CHECK(wide.head < 0.7f);
        // A turned phone shows the character at two thirds of its upright size or more.
        if (s.h < s.w && s.dpi > 1) CHECK(wide.points >= upright.points * 0.65f);
    }
}

TEST_CASE("the safe-area frames follow insets and a turn that come while playing") {
    // The frames lay themselves out again only when what they are made from changes;
    // a change after the start must still reach them.
    Fitted f({"390x844", 390, 844, 3, {}});
    Engine::Scene& scene = f.world.scene();
    // Searches anew on each call, so it reads the current layout. The first active object of that
    // name wins, and an empty rectangle means none was found.
    auto rectOf = [&](const char* name) {
        for (Engine::RectTransform* rt : scene.FindObjectsOfType<Engine::RectTransform>())
            if (rt->GetGameObject().Name() == name && rt->GetGameObject().ActiveInHierarchy())
                return rt->ScreenRect();
        return Rect{};
    };
    auto top = [](const Rect& r) { return r.y + r.height; };
    const float h = 844 * 3;
    Rect pause = rectOf("ButtonPause");
    REQUIRE(pause.width > 0);
    // The button must start above 2532 - 141 = 2391 pixels, or the inset set next would have
    // nothing to push down.
    CHECK(top(pause) > h - 47 * 3);  // at the top edge without an inset

    Engine::Input::SetSafeArea({47, 0, 34, 0});
    f.world.advance(0.1);
    // The new top inset of 47 points is 141 pixels, so the top edge may reach 2391, plus half a
    // pixel for rounding.
    CHECK(top(rectOf("ButtonPause")) <= h - 47 * 3 + 0.5f);

    // Turned: the frames follow the new screen and its side insets.
    Engine::Input::SetScreen({844 * 3, 390 * 3}, 3);
    // Size and insets both change before time moves on, so the frames meet the turn as one change.
    Engine::Input::SetSafeArea({0, 47, 21, 47});
    f.world.advance(0.5);
    Rect turned = rectOf("ButtonPause");
    // The left inset keeps x at 141 pixels or more, and the top edge must fit the new height of
    // 1170.
    CHECK(turned.x >= 47 * 3 - 0.5f);
    CHECK(top(turned) <= 390 * 3 + 0.5f);
}
