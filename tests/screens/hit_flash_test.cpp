/*
 * Takes a character through a series of strength changes and reads the HitFlash off the
 * CanvasGroup on the same object. Each change is judged against the level the one before it left:
 * 5 before the first touch, 9 as a gain, 6 as a loss, then 2 under reduced motion.
 */
#include <doctest/doctest.h>

#include "game-flow/ReducedMotion.h"
#include "platform/ui/Canvas.h"
#include "screens/HitFlash.h"
#include "support/PlayerWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;

TEST_CASE("the screen's edges flash when the character loses strength in a run, not otherwise") {
    PlayerWorld w;
    Engine::GameObject& o = w.world.scene().CreateObject("HitFlash");
    Engine::CanvasGroup& group = o.AddComponent<Engine::CanvasGroup>();
    HitFlash& flash = o.AddComponent<HitFlash>();
    CHECK(group.alpha == 0);
    w.Start();
    w.player->SetPlayerLevel(5, true);  // before the first touch: no flash
    CHECK_FALSE(flash.IsFlashing());
    w.FirstTouch();
    w.player->SetPlayerLevel(9, true);  // a gain
    CHECK_FALSE(flash.IsFlashing());
    w.player->SetPlayerLevel(6, true);  // a hit
    CHECK(flash.IsFlashing());
    CHECK(group.alpha == doctest::Approx(HitFlash::kPeak));
    // Six steps in, the alpha must lie strictly between zero and the peak, which a flash that
    // simply switched off could not show.
    w.step(6);
    CHECK(group.alpha > 0);
    CHECK(group.alpha < HitFlash::kPeak);
    w.step(30);
    CHECK_FALSE(flash.IsFlashing());
    CHECK(group.alpha == 0);

    ReducedMotion::Set(true);
    w.player->SetPlayerLevel(2, true);
    CHECK_FALSE(flash.IsFlashing());
    CHECK(group.alpha == 0);
    ReducedMotion::Set(false);
}
