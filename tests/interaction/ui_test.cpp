/*
 * Tests the UI on a stepped TestWorld: canvas scaling and layout, hit tests, button clicks from
 * touch and mouse, the draw list, labels, sliders and screen view transitions. Drawing and hit
 * tests both come from the UiList, which is walked once for a frame, so a change to the scene is
 * seen after the next step or a Refresh. UiFixture supplies one centred button and counts its
 * clicks; ViewFixture supplies one view and logs its progress reports. Screen size, mouse-as-touch
 * and time scale are static and outlive a test.
 */
#include <doctest/doctest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiList.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TestWorld;

namespace {

void CheckRect(const Rect& r, Rect want) {
    CHECK(r.x == doctest::Approx(want.x));
    CHECK(r.y == doctest::Approx(want.y));
    CHECK(r.width == doctest::Approx(want.width));
    CHECK(r.height == doctest::Approx(want.height));
}

// A 1080 x 1920 canvas with one 200 x 100 button in its centre.
struct UiFixture {
    // Declared first, so it is built before the pointers below are filled from its scene and
    // destroyed after the other members.
    TestWorld w;
    GameObject* canvas;
    GameObject* buttonObj;
    Button* button;
    int clicks = 0;

    UiFixture() {
        // At 1080 x 1920 the canvas scale is 1, so canvas units are pixels and the button covers x
        // 440 to 640 and y 910 to 1010.
        Input::SetScreen({1080, 1920}, 1);
        Input::SetMouseActsAsTouch(true);
        w.scene().CreateObject("events").AddComponent<EventSystem>();
        canvas = &w.scene().CreateObject("canvas");
        canvas->AddComponent<Canvas>();
        buttonObj = &CreateUiObject(w.scene(), "button", &canvas->GetTransform());
        buttonObj->GetComponent<RectTransform>()->sizeDelta = {200, 100};
        buttonObj->AddComponent<Image>("button_face");
        button = &buttonObj->AddComponent<Button>();
        // The handler holds this, so a fixture must stay where it was built and not be copied.
        button->onClick.Subscribe(this, [this] { ++clicks; });
    }
    // Takes two frames: the press is seen in the first, the move to the release point and the lift
    // in the second. With both in one frame the lift would wait for a further step.
    void tap(Vec2 down, Vec2 up, int finger = 1) {
        Input::FeedTouch(finger, down, true);
        w.step();
        Input::FeedTouch(finger, up, true);
        Input::FeedTouch(finger, up, false);
        w.step();
    }
};

constexpr Vec2 kCentre{540, 960};
constexpr Vec2 kOff{100, 100};

}  // namespace

TEST_CASE("the canvas scale follows the screen and the match setting") {
    TestWorld w;
    Canvas& c = w.scene().CreateObject("canvas").AddComponent<Canvas>();
    struct Row {
        Vec2 screen;
        float match;
        float scale;
    };
    // A match of 0 takes the width ratio to 1080 and 1 the height ratio to 1920, so 1080 x 2400
    // gives 1 or 2400 / 1920 = 1.25. Between them the ratios are blended as powers, not averaged:
    // 540 x 1920 at 0.5 gives the root of 0.5 x 1, about 0.707, where an average would give 0.75.
    const Row rows[] = {
        {{1080, 1920}, 0.5f, 1.0f}, {{540, 960}, 0.5f, 0.5f},    {{2160, 3840}, 0.0f, 2.0f},
        {{1080, 2400}, 0.0f, 1.0f}, {{1080, 2400}, 1.0f, 1.25f}, {{540, 1920}, 0.5f, 0.70710677f},
    };
    for (const Row& r : rows) {
        CAPTURE(r.screen.x);
        CAPTURE(r.screen.y);
        CAPTURE(r.match);
        Input::SetScreen(r.screen, 1);
        c.matchWidthOrHeight = r.match;
        CHECK(c.ScaleFactor() == doctest::Approx(r.scale));
        CHECK(c.CanvasSize().x == doctest::Approx(r.screen.x / r.scale));
    }
    Input::SetScreen({1080, 1920}, 1);
}

TEST_CASE("anchored rectangles lay out the same at two screen sizes") {
    TestWorld w;
    GameObject& canvas = w.scene().CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    // Top-right corner, 20 units in.
    GameObject& corner = CreateUiObject(w.scene(), "corner", &canvas.GetTransform());
    auto& rc = *corner.GetComponent<RectTransform>();
    // Anchors and pivot are both the top-right corner, so the offset puts the right edge at 1080 -
    // 20 = 1060 and the top at 1920 - 20 = 1900. Taking off 200 x 100 leaves the lower-left corner
    // at (860, 1800), as y runs upwards.
    rc.SetAnchors({1, 1}, {1, 1});
    rc.pivot = {1, 1};
    rc.anchoredPosition = {-20, -20};
    rc.sizeDelta = {200, 100};
    // Stretched with a 40-unit margin, and a child of it doubled in size about its centre.
    GameObject& panel = CreateUiObject(w.scene(), "panel", &canvas.GetTransform());
    auto& rp = *panel.GetComponent<RectTransform>();
    rp.Stretch();
    // With stretched anchors sizeDelta is added to the parent's size: 1080 - 80 = 1000 and 1920 -
    // 80 = 1840.
    rp.sizeDelta = {-80, -80};
    GameObject& badge = CreateUiObject(w.scene(), "badge", &panel.GetTransform());
    auto& rb = *badge.GetComponent<RectTransform>();
    rb.SetAnchors({0, 0}, {0, 0});
    rb.pivot = {0, 0};
    rb.anchoredPosition = {10, 10};
    rb.sizeDelta = {50, 50};
    // Scales about the pivot at the centre, so the left edge goes to 540 - 1000 = -460 and the
    // bottom to 960 - 1840 = -880. The child is scaled with it: its offset of 10 becomes 20 and
    // its 50 units become 100.
    rp.SetScale({2, 2});

    Input::SetScreen({1080, 1920}, 1);
    CheckRect(rc.ScreenRect(), {860, 1800, 200, 100});
    // The panel (1000 x 1840, centred) doubled about its centre.
    CheckRect(rp.ScreenRect(), {-460, -880, 2000, 3680});
    // The badge sits at panel-local (50, 50), mapped through the doubling.
    CheckRect(rb.ScreenRect(), {-460 + 20, -880 + 20, 100, 100});

    // The canvas scale is now 0.5, so the rectangles are half of those above. No frame is stepped,
    // so ScreenRect has to work from the current screen size.
    Input::SetScreen({540, 960}, 1);
    CheckRect(rc.ScreenRect(), {430, 900, 100, 50});
    CheckRect(rb.ScreenRect(), {-230 + 10, -440 + 10, 50, 50});
    Input::SetScreen({1080, 1920}, 1);
}

TEST_CASE("a hit test finds a button under the point and nothing off it") {
    // doctest runs the body from the top for each subcase, so a subcase starts with its own
    // fixture and does not see the changes of another.
    UiFixture f;
    auto hits = UiRaycastAll(f.w.scene(), kCentre);
    REQUIRE(hits.size() == 1);
    CHECK(&hits[0]->GetGameObject() == f.buttonObj);
    CHECK(UiRaycastAll(f.w.scene(), kOff).empty());
    CHECK(UiButtonAt(f.w.scene(), kCentre) == f.button);
    CHECK(EventSystem::Current()->IsPointerOverUi(kCentre));

    // Changes show from the next frame on (what the player then sees).
    SUBCASE("a group that does not block raycasts hides it") {
        f.canvas->AddComponent<CanvasGroup>().blocksRaycasts = false;
        f.w.step();
        CHECK(UiRaycastAll(f.w.scene(), kCentre).empty());
    }
    SUBCASE("an inactive object is not hit") {
        f.buttonObj->SetActive(false);
        f.w.step();
        CHECK(UiRaycastAll(f.w.scene(), kCentre).empty());
    }
    SUBCASE("a disabled canvas shows nothing") {
        f.canvas->GetComponent<Canvas>()->SetEnabled(false);
        f.w.step();
        CHECK(UiRaycastAll(f.w.scene(), kCentre).empty());
    }
    SUBCASE("a label is not a raycast target unless asked, and the front-most comes first") {
        GameObject& label = CreateUiObject(f.w.scene(), "label", &f.buttonObj->GetTransform());
        TextLabel& t = label.AddComponent<TextLabel>("PLAY");
        f.w.step();
        // The label lies over the button but is not counted until it is made a raycast target.
        // Then it comes before the button's image, because a child is drawn over its parent.
        CHECK(UiRaycastAll(f.w.scene(), kCentre).size() == 1);
        t.raycastTarget = true;
        f.w.step();
        auto two = UiRaycastAll(f.w.scene(), kCentre);
        REQUIRE(two.size() == 2);
        CHECK(two[0] == &t);
        // A press on the label goes to the button it belongs to.
        CHECK(UiButtonAt(f.w.scene(), kCentre) == f.button);
    }
}

TEST_CASE("a touch that goes down and up over a button clicks it") {
    UiFixture f;
    // This click is counted in the subcases too, so 1 there means that nothing was added and 2
    // that one more click came.
    f.tap(kCentre, kCentre);
    CHECK(f.clicks == 1);

    SUBCASE("released elsewhere: no click") {
        f.tap(kCentre, kOff);
        CHECK(f.clicks == 1);
    }
    SUBCASE("pressed elsewhere and released on it: no click") {
        f.tap(kOff, kCentre);
        CHECK(f.clicks == 1);
    }
    SUBCASE("not interactable, itself or through a group: no click") {
        f.button->SetInteractable(false);
        f.tap(kCentre, kCentre);
        CHECK(f.clicks == 1);
        // Usable by itself again, so the group alone has to stop the next tap.
        f.button->SetInteractable(true);
        f.canvas->AddComponent<CanvasGroup>().interactable = false;
        f.tap(kCentre, kCentre);
        CHECK(f.clicks == 1);
    }
    SUBCASE("a tap shorter than a frame still clicks") {
        Input::FeedTouch(3, kCentre, true);
        Input::FeedTouch(3, kCentre, false);
        // Both events were fed before one frame, so Input shows Began in the first step and Ended
        // in the second, and the click needs both.
        f.w.step(2);
        CHECK(f.clicks == 2);
    }
    SUBCASE("a cancelled touch does not click") {
        Input::FeedTouch(4, kCentre, true);
        f.w.step();
        CHECK(f.button->IsPressed());
        Input::FeedTouchCancel(4);
        f.w.step();
        CHECK_FALSE(f.button->IsPressed());
        CHECK(f.clicks == 1);
    }
}

TEST_CASE("the mouse clicks once, as a finger or on its own") {
    UiFixture f;
    for (bool asTouch : {true, false}) {
        CAPTURE(asTouch);
        Input::SetMouseActsAsTouch(asTouch);
        int before = f.clicks;
        Input::FeedMousePosition(kCentre);
        Input::FeedMouseButton(0, true);
        f.w.step();
        Input::FeedMouseButton(0, false);
        f.w.step();
        // Exactly one more: with the setting on, the button press is a finger as well and must not
        // count a second time as a mouse click.
        CHECK(f.clicks == before + 1);
    }
    Input::SetMouseActsAsTouch(true);
}

TEST_CASE("the UI list carries draw order, colours and tints") {
    UiFixture f;
    f.canvas->AddComponent<CanvasGroup>().alpha = 0.5f;
    GameObject& label = CreateUiObject(f.w.scene(), "label", &f.buttonObj->GetTransform());
    label.AddComponent<TextLabel>("GO", 40, Color{1, 0, 0, 1});
    UiList& list = UiList::Of(f.w.scene());
    const auto& items = list.Items();
    // A parent is listed before its child, so the image is drawn first and the text over it. The
    // group's 0.5 is multiplied into the text's own alpha of 1.
    REQUIRE(items.size() == 2);
    CHECK(items[0].graphic->Kind() == GraphicKind::Image);
    CHECK(items[1].graphic->Kind() == GraphicKind::Text);
    CHECK(items[1].color.a == doctest::Approx(0.5f));
    CheckRect(items[0].rect, {440, 910, 200, 100});
    // The button's face is tinted when it cannot be used.
    f.button->SetInteractable(false);
    // The list was already walked for this frame, so the new tint needs a Refresh to show. The
    // tint's alpha is multiplied with the group's 0.5.
    list.Refresh();
    CHECK(list.Items()[0].color.r == doctest::Approx(f.button->colors.disabled.r));
    CHECK(list.Items()[0].color.a == doctest::Approx(0.5f * f.button->colors.disabled.a));
    // SetSprite through the button's own graphic.
    REQUIRE(f.button->GetImage());
    f.button->GetImage()->SetSprite("button_active");
    CHECK(f.buttonObj->GetComponent<Image>()->Sprite() == "button_active");
}

// What is drawn and what a touch hits come from one walk: each case sets the UI
// up, then the item of the face, the hit test and a tap must all agree.
TEST_CASE("drawing and touches follow the same rules for groups, tints and transparency") {
    struct Row {
        const char* what;
        // A plain function pointer, so the lambdas below capture nothing and get what they need as
        // arguments.
        void (*setUp)(UiFixture&, GameObject& face);
        bool drawn, hit;
        Color color;  // of the face's item, when drawn
    };
    const Color pressed = Button::ColorBlock{}.pressed;
    const Color disabled = Button::ColorBlock{}.disabled;
    // Group alpha and a graphic's own alpha differ: a group at 0 removes its content from drawing
    // and from touches, while a face at alpha 0 is not drawn but is still hit. Group alpha is
    // clamped, so 3 acts as 1.
    const Row rows[] = {
        {"a plain face", [](UiFixture&, GameObject&) {}, true, true, Color::White()},
        {"a group faded out: nothing to see, nothing to touch",
         [](UiFixture& f, GameObject&) { f.canvas->AddComponent<CanvasGroup>().alpha = 0; }, false,
         false, Color::Clear()},
        {"a group over 1 is clamped",
         [](UiFixture& f, GameObject&) { f.canvas->AddComponent<CanvasGroup>().alpha = 3; }, true,
         true, Color::White()},
        {"a transparent face is an invisible hit area",
         [](UiFixture&, GameObject& face) { face.GetComponent<Image>()->SetAlpha(0); }, false, true,
         Color::Clear()},
        {"the parent button's pressed tint colours its target on a child",
         [](UiFixture& f, GameObject& face) {
             // The tint goes to targetGraphic, here on a child, not to the graphic on the button's
             // own object.
             f.button->targetGraphic = face.GetComponent<Image>();
             f.button->SetPressed(true);
         },
         true, true, Color{pressed.r, pressed.g, pressed.b, 1}},
        {"a disabled button component tints nothing",
         [](UiFixture& f, GameObject& face) {
             // SetInteractable(false) alone would grey the face. Switching the component off takes
             // the tint away, though the face is still hit.
             f.button->targetGraphic = face.GetComponent<Image>();
             f.button->SetInteractable(false);
             f.button->SetEnabled(false);
         },
         true, true, Color::White()},
        {"a group on the button that forbids use greys its face",
         [](UiFixture& f, GameObject& face) {
             f.button->targetGraphic = face.GetComponent<Image>();
             f.buttonObj->AddComponent<CanvasGroup>().interactable = false;
         },
         true, true, disabled},
        {"so does one above the canvas",
         [](UiFixture& f, GameObject& face) {
             f.button->targetGraphic = face.GetComponent<Image>();
             // The holder has no canvas of its own, so this shows that groups count above the
             // canvas too and not just up to it.
             GameObject& holder = f.w.scene().CreateObject("holder");
             holder.AddComponent<CanvasGroup>().interactable = false;
             f.canvas->GetTransform().SetParent(&holder.GetTransform(), false);
         },
         true, true, disabled},
    };
    for (const Row& r : rows) {
        std::string what = r.what;
        CAPTURE(what);
        UiFixture f;
        // The face sits on a child of the button object, covering it; the button's
        // own image does not take touches.
        f.buttonObj->GetComponent<Image>()->raycastTarget = false;
        // With its own image invisible and out of the hit test, what is drawn, hit and tapped
        // comes from the face alone.
        f.buttonObj->GetComponent<Image>()->SetAlpha(0);
        GameObject& face = CreateUiObject(f.w.scene(), "face", &f.buttonObj->GetTransform());
        face.GetComponent<RectTransform>()->Stretch();
        face.AddComponent<Image>("face");
        r.setUp(f, face);
        f.w.step();
        const UiDrawItem* item = nullptr;
        for (const UiDrawItem& it : UiList::Of(f.w.scene()).Items())
            if (it.graphic.Get() == face.GetComponent<Image>()) item = &it;
        // A face missing from the list and one listed as not visible both count as not drawn.
        bool drawn = item && item->visible;
        CHECK(drawn == r.drawn);
        if (drawn && r.drawn) {
            CHECK(item->color.r == doctest::Approx(r.color.r));
            CHECK(item->color.a == doctest::Approx(r.color.a));
        }
        bool buttonOn = f.button->IsActiveAndEnabled();
        // The pointer can be over the UI without a working button there, so a disabled button
        // component must not be returned even where the face is hit.
        CHECK((UiButtonAt(f.w.scene(), kCentre) == f.button) == (r.hit && buttonOn));
        CHECK(EventSystem::Current()->IsPointerOverUi(kCentre) == r.hit);
        // Undoes the press that one row sets by hand, so the tap starts from a released button.
        f.button->SetPressed(false);
        f.tap(kCentre, kCentre);
        // A click needs both a hit and a button that may be used, so the greyed rows are hit and
        // still count none.
        CHECK(f.clicks == (r.hit && f.button->IsEffectivelyInteractable() ? 1 : 0));
    }
}

TEST_CASE("hit tests in a frame read the list walked for that frame") {
    UiFixture f;
    f.w.step();
    UiList& list = UiList::Of(f.w.scene());
    CHECK(list.FirstHit(kCentre) != nullptr);
    // Moved away mid-frame: touches this frame still land where the UI was drawn,
    // however often they ask (nothing is walked again) ...
    f.buttonObj->SetActive(false);
    for (int i = 0; i < 3; ++i)
        CHECK(list.FirstHit(kCentre) != nullptr);
    // ... the next frame sees the change, and Refresh sees it at once.
    f.w.step();
    CHECK(list.FirstHit(kCentre) == nullptr);
    f.buttonObj->SetActive(true);
    list.Refresh();
    CHECK(list.FirstHit(kCentre) != nullptr);
    // A graphic freed since the walk is never handed out.
    f.w.scene().DestroyImmediate(*f.buttonObj);
    // No step or Refresh comes between, so the list still has the old walk and must notice by
    // itself that the graphic is gone.
    CHECK(list.FirstHit(kCentre) == nullptr);
}

TEST_CASE("a label outside any canvas lives in the world") {
    TestWorld w;
    GameObject& canvas = w.scene().CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    TextLabel& ui =
        CreateUiObject(w.scene(), "ui", &canvas.GetTransform()).AddComponent<TextLabel>();
    TextLabel& world = w.scene().CreateObject("lv").AddComponent<TextLabel>("LV.3");
    CHECK_FALSE(ui.IsWorldSpace());
    CHECK(world.IsWorldSpace());
    auto labels = TextLabel::WorldLabels(w.scene());
    REQUIRE(labels.size() == 1);
    CHECK(labels[0] == &world);
    // The one item is the canvas label; the world label is found through WorldLabels and is not
    // listed here as well.
    CHECK(UiList::Of(w.scene()).Items().size() == 1);
}

TEST_CASE("a slider clamps its value to its range and stretches its fill") {
    TestWorld w;
    GameObject& canvas = w.scene().CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    GameObject& bar = CreateUiObject(w.scene(), "bar", &canvas.GetTransform());
    GameObject& fill = CreateUiObject(w.scene(), "fill", &bar.GetTransform());
    fill.AddComponent<Image>();
    Slider& s = bar.AddComponent<Slider>();
    s.fillRect = fill.GetComponent<RectTransform>();
    std::vector<float> changes;
    s.onValueChanged.Subscribe(&changes, [&changes](float v) { changes.push_back(v); });

    s.SetMinValue(0);
    s.SetMaxValue(4);
    // 1 in the range 0 to 4 is a quarter, and the fill follows by moving its right anchor to 0.25.
    s.SetValue(1);
    CHECK(s.NormalizedValue() == doctest::Approx(0.25f));
    CHECK(fill.GetComponent<RectTransform>()->anchorMax.x == doctest::Approx(0.25f));
    s.SetValue(9);
    CHECK(s.Value() == 4);
    s.SetMaxValue(2);  // the value follows the range
    CHECK(s.Value() == 2);
    CHECK(s.NormalizedValue() == 1);
    // Reports carry the clamped value, so 9 arrives as 4. Lowering the maximum reports the 2 it
    // forces, while setting the range at the start reports nothing.
    CHECK(changes == std::vector<float>{1, 4, 2});
}

namespace {

// Records each progress report with the state the view was in when it came.
struct ViewFixture {
    TestWorld w;
    ScreenView* view;
    std::vector<std::pair<float, VisibilityState>> reports;

    explicit ViewFixture(bool visible = false) {
        Input::SetScreen({1080, 1920}, 1);
        GameObject& canvas = w.scene().CreateObject("canvas");
        canvas.AddComponent<Canvas>();
        GameObject& v = CreateUiObject(w.scene(), "view", &canvas.GetTransform());
        v.GetComponent<RectTransform>()->Stretch();
        view = &v.AddComponent<ScreenView>(visible);
        // 0.25 s is 15 frames at the 60 a second that step runs, the number the tests below count
        // with.
        view->showAnimation.duration = 0.25f;
        view->hideAnimation.duration = 0.25f;
        // Reads the state inside the callback, which shows whether it had already changed when the
        // report went out.
        view->OnVisibilityChanged.Subscribe(
            this, [this](float f) { reports.emplace_back(f, view->GetVisibilityState()); });
        w.step();
    }
    bool listed() const {
        for (ScreenView* s : ScreenView::VisibleViews())
            if (s == view) return true;
        return false;
    }
    // The fixture adds no CanvasGroup, so this reads the one the view brings with it.
    float alpha() const { return view->GetGameObject().GetComponent<CanvasGroup>()->alpha; }
};

}  // namespace

TEST_CASE("a screen view shows and hides instantly") {
    ViewFixture f;
    CHECK(f.view->IsNotVisible());
    CHECK_FALSE(f.listed());
    f.view->Show(true);
    CHECK(f.view->IsVisible());
    CHECK(f.listed());
    CHECK(f.alpha() == 1);
    f.view->Show(true);  // already shown: nothing new
    f.view->Hide(true);
    CHECK(f.view->IsNotVisible());
    CHECK_FALSE(f.listed());
    CHECK(f.alpha() == 0);
    using P = std::pair<float, VisibilityState>;
    // Three calls give two reports, as showing a shown view reports nothing. Both arrive after the
    // state has changed.
    CHECK(f.reports ==
          std::vector<P>{{1.0f, VisibilityState::Visible}, {0.0f, VisibilityState::NotVisible}});
    // A hidden view lets touches through.
    CHECK(UiRaycastAll(f.w.scene(), kCentre).empty());
}

TEST_CASE("an animated show runs from showing to shown and back on unscaled time") {
    ViewFixture f;
    Time::SetTimeScale(0);  // a paused game still animates its screens
    f.view->Show();
    CHECK(f.view->IsShowing());
    CHECK(f.listed());
    f.w.step(7);  // 0.1167 s of 0.25
    CHECK(f.view->IsShowing());
    CHECK(f.view->VisibilityProgress() == doctest::Approx(7.0f / 15.0f));
    CHECK(f.alpha() > 0);
    CHECK(f.alpha() < 1);
    // 7 + 8 = 15 frames, the whole 0.25 s, with one report for each frame.
    f.w.step(8);
    CHECK(f.view->IsVisible());
    REQUIRE(f.reports.size() == 15);
    // Leaves out the last report, which already comes with Visible. Writing i + 1 < size() also
    // keeps the unsigned count from wrapping when there are no reports.
    for (size_t i = 0; i + 1 < f.reports.size(); ++i) {
        CHECK(f.reports[i].second == VisibilityState::Showing);
        CHECK(f.reports[i].first < f.reports[i + 1].first);
    }
    CHECK(f.reports.back() == std::make_pair(1.0f, VisibilityState::Visible));

    f.reports.clear();
    f.view->Hide();
    CHECK(f.view->IsHiding());
    CHECK_FALSE(f.listed());  // off the list as soon as hiding starts
    f.w.step(15);
    CHECK(f.view->IsNotVisible());
    CHECK(f.reports.back() == std::make_pair(0.0f, VisibilityState::NotVisible));
    for (size_t i = 0; i + 1 < f.reports.size(); ++i)
        CHECK(f.reports[i].second == VisibilityState::Hiding);
    // The time scale is static; left at 0 it would stop scaled time in later tests.
    Time::SetTimeScale(1);
}

TEST_CASE("a screen view turns round mid-way and honours disabled animations") {
    ViewFixture f;
    f.view->Show();
    f.w.step(6);
    // After 6 of 15 frames this is about 0.4. Hide has to go down from there, not jump to 1 first.
    float mid = f.view->VisibilityProgress();
    f.view->Hide();
    f.w.step();
    CHECK(f.view->IsHiding());
    CHECK(f.view->VisibilityProgress() < mid);
    f.view->Show();
    CHECK(f.view->IsShowing());
    f.w.step(15);
    CHECK(f.view->IsVisible());

    f.view->hideAnimation.enabled = false;
    CHECK_FALSE(f.view->IsHideAnimationEnabled());
    f.view->Hide();  // not instant, but no animation to run
    CHECK(f.view->IsNotVisible());
}

TEST_CASE("a sliding view starts off its rest position and ends on it") {
    ViewFixture f;
    f.view->showAnimation.kind = ViewAnimationKind::Slide;
    auto* rt = f.view->GetGameObject().GetComponent<RectTransform>();
    // A rest position other than 0 shows that the slide returns to where the object was put.
    rt->anchoredPosition = {0, 30};
    f.view->Show();
    f.w.step();
    CHECK(rt->anchoredPosition.y < 30);
    CHECK(f.alpha() == 1);  // a slide alone does not fade
    // 21 frames in all, more than the 15 the slide takes, so it has come to rest.
    f.w.step(20);
    CHECK(rt->anchoredPosition.y == doctest::Approx(30));
}

TEST_CASE("a view visible at start is listed and a destroyed one leaves the list") {
    ViewFixture f(true);
    CHECK(f.view->IsVisible());
    CHECK(f.listed());
    f.w.scene().Destroy(f.view->GetGameObject());
    // After this step f.view points to a destroyed object, so just the static list is asked.
    f.w.step();
    CHECK(ScreenView::VisibleViews().empty());
}
