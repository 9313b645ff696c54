#pragma once
// A flat coloured panel in the object's local XY plane (centred on the object,
// scaled by its transform), e.g. the background of a floating level label.
// Drawn blended after the opaque scene, from both sides (it faces the camera as
// world text does, TextLabel.h; a plain panel looks the same from either side).
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/RenderList.h"

namespace Tavrik::Engine {

class Sprite : public Component, public RenderListSlot {
  public:
    Sprite() { wantsFrame_ = wantsAfterFrame_ = false; }
    Sprite(Vec2 spriteSize, Color spriteColor) : Sprite() {
        size = spriteSize;
        color = spriteColor;
    }

    Vec2 size{1, 1};  // metres before the transform's scale
    Color color = Color::White();
    float cornerRadius = 0.15f;  // fraction of the shorter side, 0 = square corners
    // Metres taken off its distance when flat things are ordered far to near: a
    // panel that must stay in front of its neighbours (the player's label over the
    // rivals') is drawn after them. The depth test still applies.
    float sortNearer = 0;

    void SetColor(Color c) { color = c; }
    Color GetColor() const { return color; }
    // Shown or hidden without touching the object's active flag.
    void SetVisible(bool v) { visible_ = v; }
    bool IsVisible() const { return visible_; }

  protected:
    void OnEnable() override { RenderList<Sprite>::Join(this); }
    void OnDisable() override { RenderList<Sprite>::Leave(this); }

  private:
    bool visible_ = true;
};

// A soft dark disc on the ground under a character, so the player can judge
// where it stands and how high it jumps. Drawn at the object's position (its
// feet), flat on the ground plane y = groundHeight when one is set.
class BlobShadow : public Component, public RenderListSlot {
  public:
    BlobShadow() { wantsFrame_ = wantsAfterFrame_ = false; }
    explicit BlobShadow(float shadowRadius) : BlobShadow() { radius = shadowRadius; }

    float radius = 0.5f;
    float opacity = 0.45f;
    bool useGroundHeight = false;
    float groundHeight = 0;

  protected:
    void OnEnable() override { RenderList<BlobShadow>::Join(this); }
    void OnDisable() override { RenderList<BlobShadow>::Leave(this); }
};

}  // namespace Tavrik::Engine
