#pragma once
// A text whose content is set by the game. Under a Canvas it is drawn inside its
// rectangle, `fontSize` canvas units tall, placed by `alignment`. With no Canvas
// above it, it is a label in the 3D world: drawn in the plane of its Transform
// (facing its forward axis, which whoever owns it turns towards the camera), the
// text `fontSize × worldUnitsPerPoint` metres tall times the Transform's scale,
// aligned around the Transform's position.
// Labels do not block touches unless raycastTarget is set.
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"

namespace Tavrik::Engine {

class Scene;

enum class TextAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

class TextLabel : public Graphic {
  public:
    std::string text;
    float fontSize = 36;
    TextAlignment alignment = TextAlignment::Center;
    bool outline = false;
    Color outlineColor = Color::Black();
    float outlineWidth = 2;  // in the same units as fontSize
    float worldUnitsPerPoint = 0.01f;

    TextLabel() : Graphic(GraphicKind::Text) { raycastTarget = false; }
    explicit TextLabel(std::string t, float size = 36, Color c = Color::White()) : TextLabel() {
        text = std::move(t);
        fontSize = size;
        color = c;
    }

    const std::string& Text() const { return text; }
    void SetText(std::string t) { text = std::move(t); }
    float FontSize() const { return fontSize; }
    void SetFontSize(float s) { fontSize = s; }
    // Horizontal and vertical placement, each -1 (left/bottom), 0 (centre) or 1.
    static Vec2 AlignmentFactors(TextAlignment a);

    // Enabled labels of `scene` that live in the world (for the renderer).
    static std::vector<TextLabel*> WorldLabels(const Scene& scene);

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Tavrik::Engine
