/*
 * Drives the character along a road and checks its sideways steering, speed changes, jumps,
 * junctions and the road end. A drag adds to a pending motion, and each frame moves a share of it
 * into the path follower's offset, provided the result stays inside the band of the current lane.
 * Some cases feed touches and step the world; others set the fields and call the movement directly
 * to test one rule alone. Past the road end the follower is off and the transform moves without
 * it.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>

#include "level-objects/JunctionSwitch.h"
#include "platform/PreferenceStore.h"
#include "platform/input/Input.h"
#include "platform/path/SplinePath.h"
#include "support/ContactWorld.h"
#include "support/PlayerWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;
using Engine::Input;
using Engine::Vec2;
using Engine::Vec3;
using Lane = PlayerMovementController::MovementSpline;

TEST_CASE("a finger drag moves the character sideways within the frame, by 0.02 a unit") {
    PlayerWorld w;
    // A scale of 1 on a fixed screen lets the numbers be worked out by hand: 100 points of drag
    // are 2 units.
    Input::SetScreen({540, 960}, 1.0f);
    w.Start();
    w.FirstTouch();
    PlayerMovementController& m = *w.movement();
    CHECK(m.fAllowedHorizontalMovementLength == doctest::Approx(4));

    // The finger must be down for a frame before it moves, so that the next feed counts as a drag
    // of 100 points from a known start.
    Input::FeedTouch(1, {200, 300}, true);
    w.step(1);
    Input::FeedTouch(1, {300, 300}, true);  // 100 points to the right
    w.step(1);
    // The same frame already shows about 57 % of the 2 units.
    float first = w.follower()->MotionOffset().x;
    // The share moved in one frame of 1/60 s is 1 - exp(-50/60), about 0.565, so 1.13 of the 2
    // units show at once.
    CHECK(first == doctest::Approx(2.0f * (1.0f - std::exp(-50.0f / 60.0f))).epsilon(0.001));
    CHECK(w.player->GetTransform().Position().x == doctest::Approx(first).epsilon(0.001));
    w.step(30);
    CHECK(w.follower()->MotionOffset().x == doctest::Approx(2.0f).epsilon(0.001));

    // The finger held still: nothing more moves, no jitter.
    float held = w.follower()->MotionOffset().x;
    w.step(10);
    // Compared exactly, without a tolerance, because even a tiny leftover motion would be visible
    // as jitter.
    CHECK(w.follower()->MotionOffset().x == held);
    Input::FeedTouch(1, {300, 300}, false);
    w.step(1);

    // Back left by 150 points: -1 unit from the centre.
    Input::FeedTouch(2, {400, 300}, true);
    w.step(1);
    // From 400 to 250 is -150 points, or -3 units; starting at 2 the offset ends at -1.
    Input::FeedTouch(2, {250, 300}, true);
    w.step(40);
    CHECK(w.follower()->MotionOffset().x == doctest::Approx(-1.0f).epsilon(0.001));
}

TEST_CASE("a step that would leave the band is dropped whole; its motion still decays") {
    PlayerWorld w;
    w.Start();
    PlayerMovementController& m = *w.movement();
    Engine::PathFollower& f = *w.follower();
    const float dt = 1.0f / 60.0f;
    const float keep = std::exp(-50.0f * dt);  // share of the pending motion left

    struct Row {
        Lane lane;
        float offset, pending;
        bool accepted;
    };
    // With a pending 1 the step is about 0.565. On the main road 3.9 would become 4.47 and is
    // refused, while 3.0 becomes 3.57 and is taken. The left road allows no offset above 0, so
    // -0.2 is refused and -2.0 is taken; the right road mirrors this.
    const Row rows[] = {
        {Lane::MAIN, 3.9f, 1.0f, false},   {Lane::MAIN, 3.0f, 1.0f, true},
        {Lane::MAIN, -3.9f, -1.0f, false}, {Lane::LEFT, -0.2f, 1.0f, false},
        {Lane::LEFT, -2.0f, 1.0f, true},   {Lane::RIGHT, 0.2f, -1.0f, false},
        {Lane::RIGHT, 2.0f, -1.0f, true},
    };
    for (const Row& r : rows) {
        CAPTURE(static_cast<int>(r.lane));
        CAPTURE(r.offset);
        m.movementSpline = r.lane;
        // Lane, offset and pending motion are set anew for each row, so no row depends on what the
        // one before left behind.
        f.SetMotionOffset({r.offset, 0});
        m.remainingDelta = {r.pending, 0};
        m.SplineMove(dt);
        float step = r.pending * (1.0f - keep);
        CHECK(f.MotionOffset().x == doctest::Approx(r.accepted ? r.offset + step : r.offset));
        // The pending motion shrinks to 0.4346 of itself whether or not the step was taken. A
        // refused drag therefore fades and does not wait to fire once there is room.
        CHECK(m.remainingDelta.x == doctest::Approx(r.pending * keep));
    }
    // The edge case from the tuning notes: 3.9 + about 0.57 would pass 4.
    CHECK(keep == doctest::Approx(0.4346).epsilon(0.001));
}

TEST_CASE("after the level is finished the offset glides back to the centre, no progress raised") {
    PlayerWorld w;
    w.Start();
    PlayerMovementController& m = *w.movement();
    int progress = 0;
    w.hub().OnLevelProgressValueChanged.Subscribe(&progress,
                                                  [&progress](float, float, float) { ++progress; });
    w.follower()->SetMotionOffset({3, 0});
    m.SplineMove(1.0f / 60.0f);
    CHECK(progress == 1);
    w.datas().bIsLevelFinished = true;
    // This single step of 0.1 s takes off 30 % of the offset, from 3 to 2.1.
    m.SplineMove(0.1f);
    CHECK(w.follower()->MotionOffset().x == doctest::Approx(3 * 0.7f));
    for (int i = 0; i < 60; ++i)
        m.SplineMove(1.0f / 60.0f);
    CHECK(std::fabs(w.follower()->MotionOffset().x) < 0.2f);
    // Still the one raise from before the finish: the glide steps moved the character but reported
    // nothing.
    CHECK(progress == 1);
}

TEST_CASE("speed-up pads add 3 s each and the timer returns the road speed even on a bonus road") {
    PlayerWorld w;
    w.Start();
    w.FirstTouch();
    PlayerMovementController& m = *w.movement();
    const float road = m.GetDefaultFollowSpeed();  // the template's
    m.SpeedBurst();
    CHECK(m.GetFollowSpeed() == doctest::Approx(m.fBonusRoadFollowSpeed * 0.75f));
    w.advance(1.0);
    m.SpeedBurst();
    // The first burst has 2 of its 3 seconds left after one second, and the second adds 3, which
    // makes 5.
    CHECK(m.fSpeedUpTimer == doctest::Approx(5).epsilon(0.01));
    m.movementSpline = Lane::LEFT;
    // Set by hand to a speed that is not the road's, so the check after the timer runs out can
    // tell whether it was replaced.
    m.SetFollowSpeed(36);
    // Just past the 5 seconds left on the timer.
    w.advance(5.1);
    CHECK(m.fSpeedUpTimer == 0);
    CHECK(m.GetFollowSpeed() == doctest::Approx(road));
}

TEST_CASE("a push-back slides the character back at half its speed for a second, then runs again") {
    PlayerWorld w;
    w.Start();
    w.FirstTouch();
    PlayerMovementController& m = *w.movement();
    const float road = m.GetDefaultFollowSpeed();
    w.step(30);
    // The burst comes first so that its 3 second timer is still running when the push-back of one
    // second ends.
    m.SpeedBurst();
    m.AnimateObstaclePushBack();
    // The push-back uses a negative speed, unlike the fail drift, which keeps the speed positive
    // and turns the path direction round.
    CHECK(m.GetFollowSpeed() == doctest::Approx(-road * 0.5f));
    CHECK_FALSE(w.follower()->FacesDirection());
    float z = w.player->GetTransform().Position().z;
    w.advance(0.5);
    CHECK(w.player->GetTransform().Position().z < z);
    w.advance(0.55);
    // The burst has about 2 seconds left here, yet the character is back at the road speed and not
    // at the burst's.
    CHECK(m.GetFollowSpeed() == doctest::Approx(road));
    CHECK(w.follower()->FacesDirection());
    w.advance(2.0);  // the burst's timer sets the road speed again when it runs out
    CHECK(m.fSpeedUpTimer == 0);
    CHECK(m.GetFollowSpeed() == doctest::Approx(road));
}

TEST_CASE("a hop lifts the model holder 0.75 and back; a hop in a jump completes the jump first") {
    PlayerWorld w;
    Engine::RecordingLogSink log;
    w.Start();
    PlayerMovementController& m = *w.movement();
    Engine::Transform& h = w.holder->GetTransform();
    m.Hop();
    w.advance(0.1);
    // The top is reached after 0.1 s, and 0.25 s after the start the holder is down again.
    CHECK(h.LocalPosition().y == doctest::Approx(0.75f).epsilon(0.01));
    w.advance(0.15);
    CHECK(h.LocalPosition().y == doctest::Approx(0));

    m.JumpRamp();
    CHECK(log.Contains(" -> jump start - fJumpUpDuration: 0.50"));
    // Halfway through the rise of 0.5 s, so the finish line must not have been logged yet.
    w.advance(0.25);
    CHECK(h.LocalPosition().y > 3);
    CHECK_FALSE(log.Contains(" -> jump finish"));
    m.Hop();  // the running rise is completed first: its fall starts, then the hop
    CHECK(log.Contains(" -> jump finish - fJumpUpDuration: 0.50"));
    w.advance(0.6);
    CHECK(h.LocalPosition().y == doctest::Approx(0));
}

TEST_CASE("a ramp jump carries the level label with the model: it keeps its place on screen") {
    PlayerWorld w;
    w.Start();
    w.FirstTouch();
    w.advance(1.0);  // past the start's swell of the character
    Engine::Transform& h = w.holder->GetTransform();
    Engine::Transform& label = w.levelBar->GetTransform();
    const Engine::Camera& cam = *w.camera->camera;
    Vec2 screen = Input::ScreenSize();
    auto onScreen = [&](Vec3 p) { return cam.WorldToScreenPoint(p, screen); };
    Vec3 before = onScreen(label.Position());
    // The height of the label above the model, measured in the world before the jump. It has to
    // hold in each frame of the jump.
    float overHead = label.Position().y - h.Position().y;
    w.movement()->JumpRamp();
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        w.step(1);
        highest = std::max(highest, h.LocalPosition().y);
        CHECK(label.Position().y - h.Position().y == doctest::Approx(overHead).epsilon(0.01));
        // The label rises with the model by more than 5 units, so it can stay within 5 % of the
        // screen height only if the view goes up with it.
        CHECK(std::fabs(onScreen(label.Position()).y - before.y) < 0.05f * screen.y);
    }
    CHECK(highest > 5);  // it did jump
}

TEST_CASE("the fail drift: speed 0, then backwards at 1.5 for a second, then still") {
    PlayerWorld w;
    w.Start();
    w.FirstTouch();
    w.step(20);
    PlayerMovementController& m = *w.movement();
    m.FailAnimation(false);
    CHECK_FALSE(m.IsFollowing());
    CHECK(m.GetFollowSpeed() == doctest::Approx(1.5f));
    // The speed is a plain 1.5; the backward direction is what makes the character retreat. Both
    // are put back once the second is over.
    CHECK(w.follower()->Direction() == Engine::PathDirection::Backward);
    w.advance(1.05);
    CHECK(m.GetFollowSpeed() == 0);
    CHECK(w.follower()->Direction() == Engine::PathDirection::Forward);
    m.FailAnimation(true);
    CHECK(m.GetFollowSpeed() == 0);
}

// A bonus road leaving the road at z = 100 to the left (bonus path 0) or right (path 1)
// and joining it again at z = 200, with the junction bridges the level builds. A level
// has one of the two; the other path exists without junctions.
struct BonusWorld : PlayerWorld {
    // Index 0 is the left side and 1 the right. In split and join the entry of the unused side
    // stays null, so a test may look just at the side it asked for.
    Engine::SplinePath* bonus[2] = {nullptr, nullptr};
    Engine::JunctionNode* split[2] = {nullptr, nullptr};
    Engine::JunctionNode* join[2] = {nullptr, nullptr};

    explicit BonusWorld(int used = 0) {
        for (int side = 0; side < 2; ++side) {
            float sx = side == 0 ? -1.0f : 1.0f;
            Engine::GameObject& o = world.scene().CreateObject(side ? "BonusRight" : "BonusLeft");
            Engine::SplinePath& p = o.AddComponent<Engine::SplinePath>();
            std::vector<Engine::PathPoint> pts;
            const float xs[] = {0, 4, 8, 8, 8, 4, 0};
            for (int i = 0; i < 7; ++i) {
                Engine::PathPoint pt;
                // The seven points run evenly from z = 100 to z = 200, and the middle three lie 8
                // units off the road.
                pt.position = {sx * xs[i], 0, 100 + 100.0f * static_cast<float>(i) / 6.0f};
                pts.push_back(pt);
            }
            p.SetPoints(pts);
            bonus[side] = &p;
            // Registered before the unused side is skipped, so both paths are in the list, left
            // first, and their positions match the path numbers.
            manager->ascBonusRoadSplines.push_back(&p);
            if (side != used) continue;
            using Dir = JunctionSwitch::Bridge::Direction;
            // Leaving: road point 2 (z = 100) to bonus point 0.
            Engine::GameObject& a = world.scene().CreateObject("Split");
            split[side] = &a.AddComponent<Engine::JunctionNode>();
            // The order of these two calls matters: the bridge below names its connections by
            // index, 0 for the road and 1 for the bonus path.
            split[side]->AddConnection(*road, 2);
            split[side]->AddConnection(p, 0);
            a.AddComponent<JunctionSwitch>().bridges.push_back(
                {true, 0, Dir::Backward, 1, Dir::Forward});
            // Joining: bonus point 6 to road point 4 (z = 200).
            Engine::GameObject& b = world.scene().CreateObject("Join");
            join[side] = &b.AddComponent<Engine::JunctionNode>();
            // Here the bonus path comes first, so the same bridge numbers lead from it back to the
            // road.
            join[side]->AddConnection(p, 6);
            join[side]->AddConnection(*road, 4);
            b.AddComponent<JunctionSwitch>().bridges.push_back(
                {true, 0, Dir::Backward, 1, Dir::Forward});
        }
    }
};

TEST_CASE(
    "left of centre at the junction: onto the left bonus road at 36, and back onto the road") {
    BonusWorld w;
    std::vector<std::string> switches;
    w.hub().OnPlayerSwitchedSpline.Subscribe(
        &switches,
        [&switches, &w](PlayerController* pc, Engine::SplinePath* from, Engine::SplinePath* to) {
            CHECK(pc == w.player);
            switches.push_back(std::string("switch ") + (from == w.road ? "road" : "bonus") + ">" +
                               (to == w.road ? "road" : "bonus"));
        });
    w.Start();
    w.FirstTouch();
    w.follower()->SetMotionOffset({-2, 0});
    const float road = w.movement()->GetDefaultFollowSpeed();
    w.advance(90.0f / road);  // 90 units along the road: not there yet
    CHECK(w.follower()->Path() == w.road);
    // At most 60 frames, so a junction that is never taken ends in the failed REQUIRE below and
    // not in an endless loop.
    for (int i = 0; i < 60 && w.follower()->Path() == w.road; ++i)
        w.step(1);
    REQUIRE(w.follower()->Path() == w.bonus[0]);
    // The character kept its place along the way: just past the junction at z = 100.
    CHECK(w.player->GetTransform().Position().z == doctest::Approx(100.3).epsilon(0.01));
    PlayerMovementController& m = *w.movement();
    CHECK(m.movementSpline == Lane::LEFT);
    CHECK(m.GetFollowSpeed() == doctest::Approx(36));
    // The bridge is switched off once it has been used.
    CHECK(w.split[0]->Data<JunctionSwitch>()->bridges[0].active == false);

    // On the left bonus road a step to the right of its centre is refused.
    m.remainingDelta = {6, 0};
    w.step(5);
    CHECK(w.follower()->MotionOffset().x <= 0);

    // The bonus road is about 102 units long, which takes under 3 seconds at 36, so the character
    // has joined the road again by now.
    w.advance(3.5);
    CHECK(w.follower()->Path() == w.road);
    CHECK(m.movementSpline == Lane::MAIN);
    CHECK(m.GetFollowSpeed() == doctest::Approx(road));
    CHECK(w.player->GetTransform().Position().z > 200);
    // The exact list also shows that each junction was taken once and in this order.
    CHECK(switches == std::vector<std::string>{"switch road>bonus", "switch bonus>road"});
}

TEST_CASE("right of centre at the junction: onto the right bonus road") {
    BonusWorld w(1);
    w.Start();
    w.FirstTouch();
    w.follower()->SetMotionOffset({1.5f, 0});
    // At 18 units a second the junction comes after about 5.6 s, so the character is then a short
    // way along the bonus road and has not yet left it again.
    w.advance(6.0);
    CHECK(w.follower()->Path() == w.bonus[1]);
    CHECK(w.movement()->movementSpline == Lane::RIGHT);
}

TEST_CASE("the road end hands the character to the finish stretch with its player level") {
    PlayerWorld w(40);
    // Differs from the 12 set below, so the finish level can be seen to come from the player's
    // level in this run and not from the stored one.
    Engine::Preferences().SetInt("StartingLevel", 7);
    std::vector<double> ends;
    w.hub().OnPlayerReachedRoadEnd.Subscribe(&ends, [&ends](double p) { ends.push_back(p); });
    w.Start();
    w.FirstTouch();
    w.player->SetPlayerLevel(12, true);
    w.advance(2.5);  // 40 units and more at the template's speed
    // REQUIRE, because the next line reads the first entry. A further second at the end of the
    // case shows that the event is not raised again.
    REQUIRE(ends.size() == 1);
    CHECK(ends[0] == doctest::Approx(1.0));
    CHECK(w.player->bIsPlayerReachedLevelEndMultipliers);
    CHECK(w.datas().nPlayerFinishLevel == 12);
    CHECK_FALSE(w.follower()->Enabled());
    CHECK(w.movement()->v3RoadEndPosition.z == doctest::Approx(40).epsilon(0.01));
    CHECK(w.camera->bIsPlayerReachedRoadEnd);
    w.advance(1.0);
    CHECK(ends.size() == 1);
}

TEST_CASE(
    "on the finish stretch a drag steers within the band and tilts the model while it moves") {
    ContactWorld w(40);
    Input::SetScreen({540, 960}, 1.0f);
    w.Start();
    w.FirstTouch();
    w.advance(2.5);  // past the road end: the finish stretch moves the transform itself
    REQUIRE(w.player->bIsPlayerReachedLevelEndMultipliers);
    Engine::Transform& t = w.player->GetTransform();
    Engine::Transform& model = w.holder->GetTransform();
    auto yaw = [&model] { return model.EulerAngles().y; };
    // Kept to show later that steering sideways does not stop the run forward.
    float z0 = t.Position().z;

    Input::FeedTouch(1, {200, 300}, true);
    w.step(1);
    Input::FeedTouch(1, {300, 300}, true);  // 100 points right: 2 units
    w.step(3);
    CHECK(t.Position().x > 0.5f);
    // Three frames in, the turn may still be partial, so the checks give a range; the upper limit
    // leaves a little room for rounding above 5 degrees.
    CHECK(yaw() > 0.5f);  // turned towards the move, on its way to 5 degrees
    CHECK(yaw() <= 5.01f);
    w.step(30);
    CHECK(t.Position().x == doctest::Approx(2.0f).epsilon(0.01));
    CHECK(t.Position().z > z0);  // still running on

    // Far right: the step that would leave the band is not taken.
    Input::FeedTouch(1, {500, 300}, true);  // 200 points more: to 6, past 4
    w.step(40);
    CHECK(t.Position().x <= 4.0f);
    // The lower limit matters too: a refused step must leave the character where it was and not
    // throw it back towards the centre.
    CHECK(t.Position().x >= 2.0f - 1e-3f);

    // Held still, then lifted: the model turns back straight.
    Input::FeedTouch(1, {500, 300}, false);
    // A second without a finger, enough for the turn to fade to almost nothing.
    w.step(60);
    CHECK(std::abs(yaw()) < 0.05f);
}
