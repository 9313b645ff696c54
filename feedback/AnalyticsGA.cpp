/*
 * Turns three level events into progression reports for the GameAnalytics service. Enabling the
 * component subscribes it to the hub, and each handler logs a line and passes its status to one
 * helper. That helper reads the level number when the event fires, so the number must still be
 * that of the level concerned.
 */
#include "feedback/AnalyticsGA.h"

#include <string>

#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "game-flow/LevelRun.h"
#include "platform/Log.h"
#include "platform/services/GameAnalytics.h"

namespace Tavrik {

using Services::GameAnalytics;
using Services::GAProgressionStatus;

namespace {

// The level number at the moment of the event; none without run data.
bool CurrentLevel(int& nLevel) {
    LevelData* data = LevelRun::Data();
    if (!data) return false;
    nLevel = data->nLevelNumber;
    return true;
}

// Sends the number as text, so level 12 goes out as "12"; without run data the event is dropped.
void Progression(GAProgressionStatus status) {
    int nLevel = 0;
    if (CurrentLevel(nLevel)) GameAnalytics::NewProgressionEvent(status, std::to_string(nLevel));
}

}  // namespace

AnalyticsGA::AnalyticsGA() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

void AnalyticsGA::InitAndActivate() {
    GameAnalytics::Initialize();
}

void AnalyticsGA::OnCreate() {
    GameAnalytics::Initialize();
}

void AnalyticsGA::OnAppPause(bool pauseStatus) {
    if (!pauseStatus) GameAnalytics::Initialize();
}

void AnalyticsGA::OnEnable() {
    // Without a hub nothing is subscribed, and the next attempt comes only with another enable.
    LevelController* hub = LevelRun::Hub();
    if (!hub) return;
    Own(hub->OnFirstTouchOccured.Subscribe(this, &AnalyticsGA::OnFirstTouchOccured));
    Own(hub->OnLevelFailed.Subscribe(this, &AnalyticsGA::OnLevelFailed));
    Own(hub->OnLevelCompleted.Subscribe(this, &AnalyticsGA::OnLevelCompleted));
}

void AnalyticsGA::OnFirstTouchOccured() {
    Engine::Log("<color='blue'>GA -> OnStartGame</color>");
    Progression(GAProgressionStatus::Start);
}

void AnalyticsGA::OnLevelFailed() {
    Engine::Log("<color='orange'>GA -> OnLevelFailed</color>");
    Progression(GAProgressionStatus::Fail);
}

void AnalyticsGA::OnLevelCompleted() {
    Engine::Log("<color='green'>GA -> OnLevelCompleted</color>");
    Progression(GAProgressionStatus::Complete);
}

}  // namespace Tavrik
