/*
 * Checks the world-space labels over characters, from the text they compose to their facing, size
 * on screen and cue of strength, and also the gate that sinks at the end of the road. Plain label
 * parts are tested on bare scene objects, the size rule as a pure function with a table, and the
 * rest in a running world, where level changes reach the labels through the player. Sizes are
 * compared in screen points, worked out here from the camera and the label's world scale.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>

#include "game-flow/ReducedMotion.h"
#include "level-objects/CharacterLevelBarController.h"
#include "level-objects/FinishGateController.h"
#include "platform/input/Input.h"
#include "platform/render/Sprite.h"
#include "support/ContactWorld.h"
#include "support/PlayerWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;

TEST_CASE("a level label reads prefix, value and postfix; missing parts are skipped") {
    Testing::TestWorld w;
    Engine::GameObject& o = w.scene().CreateObject("Bar");
    Engine::Sprite& panel = o.AddComponent<Engine::Sprite>();
    Engine::TextLabel& text =
        w.scene().CreateObject("Text", &o.GetTransform()).AddComponent<Engine::TextLabel>();
    // Added last, because the bar picks up the text of its child and the sprite beside it without
    // a frame being run.
    auto& bar = o.AddComponent<CharacterLevelBarController>();
    CHECK(bar.textLabel.Get() == &text);
    CHECK(bar.srBackgroundPanel.Get() == &panel);
    bar.SetLabelText("12");
    CHECK(text.Text() == "LV.12");
    // The parts are joined when the text is set, so a postfix changed now shows with the next
    // SetLabelText.
    bar.strPostfix.assign(1, '!');
    bar.SetLabelText("3");
    CHECK(text.Text() == "LV.3!");
    bar.SetBackgroundPanelColor(Engine::Color(1, 0, 0));
    CHECK(panel.GetColor() == Engine::Color(1, 0, 0));
    bar.ToggleBackgroundPanel(false);
    CHECK_FALSE(panel.IsVisible());

    // A bar without text or sprite has to accept the same calls and do nothing.
    auto& bare = w.scene().CreateObject("Bare").AddComponent<CharacterLevelBarController>();
    bare.SetLabelText("5");  // nothing to write to, nothing to colour
    bare.SetBackgroundPanelColor(Engine::Color(0, 1, 0));
    bare.ToggleBackgroundPanel(true);
    CHECK_FALSE(bare.textLabel);
}

TEST_CASE("the character's label shows its level while playing and faces the camera") {
    PlayerWorld w;
    w.player->SetPlayerLevel(4, true);  // not playing yet: the label is left alone
    CHECK(w.label->Text() == "LV.1");   // as the template wrote it
    w.Start();
    w.FirstTouch();
    w.player->SetPlayerLevel(7, true);
    CHECK(w.label->Text() == "LV.7");
    // Lets the camera and the label settle before directions are compared.
    w.step(20);
    // Its forward runs from the camera towards it: the camera looks along it, the
    // way world text reads (TextLabel.h).
    Engine::Vec3 fromCamera =
        (w.levelBar->GetTransform().Position() - w.camera->GetTransform().Position()).Normalized();
    // A dot product of 0.999 allows about 2.6 degrees between the two directions.
    CHECK(Engine::Dot(w.levelBar->GetTransform().Forward(), fromCamera) > 0.999f);
    CHECK(std::fabs(w.levelBar->GetTransform().Right().y) < 1e-4f);  // upright, not rolled
}

TEST_CASE("a label's size on screen is kept between its bounds") {
    // Capitals 0.3212 m tall at scale 1 (44-point text), 12 m from a 60-degree camera:
    // 19.57 points on an 844-point screen, 16.69 on a 720-point one.
    const float cap = 44 * 0.01f * CharacterLevelBarController::kCapHeightRatio;
    struct Row {
        const char* name;
        float natural, screen, minPt, maxPt;
        float points;  // the capitals' height on screen with the scale returned
    };
    // At natural scale 0.5 the capitals would be 9.8 points, so the label is lifted to 14; at 0.85
    // they are 16.6 and stay; at 1.25 they would be 24.5 and are held at 19. A bound of 0 counts
    // as none. With 20 and 16 crossed, the upper bound has the last word.
    const Row rows[] = {
        {"a small character is lifted to the least", 0.5f, 844, 14, 19, 14},
        {"in between it grows with the character", 0.85f, 844, 14, 19, 0.85f * 19.57f},
        {"a big one stops at the most", 1.25f, 844, 14, 19, 19},
        {"a landscape window also reads", 0.5f, 720, 14, 19, 14},
        {"only a most: a far small label stays small", 0.2f, 844, 0, 18, 0.2f * 19.57f},
        {"no bounds leave it", 1.25f, 844, 0, 0, 1.25f * 19.57f},
        {"crossed bounds: the most wins", 0.5f, 844, 20, 16, 16},
    };
    for (const Row& r : rows) {
        CAPTURE(std::string(r.name));
        float s = CharacterLevelBarController::ClampedScale(r.natural, cap, 12, 60, r.screen,
                                                            r.minPt, r.maxPt);
        // Height of the view at 12 m, 13.86 m for 60 degrees. Dividing by it turns the returned
        // scale back into points, independently of the function's own arithmetic.
        float viewHeight = 2 * 12 * std::tan(30 * Engine::kDeg2Rad);
        CHECK(s * cap * r.screen / viewHeight == doctest::Approx(r.points).epsilon(0.01));
    }
    // Nothing to measure by: the natural scale.
    CHECK(CharacterLevelBarController::ClampedScale(0.5f, cap, 0, 60, 844, 14, 19) == 0.5f);
}

TEST_CASE("the character's label keeps its bounds on screen and punches on a level change") {
    PlayerWorld w;
    w.levelBar->fMinCapPoints = 14;
    w.levelBar->fMaxCapPoints = 19;
    w.label->fontSize = 44;
    w.Start();
    w.FirstTouch();
    w.step(40);  // the character's own size punch has settled
    Engine::Camera& cam = *w.camera->camera;
    Engine::Vec2 screen = Engine::Input::ScreenSize();
    // Pixels divided by the display's scale give points, the unit of the two bounds.
    float points = screen.y / Engine::Input::ScreenDpiScale();
    // Points of capitals per unit of world scale where the label is.
    auto perScale = [&] {
        Engine::Transform& t = w.levelBar->GetTransform();
        // Depth along the camera's axis, not the straight distance, because the height of the view
        // grows with depth.
        float d = Engine::Dot(t.Position() - cam.ViewPosition(), cam.GetTransform().Forward());
        float viewHeight = 2 * d * std::tan(cam.fieldOfView * 0.5f * Engine::kDeg2Rad);
        // 0.44 is the font size of 44 at 0.01 units per point.
        return 0.44f * CharacterLevelBarController::kCapHeightRatio * points / viewHeight;
    };
    auto labelScale = [&] { return w.levelBar->GetTransform().LossyScale().y; };
    // The scale of the character alone, which is what the label would inherit if no bound applied.
    auto parentScale = [&] { return w.player->GetTransform().LossyScale().x; };
    float natural = parentScale() * perScale();
    CHECK(labelScale() * perScale() ==
          doctest::Approx(std::clamp(natural, 14.0f, 19.0f)).epsilon(0.02));
    CHECK(natural < 14);  // without the bound it would be smaller

    w.player->SetPlayerLevel(300, true);
    CHECK(w.levelBar->IsPunching());
    w.step(6);
    // Ratio of the label's world scale to the scale the bounds gave it: 1 at rest, more during a
    // punch. This keeps the punch apart from the growth of the character.
    auto swell = [&] {
        return w.levelBar->GetTransform().LocalScale().x * parentScale() /
               w.levelBar->AppliedScale();
    };
    CHECK(swell() > 1.15f);
    // The punch has to be over before the bound is measured, or its swell would be counted as
    // size.
    w.step(60);
    CHECK_FALSE(w.levelBar->IsPunching());
    CHECK(parentScale() * perScale() > 19);  // the character outgrew the bound
    CHECK(labelScale() * perScale() == doctest::Approx(19).epsilon(0.02));
    // A new lens (a turn to landscape narrows it): the bound follows it.
    const float lens = cam.fieldOfView;
    // A narrower lens magnifies what it sees, so the label must shrink in the world to stay at 19
    // points.
    cam.fieldOfView = lens * 0.6f;
    w.step(2);
    CHECK(labelScale() * perScale() == doctest::Approx(19).epsilon(0.02));
    cam.fieldOfView = lens;
    w.step(2);
    CHECK(labelScale() * perScale() == doctest::Approx(19).epsilon(0.02));

    // The switch is global, so it is turned off again at the end to keep it from reaching later
    // tests. With it on, the text still changes but the label doesn't swell.
    ReducedMotion::Set(true);
    w.player->SetPlayerLevel(301, true);
    CHECK_FALSE(w.levelBar->IsPunching());
    w.step(6);
    CHECK(swell() == doctest::Approx(1));
    CHECK(w.label->Text() == "LV.301");
    ReducedMotion::Set(false);
}

TEST_CASE("a rival's cue tells stronger from weaker by its arrow and its brightness") {
    ContactWorld w;
    Engine::Preferences().SetInt("StartingLevel", 10);
    MovingObstacleController& rival = w.AddRival(60);
    CharacterLevelBarController& bar = *rival.levelBarController;
    Engine::GameObject& cue = w.world.scene().CreateObject("Cue", &bar.GetTransform());
    bar.srCuePanel = &cue.AddComponent<Engine::Sprite>();
    bar.textCue = &w.world.scene()
                       .CreateObject("Arrow", &cue.GetTransform())
                       .AddComponent<Engine::TextLabel>();
    // Plain words stand in for the arrows, so the checks don't depend on glyphs.
    bar.strCueStronger = "UP";
    bar.strCueWeaker = "DOWN";
    w.Start();
    rival.SetLevel(14, false);
    w.FirstTouch();
    w.step(2);
    // Weighted brightness of a colour; the weights add up to 1, so white gives 1 and black 0.
    auto luminance = [](Engine::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
    // 14 against the character's 10 gives 1; once the character also has 14 the cue turns to -1,
    // with no level change on the rival's side.
    CHECK(bar.StrengthCue() == 1);
    CHECK(bar.textCue->Text() == "UP");
    float strongPanel = luminance(bar.srCuePanel->GetColor());
    w.player->SetPlayerLevel(14, true);  // an equal rival is taken: weaker or equal
    w.step(1);
    CHECK(bar.StrengthCue() == -1);
    CHECK(bar.textCue->Text() == "DOWN");
    float weakPanel = luminance(bar.srCuePanel->GetColor());
    // Apart in grey as well: dark behind a stronger rival's arrow, light behind a weaker's.
    CHECK(weakPanel - strongPanel > 0.6f);
    CHECK(bar.srCuePanel->IsVisible());
}

TEST_CASE("the finish gate sinks into the road when the character reaches the road's end") {
    PlayerWorld w;
    Engine::GameObject& gate = w.world.scene().CreateObject("Gate");
    FinishGateController& g = gate.AddComponent<FinishGateController>();
    w.Start();
    w.FirstTouch();
    w.step(10);
    CHECK(gate.GetTransform().LocalScale().y == doctest::Approx(1));
    // Raised directly, which spares running the whole road; the gate reacts to the event and not
    // to a position.
    w.hub().PlayerReachedRoadEnd(1.0);
    CHECK(g.IsSinking());
    // A little beyond the full duration, so the height has reached 0. Just the y scale shrinks,
    // and the width stays 1.
    w.advance(FinishGateController::kSinkSeconds + 0.1);
    CHECK(gate.GetTransform().LocalScale().y == doctest::Approx(0).epsilon(0.001));
    CHECK(gate.GetTransform().LocalScale().x == doctest::Approx(1));
}
