/*
 * Gives the main menu, settings and loading views their reactions to being shown or hidden, and
 * passes the menu's Play click to GameMotor.
 */
#include "screens/ViewMainController.h"

#include "game-flow/GameMotor.h"
#include "platform/Log.h"

namespace Tavrik {

void ViewMainController::OnShow() {
    Engine::Log("<color='green'>ViewMainController OnShow</color>");
    ReportScreenVisit(screenName);
}

void ViewMainController::OnHide() {
    Engine::Log("<color='yellow'>ViewMainController OnHide</color>");
}

void ViewMainController::OnButtonPlayClick() {
    if (GameMotor* motor = GameMotor::Instance()) motor->StartGame();
}

void ViewMainController::OnButtonSettingsClick() {}

void ViewSettingsController::OnShow() {
    ReportScreenVisit(screenName);
}

// Loading only writes a log line; unlike the main menu and the settings it reports no screen
// visit.
void ViewLoadingController::OnShow() {
    Engine::Log("<color='green'>ViewLoadingController OnShow</color>");
}

void ViewLoadingController::OnHide() {
    Engine::Log("<color='yellow'>ViewLoadingController OnHide</color>");
}

}  // namespace Tavrik
