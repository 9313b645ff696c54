// Pixel checks of world-space labels and the screen UI, in a real window.
#include <doctest/doctest.h>

#ifndef TAVRIK_WEB
#include "platform/input/Input.h"
#include "platform/render/GradientSky.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiList.h"
#include "render/RenderFixture.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::Describe;
using Tavrik::Testing::Near;
using Tavrik::Testing::Pixel;
using Tavrik::Testing::RenderFixture;
using Tavrik::Testing::Shot;

namespace {

// Draws world labels, sprites and canvas UI over one flat background colour and checks the pixels
// at places computed from the layout or from ScreenOf. PlainCamera gives each test that
// background, so a pixel equal to kSky means nothing was drawn there. Text is judged by counting
// whitish pixels in rectangles, flat faces by sampling single points. The UI tests also ask
// UiButtonAt what a touch would hit, to compare it with what is drawn. Changes to a component show
// only in a Shot taken by a later Frame.
const Color kSky{0.15f, 0.20f, 0.35f};

// The camera gets no GradientSky and the fog is off, so uncovered pixels come out as kSky. It
// keeps its default rotation, looking along +z; a caller wanting another view turns the returned
// camera.
Camera& PlainCamera(Scene& s, Vec3 at) {
    GameObject& cam = s.CreateObject("Main Camera");
    cam.GetTransform().SetPosition(at);
    Camera& c = cam.AddComponent<Camera>();
    c.backgroundColor = kSky;
    RenderSettings::Of(s).fog = false;
    return c;
}

// The sky is about (38, 51, 89) and the orange button face has green near 140, so neither counts
// as text.
bool Whiteish(Pixel p) {
    return p.r > 200 && p.g > 200 && p.b > 200;
}

// Whitish pixels inside [x0, x1) x [y0, y1).
int CountWhite(const Shot& img, int x0, int y0, int x1, int y1) {
    // The upper bounds are left out, so rectangles that share an edge do not count its pixels
    // twice. An empty rectangle gives 0. Nothing is clipped here: callers keep the bounds inside
    // the picture.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += Whiteish(img.At(x, y)) ? 1 : 0;
    return n;
}

}  // namespace

TEST_CASE("a world label turned from the camera towards it reads, not mirrored") {
    RenderFixture f;
    if (!f.ready) return;
    // A camera off to one side and above, looking at the label.
    const Vec3 eye{2.5f, 1, -4.5f};
    Camera& cam = PlainCamera(f.scene(), eye);
    cam.GetTransform().SetRotation(Quat::LookRotation(Vec3{} - eye));
    GameObject& o = f.scene().CreateObject("Level label");
    // An "L" has no left-right symmetry, so a mirrored drawing can be told from a correct one.
    TextLabel& label = o.AddComponent<TextLabel>("L", 150, Color::White());
    // As the game turns its labels: a look rotation from the camera towards the label.
    o.GetTransform().SetRotation(Quat::LookRotation(o.GetTransform().Position() - eye));

    Shot img = f.Frame();
    f.Save(img, "world_label.png");
    Vec2 c = f.ScreenOf(img, {0, 0, 0});
    // The glyph is about 1.5 m tall at 5 m: a box of +-120 pixels around the anchor
    // holds it; split it into quarters around the anchor.
    int cx = static_cast<int>(c.x), cy = static_cast<int>(c.y), r = 120;
    // Rows grow upwards, so the range from cy to cy + r is the upper half of the letter.
    int topLeft = CountWhite(img, cx - r, cy, cx, cy + r);
    int topRight = CountWhite(img, cx, cy, cx + r, cy + r);
    int bottomRight = CountWhite(img, cx, cy - r, cx + r, cy);
    MESSAGE("white pixels: top-left " << topLeft << ", top-right " << topRight << ", bottom-right "
                                      << bottomRight);
    // An "L": the upright on the left, the foot to the right at the bottom.
    CHECK(topLeft > 300);
    CHECK(bottomRight > 300);
    // Compared with the upright's own count rather than with zero, which leaves room for a few
    // stray pixels of the stroke crossing the anchor's column.
    CHECK(topRight < topLeft / 10);
    // The outline keeps a dark edge between the white strokes and the sky.
    int dark = 0;
    for (int y = cy - r; y < cy + r; ++y)
        for (int x = cx - r; x < cx + r; ++x) {
            Pixel p = img.At(x, y);
            // The limits lie below the sky's (38, 51, 89) in each channel, so plain background is
            // not taken for outline.
            dark += (p.r < 25 && p.g < 25 && p.b < 35) ? 1 : 0;
        }
    CHECK(dark > 100);

    SUBCASE("the camera's own rotation faces it the same way") {
        // The camera looks straight at the label's anchor, so its own rotation and the look
        // rotation used above should agree.
        o.GetTransform().SetRotation(cam.FacingRotation());
        Shot same = f.Frame();
        CHECK(CountWhite(same, cx - r, cy, cx, cy + r) > 300);
        CHECK(CountWhite(same, cx, cy, cx + r, cy + r) < topLeft / 10);
    }
    SUBCASE("turned to point at the camera it reads mirrored; hidden it is gone") {
        // Swapping the two points reverses the forward direction, so the camera sees the text from
        // behind.
        o.GetTransform().SetRotation(Quat::LookRotation(eye - o.GetTransform().Position()));
        Shot back = f.Frame();
        f.Save(back, "world_label_back.png");
        // The upright is now on the right.
        CHECK(CountWhite(back, cx, cy, cx + r, cy + r) > 300);
        CHECK(CountWhite(back, cx - r, cy, cx, cy + r) < topLeft / 10);
        label.SetEnabled(false);
        Shot none = f.Frame();
        // Zero can be asked for exactly because the bare sky has no whitish pixels.
        CHECK(CountWhite(none, cx - r, cy - r, cx + r, cy + r) == 0);
    }
}

TEST_CASE("a UI button's rectangle sits at its anchored place at two window sizes") {
    struct Row {
        int width, height;
    };
    for (Row row : {Row{540, 960}, Row{800, 600}}) {
        CAPTURE(row.width);
        CAPTURE(row.height);
        // A new window and scene for each size, so no layout is carried over from the previous
        // one.
        RenderFixture f(row.width, row.height);
        // This leaves the whole test case, not just the current size.
        if (!f.ready) return;
        PlainCamera(f.scene(), {0, 0, -5});
        GameObject& canvasObj = f.scene().CreateObject("Canvas");
        Canvas& canvas = canvasObj.AddComponent<Canvas>();
        // Bottom-right corner, 40 units in from both edges, 300 x 120 units.
        GameObject& b = CreateUiObject(f.scene(), "Play", &canvasObj.GetTransform());
        auto* rt = b.GetComponent<RectTransform>();
        // Both anchors are the same corner, so sizeDelta is the full size and not a difference to
        // a stretched one.
        rt->SetAnchors({1, 0}, {1, 0});
        // With the pivot in the bottom-right corner too, anchoredPosition places that corner of
        // the button: 40 units left and 40 up.
        rt->pivot = {1, 0};
        rt->anchoredPosition = {-40, 40};
        rt->sizeDelta = {300, 120};
        b.AddComponent<Tavrik::Engine::Image>().color = {0.95f, 0.55f, 0.10f, 1};
        b.AddComponent<Button>();
        GameObject& text = CreateUiObject(f.scene(), "Label", &b.GetTransform());
        text.GetComponent<RectTransform>()->Stretch();
        text.AddComponent<TextLabel>("PLAY", 60, Color::White());

        Shot img = f.Frame();
        f.Save(img, "ui_" + std::to_string(row.width) + "x" + std::to_string(row.height) + ".png");
        REQUIRE(img.width == row.width);
        REQUIRE(img.height == row.height);
        // Turns canvas units into pixels. With a factor of 0.5 in a window 540 wide, x1 is 540 -
        // 20 = 520, x0 is 370, y0 is 20 and y1 is 80.
        float s = canvas.ScaleFactor();
        // Where the anchoring puts it, in pixels from the bottom-right corner.
        float x1 = static_cast<float>(img.width) - 40 * s, x0 = x1 - 300 * s;
        float y0 = 40 * s, y1 = y0 + 120 * s;
        const Color face{0.95f, 0.55f, 0.10f};
        auto at = [&](float x, float y) {
            return img.At(static_cast<int>(x), static_cast<int>(y));
        };
        // Inside near each corner: the face colour; just outside each edge: the sky.
        CHECK_MESSAGE(Near(at(x0 + 3, y0 + 3), face, 4), Describe(at(x0 + 3, y0 + 3)));
        CHECK_MESSAGE(Near(at(x1 - 3, y1 - 3), face, 4), Describe(at(x1 - 3, y1 - 3)));
        // One point beyond each side in turn: left, right, below, above. Staying 3 pixels off the
        // edge allows for fractional edges and the cut to whole pixels in at().
        CHECK(Near(at(x0 - 3, y0 + 10), kSky, 4));
        CHECK(Near(at(x1 + 3, y0 + 10), kSky, 4));
        CHECK(Near(at(x0 + 10, y0 - 3), kSky, 4));
        CHECK(Near(at(x0 + 10, y1 + 3), kSky, 4));
        // The label's white text sits in the middle of the face.
        CHECK(CountWhite(img, static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                         static_cast<int>(y1)) > 200);
    }
}

#endif

#ifndef TAVRIK_WEB
TEST_CASE("a canvas group fades the UI below it; a pressed button shows its pressed tint") {
    RenderFixture f(540, 960);
    if (!f.ready) return;
    PlainCamera(f.scene(), {0, 0, -5});
    GameObject& canvasObj = f.scene().CreateObject("Canvas");
    canvasObj.AddComponent<Canvas>();
    CanvasGroup& group = canvasObj.AddComponent<CanvasGroup>();
    GameObject& b = CreateUiObject(f.scene(), "Button", &canvasObj.GetTransform());
    b.GetComponent<RectTransform>()->sizeDelta = {400, 200};  // centred
    // A white face makes the tint easy to read: white multiplied by the pressed colour is the
    // pressed colour itself.
    const Color face{1, 1, 1};
    b.AddComponent<Tavrik::Engine::Image>().color = face;
    Button& button = b.AddComponent<Button>();
    auto centre = [&](const Shot& s) { return s.At(s.width / 2, s.height / 2); };

    // Half of the 540 x 960 window, the same point that centre() samples; it has to change
    // together with the fixture's size.
    Vec2 middle{270, 480};
    CHECK(Near(centre(f.Frame()), face, 3));
    CHECK(UiButtonAt(f.scene(), middle) == &button);
    group.alpha = 0.5f;
    // Halfway from the sky to white is (0.575, 0.6, 0.675), about (147, 153, 172).
    CHECK_MESSAGE(Near(centre(f.Frame()), Lerp(kSky, face, 0.5f), 4), Describe(centre(f.Frame())));
    // Half faded, the button still takes touches; only the fully faded one below lets them
    // through.
    CHECK(UiButtonAt(f.scene(), middle) == &button);
    // Faded out: not drawn, and a touch there goes through to the play field.
    group.alpha = 0;
    CHECK(Near(centre(f.Frame()), kSky, 3));
    CHECK(UiButtonAt(f.scene(), middle) == nullptr);
    // Back to opaque first, or the pressed tint would not be visible.
    group.alpha = 1;
    button.SetPressed(true);
    Color pressed = button.colors.pressed;
    CHECK_MESSAGE(Near(centre(f.Frame()), pressed, 4), Describe(centre(f.Frame())));

    SUBCASE("a button tints its target on a child, as the hit test presses it") {
        GameObject& child = CreateUiObject(f.scene(), "Face", &b.GetTransform());
        child.GetComponent<RectTransform>()->sizeDelta = {200, 100};
        auto& childFace = child.AddComponent<Tavrik::Engine::Image>();
        childFace.color = {0.2f, 0.9f, 0.9f, 1};
        // From here the tint goes to the child's image and no longer to the button's own.
        button.targetGraphic = &childFace;
        Shot img = f.Frame();
        // The child in the middle is tinted, the parent's own image around it is not.
        Color tinted{0.2f * pressed.r, 0.9f * pressed.g, 0.9f * pressed.b};
        CHECK_MESSAGE(Near(centre(img), tinted, 4), Describe(centre(img)));
        // 75 pixels to the side is past the child's half width of 100 units and within the
        // parent's 200 as long as the canvas scale lies between 0.375 and 0.75.
        CHECK(Near(img.At(img.width / 2 + 75, img.height / 2), face, 3));
        const UiDrawItem* item = nullptr;
        // Looks up the draw item made for the child's image; without one, item stays null and the
        // REQUIRE stops before it is dereferenced.
        for (const UiDrawItem& it : UiList::Of(f.scene()).Items())
            if (it.graphic.Get() == &childFace) item = &it;
        REQUIRE(item);
        CHECK(Near(centre(img), item->color, 4));
        // The child covers the middle, but a touch there must still find the parent's button.
        CHECK(UiButtonAt(f.scene(), middle) == &button);
    }
}
#endif

#ifndef TAVRIK_WEB
TEST_CASE("a sprite panel shows and hides; a see-through material blends with what is behind") {
    RenderFixture f(400, 400);
    if (!f.ready) return;
    PlainCamera(f.scene(), {0, 0, -5});
    GameObject& panel = f.scene().CreateObject("Panel");
    panel.GetTransform().SetPosition({-1, 0, 0});
    Sprite& sprite = panel.AddComponent<Sprite>(Vec2{1, 1}, Color{0, 1, 0, 1});
    GameObject& glass = f.scene().CreateObject("Glass");
    glass.GetTransform().SetPosition({1, 0, 0});
    // Unlit, so the result depends only on the material's colour, its alpha and the sky behind.
    SetMesh(glass, Meshes::SharedBox(),
            Material::Create("Glass", {1, 1, 1, 0.5f}, ShaderKind::Unlit));

    Shot img = f.Frame();
    Vec2 p = f.ScreenOf(img, {-1, 0, 0}), g = f.ScreenOf(img, {1, 0, 0});
    auto at = [&](const Shot& s, Vec2 v) {
        return s.At(static_cast<int>(v.x), static_cast<int>(v.y));
    };
    CHECK_MESSAGE(Near(at(img, p), {0, 1, 0}, 3), Describe(at(img, p)));
    // The glass may blend only once: front and back faces both blended would give a red of about
    // 201 instead of 147.
    CHECK_MESSAGE(Near(at(img, g), Lerp(kSky, Color::White(), 0.5f), 4), Describe(at(img, g)));

    sprite.SetVisible(false);
    Shot hidden = f.Frame();
    CHECK(Near(at(hidden, p), kSky, 3));
    // Shown again before the colour changes, so the last check covers both the return and the new
    // colour.
    sprite.SetVisible(true);
    sprite.SetColor({1, 0, 0, 1});
    CHECK(Near(at(f.Frame(), p), {1, 0, 0}, 3));
}
#endif
