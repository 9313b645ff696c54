#include <doctest/doctest.h>

#include "level-objects/CharacterLevelBarController.h"
#include "platform/render/Sprite.h"
#include "support/PlayerWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;

TEST_CASE("a level label reads prefix, value and postfix; missing parts are skipped") {
    Testing::TestWorld w;
    Engine::GameObject& o = w.scene().CreateObject("Bar");
    Engine::Sprite& panel = o.AddComponent<Engine::Sprite>();
    Engine::TextLabel& text =
        w.scene().CreateObject("Text", &o.GetTransform()).AddComponent<Engine::TextLabel>();
    auto& bar = o.AddComponent<CharacterLevelBarController>();
    CHECK(bar.textLabel.Get() == &text);
    CHECK(bar.srBackgroundPanel.Get() == &panel);
    bar.SetLabelText("12");
    CHECK(text.Text() == "LV.12");
    bar.strPostfix.assign(1, '!');
    bar.SetLabelText("3");
    CHECK(text.Text() == "LV.3!");
    bar.SetBackgroundPanelColor(Engine::Color(1, 0, 0));
    CHECK(panel.GetColor() == Engine::Color(1, 0, 0));
    bar.ToggleBackgroundPanel(false);
    CHECK_FALSE(panel.IsVisible());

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
    w.step(20);
    // Its forward runs from the camera towards it: the camera looks along it, the
    // way world text reads (TextLabel.h).
    Engine::Vec3 fromCamera =
        (w.levelBar->GetTransform().Position() - w.camera->GetTransform().Position()).Normalized();
    CHECK(Engine::Dot(w.levelBar->GetTransform().Forward(), fromCamera) > 0.999f);
    CHECK(std::fabs(w.levelBar->GetTransform().Right().y) < 1e-4f);  // upright, not rolled
}
