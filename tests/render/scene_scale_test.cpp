// The world drawn at a reduced scale and stretched over the window, the UI on top at
// the full size: the UI's pixels do not change, the world's picture stays the same.
#include <doctest/doctest.h>

#ifndef TAVRIK_WEB
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "render/LevelScene.h"
#include "render/RenderFixture.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::Pixel;
using Tavrik::Testing::RenderFixture;
using Tavrik::Testing::Shot;

namespace {

Shot Draw(RenderFixture& f) {
    Shot img;
    img.width = f.window.FramebufferWidth();
    img.height = f.window.FramebufferHeight();
    f.renderer->Render(f.scene(), img.width, img.height, f.window.DpiScale());
    f.renderer->ReadPixels(img.width, img.height, img.rgba);
    return img;
}

struct Region {
    int x0, y0, x1, y1;
    bool Has(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

}  // namespace

TEST_CASE("the world drawn at half the scale leaves the UI's pixels as they were") {
    RenderFixture f;
    if (!f.ready) return;
    Tavrik::Testing::LevelScene level(f.scene());
    // An opaque card with text in the middle: nothing of the world shows through it.
    GameObject* canvas = f.scene().Find("Canvas");
    REQUIRE(canvas);
    GameObject& card = CreateUiObject(f.scene(), "Card", &canvas->GetTransform());
    card.GetComponent<RectTransform>()->SetSizeDelta({420, 160});
    card.AddComponent<Image>("", Color{0.1f, 0.1f, 0.15f, 1});
    GameObject& text = CreateUiObject(f.scene(), "CardText", &card.GetTransform());
    text.GetComponent<RectTransform>()->Stretch();
    text.AddComponent<TextLabel>("SHARP 0123", 64, Color::White()).alignment =
        TextAlignment::Center;
    for (int i = 0; i < 6; ++i) {
        level.Advance(0.2f);
        f.Frame();
    }

    Shot full = Draw(f);
    f.renderer->SetSceneScale(0.5f);
    CHECK(f.renderer->SceneScale() == 0.5f);
    Shot half = Draw(f);
    f.renderer->SetSceneScale(1);
    Shot again = Draw(f);
    REQUIRE(half.rgba.size() == full.rgba.size());
    CHECK(again.rgba == full.rgba);

    // The card's inner part, in framebuffer pixels around the middle.
    const int cx = full.width / 2, cy = full.height / 2;
    const Region inner{cx - full.width / 8, cy - 20, cx + full.width / 8, cy + 20};
    int cardDiffers = 0, textPixels = 0, worldDiffers = 0, worldPixels = 0;
    double worldFull[3] = {0, 0, 0}, worldHalf[3] = {0, 0, 0};
    for (int y = 0; y < full.height; ++y)
        for (int x = 0; x < full.width; ++x) {
            Pixel a = full.At(x, y), b = half.At(x, y);
            bool same = a.r == b.r && a.g == b.g && a.b == b.b;
            if (inner.Has(x, y)) {
                cardDiffers += same ? 0 : 1;
                textPixels += a.r > 200 && a.g > 200 && a.b > 200 ? 1 : 0;
            } else if (y < full.height / 3) {
                // The lower third: road and scenery, no UI.
                ++worldPixels;
                worldDiffers += same ? 0 : 1;
                worldFull[0] += a.r, worldFull[1] += a.g, worldFull[2] += a.b;
                worldHalf[0] += b.r, worldHalf[1] += b.g, worldHalf[2] += b.b;
            }
        }
    CHECK(textPixels > 50);  // the text is there to be compared
    CHECK_MESSAGE(cardDiffers == 0, cardDiffers << " UI pixels changed with the world's scale");
    // The world is drawn coarser (edges differ) but is the same picture.
    CHECK(worldDiffers > 0);
    for (int c = 0; c < 3; ++c)
        CHECK(worldHalf[c] / worldPixels ==
              doctest::Approx(worldFull[c] / worldPixels).epsilon(0.03));
}

#endif
