// Small builders shared by the template files of scenes/.
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/Sprite.h"
#include "platform/ui/TextLabel.h"
#include "scenes/GameContent.h"

namespace Tavrik {

// Returns the object at the label's root: the text itself when there is no panel, otherwise the
// panel, with the text on a child named "Text". Callers that want the TextLabel have to search the
// children too, as RivalTemplate does for its cue.
Engine::GameObject& WorldLabel(Engine::Scene& scene, Engine::GameObject& parent,
                               const std::string& name, const std::string& text,
                               Engine::Vec3 localPosition, Engine::Vec2 panelSize,
                               Engine::Color panelColor, float fontSize, Engine::Color textColor) {
    using namespace Engine;
    // A panel colour with zero alpha is how a caller asks for bare text.
    if (panelColor.a <= 0) {
        // Text alone: one object.
        GameObject& t = scene.CreateObject(name, &parent.GetTransform());
        t.GetTransform().SetLocalPosition(localPosition);
        TextLabel& label = t.AddComponent<TextLabel>(text, fontSize, textColor);
        label.alignment = TextAlignment::Center;
        label.outline = true;
        label.outlineColor = Color(0, 0, 0, 0.55f);
        // The outline grows with the font: 2.64 for a size of 44.
        label.outlineWidth = fontSize * 0.06f;
        return t;
    }
    GameObject& panel = scene.CreateObject(name, &parent.GetTransform());
    panel.GetTransform().SetLocalPosition(localPosition);
    // Text and panels read for a viewer looking along their forward axis: the camera,
    // which looks along +z from behind the road's start.
    if (panelColor.a > 0) panel.AddComponent<Sprite>(panelSize, panelColor);
    GameObject& t = scene.CreateObject("Text", &panel.GetTransform());
    t.GetTransform().SetLocalPosition({0, 0, -0.01f});  // in front of the panel
    TextLabel& label = t.AddComponent<TextLabel>(text, fontSize, textColor);
    label.alignment = TextAlignment::Center;
    label.outline = true;
    label.outlineColor = Color(0, 0, 0, 0.55f);
    label.outlineWidth = fontSize * 0.06f;
    return panel;
}

// Makes a child whose placement is in the parent's space, so it moves with the parent, and returns
// it for further set-up; SpeedPadTemplate takes the pad's renderer from it.
Engine::GameObject& Part(Engine::Scene& scene, Engine::GameObject& parent, const char* name,
                         std::shared_ptr<Engine::MeshData> mesh,
                         std::shared_ptr<Engine::Material> material, Engine::Vec3 localPosition,
                         Engine::Vec3 localScale, Engine::Vec3 localEuler) {
    using namespace Engine;
    GameObject& o = scene.CreateObject(name, &parent.GetTransform());
    o.GetTransform().SetLocalPosition(localPosition);
    o.GetTransform().SetLocalScale(localScale);
    o.GetTransform().SetLocalEulerAngles(localEuler);
    // Both pointers were taken by value, so moving them on leaves the caller's own intact, and one
    // mesh can serve many parts.
    SetMesh(o, std::move(mesh), std::move(material));
    return o;
}

}  // namespace Tavrik
