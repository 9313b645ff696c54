#pragma once
// The player's plate ("You"): at each flow start its number improves by a step the
// board draws, is counted down on the label, stored and announced; the plate grows
// while the reel runs and shrinks back when it stops.
#include "leaderboard/NamePlateController.h"

namespace Tavrik {

class PlayerNamePlateController : public NamePlateController {
  public:
    float _virtualDuration = 0;  // seconds of the number count; set at creation
    float _scaleDuration = 0.7f;
    Engine::Vec3 _normalScale{1, 1, 1};
    Engine::Vec3 _bigScale{1.1f, 1.1f, 1.1f};

    void OnFlowStop() override;
    void OnLeaderBoardFlowStarted() override;

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFirstFrame() override;
};

}  // namespace Tavrik
