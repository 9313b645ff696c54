// The obstacle templates carry the crash their controller triggers.
#include <doctest/doctest.h>

#include <algorithm>

#include "level-objects/ObstacleController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/anim/Animator.h"
#include "scenes/GameContent.h"
#include "support/TestWorld.h"

using namespace Tavrik;

TEST_CASE("an obstacle hit plays its crash: it squashes and springs back to its size") {
    Testing::TestWorld w;
    TemplateNumbers n;
    n.obstacles.push_back({"Hurdle", "GroundLevel", 1, {2.4f, 0.8f, 0.6f}, {}});
    std::vector<Engine::Template> templates = ObstacleTemplates(n);
    REQUIRE(templates.size() == 1);
    Engine::GameObject& o = w.scene().Instantiate(templates[0]);
    auto* oc = o.GetComponent<ObstacleController>();
    auto* anim = o.GetComponent<Engine::Animator>();
    REQUIRE(oc);
    REQUIRE(anim);
    w.step();
    oc->PlayerHitObstacle();
    CHECK(anim->CurrentClip() == "Crash");
    // Starts at the rest scale, so a clip that only stretched the obstacle would leave it at 1 and
    // fail the check below.
    float lowest = 1;
    // The minimum is taken over every step because the squash is brief and the final scale alone
    // would read 1 again. The 30 steps also bound the clip: it must have ended by then, so a
    // looping one fails.
    for (int i = 0; i < 30; ++i) {
        w.step();
        lowest = std::min(lowest, o.GetTransform().LocalScale().y);
    }
    CHECK(lowest < 0.9f);  // squashed
    CHECK_FALSE(anim->IsPlaying());
    CHECK(o.GetTransform().LocalScale().y == doctest::Approx(1.0f));
}
