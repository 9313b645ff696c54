/*
 * Runs the camera through a whole game in a small player world, stepped frame by frame, and checks
 * where it ends up. The camera takes its offset from its home position when it is handed a
 * character, follows that character, and is released or pulled back when the game finishes or the
 * road ends. Two positions matter: the transform, which the follow rule sets, and the seen
 * position, which includes the view offset. The last case covers how the camera joins the level
 * hub's events.
 */
#include <doctest/doctest.h>

#include <algorithm>

#include "game-flow/ReducedMotion.h"
#include "support/PlayerWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;
using Engine::Vec3;

TEST_CASE("the camera measures its offset from its home position when handed a character") {
    PlayerWorld w;
    CameraController& c = *w.camera;
    CHECK(c.goPlayer.Get() == &w.player->GetGameObject());
    // Home is 9 up and 11 back. With the character at the origin the offset has the same numbers,
    // and the later cases build on them.
    CHECK(c.v3StartPos == Vec3{0, 9, -11});
    CHECK(c.v3StartOffset.x == doctest::Approx(0));
    CHECK(c.v3StartOffset.y == doctest::Approx(9));
    CHECK(c.v3StartOffset.z == doctest::Approx(-11));
    // The character's movement brought its road follower, which the camera follows.
    REQUIRE(w.follower());
    CHECK(c.sf.Get() == w.follower());

    // Handing over no character clears the reference but does not measure again, so the old offset
    // stays.
    c.SetPlayer(nullptr, true);
    CHECK_FALSE(c.goPlayer);
    CHECK(c.v3StartOffset.z == doctest::Approx(-11));  // untouched
}

TEST_CASE("the camera hangs 4 units back before the first touch and closes up after it") {
    PlayerWorld w;
    w.Start();
    w.camera->SetPlayer(&w.player->GetGameObject(), true);
    w.step(30);
    Vec3 waiting = w.camera->GetTransform().Position();
    // The offset of -11 and the extra 4 back give -15, while the height stays at 9.
    CHECK(waiting.z == doctest::Approx(-15).epsilon(0.01));
    CHECK(waiting.y == doctest::Approx(9).epsilon(0.01));

    w.FirstTouch();
    w.step(30);
    // Running at 18 units a second: the camera stays 11 behind the character.
    Vec3 cam = w.camera->GetTransform().Position();
    float pz = w.player->GetTransform().Position().z;
    CHECK(pz > 5);
    CHECK(cam.z - pz == doctest::Approx(-11).epsilon(0.05));
    // Pitched 27.5 degrees down along the road.
    Vec3 fwd = w.camera->GetTransform().Forward();
    // The forward vector has length 1, so its y is minus the sine of the downward pitch; the
    // arcsine turns it back into an angle.
    CHECK(std::asin(-fwd.y) * Engine::kRad2Deg == doctest::Approx(27.5).epsilon(0.02));
}

TEST_CASE("after the road end the camera pulls back by half its offset and centres on x = 0") {
    PlayerWorld w;
    w.Start();
    w.FirstTouch();
    w.step(5);
    w.player->GetTransform().SetPosition({3, 0, 100});
    w.camera->OnPlayerReachedRoadEnd(1.0);
    w.follower()->SetEnabled(false);  // the road end leaves the path
    w.step(60);
    Vec3 cam = w.camera->GetTransform().Position();
    CHECK(cam.x == doctest::Approx(0));
    // One and a half times the offset: 9 becomes 13.5 up and 11 becomes 16.5 back from the
    // character at z = 100. The character stands at x = 3, so a camera at x = 0 shows that it no
    // longer follows sideways.
    CHECK(cam.y == doctest::Approx(13.5).epsilon(0.01));
    CHECK(cam.z == doctest::Approx(100 - 16.5).epsilon(0.01));
}

TEST_CASE("finishing a game releases the camera and tilts it to 38.5 degrees") {
    PlayerWorld w;
    w.Start();
    w.motor->FinishGame(true);
    // The test tells just the motor that the game is over; the camera must have let go by the time
    // that call returns.
    CHECK_FALSE(w.camera->IsFollowingPlayer());
    w.step(70);
    CHECK(w.camera->GetTransform().EulerAngles().x == doctest::Approx(38.5).epsilon(0.01));
}

TEST_CASE("a second shake starts another; resetting completes only the last one kept") {
    PlayerWorld w;
    w.Start();
    CameraController& c = *w.camera;
    c.ShakeCamera(0, 0.5f, 0.3f, 10, 100, true);
    w.step(2);
    // The handle is copied because the next shake overwrites the field, and the first tween could
    // not be asked about afterwards.
    Engine::TweenHandle first = c.camShakeTweener;
    c.ShakeCamera(0, 0.5f, 0.3f, 10, 100, true);
    w.step(2);
    Engine::TweenHandle second = c.camShakeTweener;
    CHECK(first.IsActive());
    CHECK(second.IsActive());
    CHECK_FALSE(first == second);
    c.ResetCameraPosition();
    // The first shake runs on since its handle was replaced. The reset completes the tween the
    // field holds and puts the transform exactly at home.
    CHECK(first.IsActive());
    CHECK_FALSE(second.IsActive());
    CHECK(c.GetTransform().Position() == Vec3{0, 9, -11});
}

TEST_CASE("the road end's pull-back glides on screen and ends where the follow puts it") {
    PlayerWorld w;
    w.Start();
    w.FirstTouch();
    w.step(5);
    w.player->GetTransform().SetPosition({3, 0, 100});
    w.follower()->SetEnabled(false);  // the road end leaves the path
    w.step(30);
    Engine::Camera& cam = *w.camera->camera;
    // Taken before the call, so a jump inside the call itself would count towards the first
    // frame's move.
    Vec3 seenBefore = cam.ViewPosition();
    w.camera->OnPlayerReachedRoadEnd(1.0);
    // The transform snaps within a few frames; the seen position moves by little each
    // frame (the pull is about 8 units back and up, and 3 across).
    float largest = 0;
    Vec3 last = cam.ViewPosition();
    for (int i = 0; i < 60; ++i) {
        w.step(1);
        Vec3 now = cam.ViewPosition();
        largest = std::max(largest, (now - last).Length());
        last = now;
    }
    // The whole way is about 7.7 units (5.5 back, 4.5 up, 3 across). A snap would cover most of it
    // in a few frames, far over this limit.
    CHECK(largest < 0.5f);
    CHECK((last - seenBefore).Length() > 7.0f);
    // Settled: nothing added to the view, the transform where the follow rule says.
    CHECK(w.camera->RoadEndGlideOffset() == Vec3{});
    CHECK(cam.viewOffset.Length() < 1e-4f);
    CHECK(cam.GetTransform().Position().x == doctest::Approx(0));
}

TEST_CASE("with reduced motion a hit shakes nothing") {
    PlayerWorld w;
    w.Start();
    // The setting is static and outlives this world, so it must be switched off again before the
    // case ends or later shakes would be suppressed too.
    ReducedMotion::Set(true);
    w.camera->ShakeCamera(0, 0.5f, 0.3f, 10, 100, true);
    w.step(5);
    CHECK_FALSE(w.camera->camShakeTweener.IsActive());
    CHECK(w.camera->camera->viewOffset == Vec3{});
    ReducedMotion::Set(false);
    w.camera->ShakeCamera(0, 0.5f, 0.3f, 10, 100, true);
    w.step(5);
    CHECK(w.camera->camShakeTweener.IsActive());
}

TEST_CASE("a camera built before the level hub hears the hub from its first frame on, once") {
    FlowWorld w;
    Engine::GameObject& cam = w.world.scene().CreateObject("Main Camera");
    cam.AddComponent<Engine::Camera>();
    CameraController& c = cam.AddComponent<CameraController>();
    w.AddLevelManager();
    w.manager->levelSpawner.Reset();
    // Other listeners may already be on the event, so the checks compare with this count and not
    // with fixed numbers.
    const size_t before = w.hub().OnFirstTouchOccured.Count();
    w.step(1);
    CHECK(w.hub().OnFirstTouchOccured.Count() == before + 1);
    w.hub().OnFirstTouchOccured.Raise();
    CHECK(c.bRunStarted);
    // Switched off and on again, it joins once more, not twice.
    c.SetEnabled(false);
    // Disabling takes the listener off at once, while joining again is checked after the next
    // frame.
    CHECK(w.hub().OnFirstTouchOccured.Count() == before);
    c.SetEnabled(true);
    w.step(1);
    CHECK(w.hub().OnFirstTouchOccured.Count() == before + 1);
}
