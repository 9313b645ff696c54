/*
 * Turns a drop in the player's level into a fading alpha on a canvas group. The hub subscription
 * feeds OnPlayerLevelChanged, which compares the new level with the last one heard and may call
 * Flash; OnFrame then runs the clock and writes the alpha. time_ is both clock and state: negative
 * means idle, zero or more means a flash is running.
 */
#include "screens/HitFlash.h"

#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "game-flow/LevelRun.h"
#include "game-flow/ReducedMotion.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/Canvas.h"

namespace Tavrik {

void HitFlash::OnCreate() {
    if (!group) group = GetGameObject().GetComponent<Engine::CanvasGroup>();
    Apply(0);
}

void HitFlash::OnEnable() {
    hubJoin_.Enabled(this, &HitFlash::HearHub);
}

void HitFlash::OnFirstFrame() {
    hubJoin_.FirstFrame(this, &HitFlash::HearHub);  // the hub came after the view
}

void HitFlash::HearHub(LevelController& hub) {
    Own(hub.OnPlayerLevelChanged.Subscribe(this, &HitFlash::OnPlayerLevelChanged));
}

void HitFlash::OnDisable() {
    time_ = -1;
    Apply(0);
}

void HitFlash::OnPlayerLevelChanged(int nLevel) {
    // Stored even when no flash follows, so the next comparison uses the latest level. The initial
    // -1 keeps the first report from flashing.
    int before = lastLevel_;
    lastLevel_ = nLevel;
    // A hit that ends the run has finished it before this hears of it: live as of
    // the frame's start counts.
    if ((live_ || LiveNow()) && before >= 0 && nLevel < before) Flash();
}

void HitFlash::Flash() {
    if (ReducedMotion::IsOn()) return;
    time_ = 0;
    Apply(kPeak);
}

void HitFlash::Apply(float alpha) {
    if (Engine::CanvasGroup* g = group.Get()) g->alpha = alpha;
}

bool HitFlash::LiveNow() {
    LevelData* data = LevelRun::Data();
    GameMotor* motor = GameMotor::Instance();
    return data && data->bIsFirstTouchOccured && motor && motor->IsPlaying();
}

void HitFlash::OnFrame() {
    live_ = LiveNow();
    if (time_ < 0) return;
    time_ += Engine::Time::DeltaTime();
    float u = time_ / kDuration;
    if (u >= 1 || ReducedMotion::IsOn()) {
        time_ = -1;
        Apply(0);
        return;
    }
    // Slow at first, then fast: halfway, u = 0.5 gives 0.7 * 0.75 = 0.525.
    Apply(kPeak * (1 - u * u));
}

}  // namespace Tavrik
