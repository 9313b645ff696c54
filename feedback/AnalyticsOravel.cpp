/*
 * Turns level events into calls on the publisher's SDK. Each handler checks readiness, logs, and
 * reads the level number from the current run at that moment, so nothing is remembered between a
 * level's start and its end.
 */
#include "feedback/AnalyticsOravel.h"

#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "game-flow/LevelRun.h"
#include "platform/Log.h"
#include "platform/services/Oravel.h"

namespace Tavrik {

using Services::Oravel;

AnalyticsOravel::AnalyticsOravel() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

void AnalyticsOravel::OnEnable() {
    // Looked up once per enable. If no hub exists then, hub events stay unheard until a later
    // enable finds one.
    LevelController* hub = LevelRun::Hub();
    if (!hub) return;
    Own(hub->OnFirstTouchOccured.Subscribe(this, &AnalyticsOravel::OnFirstTouchOccured));
    Own(hub->OnLevelFailed.Subscribe(this, &AnalyticsOravel::OnLevelFailed));
    Own(hub->OnLevelCompleted.Subscribe(this, &AnalyticsOravel::OnLevelCompleted));
}

void AnalyticsOravel::OnStartGame() {
    OnFirstTouchOccured();
}

void AnalyticsOravel::OnFirstTouchOccured() {
    if (!Oravel::IsReady()) return;
    Engine::Log("<color='blue'>Oravel -> OnStartGame</color>");
    // Without run data no report goes out, although the line above has already been logged.
    if (LevelData* data = LevelRun::Data()) Oravel::NotifyLevelStarted(data->nLevelNumber);
}

void AnalyticsOravel::OnLevelFailed() {
    if (!Oravel::IsReady()) return;
    Engine::Log("<color='orange'>Oravel -> OnLevelFailed</color>");
    if (LevelData* data = LevelRun::Data()) Oravel::NotifyLevelFailed(data->nLevelNumber);
}

void AnalyticsOravel::OnLevelCompleted() {
    if (!Oravel::IsReady()) return;
    Engine::Log("<color='green'>Oravel -> OnLevelCompleted</color>");
    if (LevelData* data = LevelRun::Data()) Oravel::NotifyLevelCompleted(data->nLevelNumber);
}

}  // namespace Tavrik
