/*
 * Keeps each statistic under its own key. Getters read it with a default and the range it may
 * take; the counters read, add one and write back. Highscore, played games and milestone are
 * announced after the write, so handlers can read the new value, while finished levels, the
 * tutorial flag and the play duration change silently. Storing the last finished level also
 * flushes the store.
 */
#include "storage/PlayerStatsManager.h"

#include <climits>

#include "platform/PreferenceStore.h"
#include "storage/SaturatingAdd.h"
#include "storage/StorageEventsManager.h"
#include "storage/StorageKeys.h"
#include "storage/StoredFloat.h"

namespace Tavrik {

using namespace StorageKeys;

PlayerStatsManager::PlayerStatsManager() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

// The setters for finished levels do not call this, so those two mirrors can lag behind the store;
// use the getters for a current value.
void PlayerStatsManager::RefreshMirrors() {
    nHighscore = GetHighscore();
    nMaxFinishedLevel = GetMaxFinishedLevel();
    nLastFinishedLevel = GetLastFinishedLevel();
}

int PlayerStatsManager::GetHighscore() const {
    return ReadStoredInt(kHighscore, kDefaultCount, INT_MIN, INT_MAX);
}

void PlayerStatsManager::UpdateIfHighscore(int nValue) {
    // With 100 stored, 100 stops here and 101 is stored. The very first score has to beat
    // kDefaultCount.
    if (!(GetHighscore() < nValue)) return;
    Engine::Preferences().SetInt(kHighscore, nValue);
    RefreshMirrors();
    if (StorageEventsManager* events = StorageEventsManager::Instance())
        events->StorageHighscoreChanged();
}

bool PlayerStatsManager::IsHighscore(int nValue) const {
    // Since a tie counts, the answer is still true for a score that UpdateIfHighscore has just
    // stored.
    return nValue >= GetHighscore();
}

int PlayerStatsManager::GetMaxFinishedLevel() const {
    return ReadStoredInt(kMaxFinishedLevel, kDefaultCount, 0, kMaxLevel);
}

// A lower value would lower the maximum, so the caller compares first.
void PlayerStatsManager::SetMaxFinishedLevel(int nVal) {
    Engine::Preferences().SetInt(kMaxFinishedLevel, nVal);
}

int PlayerStatsManager::GetLastFinishedLevel() const {
    return ReadStoredInt(kLastFinishedLevel, kDefaultCount, 0, kMaxLevel);
}

// Other values for the same level end should be set before this call, so that its flush covers
// them.
void PlayerStatsManager::SetLastFinishedLevel(int nVal) {
    Engine::Preferences().SetInt(kLastFinishedLevel, nVal);
    // A level is over: whatever waits is saved now and the store's log folded back.
    Engine::Preferences().Flush();
}

int PlayerStatsManager::GetTutorialPlayed() const {
    return ReadStoredInt(kTutorialPlayed, kDefaultCount, 0, 1);
}

void PlayerStatsManager::SetTutorialPlayed(int nPlayed) {
    Engine::Preferences().SetInt(kTutorialPlayed, nPlayed);
}

int PlayerStatsManager::GetPlayedGamesCount() const {
    return ReadStoredInt(kPlayedGamesCount, kDefaultCount, 0, INT_MAX);
}

void PlayerStatsManager::IncreasePlayedGamesCount() {
    // At INT_MAX the count stays there instead of wrapping to a negative number.
    Engine::Preferences().SetInt(kPlayedGamesCount, SaturatingAdd(GetPlayedGamesCount(), 1));
    if (StorageEventsManager* events = StorageEventsManager::Instance())
        events->StoragePlayedGamesCountChanged();
}

float PlayerStatsManager::GetTotalPlayDuration() const {
    return ReadFiniteFloat(kTotalPlayDuration, kDefaultTotalPlayDuration);
}

void PlayerStatsManager::IncreaseTotalPlayDuration(float fValue) {
    // If the sum is not finite, the write is refused and the earlier total stays.
    WriteFiniteFloat(kTotalPlayDuration, GetTotalPlayDuration() + fValue);
}

int PlayerStatsManager::GetMaxUnlockedMilestone() const {
    return ReadStoredInt(kMaxUnlockedMilestone, kDefaultMaxUnlockedMilestone, 0, kMaxLevel);
}

void PlayerStatsManager::SetMaxUnlockedMilestone(int nVal) {
    Engine::Preferences().SetInt(kMaxUnlockedMilestone, nVal);
    if (StorageEventsManager* events = StorageEventsManager::Instance())
        events->StorageMaxUnlockedMilestoneChanged();
}

void PlayerStatsManager::IncreaseMaxUnlockedMilestone() {
    // Goes through the setter, so a step up is announced like a direct set.
    SetMaxUnlockedMilestone(SaturatingAdd(GetMaxUnlockedMilestone(), 1));
}

}  // namespace Tavrik
