#pragma once
// Something the UI draws: an Image or a TextLabel. A graphic under a Canvas is laid
// out by the RectTransform on its object (or fills its parent's rectangle when it
// has none); a graphic with no Canvas above it lives in the 3D world at its
// Transform (level labels, finish-line numbers, sprites on objects).
//
// The colour drawn is `color`, times the render alpha, times the alpha of every
// CanvasGroup above it, times the tint of a Button whose target it is.
// raycastTarget says whether hit tests (EventSystem.h) see it.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/RenderList.h"
#include "platform/ui/Rect.h"

namespace Tavrik::Engine {

class RectTransform;
class Canvas;
class Scene;

enum class GraphicKind { Image, Text };

class Graphic : public Component, public RenderListSlot {
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    GraphicKind Kind() const { return kind_; }

    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    // Alpha of the colour itself.
    void SetAlpha(float a) { color.a = a; }
    // A separate multiplier on top of the colour (fades that keep the colour's own alpha).
    float RenderAlpha() const { return renderAlpha_; }
    void SetRenderAlpha(float a) { renderAlpha_ = Clamp01(a); }

    RectTransform* GetRectTransform() const;
    // Screen pixels; empty for a graphic in the world.
    Rect ScreenRect() const;
    bool IsWorldSpace() const;

  protected:
    explicit Graphic(GraphicKind kind) : kind_(kind) {
        wantsFrame_ = false;
        wantsAfterFrame_ = false;
    }

  private:
    GraphicKind kind_;
    float renderAlpha_ = 1.0f;
};

// A coloured rectangle showing a sprite by name (empty: a plain colour). In the
// world it is a quad `worldSize` metres big, centred on its Transform.
class Image : public Graphic {
  public:
    std::string sprite;
    Vec2 worldSize{1, 1};

    Image() : Graphic(GraphicKind::Image) {}
    explicit Image(std::string spriteName, Color c = Color::White()) : Image() {
        sprite = std::move(spriteName);
        color = c;
    }

    const std::string& Sprite() const { return sprite; }
    void SetSprite(std::string name) { sprite = std::move(name); }

    // Enabled images of `scene` that live in the world, appended to `out` (for the
    // renderer; it keeps the vector, so no allocation once it has room).
    static void WorldImages(const Scene& scene, std::vector<Image*>& out);

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Tavrik::Engine
