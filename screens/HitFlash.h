#pragma once
// A brief red glow at the screen's edges when the character loses strength in a run
// (an obstacle, a stronger rival): full at once, gone in 0.45 s. Nothing with
// reduced motion. On a full-screen object of the play view whose CanvasGroup fades
// the edge panels under it; it never takes touches.
#include "game-flow/HubJoin.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace Tavrik {

namespace Engine {
class CanvasGroup;
}  // namespace Engine

class HitFlash : public Engine::Component {
  public:
    static constexpr float kDuration = 0.45f;
    static constexpr float kPeak = 0.7f;

    HitFlash() { wantsAfterFrame_ = false; }

    Engine::Ref<Engine::CanvasGroup> group;  // the edges' group; its own when none

    void Flash();
    bool IsFlashing() const { return time_ >= 0; }
    void OnPlayerLevelChanged(int nLevel);

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    // Subscribes to the hub's OnPlayerLevelChanged (owned: it ends when this is disabled).
    void HearHub(LevelController& hub);
    void Apply(float alpha);
    static bool LiveNow();

    float time_ = -1;
    int lastLevel_ = -1;
    bool live_ = false;
    HubJoin hubJoin_;
};

}  // namespace Tavrik
