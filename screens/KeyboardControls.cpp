/*
 * Polls the keys each frame and turns them into a button click, a level start or a sideways drag.
 * Space and Enter go first to the main buttons, and start the level only when none could be
 * pressed and the play view is in front. Arrows need the play view in front too; they start the
 * level if needed, then Steer works out the drag with LaneStep and nudges the drag reporter.
 */
#include "screens/KeyboardControls.h"

#include <cmath>

#include "game-flow/GameMotor.h"
#include "game-flow/LevelData.h"
#include "game-flow/LevelRun.h"
#include "game-flow/RoadGeometry.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/input/DragReporter.h"
#include "platform/input/Input.h"
#include "platform/path/PathFollower.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenView.h"
#include "player/PlayerMovementController.h"

namespace Tavrik {

namespace {
using Engine::Input;
using Engine::Key;

bool Pressed(Key a, Key b) {
    return Input::GetKeyDown(a) || Input::GetKeyDown(b);
}
bool Shows(const Engine::ScreenView* v) {
    return v && v->GetGameObject().ActiveInHierarchy() && (v->IsVisible() || v->IsShowing());
}
}  // namespace

// Rounds the heading to its nearest lane, moves one lane over, clamps to the band and converts
// metres to drag units. With lanes 2 apart, band 3 and 0.5 metres per unit, heading 0.4 to the
// right aims at 2 and gives 3.2; heading 2 aims at 4, is held to 3 and gives 2.
float KeyboardControls::LaneStep(float heading, int side, float laneWidth, float band,
                                 float metresPerDragUnit) {
    if (laneWidth <= 0 || metresPerDragUnit <= 0) return 0;
    float lane = std::round(heading / laneWidth) + static_cast<float>(side);
    float target = lane * laneWidth;
    if (target > band) target = band;
    if (target < -band) target = -band;
    return (target - heading) / metresPerDragUnit;
}

void KeyboardControls::OnFrame() {
    if (Pressed(Key::Space, Key::Enter)) {
        if (!PressMainButton() && PlayViewInFront()) StartLevel();
    }
    // Left and right pressed in the same frame cancel out, and then the level is not started
    // either.
    int side = 0;
    if (Pressed(Key::Left, Key::A)) side -= 1;
    if (Pressed(Key::Right, Key::D)) side += 1;
    if (side != 0 && PlayViewInFront()) {
        StartLevel();
        Steer(side);
    }
}

bool KeyboardControls::PressMainButton() {
    for (const MainButton& m : mainButtons) {
        Engine::Button* b = m.button.Get();
        if (!b || !Shows(m.view.Get()) || !b->GetGameObject().ActiveInHierarchy()) continue;
        if (!b->IsEffectivelyInteractable()) continue;
        b->Click();
        return true;
    }
    return false;
}

bool KeyboardControls::PlayViewInFront() const {
    if (!Shows(playView.Get())) return false;
    for (const MainButton& m : mainButtons)
        if (Shows(m.view.Get())) return false;  // a view over the play field
    GameMotor* motor = GameMotor::Instance();
    return motor && motor->GetState() == GameState::PLAYING;
}

void KeyboardControls::StartLevel() {
    LevelData* d = LevelRun::Data();
    if (d && !d->bIsFirstTouchOccured && !d->bIsLevelFinished) d->OnFirstTouchOccured();
}

void KeyboardControls::Steer(int side) {
    LevelData* d = LevelRun::Data();
    PlayerMovementController* m = GetScene().FindObjectOfType<PlayerMovementController>();
    if (!d || !m || !m->IsFollowing()) return;
    Engine::DragReporter* drag = m->dragReporter.Get();
    if (!drag) return;
    float x = m->GetTransform().LocalPosition().x;
    if (Engine::PathFollower* f = m->splineFollower.Get(); f && f->IsActiveAndEnabled())
        x = f->MotionOffset().x;
    // Movement still owed counts as done, so a second quick press aims one lane beyond the first
    // press's target, not beyond where the character is now.
    float heading = x + m->remainingDelta.x;
    float step = LaneStep(heading, side, RoadGeometry::kLaneOffset,
                          m->fAllowedHorizontalMovementLength, m->Multiplier);
    if (step != 0) drag->Nudge({step, 0});
}

}  // namespace Tavrik
