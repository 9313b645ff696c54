#pragma once
// The leaderboard shown after a level: the rival names (shuffled once), the slots,
// the timing, and the start of the flow one second after the board is enabled. It
// talks to its plates only through the level hub.
//
// Enabling: every slot is free again, the flow starts 1 second later (disabling the
// board before then cancels it), and the board listens to the player's announced
// numbers. Each enabling starts one flow.
//
// The announced player number also becomes the run data's playerScoreNumber, the
// rank the rivals number themselves from, so that they settle around the player.
#include <string>
#include <vector>

#include "leaderboard/NamePlate.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Sequence.h"

namespace Tavrik {

class PlayerNamePlateController;

class LeaderBoardController : public Engine::Component {
  public:
    std::vector<NamePlate> _namePlateList;  // set in the scene
    Engine::Ref<PlayerNamePlateController> playerController;

    static constexpr float _flowDelay = 1.0f;
    float _leaderBoardMoveTime = 3.0f;
    static constexpr int _leaderBoardStartNumber = 150000;
    int _leaderBoardIncreaseValue = 0;
    int _currentNameArrayIndex = -1;
    int _playerNumber = 0;
    int _minValue = 0, _maxValue = 0;  // no behaviour
    std::vector<std::string> _nameArray;

    LeaderBoardController();

    // The next name in turn, stored under nameKey; empty (and nothing stored) when
    // there are no names.
    std::string GetName(const std::string& nameKey);
    int GetLeaderBoardStartNumber() const { return _leaderBoardStartNumber; }
    // Draws the player's next rank improvement from the stored player number.
    int GetLeaderBoardIncreaseValue();
    float GetLeaderBoardMoveTime() const { return _leaderBoardMoveTime; }
    std::vector<NamePlate>& GetNamePlateList() { return _namePlateList; }
    void SendLeaderBoardFlowEvent();
    void OnNewPlayerNumberHasBeenSet(int newNumber);

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    Engine::Sequence FlowAfterDelay();
    Engine::SequenceHandle pendingFlow_;
};

}  // namespace Tavrik
