/*
 * Builds the UI objects that the screens are assembled from. Node and Fill make the bare objects,
 * one fixed to a point and one stretched over its parent, and the panels, labels and buttons add
 * their graphics on top of these. The builders return references into the scene, so callers can go
 * on adjusting what they get. FitCanvasToScreen works apart from them, choosing the canvas scale
 * from the current screen size.
 */
#include "scenes/UiKit.h"

#include "feedback/AudioManager.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "screens/ScreenFit.h"

namespace Tavrik::Ui {

using namespace Engine;

GameObject& Node(Scene& scene, const std::string& name, Transform* parent, const Place& p) {
    GameObject& o = CreateUiObject(scene, name, parent);
    RectTransform& r = *o.GetComponent<RectTransform>();
    // With both anchors at one point the size delta is the element's own size, whatever the parent
    // measures.
    r.SetAnchors(p.anchor, p.anchor);
    r.pivot = p.pivot;
    r.SetAnchoredPosition(p.at);
    r.SetSizeDelta(p.size);
    return o;
}

GameObject& Fill(Scene& scene, const std::string& name, Transform* parent, float inset) {
    GameObject& o = CreateUiObject(scene, name, parent);
    RectTransform& r = *o.GetComponent<RectTransform>();
    r.Stretch();
    // On stretched anchors the size delta is added to the parent's size: an inset of 10 in a 400
    // wide parent gives 380, 10 off each side.
    r.SetSizeDelta({-2 * inset, -2 * inset});
    return o;
}

GameObject& SafeArea(Scene& scene, Transform* parent) {
    GameObject& o = Fill(scene, "SafeArea", parent);
    o.AddComponent<SafeAreaFrame>();
    return o;
}

void InLandscape(OrientationPlaces& places, GameObject& o, const Place& p, float scale) {
    RectTransform* rt = o.GetComponent<RectTransform>();
    if (!rt) return;
    OrientationPlaces::Placement at;
    at.anchorMin = at.anchorMax = p.anchor;
    at.pivot = p.pivot;
    at.anchoredPosition = p.at;
    at.sizeDelta = p.size;
    at.scale = {scale, scale};
    places.Add(*rt, at);
}

Image& Panel(Scene& scene, const std::string& name, Transform* parent, const Place& p, Color c,
             bool rounded) {
    GameObject& o = Node(scene, name, parent, p);
    Image& img = o.AddComponent<Image>(rounded ? "panel" : "", c);
    img.raycastTarget = false;
    return img;
}

TextLabel& Text(Scene& scene, const std::string& name, Transform* parent, const Place& p,
                const std::string& text, float size, Color c, bool outline) {
    GameObject& o = Node(scene, name, parent, p);
    TextLabel& l = o.AddComponent<TextLabel>(text, size, c);
    l.alignment = TextAlignment::Center;
    if (outline) {
        l.outline = true;
        l.outlineColor = Color(0.05f, 0.06f, 0.12f, 0.85f);
        // Grows with the text, so a size of 100 gets an outline of 7.
        l.outlineWidth = size * 0.07f;
    }
    return l;
}

ButtonParts MakeButton(Scene& scene, const std::string& name, Transform* parent, const Place& p,
                       Color face, const std::string& caption, float captionSize, int soundKind,
                       std::function<void()> onClick) {
    ButtonParts parts;
    GameObject& root = Node(scene, name, parent, p);
    parts.root = &root;
    Transform* rt = &root.GetTransform();
    // The shadow is part of the look only; the face takes the touches. Both, and the
    // caption, follow the button's size (a landscape place may change it).
    GameObject& shadow = Fill(scene, "Shadow", rt);
    // Made before the face so that it is drawn behind it, showing 12 units below.
    shadow.GetComponent<RectTransform>()->SetAnchoredPosition({0, -12});
    shadow.AddComponent<Image>("panel", Color(0, 0, 0, 0.28f)).raycastTarget = false;
    GameObject& faceObj = Fill(scene, "Face", rt);
    parts.face = &faceObj.AddComponent<Image>("button", face);
    parts.button = &faceObj.AddComponent<Button>();
    parts.button->targetGraphic = parts.face;
    // Without a caption parts.caption stays null, so callers that pass an empty one must not use
    // it.
    if (!caption.empty()) {
        parts.caption = &Text(scene, "Caption", &faceObj.GetTransform(), {}, caption, captionSize,
                              Palette::kWhite);
        RectTransform& c = *parts.caption->GetRectTransform();
        c.Stretch();
        // Leaves 20 units at each side; with the shift up by 4, 6 above and 14 below.
        c.SetSizeDelta({-40, -20});
        c.SetAnchoredPosition({0, 4});
    }
    parts.button->onClick.Subscribe(parts.button, [soundKind, fn = std::move(onClick)] {
        AudioManager::Click(soundKind);
        // Calling an empty std::function throws, so a button without an action only clicks.
        if (fn) fn();
    });
    return parts;
}

void FitCanvasToScreen::Apply() {
    Canvas* c = GetGameObject().GetComponent<Canvas>();
    if (!c) return;
    Vec2 screen = c->ScreenSize();
    // Keeps the last settings and avoids a division by zero; the next frame tries again.
    if (screen.x <= 0 || screen.y <= 0) return;
    if (ScreenFit::IsLandscape(screen)) {
        c->scaleWithScreen = false;
        c->constantScaleFactor = ScreenFit::LandscapeScale(screen, Input::ScreenDpiScale());
        return;
    }
    c->scaleWithScreen = true;
    float designAspect = c->referenceResolution.x / c->referenceResolution.y;
    // 1 fits the height, 0 the width. Against a 1080 x 1920 reference (0.5625), a 1536 x 2048
    // screen (0.75) fits the height and gets 1440 units across.
    c->matchWidthOrHeight = screen.x / screen.y > designAspect ? 1.0f : 0.0f;
}

}  // namespace Tavrik::Ui
