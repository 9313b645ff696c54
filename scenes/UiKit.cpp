#include "scenes/UiKit.h"

#include "feedback/AudioManager.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace Tavrik::Ui {

using namespace Engine;

GameObject& Node(Scene& scene, const std::string& name, Transform* parent, const Place& p) {
    GameObject& o = CreateUiObject(scene, name, parent);
    RectTransform& r = *o.GetComponent<RectTransform>();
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
    r.SetSizeDelta({-2 * inset, -2 * inset});
    return o;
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
    // The shadow is part of the look only; the face takes the touches.
    Panel(scene, "Shadow", rt, {{0.5f, 0.5f}, {0, -12}, p.size}, Color(0, 0, 0, 0.28f));
    GameObject& faceObj = Fill(scene, "Face", rt);
    parts.face = &faceObj.AddComponent<Image>("button", face);
    parts.button = &faceObj.AddComponent<Button>();
    parts.button->targetGraphic = parts.face;
    if (!caption.empty())
        parts.caption = &Text(scene, "Caption", &faceObj.GetTransform(),
                              {{0.5f, 0.5f}, {0, 4}, {p.size.x - 40, p.size.y - 20}}, caption,
                              captionSize, Palette::kWhite);
    parts.button->onClick.Subscribe(parts.button, [soundKind, fn = std::move(onClick)] {
        AudioManager::Click(soundKind);
        if (fn) fn();
    });
    return parts;
}

void FitCanvasToScreen::Apply() {
    Canvas* c = GetGameObject().GetComponent<Canvas>();
    if (!c) return;
    Vec2 screen = c->ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return;
    float designAspect = c->referenceResolution.x / c->referenceResolution.y;
    c->matchWidthOrHeight = screen.x / screen.y > designAspect ? 1.0f : 0.0f;
}

}  // namespace Tavrik::Ui
