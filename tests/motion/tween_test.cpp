/*
 * Tests the tween system from the ease curves up to camera shakes. A call on Tween registers a
 * tween with the scene of its object and returns a handle, which can change, complete or kill it
 * and goes inactive when the tween ends. Each tween also has a key, such as a transform or
 * component, by which whole groups can be completed or killed. World steps of 1/60 s drive the
 * tweens: a delay runs first, then the start value is read, then the eased value is written until
 * the end value is reached. Most tests use a linear ease, so that the expected values are plain
 * fractions.
 */
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TestWorld;

namespace {

// An empty component, needed only as the key of tweens and as something whose death must end them.
struct Owner : Component {};

Transform& MakeObject(TestWorld& w, const char* name = "o") {
    return w.scene().CreateObject(name).GetTransform();
}

}  // namespace

TEST_CASE("eases: ends, midpoints and the overshoot of Back and Flash") {
    struct Row {
        Ease ease;
        float t;
        float expected;
    };
    // The In curves mirror the Out curves: InBounce at 0.5 is 1 - 0.765625 = 0.234375. The InOut
    // curves of Quad and Flash are the In curve at half size followed by the Out curve: InOutFlash
    // at 0.25 is half of InFlash at 0.5, -0.0625 / 2 = -0.03125. Back does not halve this way,
    // because its InOut form overshoots further.
    const Row rows[] = {
        {Ease::Linear, 0, 0},
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::Linear, 1, 1},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.5f, 0.5f},
        {Ease::OutCubic, 0.5f, 0.875f},
        // Back: about 10 % beyond the end (Out) or before the start (In).
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InOutBack, 0.75f, 1.0996818f},
        // Bounce lands on 1 several times and never passes it.
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 1 / 2.75f, 1.0f},
        {Ease::InBounce, 0.5f, 0.234375f},
        // Flash: 6.25 % beyond half way, snapping in at slope 6.
        {Ease::OutFlash, 0.5f, 1.0625f},
        {Ease::InFlash, 0.5f, -0.0625f},
        {Ease::OutFlash, 0.01f, 0.0588100f},
        {Ease::InOutFlash, 0.25f, -0.03125f},
        {Ease::InOutFlash, 0.75f, 1.03125f},
        {Ease::InOutFlash, 0.5f, 0.5f},
    };
    for (const Row& r : rows) {
        CAPTURE(EaseName(r.ease));
        CAPTURE(r.t);
        // doctest's Approx adds 1 to the size of the values before applying epsilon, so expected
        // values at or near 0 still get a usable tolerance of about 0.001.
        CHECK(EvaluateEase(r.ease, r.t) == doctest::Approx(r.expected).epsilon(1e-3));
    }
    // Every curve starts at 0 and ends at 1 exactly, and clamps outside.
    for (int i = 0; i <= static_cast<int>(Ease::InOutFlash); ++i) {
        // The loop relies on the enumerators being consecutive from 0 with InOutFlash last; an
        // ease added after that would not be tested.
        Ease e = static_cast<Ease>(i);
        CAPTURE(EaseName(e));
        CHECK(EvaluateEase(e, 0) == 0.0f);
        CHECK(EvaluateEase(e, 1) == 1.0f);
        CHECK(EvaluateEase(e, -0.5f) == 0.0f);
        CHECK(EvaluateEase(e, 2) == 1.0f);
        CHECK(ParseEase(EaseName(e)) == e);  // every row parses back from its name
    }
}

TEST_CASE("ease names: the game's names parse, unknown ones fall back with a log line") {
    RecordingLogSink log;
    CHECK(ParseEase("OutBack") == Ease::OutBack);
    CHECK(ParseEase("InOutFlash") == Ease::InOutFlash);
    // An empty name asks for the default and is not an error, so it leaves no log line. A name in
    // the wrong case is unknown and does.
    CHECK(ParseEase("") == kDefaultEase);
    CHECK(log.Lines().empty());
    CHECK(ParseEase("outback") == kDefaultEase);
    CHECK(log.Contains("\"outback\""));
    CHECK(kDefaultEase == Ease::OutQuad);
}

TEST_CASE("a tween reaches its end value after its duration, eased in between") {
    TestWorld w;
    Transform& t = MakeObject(w);
    bool done = false;
    int updates = 0;
    TweenHandle h = Tween::LocalMoveY(t, 6, 1.0f)
                        .SetEase(Ease::Linear)
                        .OnUpdate([&] { ++updates; })
                        .OnComplete([&] { done = true; });
    CHECK(h.IsActive());
    w.step(30);
    CHECK(t.LocalPosition().y == doctest::Approx(3).epsilon(1e-4));
    CHECK_FALSE(done);
    w.step(30);
    // The end value is written as given and not summed up from steps, so the comparison can be
    // exact.
    CHECK(t.LocalPosition().y == 6.0f);
    CHECK(done);
    // The last frame counts as an update too, before the tween ends: 60 frames, 60 calls.
    CHECK(updates == 60);
    CHECK_FALSE(h.IsActive());
    // The default ease when none is named is OutQuad.
    Tween::LocalMoveY(t, 10, 1.0f);
    w.step(30);
    CHECK(t.LocalPosition().y == doctest::Approx(6 + 4 * 0.75f).epsilon(1e-4));
}

TEST_CASE("delay: the start value is read when the delay ends, time left over carries in") {
    TestWorld w;
    Transform& t = MakeObject(w);
    Tween::LocalMoveX(t, 10, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    w.step(15);
    t.SetLocalPosition({4, 0, 0});  // moved during the delay: the tween starts from here
    w.step(15);
    // The delay of 30 frames has just ended. The tween now runs from 4 to 10, so it is at 7 after
    // half its second; had it read its start when created, it would run from 0 and be at 5.
    CHECK(t.LocalPosition().x == doctest::Approx(4).epsilon(1e-4));
    w.step(30);
    CHECK(t.LocalPosition().x == doctest::Approx(7).epsilon(1e-3));
    w.step(30);
    CHECK(t.LocalPosition().x == 10.0f);
}

TEST_CASE("delay and relative count until the tween begins, and say so when set later") {
    TestWorld w;
    RecordingLogSink log;
    Transform& t = MakeObject(w);
    t.SetLocalPosition({1, 0, 0});
    TweenHandle h = Tween::LocalMoveX(t, 10, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    w.step(15);
    // Relative turns the 10 from an end point into a distance: starting at 1, the tween ends at
    // 11.
    h.SetRelative();  // still in its delay: counts
    h.SetDelay(0.25f);
    w.step(16);  // 0.25 s more: begun now
    CHECK(h.IsPlaying());
    CHECK(log.Warnings().empty());
    h.SetDelay(5);
    h.SetRelative(false);
    // The late calls must be refused aloud, once each, and leave the running tween alone.
    CHECK(log.Count("Tween: SetDelay on a tween that has begun changes nothing") == 1);
    CHECK(log.Count("Tween: SetRelative on a tween that has begun changes nothing") == 1);
    w.step(60);
    CHECK(t.LocalPosition().x == doctest::Approx(11));  // relative, and not held back by 5 s
}

TEST_CASE("loops: restart runs from the start each time, yoyo runs back") {
    TestWorld w;
    Transform& a = MakeObject(w, "a");
    Transform& b = MakeObject(w, "b");
    int doneA = 0, doneB = 0;
    TweenHandle ha = Tween::LocalMoveX(a, 1, 1.0f)
                         .SetEase(Ease::Linear)
                         .SetLoops(2, LoopType::Restart)
                         .OnComplete([&] { ++doneA; });
    TweenHandle hb = Tween::LocalMoveX(b, 1, 1.0f)
                         .SetEase(Ease::Linear)
                         .SetLoops(2, LoopType::Yoyo)
                         .OnComplete([&] { ++doneB; });
    w.step(90);  // 1.5 s: half way through the second loop
    CHECK(a.LocalPosition().x == doctest::Approx(0.5f).epsilon(1e-3));
    // Both stand at 0.5 here, one on its way up again and the other on its way back, so only the
    // end values below tell the two loop types apart.
    CHECK(b.LocalPosition().x == doctest::Approx(0.5f).epsilon(1e-3));
    CHECK(ha.CompletedLoops() == 1);
    w.step(30);
    CHECK(a.LocalPosition().x == 1.0f);
    CHECK(b.LocalPosition().x == 0.0f);  // an even number of yoyo loops ends at the start
    // The completion callback belongs to the whole tween and runs once, not once per loop.
    CHECK(doneA == 1);
    CHECK(doneB == 1);
    CHECK_FALSE(ha.IsActive());
    CHECK_FALSE(hb.IsActive());
}

TEST_CASE("endless yoyo keeps going and never completes by itself") {
    TestWorld w;
    Transform& t = MakeObject(w);
    bool done = false;
    TweenHandle h = Tween::ScaleY(t, 2, 0.5f)
                        .SetEase(Ease::Linear)
                        .SetLoops(-1, LoopType::Yoyo)
                        .OnComplete([&] { done = true; });
    w.advance(10.25);  // 20 half-second legs and a half: going up again
    CHECK(h.IsActive());
    CHECK_FALSE(done);
    // Legs with an even index climb from 1 to 2, and half way up leg 20 the scale is 1.5.
    CHECK(t.LocalScale().y == doctest::Approx(1.5f).epsilon(1e-2));
    h.Complete();  // endless: ends at the end of the running leg
    CHECK(t.LocalScale().y == 2.0f);
    CHECK(done);
}

TEST_CASE("complete versus kill: end values and callbacks") {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing and
        // get the handle passed in.
        void (*act)(TweenHandle&);
        float expectedX;
        bool expectCallback;
    };
    const Case cases[] = {
        {"complete with callbacks", [](TweenHandle& h) { h.Complete(true); }, 8, true},
        {"complete without callbacks", [](TweenHandle& h) { h.Complete(false); }, 8, false},
        {"kill", [](TweenHandle& h) { h.Kill(); }, 2, false},
        {"kill completing", [](TweenHandle& h) { h.Kill(true); }, 8, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        TestWorld w;
        Transform& t = MakeObject(w);
        bool called = false;
        TweenHandle h =
            Tween::LocalMoveX(t, 8, 1.0f).SetEase(Ease::Linear).OnComplete([&] { called = true; });
        // A quarter of the second has passed, so a kill leaves x at 2 while completing takes it to
        // 8.
        w.step(15);  // x = 2
        c.act(h);
        CHECK(t.LocalPosition().x == doctest::Approx(c.expectedX).epsilon(1e-4));
        CHECK(called == c.expectCallback);
        CHECK_FALSE(h.IsActive());
        w.step(30);  // ended: nothing moves it any more
        CHECK(t.LocalPosition().x == doctest::Approx(c.expectedX).epsilon(1e-4));
        // A dead handle shrugs every call off.
        h.Complete();
        h.Kill(true);
        // Chaining must work on a dead handle too, since callers do not check between the calls.
        h.SetEase(Ease::OutBack).SetDelay(1);
        CHECK(called == c.expectCallback);
    }
}

TEST_CASE("completing a tween that has not begun reads its start first") {
    TestWorld w;
    Transform& t = MakeObject(w);
    t.SetLocalScale({2, 2, 2});
    TweenHandle punch = Tween::PunchScale(t, {0, 0.5f, 0}, 0.5f).SetDelay(1);
    // A punch ends on the scale it started from. It is still in its delay and has not read that
    // scale, so completing it must read it first, or the object would not be left at 2.
    punch.Complete();
    CHECK(t.LocalScale() == Vec3{2, 2, 2});
    Tween::Scale(t, 3, 1).SetDelay(2);
    // A tween still in its delay is found by its transform and counted like a running one.
    CHECK(Tween::CompleteAll(t) == 1);
    CHECK(t.LocalScale() == Vec3{3, 3, 3});
}

TEST_CASE("by target: complete all of a transform, kill all of a target or a key") {
    TestWorld w;
    Transform& a = MakeObject(w, "a");
    Transform& b = MakeObject(w, "b");
    Owner& owner = w.scene().CreateObject("owner").AddComponent<Owner>();
    int completions = 0;
    Tween::LocalMoveY(a, 1, 1).OnComplete([&] { ++completions; });
    Tween::Scale(a, 2, 1).OnComplete([&] { ++completions; });
    Tween::LocalMoveY(b, 5, 1);
    float value = 0;
    Tween::Float(owner, 0, 10, 1, [&](float v) { value = v; });
    GameObject& holder = w.scene().CreateObject("holder");
    // The tween has no setter to call, and stepping it must still work; it serves only to test a
    // key that is an object.
    Tween::Float(holder, 0, 1, 1, nullptr);
    w.step(6);

    CHECK(Tween::IsTweening(a));
    // Two tweens have this transform as their key. The count returned is the number that were
    // ended, and each of them also ran its callback.
    CHECK(Tween::CompleteAll(a) == 2);
    CHECK(completions == 2);
    CHECK(a.LocalPosition().y == 1.0f);
    CHECK(a.LocalScale() == Vec3{2, 2, 2});
    CHECK_FALSE(Tween::IsTweening(a));
    CHECK(Tween::IsTweening(b));  // others untouched

    CHECK(Tween::KillAll(owner) == 1);
    float frozen = value;
    w.step(6);
    CHECK(value == frozen);
    // This form takes the scene and a bare pointer, for keys that do not lead to a scene by their
    // type.
    CHECK(Tween::IsTweening(w.scene(), &holder));
    CHECK(Tween::KillAll(w.scene(), &holder) == 1);
    CHECK_FALSE(Tween::IsTweening(w.scene(), &holder));
    // Both tweens of this transform were completed above, so nothing is left to count.
    CHECK(Tween::KillAll(a) == 0);
}

TEST_CASE("a completion callback may start the next tween on the same transform") {
    // The hop: up, then back down from the completion callback.
    TestWorld w;
    Transform& t = MakeObject(w);
    bool landed = false;
    Tween::LocalMoveY(t, 0.75f, 0.1f).SetEase(Ease::OutFlash).OnComplete([&] {
        Tween::LocalMoveY(t, 0, 0.1f).SetEase(Ease::InFlash).OnComplete([&] { landed = true; });
    });
    w.step(6);
    // The callback has started the way down within this same step, but that tween has not moved
    // the object yet, so the height is still exactly the end of the way up.
    CHECK(t.LocalPosition().y == 0.75f);
    CHECK(Tween::IsTweening(t));
    // Completing all: the new tween started by the callback survives the call.
    CHECK(Tween::CompleteAll(t) == 1);
    CHECK(landed);
    CHECK(t.LocalPosition().y == 0.0f);
}

TEST_CASE("punch of scale swings around the start and ends exactly on it") {
    TestWorld w;
    Transform& t = MakeObject(w);
    t.SetLocalScale({1.25f, 1.25f, 1.25f});
    // The punch swings by up to 0.1 in y for 30 frames. The loop below stops one frame early,
    // because the last one must restore the start exactly and is checked on its own.
    Tween::PunchScale(t, {0, 0.1f, 0}, 0.5f, 10, 1);
    float maxY = 0, minY = 10;
    for (int i = 0; i < 29; ++i) {
        w.step();
        maxY = std::max(maxY, t.LocalScale().y);
        minY = std::min(minY, t.LocalScale().y);
        // The punch vector has no x part, so x must not change at all, not even by rounding.
        CHECK(t.LocalScale().x == 1.25f);
    }
    CHECK(maxY > 1.25f + 0.07f);
    CHECK(minY < 1.25f - 0.03f);  // elasticity 1 swings back past the start
    w.step();
    CHECK(t.LocalScale() == Vec3{1.25f, 1.25f, 1.25f});

    // Elasticity 0 never goes below the start.
    Tween::PunchScale(t, {0, 0.1f, 0}, 0.5f, 10, 0);
    for (int i = 0; i < 30; ++i) {
        w.step();
        CHECK(t.LocalScale().y >= 1.25f);
    }
}

TEST_CASE("shake of position stays within its strength and ends at its start") {
    TestWorld w;
    Transform& t = MakeObject(w);
    t.SetLocalPosition({0, 5, -10});
    Tween::ShakePosition(t, 0.15f, 0.1f, 10, 100, true);
    bool moved = false;
    // The shake lasts nine frames, so all eight of these fall inside it.
    for (int i = 0; i < 8; ++i) {
        w.step();
        Vec3 d = t.LocalPosition() - Vec3{0, 5, -10};
        moved = moved || d.Length() > 0.01f;
        // The strength limits each axis by itself, so the offset as a whole may be longer than
        // 0.1. The extra 0.0001 is room for rounding.
        CHECK(std::fabs(d.x) <= 0.1001f);
        CHECK(std::fabs(d.y) <= 0.1001f);
        CHECK(std::fabs(d.z) <= 0.1001f);
    }
    CHECK(moved);
    w.step(2);
    CHECK(t.LocalPosition() == Vec3{0, 5, -10});
}

TEST_CASE("jump lands on its end point and peaks at the jump height") {
    TestWorld w;
    Transform& t = MakeObject(w);
    t.SetPosition({0, 1, 0});
    Tween::Jump(t, {0, 1, 12}, 4, 1, 1.0f).SetEase(Ease::Linear);
    float peak = 0;
    for (int i = 0; i < 59; ++i) {
        w.step();
        peak = std::max(peak, t.Position().y);
    }
    // The object starts at height 1 and the jump adds 4, so the peak is 5, reached half way at
    // frame 30.
    CHECK(peak == doctest::Approx(5).epsilon(2e-3));
    w.step();
    CHECK(t.Position() == Vec3{0, 1, 12});

    // Two hops per cycle, looping: back on the ground between hops.
    Transform& c = MakeObject(w, "c");
    Tween::LocalJump(c, {0, 0, 0}, 1, 2, 0.8f).SetLoops(-1).SetEase(Ease::InFlash);
    // A cycle of 0.8 s is 48 frames and each hop takes 24, so this frame and the 23 after it end
    // on the ground between the hops.
    w.step(1);
    CHECK(c.LocalPosition().y > 0);
    w.step(23);  // half a cycle: between the two hops
    CHECK(c.LocalPosition().y == doctest::Approx(0).epsilon(1e-3));

    // A local end point is in the parent's space.
    Transform& holder = MakeObject(w, "holder");
    holder.SetPosition({10, 2, 0});
    Transform& child = MakeObject(w, "child");
    child.SetParent(&holder, false);
    Tween::LocalJump(child, {0, 0, 5}, 1, 1, 0.5f);
    w.step(30);
    CHECK(child.LocalPosition() == Vec3{0, 0, 5});
    // The parent stands at (10, 2, 0), so the local end point (0, 0, 5) is (10, 2, 5) in the
    // world.
    CHECK(child.Position() == Vec3{10, 2, 5});
}

TEST_CASE("rotations: absolute the short way, relative beyond 360 degrees") {
    TestWorld w;
    Transform& t = MakeObject(w);
    bool spun = false;
    // A full turn ends in the rotation it started from, so a tween between the two rotations would
    // not move at all. This mode works with the angles themselves, and half way it must stand at
    // 180 degrees.
    Tween::LocalRotate(t, Vec3{0, 360, 0}, 0.5f, RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear)
        .OnComplete([&] { spun = true; });
    w.step(15);  // half way round
    CHECK(Angle(t.LocalRotation(), Quat::Euler(0, 180, 0)) < 0.5f);
    w.step(15);
    CHECK(spun);
    CHECK(Angle(t.LocalRotation(), Quat::Identity()) < 0.5f);

    // Absolute: 90 degrees about y goes through 45.
    Tween::Rotate(t, Vec3{0, 90, 0}, 1.0f).SetEase(Ease::Linear);
    w.step(30);
    CHECK(Angle(t.Rotation(), Quat::Euler(0, 45, 0)) < 0.5f);
    w.step(30);
    CHECK(Angle(t.Rotation(), Quat::Euler(0, 90, 0)) < 0.1f);

    // The camera tilt: world Euler angles, OutFlash overshoots then settles.
    Transform& cam = MakeObject(w, "cam");
    // SetEase also takes the name of an ease as text.
    Tween::Rotate(cam, Vec3{38.5f, 0, 0}, 1.0f).SetEase("OutFlash");
    w.step(30);
    // OutFlash is at 1.0625 half way, which puts the tilt near 40.9 degrees before it settles at
    // 38.5.
    CHECK(cam.EulerAngles().x > 38.5f);
    w.step(30);
    CHECK(cam.EulerAngles().x == doctest::Approx(38.5f).epsilon(1e-3));
}

TEST_CASE("relative turns beyond 360 degrees start from where the object stands") {
    // The level-up spin of a model holder that the steering has already tilted,
    // possibly under a turned parent: the turn is added to its own angles.
    struct Row {
        // All yaws are in degrees. The half-way yaw is the start plus half the turn, less any full
        // circles: 30 + 180 = 210, -5 + 180 = 175, and 0 + 360 is 0 again.
        float startYaw, parentYaw, turn, halfWayYaw;
    };
    const Row rows[] = {
        {30, 0, 360, 210},
        {-5, 0, 360, 175},
        {0, 0, 720, 0},  // two turns: back at the start half way
        {30, 90, 360, 210},
    };
    for (const Row& r : rows) {
        CAPTURE(r.startYaw);
        CAPTURE(r.parentYaw);
        CAPTURE(r.turn);
        TestWorld w;
        Transform& parent = MakeObject(w, "parent");
        parent.SetRotation(Quat::Euler(0, r.parentYaw, 0));
        Transform& t = MakeObject(w, "holder");
        t.SetParent(&parent, false);
        t.SetLocalRotation(Quat::Euler(0, r.startYaw, 0));
        float turned = 0;
        Quat last = t.LocalRotation();
        Tween::LocalRotate(t, Vec3{0, r.turn, 0}, 0.5f, RotateMode::FastBeyond360)
            .SetRelative()
            .SetEase(Ease::Linear);
        for (int i = 1; i <= 30; ++i) {
            w.step();
            // The end pose equals the start pose, so only the sum of the turns shows that the
            // object went round. Angle gives at most 180 degrees, which is enough because a frame
            // turns 12 degrees for 360 and 24 for 720.
            turned += Angle(last, t.LocalRotation());
            last = t.LocalRotation();
            if (i == 15) CHECK(Angle(t.LocalRotation(), Quat::Euler(0, r.halfWayYaw, 0)) < 0.5f);
        }
        CHECK(turned == doctest::Approx(r.turn).epsilon(0.01));  // really went round
        CHECK(Angle(t.LocalRotation(), Quat::Euler(0, r.startYaw, 0)) < 0.5f);
        // In the world the parent's yaw counts once. If the tween mixed it into the local angles,
        // the object would end up turned too far.
        CHECK(Angle(t.Rotation(), Quat::Euler(0, r.parentYaw + r.startYaw, 0)) < 0.5f);
    }
}

TEST_CASE("value tweens and the generic form") {
    TestWorld w;
    Owner& owner = w.scene().CreateObject("owner").AddComponent<Owner>();
    std::vector<float> seen;
    // Float gets its start and end as arguments, so unlike the other forms it needs no getter.
    Tween::Float(owner, 150000, 145050, 1.0f, [&](float v) {
        seen.push_back(v);
    }).SetEase(Ease::Linear);
    Color c{1, 1, 1, 0};
    // The generic form reads its start through the first function and writes each value through
    // the second. Both capture locals of this test, which must live on while the tween runs.
    Tween::To<Color>(
        owner, [&] { return c; }, [&](Color v) { c = v; }, Color{1, 1, 1, 1}, 0.5f)
        .SetEase(Ease::Linear);
    Vec2 anchored{0, -300};
    Tween::To<Vec2>(
        owner, [&] { return anchored; }, [&](Vec2 v) { anchored = v; }, Vec2{0, 100}, 1.0f)
        .SetRelative()
        .SetEase(Ease::Linear);
    w.step(30);
    CHECK(c.a == 1.0f);
    // Relative makes the end -300 + 100 = -200, so the half-way value is -250.
    CHECK(anchored.y == doctest::Approx(-250).epsilon(1e-3));
    w.step(30);
    // One call per frame and none on creation, so the first value seen is already below the start.
    REQUIRE(seen.size() == 60);
    CHECK(seen.front() < 150000);
    CHECK(seen.back() == 145050);
    CHECK(anchored.y == -200.0f);
}

TEST_CASE("ignoring the time scale") {
    TestWorld w;
    Transform& a = MakeObject(w, "a");
    Transform& b = MakeObject(w, "b");
    Tween::LocalMoveX(a, 1, 1).SetEase(Ease::Linear);
    Tween::LocalMoveX(b, 1, 1).SetEase(Ease::Linear).SetIgnoreTimeScale();
    Time::SetTimeScale(0.5f);
    w.step(30);
    // The time scale is global and outlives this world, so it must be put back or later tests
    // would run at half speed.
    Time::SetTimeScale(1);
    // 30 frames are half a second of real time but a quarter of a second at half scale, which is
    // how far the first tween has come.
    CHECK(a.LocalPosition().x == doctest::Approx(0.25f).epsilon(1e-3));
    CHECK(b.LocalPosition().x == doctest::Approx(0.5f).epsilon(1e-3));
}

TEST_CASE("delayed calls: run once after the time, cancel by handle, by owner or by name") {
    TestWorld w;
    Owner& owner = w.scene().CreateObject("owner").AddComponent<Owner>();
    std::vector<std::string> calls;
    TweenHandle a = Tween::DelayedCall(owner, 1.0f, [&] { calls.push_back("a"); });
    TweenHandle b = Tween::DelayedCall(owner, 0.5f, [&] { calls.push_back("b"); });
    Tween::DelayedCall(owner, "SendLeaderBoardFlowEvent", 1.0f, [&] { calls.push_back("flow"); });
    Tween::DelayedCall(owner, "Other", 1.0f, [&] { calls.push_back("other"); });
    // One frame short of the half second after which the earliest call is due.
    w.step(29);
    CHECK(calls.empty());
    w.step(1);
    CHECK(calls == std::vector<std::string>{"b"});
    b.Kill();  // already done: harmless
    a.Kill();
    CHECK(Tween::CancelDelayedCalls(owner, "SendLeaderBoardFlowEvent") == 1);
    w.step(60);
    // Of the four calls, one ran, one was killed by its handle and one cancelled by name; the last
    // keeps its time in spite of them.
    CHECK(calls == std::vector<std::string>{"b", "other"});

    Tween::DelayedCall(
        owner, 1.0f, [&] { calls.push_back("late"); }, true);
    // Delayed calls have their owner as key, so the KillAll for tweens stops them as well.
    Tween::KillAll(owner);
    w.step(90);
    CHECK(calls.size() == 2);
}

TEST_CASE("a tween whose object is freed ends silently") {
    TestWorld w;
    GameObject& o = w.scene().CreateObject("o");
    Owner& owner = o.AddComponent<Owner>();
    bool called = false;
    TweenHandle move = Tween::LocalMoveX(o.GetTransform(), 5, 1).OnComplete([&] { called = true; });
    TweenHandle value = Tween::Float(owner, 0, 1, 1, [&](float) { called = true; });
    TweenHandle call = Tween::DelayedCall(owner, 0.5f, [&] { called = true; });
    float seen = 0;
    TweenHandle byObject = Tween::To<float>(
                               o, [&] { return seen; },
                               [&](float v) {
                                   seen = v;
                                   called = true;
                               },
                               1, 1)
                               .OnComplete([&] { called = true; });
    // A tween on another object whose callback belongs to the dying one.
    Transform& other = MakeObject(w, "other");
    // This tween moves an object that survives, but LinkTo ties it to the owner, so it must end
    // when the owner is freed and never run a callback that could reach into it.
    TweenHandle linked =
        Tween::LocalMoveX(other, 5, 1).LinkTo(owner).OnComplete([&] { called = true; });
    w.step(3);
    // The setters have already set the flag during the three steps, so it is cleared to watch only
    // what follows.
    called = false;
    w.scene().Destroy(o);
    w.step();  // freed at the end of this frame
    CHECK_FALSE(move.IsActive());
    CHECK_FALSE(value.IsActive());
    CHECK_FALSE(call.IsActive());
    CHECK_FALSE(byObject.IsActive());
    CHECK_FALSE(linked.IsActive());
    // The setters may still run in the frame that frees the object. From here on nothing may, not
    // even when an old handle is told to complete.
    called = false;
    move.Complete();
    linked.Kill(true);
    w.step(90);
    CHECK_FALSE(called);
    CHECK(w.scene().GetSystem<TweenSystem>().ActiveCount() == 0);
}

TEST_CASE("a handle outliving its scene reads as inactive") {
    // Declared outside the block so that it outlives the world; the calls after the block must do
    // nothing, as the tween system they point to is gone.
    TweenHandle h;
    {
        TestWorld w;
        h = Tween::LocalMoveX(MakeObject(w), 1, 1);
        CHECK(h.IsActive());
    }
    CHECK_FALSE(h.IsActive());
    h.Complete();
    h.Kill();
}

TEST_CASE("UI forms: anchored position, scale, colour and alpha, keyed by their component") {
    TestWorld w;
    GameObject& o = w.scene().CreateObject("plate");
    RectTransform& rect = o.AddComponent<RectTransform>();
    Image& img = o.AddComponent<Image>();
    CanvasGroup& group = o.AddComponent<CanvasGroup>();
    rect.SetAnchoredPosition({0, -410});
    img.SetRenderAlpha(0);
    Tween::AnchorPos(rect, {0, 40}, 0.5f).SetEase(Ease::Linear);
    Tween::UiScale(rect, 1.1f, 0.5f).SetEase(Ease::Linear);
    Tween::ColorTo(img, Color{1, 0, 0, 1}, 0.5f).SetEase(Ease::Linear);
    Tween::FadeRenderAlpha(img, 1, 0.5f).SetEase(Ease::Linear).SetIgnoreTimeScale();
    Tween::Fade(group, 0, 0.5f).SetEase(Ease::Linear);
    w.step(15);
    // Half way from -410 to 40 is -185.
    CHECK(rect.AnchoredPosition().y == doctest::Approx(-185).epsilon(1e-3));
    CHECK(rect.Scale().x == doctest::Approx(1.05f).epsilon(1e-3));
    CHECK(img.GetColor().g == doctest::Approx(0.5f).epsilon(1e-3));
    CHECK(img.RenderAlpha() == doctest::Approx(0.5f).epsilon(1e-3));
    CHECK(group.alpha == doctest::Approx(0.5f).epsilon(1e-3));
    // Only the position and scale tweens have the RectTransform as key. The colour tweens belong
    // to the image and the fade to the group, although all of them sit on one object.
    CHECK(Tween::KillAll(rect) == 2);  // the image's and the group's keep running
    w.step(15);
    CHECK(rect.AnchoredPosition().y == doctest::Approx(-185).epsilon(1e-3));
    CHECK(img.GetColor() == Color{1, 0, 0, 1});
    CHECK(img.RenderAlpha() == 1.0f);
    CHECK(group.alpha == 0.0f);
    // On an image, Fade changes the alpha of its colour, a value apart from the render alpha that
    // FadeRenderAlpha changes.
    Tween::Fade(img, 0.25f, 0.1f);
    w.step(6);
    CHECK(img.GetColor().a == 0.25f);
}

TEST_CASE("a script's own key: KillAll of the script stops its UI tweens and its count") {
    // A leaderboard plate restarting: the glide home, the scale and the number
    // count from the last showing all stop where they stand.
    TestWorld w;
    GameObject& o = w.scene().CreateObject("plate");
    RectTransform& rect = o.AddComponent<RectTransform>();
    Owner& plate = o.AddComponent<Owner>();
    rect.SetAnchoredPosition({0, -300});
    float shown = 0;
    // SetTarget replaces the RectTransform as key, so that one KillAll on the script finds
    // everything it has started.
    Tween::AnchorPos(rect, {0, 100}, 0.5f).SetTarget(&plate);
    Tween::UiScale(rect, 1.1f, 0.7f).SetTarget(&plate);
    Tween::Float(plate, 150000, 145000, 3, [&](float v) { shown = v; });
    Tween::AnchorPos(rect, {50, 0}, 1).SetTarget(&plate).SetDelay(2);  // not begun yet
    w.step(6);
    Vec2 pos = rect.AnchoredPosition();
    Vec2 scale = rect.Scale();
    float number = shown;
    CHECK(Tween::KillAll(rect) == 0);  // keyed by the plate now
    // The four are the glide, the scale, the number count and the second glide, which is still in
    // its delay.
    CHECK(Tween::KillAll(plate) == 4);
    // 2.5 s is longer than the 2 s delay, so the second glide would show itself here if it had
    // survived.
    w.step(150);
    CHECK(rect.AnchoredPosition() == pos);
    CHECK(rect.Scale() == scale);
    CHECK(shown == number);
    CHECK_FALSE(Tween::IsTweening(w.scene(), &plate));
}

namespace {

// Puts its camera at a target after every frame, as a follow camera does.
struct Follow : Component {
    Vec3 target;
    // Runs after the tweens of the frame and overwrites the position, so a shake written to the
    // transform would be lost. That is why ShakeCamera works on the camera's viewOffset.
    void OnAfterFrame() override { GetTransform().SetPosition(target); }
};

float OffsetLength(const Camera& cam) {
    return cam.viewOffset.Length();
}

}  // namespace

TEST_CASE("a camera shake shows on top of a follow that places the camera after the frame") {
    TestWorld w;
    GameObject& o = w.scene().CreateObject("camera");
    Camera& cam = o.AddComponent<Camera>();
    Follow& follow = o.AddComponent<Follow>();
    o.GetTransform().SetRotation(Quat::Euler(27.5f, 0, 0));
    const float strength = 0.1f;
    TweenHandle shake = Tween::ShakeCamera(cam, 0.15f, strength, 10, 100, true);
    float most = 0;
    for (int i = 0; i < 8; ++i) {
        follow.target = {0, 5, 0.3f * static_cast<float>(i)};  // the runner moves on
        w.step();
        CHECK(o.GetTransform().Position() == follow.target);  // the follow is never disturbed
        Vec3 view = cam.ViewPosition();
        // Only the lengths are compared, so the check holds even though the tilted camera may turn
        // the offset into its own axes.
        CHECK((view - follow.target).Length() == doctest::Approx(OffsetLength(cam)));
        // A view matrix takes the eye point to the origin, so this proves that the picture is
        // drawn from the shaken place.
        CHECK(cam.ViewMatrix().MultiplyPoint(view).Length() < 1e-4f);  // drawn from there
        // Each axis stays within the strength, so the longest offset possible is the strength
        // times the square root of 3, here about 0.173.
        CHECK(OffsetLength(cam) <= strength * 1.7321f + 1e-5f);
        most = std::max(most, OffsetLength(cam));
    }
    CHECK(most > strength * 0.3f);
    w.step(2);
    CHECK_FALSE(shake.IsActive());
    CHECK(OffsetLength(cam) < 1e-6f);
    CHECK(cam.ViewPosition() == o.GetTransform().Position());
}

TEST_CASE("camera shakes add up and every way of ending one takes its share back") {
    enum class End { RunOut, Complete, CompleteAllOfCamera, Kill, KillAllOfCamera };
    const End ends[] = {End::RunOut, End::Complete, End::CompleteAllOfCamera, End::Kill,
                        End::KillAllOfCamera};
    for (End end : ends) {
        CAPTURE(static_cast<int>(end));
        TestWorld w;
        GameObject& o = w.scene().CreateObject("camera");
        Camera& cam = o.AddComponent<Camera>();
        // The shakes must add their share to this offset and later take off only that share.
        // Setting the offset to zero at the end would lose it.
        cam.viewOffset = {0, 0.5f, 0};  // someone else's offset stays
        TweenHandle first = Tween::ShakeCamera(cam, 0.3f, 0.2f);
        w.step(3);
        // The second shake starts while the first is running, so for a while both have a share in
        // the same offset.
        TweenHandle second = Tween::ShakeCamera(cam, 0.3f, 0.2f, 10, 90, false);
        w.step(3);
        CHECK((cam.viewOffset - Vec3{0, 0.5f, 0}).Length() > 1e-4f);
        switch (end) {
            case End::RunOut:
                w.step(30);
                break;
            case End::Complete:
                first.Complete();
                second.Complete(false);
                break;
            case End::CompleteAllOfCamera:
                // A shake has the transform of its camera as key, so calls on the transform reach
                // it.
                CHECK(Tween::CompleteAll(o.GetTransform(), false) == 2);
                break;
            case End::Kill:
                first.Kill();
                second.Kill();
                break;
            case End::KillAllOfCamera:
                CHECK(Tween::KillAll(o.GetTransform()) == 2);
                break;
        }
        CHECK_FALSE(first.IsActive());
        CHECK_FALSE(second.IsActive());
        CHECK((cam.viewOffset - Vec3{0, 0.5f, 0}).Length() < 1e-6f);
        // A few more frames show that no ended shake goes on writing to the offset or takes its
        // share off twice.
        w.step(5);
        CHECK((cam.viewOffset - Vec3{0, 0.5f, 0}).Length() < 1e-6f);
    }
}
