#pragma once
// Small builders for the game's screens: anchored panels, labels with the game's
// outline, and buttons with a face, a drop shadow and a caption. Sizes are canvas
// units of a 1080 x 1920 design column (FitCanvasToScreen keeps at least that much
// on every screen); a touch target is never below 140 units, 48 points on a phone.
#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace Tavrik::Engine {
class Button;
class GameObject;
class Image;
class Scene;
class TextLabel;
class Transform;
}  // namespace Tavrik::Engine

namespace Tavrik {
class OrientationPlaces;
}

namespace Tavrik::Ui {

namespace Palette {
inline const Engine::Color kInk{0.09f, 0.11f, 0.2f, 1};
inline const Engine::Color kGold{1.0f, 0.78f, 0.2f, 1};
inline const Engine::Color kGreen{0.22f, 0.76f, 0.4f, 1};
inline const Engine::Color kBlue{0.24f, 0.54f, 0.96f, 1};
inline const Engine::Color kOrange{0.98f, 0.52f, 0.22f, 1};
inline const Engine::Color kRed{0.9f, 0.3f, 0.32f, 1};
inline const Engine::Color kGrey{0.55f, 0.58f, 0.66f, 1};
inline const Engine::Color kWhite{1, 1, 1, 1};
inline const Engine::Color kPanel{0.98f, 0.97f, 0.94f, 1};
inline const Engine::Color kDim{0.04f, 0.06f, 0.14f, 0.84f};
}  // namespace Palette

// The play view's texts over the world (the hint, the level): their colour and the
// pill under them (the contrast tests read these).
inline const Engine::Color kHintText{1, 1, 1, 1};
inline const Engine::Color kHintPill{0.06f, 0.08f, 0.16f, 0.82f};

// Anchors and pivot at one point of the parent (0..1 each), the element `size` big,
// its pivot `at` from that point.
struct Place {
    Engine::Vec2 anchor{0.5f, 0.5f};
    Engine::Vec2 at{0, 0};
    Engine::Vec2 size{100, 100};
    Engine::Vec2 pivot{0.5f, 0.5f};
};

Engine::GameObject& Node(Engine::Scene& scene, const std::string& name, Engine::Transform* parent,
                         const Place& p);
// Fills the parent, inset by `inset` on every side.
Engine::GameObject& Fill(Engine::Scene& scene, const std::string& name, Engine::Transform* parent,
                         float inset = 0);
// Fills the parent less the safe area's insets (ScreenFit.h): a view's controls and
// texts go in here, its backdrop under the parent.
Engine::GameObject& SafeArea(Engine::Scene& scene, Engine::Transform* parent);
// `o` stands at `p`, `scale` times its size, on a landscape screen (and where it
// stands now in portrait).
void InLandscape(OrientationPlaces& places, Engine::GameObject& o, const Place& p, float scale = 1);
// A rounded panel (a named sprite reads as rounded) or, with rounded false, a plain one.
Engine::Image& Panel(Engine::Scene& scene, const std::string& name, Engine::Transform* parent,
                     const Place& p, Engine::Color c, bool rounded = true);
Engine::TextLabel& Text(Engine::Scene& scene, const std::string& name, Engine::Transform* parent,
                        const Place& p, const std::string& text, float size, Engine::Color c,
                        bool outline = true);

// A button: a shadow, a face (the button's target graphic) and a caption; `onClick`
// runs on a click after the click sound of `soundKind` (0 main, 1 standard).
struct ButtonParts {
    Engine::GameObject* root = nullptr;
    Engine::Button* button = nullptr;
    Engine::Image* face = nullptr;
    Engine::TextLabel* caption = nullptr;
};
ButtonParts MakeButton(Engine::Scene& scene, const std::string& name, Engine::Transform* parent,
                       const Place& p, Engine::Color face, const std::string& caption,
                       float captionSize, int soundKind, std::function<void()> onClick);

// Keeps a canvas's whole 1080 x 1920 design column on a portrait screen: the height
// decides on screens wider than the design's shape, the width on narrower ones. A
// landscape screen gets a canvas at least 1080 units tall whose unit is at most half a
// point (ScreenFit.h), for the views' landscape places.
class FitCanvasToScreen : public Engine::Component {
  public:
    FitCanvasToScreen() { wantsAfterFrame_ = false; }

  protected:
    void OnEnable() override { Apply(); }
    void OnFrame() override { Apply(); }

  private:
    void Apply();
};

}  // namespace Tavrik::Ui
