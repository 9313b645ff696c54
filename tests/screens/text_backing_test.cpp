// The pill behind a label, on a row that stretches with the screen.
#include <doctest/doctest.h>

#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "screens/TextBacking.h"
#include "support/TestWorld.h"

using namespace Tavrik;
using namespace Tavrik::Engine;

TEST_CASE(
    "a label's pill follows the label when the screen, the text or the label's place change") {
    Input::SetScreen({1080, 1920}, 1);
    Testing::TestWorld w;
    Scene& s = w.scene();
    GameObject& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& row = CreateUiObject(s, "Row", &canvas.GetTransform());
    row.GetComponent<RectTransform>()->Stretch();
    // The pill first, so it is drawn under the text; the label on the row's right edge.
    GameObject& pill = CreateUiObject(s, "Pill", &row.GetTransform());
    GameObject& labelObject = CreateUiObject(s, "Label", &row.GetTransform());
    RectTransform& at = *labelObject.GetComponent<RectTransform>();
    at.anchorMin = at.anchorMax = at.pivot = {1, 0.5f};
    at.sizeDelta = {400, 90};
    TextLabel& label = labelObject.AddComponent<TextLabel>("LEVEL 7", 60);
    label.alignment = TextAlignment::Left;
    pill.AddComponent<TextBacking>().label = &label;

    auto under = [&] {
        w.step();
        Rect back = pill.GetComponent<RectTransform>()->ScreenRect();
        Rect text = at.ScreenRect();
        CAPTURE(back.x);
        CAPTURE(text.x);
        CHECK(back.x < text.x);
        CHECK(back.x > text.x - 60);
        CHECK(back.y < text.y + text.height * 0.5f);
        CHECK(back.y + back.height > text.y + text.height * 0.5f);
    };
    under();
    Input::SetScreen({1920, 1080}, 1);  // turned: the row is wider, the label further right
    under();
    at.anchoredPosition = {-300, 40};
    under();
    label.SetText("");
    w.step();
    CHECK(pill.GetComponent<RectTransform>()->sizeDelta == Vec2{0, 0});
    Input::SetScreen({540, 960}, 1);
}
