/*
 * Exercises an Animator whose clips are lists of part paths, each paired with a function that
 * starts a tween on that part. A trigger name is bound to a clip name, SetTrigger plays the bound
 * clip, and the scene's tween system moves the parts as the test world advances. MakeObstacle
 * builds the object tree and CrashClip the clip. The tests then read the outcome from the part
 * transforms, the completion count and the number of active tweens.
 */
#include <doctest/doctest.h>

#include <string>

#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/tween/Tween.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TestWorld;

namespace {

// An obstacle with a body and a nested arm, and a "Crash" clip that drops the body
// and swings the arm, both over 0.5 s.
struct Obstacle {
    // These pointers are borrowed from the scene, so use them only while the TestWorld lives and
    // the object has not been destroyed.
    GameObject* root;
    Transform* body;
    Transform* arm;
    Animator* anim;
    int completions = 0;
};

Obstacle MakeObstacle(TestWorld& w) {
    Obstacle o;
    Scene& s = w.scene();
    o.root = &s.CreateObject("Obstacle");
    o.body = &s.CreateObject("Body", &o.root->GetTransform()).GetTransform();
    o.arm = &s.CreateObject("Arm", o.body).GetTransform();
    o.anim = &o.root->AddComponent<Animator>();
    return o;
}

// The clip keeps this pointer for its completion callback. Take the address from the caller's own
// Obstacle once MakeObstacle has returned it, so that it stays valid as long as the clip can play.
AnimationClip CrashClip(int* completions) {
    return {
        "Crash",
        {{"Body",
          [completions](Transform& t) {
              // Only the body's tween counts, so one full run adds 1 although two tweens end.
              return Tween::LocalMoveY(t, -1, 0.5f).OnComplete([completions] { ++*completions; });
          }},
         {"Body/Arm", [](Transform& t) { return Tween::LocalMoveX(t, 2, 0.5f); }}}};
}

}  // namespace

TEST_CASE("a trigger starts its clip's tweens on the named parts") {
    TestWorld w;
    Obstacle o = MakeObstacle(w);
    o.anim->AddClip(CrashClip(&o.completions));
    o.anim->BindTrigger("Crash", "Crash");

    CHECK(o.anim->FindPart("") == &o.root->GetTransform());
    CHECK(o.anim->FindPart("Body/Arm") == o.arm);
    CHECK(o.anim->FindPart("Arm") == o.arm);  // a single name also finds a descendant
    CHECK(o.anim->FindPart("Body/Leg") == nullptr);

    CHECK(o.anim->SetTrigger("Crash"));
    CHECK(o.anim->CurrentClip() == "Crash");
    CHECK(o.anim->IsPlaying());
    w.advance(0.25);
    // Half of the 0.5 s has passed. With the default OutQuad ease the body is near -0.75 and the
    // arm near 1.5, so these loose bounds prove only that both are under way.
    CHECK(o.body->LocalPosition().y < -0.1f);
    CHECK(o.arm->LocalPosition().x > 0.2f);
    w.advance(0.5);
    CHECK(o.body->LocalPosition().y == doctest::Approx(-1));
    CHECK(o.arm->LocalPosition().x == doctest::Approx(2));
    CHECK(o.completions == 1);
    CHECK_FALSE(o.anim->IsPlaying());
}

TEST_CASE("a trigger without a clip, or a clip with a missing part, does no harm") {
    TestWorld w;
    Obstacle o = MakeObstacle(w);
    RecordingLogSink log;
    CHECK_FALSE(o.anim->SetTrigger("Crash"));  // no binding
    o.anim->BindTrigger("Crash", "NoSuchClip");
    CHECK_FALSE(o.anim->SetTrigger("Crash"));  // bound to nothing
    CHECK(o.anim->CurrentClip().empty());
    CHECK(Tween::SystemOf(w.scene()).ActiveCount() == 0);

    o.anim->AddClip({"Wobble",
                     {{"Tail", [](Transform& t) { return Tween::LocalMoveX(t, 1, 0.5f); }},
                      {"Body", [](Transform& t) { return Tween::LocalMoveX(t, 1, 0.5f); }}}});
    o.anim->BindTrigger("Crash", "Wobble");
    CHECK(o.anim->SetTrigger("Crash"));
    // The missing part is reported once and skipped; the Body entry after it still gets its tween.
    CHECK(log.Count("Animator: clip \"Wobble\" finds no part \"Tail\" [context: Obstacle]") == 1);
    w.advance(0.6);
    CHECK(o.body->LocalPosition().x == doctest::Approx(1));
}

TEST_CASE("disabling, restarting or destroying the animator ends its clip without callbacks") {
    // doctest runs the whole case again for each subcase, so every one starts with a fresh world.
    TestWorld w;
    SUBCASE("disabled mid-clip: the parts stop where they are") {
        Obstacle o = MakeObstacle(w);
        o.anim->AddClip(CrashClip(&o.completions));
        o.anim->Play("Crash");
        w.advance(0.2);
        o.anim->SetEnabled(false);
        float y = o.body->LocalPosition().y;
        w.advance(1);
        // The comparison is exact on purpose: a stopped tween must not write the position again.
        CHECK(o.body->LocalPosition().y == y);
        CHECK(o.completions == 0);
        CHECK_FALSE(o.anim->Play("Crash"));  // off: nothing starts
    }
    SUBCASE("the object deactivated mid-clip") {
        Obstacle o = MakeObstacle(w);
        o.anim->AddClip(CrashClip(&o.completions));
        o.anim->Play("Crash");
        w.advance(0.2);
        o.root->SetActive(false);
        w.advance(1);
        CHECK(o.completions == 0);
        CHECK(Tween::SystemOf(w.scene()).ActiveCount() == 0);
    }
    SUBCASE("a second trigger restarts the clip from the current pose") {
        Obstacle o = MakeObstacle(w);
        o.anim->AddClip(CrashClip(&o.completions));
        o.anim->Play("Crash");
        w.advance(0.2);
        o.anim->Play("Crash");
        // Without the kill there would be four, two from each Play.
        CHECK(Tween::SystemOf(w.scene()).ActiveCount() == 2);  // the old pair was killed
        w.advance(1);
        // The killed body tween never reports completion, so only the second run counts.
        CHECK(o.completions == 1);
        CHECK(o.body->LocalPosition().y == doctest::Approx(-1));
    }
    SUBCASE("destroyed mid-clip") {
        Obstacle o = MakeObstacle(w);
        o.anim->AddClip(CrashClip(&o.completions));
        o.anim->Play("Crash");
        w.advance(0.2);
        w.scene().Destroy(*o.root);
        w.advance(1);
        CHECK(o.completions == 0);
        CHECK(Tween::SystemOf(w.scene()).ActiveCount() == 0);
    }
}
