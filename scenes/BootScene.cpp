// The boot scene: the splash with the game's badge, a road leading up to it and the
// load percentage, and the loader that brings in the game scene.
#include "game-flow/boot/EntrySceneLoader.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "scenes/GameContent.h"
#include "scenes/GameScenes.h"

namespace Tavrik {

namespace {

// Keeps the alpha of a CanvasGroup equal to the render alpha of one image, so that
// what sits on the logo (its title) fades in and out with the logo itself. Runs
// after the tweens of the frame, before the frame is drawn.
class FadeWithImage : public Engine::Component {
  public:
    Engine::Ref<Engine::Image> source;

    FadeWithImage() { wantsFrame_ = false; }

  protected:
    void OnFirstFrame() override { Apply(); }
    void OnAfterFrame() override { Apply(); }

  private:
    void Apply() {
        Engine::Image* image = source.Get();
        if (Engine::CanvasGroup* group = GetGameObject().GetComponent<Engine::CanvasGroup>())
            group->alpha = image ? image->RenderAlpha() : 0.0f;
    }
};

Engine::TextLabel& AddLabel(Engine::Scene& scene, const char* name, Engine::Transform* parent,
                            const char* text, float size, Engine::Color color, Engine::Vec2 at,
                            Engine::Vec2 box) {
    using namespace Engine;
    GameObject& o = CreateUiObject(scene, name, parent);
    RectTransform& rect = *o.GetComponent<RectTransform>();
    rect.SetAnchoredPosition(at);
    rect.SetSizeDelta(box);
    TextLabel& label = o.AddComponent<TextLabel>(text, size, color);
    label.alignment = TextAlignment::Center;
    return label;
}

}  // namespace

// The splash: a dark background with a road running up into it, the game's badge in
// the middle (its title fades with it), and the load percentage at the foot.
void BuildBootScene(Engine::Scene& scene) {
    using namespace Engine;
    const Color kGold(1.0f, 0.78f, 0.2f, 1.0f);
    const Color kInk(0.09f, 0.11f, 0.2f, 1.0f);

    GameObject& canvasObject = scene.CreateObject("BootCanvas");
    canvasObject.AddComponent<Canvas>();
    Transform* root = &canvasObject.GetTransform();

    GameObject& background = CreateUiObject(scene, "Background", root);
    background.GetComponent<RectTransform>()->Stretch();
    Image& imgBackground = background.AddComponent<Image>();
    imgBackground.raycastTarget = false;

    // A road from the foot of the screen towards the badge, in plain see-through
    // colours so that it takes on whatever colour the loader gives the background.
    // Stepped narrower with height for a little perspective; the gaps in the dashes
    // leave the footer text clear.
    const float kRoad[][3] = {{0, 240, 380}, {240, 200, 300}, {440, 160, 230}, {600, 90, 170}};
    for (const auto& seg : kRoad) {
        GameObject& part = CreateUiObject(scene, "Road", root);
        RectTransform& r = *part.GetComponent<RectTransform>();
        r.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        r.pivot = {0.5f, 0.0f};
        r.SetAnchoredPosition({0, seg[0]});
        r.SetSizeDelta({seg[2], seg[1]});
        part.AddComponent<Image>("", Color(1, 1, 1, 0.05f)).raycastTarget = false;
    }
    const float kDashes[][3] = {{0, 90, 26}, {300, 100, 20}, {460, 80, 15}, {605, 50, 11}};
    for (const auto& d : kDashes) {
        GameObject& dash = CreateUiObject(scene, "RoadDash", root);
        RectTransform& r = *dash.GetComponent<RectTransform>();
        r.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        r.pivot = {0.5f, 0.0f};
        r.SetAnchoredPosition({0, d[0]});
        r.SetSizeDelta({d[2], d[1]});
        dash.AddComponent<Image>("", Color(1, 1, 1, 0.16f)).raycastTarget = false;
    }

    GameObject& logo = CreateUiObject(scene, "Logo", root);
    RectTransform& logoRect = *logo.GetComponent<RectTransform>();
    logoRect.SetAnchors({0.5f, 0.56f}, {0.5f, 0.56f});
    logoRect.SetSizeDelta({620, 620});
    Image& logoImage = logo.AddComponent<Image>("logo", kGold);
    logoImage.raycastTarget = false;

    // The badge's face: the title under three bars narrowing towards the road's
    // end. Faded as a group with the logo image.
    GameObject& face = CreateUiObject(scene, "LogoFace", &logo.GetTransform());
    face.GetComponent<RectTransform>()->Stretch();
    face.AddComponent<CanvasGroup>().blocksRaycasts = false;
    face.AddComponent<FadeWithImage>().source = &logoImage;
    Transform* faceT = &face.GetTransform();
    // Everything on the face is drawn straight on the gold, never on another
    // see-through layer, so the badge fades without colours bleeding through.
    for (int i = 0; i < 3; ++i) {
        GameObject& bar = CreateUiObject(scene, "LogoStripe", faceT);
        RectTransform& r = *bar.GetComponent<RectTransform>();
        r.SetAnchoredPosition({0, 170.0f - 46.0f * static_cast<float>(i)});
        r.SetSizeDelta({240.0f - 60.0f * static_cast<float>(i), 24});
        bar.AddComponent<Image>("", kInk).raycastTarget = false;
    }
    AddLabel(scene, "LogoTitle", faceT, "TAVRIK", 132, kInk, {0, -20}, {580, 160});
    AddLabel(scene, "LogoSubtitle", faceT, "RUNNER", 68, Color(0.45f, 0.22f, 0.05f, 1.0f),
             {0, -150}, {580, 90});

    GameObject& footer = CreateUiObject(scene, "FooterNotification", root);
    RectTransform& footerRect = *footer.GetComponent<RectTransform>();
    footerRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    footerRect.pivot = {0.5f, 0.0f};
    footerRect.SetAnchoredPosition({0, 150});
    footerRect.SetSizeDelta({-80, 110});
    TextLabel& footerText = footer.AddComponent<TextLabel>("", 72.0f);
    footerText.alignment = TextAlignment::Center;
    footerText.outline = true;
    footerText.outlineColor = Color(0, 0, 0, 0.75f);
    footerText.outlineWidth = 4;

    GameObject& loaderObject = scene.CreateObject("EntrySceneLoader");
    auto& loader = loaderObject.AddComponent<Framework::Utility::Scenes::EntrySceneLoader>();
    loader.strSceneNameToLoad = kGameSceneName;
    loader.strLoadingFinishedMessage = "Ready";
    loader.colBackground = Color(0.09f, 0.11f, 0.2f, 1.0f);
    loader.colFooterNotificationText = Color(0.92f, 0.94f, 1.0f, 1.0f);
    loader.bRequireUserInputAfterLoading = false;
    // Short: the badge fades in and out in 0.1 s each and is seen in full in between,
    // over the frames that finish the game scene's sounds and glyphs (a tenth of a
    // second or more on a phone), and the player is in the game about half a second
    // after the first frame.
    loader.fWaitDurationAfterLoading = 0.0f;
    loader.fLogoFadeOutDuration = 0.1f;
    loader.imgBackground = &imgBackground;
    loader.trLogo = &logo;
    loader.textFooterNotification = &footerText;

    // The game scene's sounds and glyphs are made while the logo shows (from the
    // second frame on), so its load is over by the time the logo has faded in.
    if (Tavrik::Engine::Engine* engine = Tavrik::Engine::Engine::Current())
        engine->PrepareScene(kGameSceneName);
}

}  // namespace Tavrik
