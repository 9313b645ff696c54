#pragma once
// A text whose content is set by the game. Under a Canvas it is drawn inside its
// rectangle, `fontSize` canvas units tall, placed by `alignment`. With no Canvas
// above it, it is a label in the 3D world: drawn in the XY plane of its
// Transform, the text `fontSize × worldUnitsPerPoint` metres tall times the
// Transform's scale, aligned around the Transform's position.
//
// Facing convention (world text, world images and sprites alike): the text reads
// correctly for a viewer looking along the label's forward axis (+z): it runs
// along the label's +x (the viewer's right) with +y up. So a label faces the
// camera when it is turned with a look rotation from the camera towards the
// label, Quat::LookRotation(label - camera, up), or given the camera's own
// rotation (Camera::FacingRotation). Seen from the other side it reads mirrored.
// Labels do not block touches unless raycastTarget is set.
#include <string>
#include <vector>

#include "platform/render/Font.h"
#include "platform/ui/Graphic.h"

namespace Tavrik::Engine {

class Scene;
class Font;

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
    // Under a Canvas: text wider or taller than the rectangle is drawn smaller, so
    // that it fits, instead of running over (never larger than fontSize).
    bool shrinkToFit = true;
    // World labels: metres taken off its distance when flat things are ordered far
    // to near, as Sprite::sortNearer.
    float sortNearer = 0;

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

    // The size to draw at, in the units of `size` and `rect` (pixels for the
    // renderer): `size` itself, or smaller so that the text measured by `font` fits.
    float FittedSize(const Font& font, float size, Vec2 rect) const;

    // Enabled labels of `scene` that live in the world (for the renderer).
    static std::vector<TextLabel*> WorldLabels(const Scene& scene);
    // The same appended to `out`, allocating nothing once it has room.
    static void WorldLabels(const Scene& scene, std::vector<TextLabel*>& out);

    // The text laid out by `font` at `size` (centred as `alignment` says), kept
    // until the text, the size, the alignment or the font change: a world label
    // is laid out when its text changes, not every frame.
    struct Layout {
        std::vector<Font::Quad> glyphs;
        Vec2 block;  // Font::Measure of the text
    };
    const Layout& CachedLayout(const Font& font, float size) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    mutable Layout layout_;
    mutable std::string layoutText_;
    mutable float layoutSize_ = -1;
    mutable TextAlignment layoutAlignment_ = TextAlignment::Center;
    mutable const Font* layoutFont_ = nullptr;
    mutable uint64_t layoutFontVersion_ = 0;
};

}  // namespace Tavrik::Engine
