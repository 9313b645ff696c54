#pragma once
// The finish gate at the road's end. When the character reaches the end of the road
// the camera pulls back over the gate, which would pass between the camera and the
// character with its big title: the gate sinks into the road instead, in 0.3 s.
#include "platform/Component.h"

namespace Tavrik {

class FinishGateController : public Engine::Component {
  public:
    static constexpr float kSinkSeconds = 0.3f;

    FinishGateController() { wantsFrame_ = wantsAfterFrame_ = false; }

    void OnPlayerReachedRoadEnd(double dPercent);
    bool IsSinking() const { return sinking_; }

  protected:
    void OnEnable() override;
    void OnDestroyed() override;

  private:
    bool sinking_ = false;
};

}  // namespace Tavrik
