#pragma once
// The one walk of a scene's screen UI: what the renderer draws and what hit
// tests look at come from the same list, so what a player sees is what a touch
// hits.
//
// The walk goes through every enabled root Canvas (by sort order, then the
// order they were enabled); inside one, parents before children and siblings in
// order, skipping inactive or destroyed objects. Rules, the same for drawing and
// for touches:
//   - A CanvasGroup (active and enabled) multiplies its alpha (clamped to 0..1)
//     into everything below it; `blocksRaycasts` false takes the subtree out of
//     hit tests, `interactable` false makes the buttons below show their
//     disabled tint and ignore presses.
//   - A subtree whose groups fade it out entirely (alpha <= kInvisibleAlpha) is
//     neither drawn nor hit: nothing there can be seen, so touches go through.
//   - Each enabled Graphic becomes one item: colour × render alpha × group alpha
//     × the tint of an enabled Button whose target it is (wherever that button
//     sits). An item whose own colour is fully transparent is not drawn but is
//     still hit when it is a raycast target: an invisible hit area.
//
// The list is walked at most once per frame. The renderer walks it after the
// frame's steps (RefreshForDrawing); hit tests in the next frame then use
// exactly what was drawn, the picture the player touched. Without a renderer
// (headless) the first hit test of a frame walks it. A change made to the UI in
// the middle of a frame shows in hit tests from the next frame on (Refresh
// forces a walk now). Items hold weak references: one freed since the walk is
// skipped.
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Scene.h"
#include "platform/ui/Rect.h"

namespace Tavrik::Engine {

class Graphic;
class Button;
class Canvas;

struct UiDrawItem {
    Ref<Graphic> graphic;  // an Image or a TextLabel (Graphic::Kind)
    Rect rect;             // screen pixels
    Color color;           // colour × render alpha × group alpha × tint
    float groupAlpha = 1;  // the groups' part of it (text outlines fade with it)
    float pixelScale = 1;  // pixels per canvas unit here (font sizes)
    int canvasSortOrder = 0;
    bool visible = true;       // anything to draw (colour not fully transparent)
    bool raycastable = false;  // a raycast target not blocked by a group
    bool interactable = true;  // no CanvasGroup above forbids interaction
};

class UiList : public SceneSystem {
  public:
    static constexpr FrameStage kStage = FrameStage::Tweens;
    static constexpr float kInvisibleAlpha = 0.002f;

    explicit UiList(Scene& scene) : scene_(scene) {}
    void Step() override {}

    static UiList& Of(Scene& scene) { return scene.GetSystem<UiList>(); }

    // In draw order, back to front; walked now if this frame has no list yet.
    const std::vector<UiDrawItem>& Items();
    // Walks now, for this frame.
    void Refresh();
    // Walks now for drawing: the list then also serves the next frame's hit tests.
    const std::vector<UiDrawItem>& RefreshForDrawing();

    // The front-most raycast target under a screen point, or none.
    Graphic* FirstHit(Vec2 screenPos);
    // Every raycast target under the point, front-most first (appended to `out`).
    void RaycastAll(Vec2 screenPos, std::vector<Graphic*>& out);
    // The button a press at the point goes to: the front-most hit or its parents.
    Button* ButtonAt(Vec2 screenPos);

  private:
    struct Walker;
    void Walk(uint64_t validFrame);

    Scene& scene_;
    std::vector<UiDrawItem> items_;
    std::vector<const Graphic*> itemGraphics_;  // items_[i]'s graphic, as walked
    std::vector<const Graphic*> sortedGraphics_;
    // Objects of this scene with an enabled graphic or group (sorted): the walk asks
    // only these for their components.
    std::vector<const GameObject*> withGraphics_, withGroups_;
    std::vector<Canvas*> roots_;
    std::vector<std::pair<const Graphic*, Color>> tints_;
    // This scene's enabled buttons by object (sorted), and whether the walk met each
    // and found it interactable under its groups.
    struct ButtonSeen {
        const GameObject* object;
        Button* button;
        int state;  // -1 not met, 0 not interactable, 1 interactable
    };
    std::vector<ButtonSeen> buttons_;
    uint64_t validFrame_ = ~0ull;
};

}  // namespace Tavrik::Engine
