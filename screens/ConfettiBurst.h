#pragma once
// A burst of confetti over a view: pieces of paper in the game's colours thrown up
// from the bottom corners and the middle, falling back with a flutter and fading
// out within 2.5 s. Nothing with reduced motion. The pieces are images under its
// own full-screen object, made once; they never take touches. Its own random
// stream, so a burst never moves the game's draws.
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace Tavrik {

namespace Engine {
class RectTransform;
class Image;
}  // namespace Engine

class ConfettiBurst : public Engine::Component {
  public:
    static constexpr int kPieces = 48;
    static constexpr float kLife = 2.5f;

    ConfettiBurst() { wantsAfterFrame_ = false; }

    void Burst();
    bool IsBursting() const { return time_ >= 0; }
    int VisiblePieces() const;

  protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnFrame() override;

  private:
    struct Piece {
        Engine::Ref<Engine::RectTransform> rect;
        Engine::Ref<Engine::Image> image;
        Engine::Vec2 position, velocity, size;
        float phase = 0, spin = 0;
    };
    float Next();  // 0..1
    void Hide();

    std::vector<Piece> pieces_;
    float time_ = -1;
    uint32_t seed_ = 0x2545F491u;
};

}  // namespace Tavrik
