#pragma once
// A rival's plate: during the flow it scrolls down the board like a reel, wrapping
// from the bottom to the top with a new name and a better number each time, then
// settles back into its slot and takes the slot's rank next to the player.
#include "leaderboard/NamePlateController.h"

namespace Tavrik {

class EnemyNamePlateController : public NamePlateController {
  public:
    static constexpr float _moveTime = 0.5f;         // seconds to glide back into the slot
    static constexpr float _virtualDuration = 0.3f;  // seconds of the number count at the end
    float _anchoredPosDifference = 0;                // overshoot of the last wrap

    void OnFlowStop() override;

    // How far a wrap lowers a rival's number for the player rank p (a draw).
    static int WrapStep(int p);

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    void Move();
};

}  // namespace Tavrik
