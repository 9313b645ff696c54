#pragma once
// The player's statistics in the device's preference store: highscore, finished
// levels, played games, total play duration, the tutorial flag and the milestone.
// Nothing is cached: every read goes to the store, every write is stored at once.
// Reached as PlayerStatsManager::Instance().
#include "platform/Component.h"
#include "platform/SingleInstance.h"

namespace Tavrik {

class PlayerStatsManager : public Engine::Component,
                           public Engine::SingleInstance<PlayerStatsManager> {
  public:
    PlayerStatsManager();

    // Mirrors for inspection only; refreshed at the first frame and after a new
    // highscore is stored.
    int nHighscore = 0;
    int nMaxFinishedLevel = 0;
    int nLastFinishedLevel = 0;

    int GetHighscore() const;
    // Stores nValue only when it beats the stored highscore (equal does not), then
    // raises OnStorageHighscoreChanged.
    void UpdateIfHighscore(int nValue);
    bool IsHighscore(int nValue) const;  // an equal value counts

    // Plain reads and writes: no event, no comparison.
    int GetMaxFinishedLevel() const;
    void SetMaxFinishedLevel(int nVal);
    int GetLastFinishedLevel() const;
    void SetLastFinishedLevel(int nVal);
    int GetTutorialPlayed() const;
    void SetTutorialPlayed(int nPlayed);

    int GetPlayedGamesCount() const;
    void IncreasePlayedGamesCount();  // raises OnStoragePlayedGamesCountChanged

    // A total that is not a finite number reads as 0 and is not written (StoredFloat.h).
    float GetTotalPlayDuration() const;
    void IncreaseTotalPlayDuration(float fValue);  // no event

    int GetMaxUnlockedMilestone() const;
    void SetMaxUnlockedMilestone(int nVal);  // raises OnStorageMaxUnlockedMilestoneChanged
    void IncreaseMaxUnlockedMilestone();

  protected:
    void OnFirstFrame() override { RefreshMirrors(); }

  private:
    void RefreshMirrors();
};

}  // namespace Tavrik
