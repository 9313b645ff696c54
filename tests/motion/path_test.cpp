/*
 * Tests the spline path and the components that ride on it: followers, junction nodes, anchors and
 * the road mesh. Positions on a path are given as a percent of its length, so 0.5 is half the
 * distance and not half the points. StraightPath gives round numbers to check against, and
 * CurvedPath shows that the same rules hold when the points do not lie on a line. Followers move
 * once per world step of 1/60 s and report through events, which FollowerLog collects. Meshes are
 * rebuilt after the frame when their range or path has changed.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/path/PathAnchor.h"
#include "platform/path/PathFollower.h"
#include "platform/path/PathMesh.h"
#include "platform/path/SplinePath.h"
#include "platform/tween/Tween.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TestWorld;

namespace {

// Ten points along z, `spacing` metres apart: the first level's road.
SplinePath& StraightPath(TestWorld& w, float spacing = 25, int count = 10) {
    // The object stands unmoved and unturned while the points are set, so local and world
    // positions agree. Tests that need a moved or turned road change the transform afterwards.
    SplinePath& p = w.scene().CreateObject("road").AddComponent<SplinePath>();
    std::vector<PathPoint> pts(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        pts[static_cast<size_t>(i)].position = {0, 0, i * spacing};
    p.SetPoints(pts);
    return p;
}

// A road that wanders sideways and up, with points 75 m apart.
SplinePath& CurvedPath(TestWorld& w) {
    SplinePath& p = w.scene().CreateObject("curvy").AddComponent<SplinePath>();
    const float xs[] = {0, 0, 9, -7, 10, -10, 4, 0, 0, 0};
    const float ys[] = {0, 0, 12, 3, 15, 0, 8, 2, 0, 0};
    std::vector<PathPoint> pts(10);
    for (size_t i = 0; i < 10; ++i)
        pts[i].position = {xs[i], ys[i], static_cast<float>(i) * 75};
    p.SetPoints(pts);
    return p;
}

// The default of 7 lets the junction test tell the component on the node's own object from the one
// placed in the data slot, which holds 9.
struct Data : Component {
    int value = 7;
};

// Compares by distance, so eps is in metres and covers all three axes together; the default allows
// one millimetre.
bool Near(Vec3 a, Vec3 b, float eps = 1e-3f) {
    return (a - b).Length() <= eps;
}

}  // namespace

TEST_CASE("a straight path of 10 points 25 m apart is 225 m long and maps percent to distance") {
    TestWorld w;
    SplinePath& p = StraightPath(w);
    CHECK(p.PointCount() == 10);
    CHECK(p.Length() == doctest::Approx(225).epsilon(1e-5));
    for (double pc : {0.0, 0.1, 0.25, 0.5, 0.8, 1.0}) {
        CAPTURE(pc);
        PathSample s = p.Evaluate(pc);
        CHECK(Near(s.position, {0, 0, static_cast<float>(225 * pc)}));
        CHECK(Near(s.forward, {0, 0, 1}));
        CHECK(Near(s.up, {0, 1, 0}));
        CHECK(Near(s.right, {1, 0, 0}));
        // Exact equality holds because the sample carries the percent it was asked for, not one
        // worked back from the position.
        CHECK(s.percent == pc);
    }
    for (int i = 0; i < 10; ++i)
        CHECK(p.PointPercent(i) == doctest::Approx(i / 9.0).epsilon(1e-6));
    // The stretch from 0.2 to 0.6 is 0.4 of 225 m, which is 90 m. Swapping the two ends must give
    // the same positive length.
    CHECK(p.Length(0.2, 0.6) == doctest::Approx(90).epsilon(1e-5));
    CHECK(p.Length(0.6, 0.2) == doctest::Approx(90).epsilon(1e-5));
    // 45 m is a fifth of the 225 m, so the percent goes from 0.2 to 0.4.
    CHECK(p.Travel(0.2, 45) == doctest::Approx(0.4).epsilon(1e-6));
    CHECK(p.Travel(0.4, 45, PathDirection::Backward) == doctest::Approx(0.2).epsilon(1e-6));
    // 0.9 is 202.5 m, and 100 m more would be past the end, so the result is held at 1.
    CHECK(p.Travel(0.9, 100) == 1.0);  // stops at the ends
    CHECK(p.Travel(0.1, 100, PathDirection::Backward) == 0.0);
    CHECK(p.Travel(0.3, 100, PathDirection::None) == 0.3);
    // The three metres to the side do not count; only the nearest place on the path does, at 112.5
    // m of 225.
    CHECK(p.Project({3, 0, 112.5f}) == doctest::Approx(0.5).epsilon(1e-4));
}

TEST_CASE("a curved path passes through its points and keeps samples evenly spaced") {
    TestWorld w;
    SplinePath& p = CurvedPath(w);
    for (int i = 0; i < p.PointCount(); ++i) {
        CAPTURE(i);
        CHECK(Near(p.Evaluate(p.PointPercent(i)).position, p.GetPointPosition(i), 1e-2f));
    }
    // Equal percent steps must give equal distances. If percent followed the spline's own
    // parameter instead, the gaps would be wider in the longer segments and the smallest and
    // largest gap would drift apart.
    const int n = 200;
    std::vector<float> gaps;
    double sum = 0;
    Vec3 prev = p.EvaluatePosition(0);
    for (int i = 1; i <= n; ++i) {
        Vec3 q = p.EvaluatePosition(static_cast<double>(i) / n);
        gaps.push_back(Distance(prev, q));
        sum += gaps.back();
        prev = q;
    }
    auto [mn, mx] = std::minmax_element(gaps.begin(), gaps.end());
    double expected = p.Length() / n;
    CHECK(*mn == doctest::Approx(expected).epsilon(0.01));
    CHECK(*mx == doctest::Approx(expected).epsilon(0.01));
    // The straight gaps cut the corners of the curve, so their sum falls slightly short of the
    // true length; 200 of them keep the difference within the tolerance.
    CHECK(sum == doctest::Approx(p.Length()).epsilon(1e-3));
    // The nine spans cover 675 m along z alone, so any sideways or upward travel must make the
    // curve longer.
    CHECK(p.Length() > 675);
    // The frame stays orthonormal with forward along the curve.
    PathSample s = p.Evaluate(0.37);
    // A step of 0.0001 of the path is only some centimetres, short enough for the chord to stand
    // in for the tangent.
    Vec3 ahead = p.EvaluatePosition(0.3701) - s.position;
    CHECK(Dot(s.forward, ahead.Normalized()) > 0.999f);
    CHECK(std::fabs(Dot(s.forward, s.up)) < 1e-4f);
    CHECK(std::fabs(Dot(s.forward, s.right)) < 1e-4f);
    CHECK(s.up.y > 0.9f);
}

TEST_CASE("points in world space: the path's transform applies and other attributes stay") {
    TestWorld w;
    SplinePath& p = StraightPath(w);
    PathPoint original = p.GetPoint(3, PathSpace::Local);
    // Size and normal get values unlike the defaults, so that a later position write which reset
    // them would be noticed.
    original.size = 2.5f;
    original.normal = {0, 0.8f, 0.6f};
    p.SetPoint(3, original, PathSpace::Local);

    p.GetTransform().SetPosition({5, 0, 100});
    CHECK(Near(p.GetPointPosition(3), {5, 0, 175}));
    CHECK(Near(p.EvaluatePosition(0), {5, 0, 100}));  // moved transform: rebuilt on query

    p.SetPointPosition(3, {8, 2, 180});
    PathPoint after = p.GetPoint(3, PathSpace::Local);
    // The world position (8, 2, 180) less the transform's (5, 0, 100) gives the stored local (3,
    // 2, 80).
    CHECK(Near(after.position, {3, 2, 80}));
    CHECK(after.size == 2.5f);
    CHECK(Near(after.normal, {0, 0.8f, 0.6f}));
    CHECK(Near(p.Evaluate(p.PointPercent(3)).position, {8, 2, 180}, 1e-2f));

    // Out of range: a default point, and writes are ignored.
    CHECK(p.GetPoint(42).size == 1.0f);
    p.SetPointPosition(-1, {1, 1, 1});
    CHECK(p.PointCount() == 10);

    uint64_t v = p.Version();
    CHECK(p.Version() == v);  // nothing changed: no rebuild
    // Users of a path can compare versions to learn whether to rebuild, so a real change must give
    // a new number and a mere query must not.
    p.SetPointPosition(9, {5, 0, 330});
    CHECK(p.Version() != v);
}

TEST_CASE("junction nodes: connections, lookup by point and the game's data component") {
    TestWorld w;
    SplinePath& road = StraightPath(w);
    SplinePath& bonus = StraightPath(w, 10, 6);
    GameObject& nodeObj = w.scene().CreateObject("junction");
    JunctionNode& node = nodeObj.AddComponent<JunctionNode>();
    nodeObj.AddComponent<Data>();
    node.AddConnection(road, 3);
    node.AddConnection(bonus, 0);
    CHECK(node.ConnectionCount() == 2);
    CHECK(node.Connections()[0].path.Get() == &road);
    CHECK(node.Connections()[1].pointIndex == 0);
    CHECK(road.NodeAt(3) == &node);
    CHECK(road.NodeAt(4) == nullptr);
    CHECK(bonus.NodeAt(0) == &node);
    REQUIRE(node.Data<Data>() != nullptr);
    CHECK(node.Data<Data>()->value == 7);

    // The data slot wins over the node's own object.
    Data& elsewhere = w.scene().CreateObject("data").AddComponent<Data>();
    elsewhere.value = 9;
    node.data = Ref<Component>(&elsewhere);
    CHECK(node.Data<Data>()->value == 9);

    // Destroying the object must also take the node off the paths it had joined, or NodeAt would
    // go on finding it.
    w.scene().Destroy(nodeObj);
    w.step();
    CHECK(road.NodeAt(3) == nullptr);
    CHECK(road.Nodes().empty());
}

namespace {

// Records what a follower reports.
struct FollowerLog {
    // The handlers capture this object's address, so a log must stay where it is for as long as
    // its follower can still raise events.
    std::vector<double> ends, beginnings;
    std::vector<int> nodePoints;
    int motions = 0;
    void Attach(PathFollower& f) {
        f.OnEndReached.Subscribe(this, [this](double pc) { ends.push_back(pc); });
        f.OnBeginningReached.Subscribe(this, [this](double pc) { beginnings.push_back(pc); });
        f.OnNodesPassed.Subscribe(this, [this](const std::vector<PassedNode>& list) {
            for (const PassedNode& n : list)
                nodePoints.push_back(n.pointIndex);
        });
        f.OnMotionApplied.Subscribe(this, [this] { ++motions; });
    }
};

PathFollower& MakeFollower(TestWorld& w, SplinePath& path, float speed) {
    PathFollower& f = w.scene().CreateObject("runner").AddComponent<PathFollower>();
    f.SetPath(&path);
    f.SetFollowSpeed(speed);
    return f;
}

}  // namespace

TEST_CASE("a follower covers speed x time, reports the junction it passes and the end once") {
    TestWorld w;
    SplinePath& road = StraightPath(w);
    JunctionNode& node = w.scene().CreateObject("j").AddComponent<JunctionNode>();
    node.AddConnection(road, 3);  // z = 75
    PathFollower& f = MakeFollower(w, road, 18);
    FollowerLog log;
    log.Attach(f);

    // At 18 m/s a frame covers 0.3 m, so 120 frames make 36 m. Standing frames aside, each step of
    // a follower raises one motion event.
    w.step(120);  // 2 s
    CHECK(f.GetTransform().Position().z == doctest::Approx(36).epsilon(1e-3));
    CHECK(f.Percent() == doctest::Approx(36.0 / 225).epsilon(1e-3));
    CHECK(f.LastSample().percent == doctest::Approx(36.0 / 225).epsilon(1e-3));
    CHECK(log.motions == 120);
    CHECK(log.nodePoints.empty());

    // Not yet at 74.7 m; passed on the way to 75.3 m.
    w.step(129);
    CHECK(log.nodePoints.empty());
    // Frame 250 would land on 75 m exactly, where rounding decides whether the point counts as
    // passed. Two frames are taken together to reach 75.3 m, so the check does not depend on it.
    w.step(2);
    CHECK(log.nodePoints == std::vector<int>{3});

    w.advance(20);  // well past the end
    CHECK(f.GetTransform().Position().z == doctest::Approx(225).epsilon(1e-5));
    // The follower has stood at the end for many frames by now, yet the event fired only on
    // arrival.
    CHECK(log.ends == std::vector<double>{1.0});
    CHECK(log.nodePoints.size() == 1);
    CHECK(log.beginnings.empty());
}

TEST_CASE("on a curved path the distance travelled along the curve is speed x time") {
    TestWorld w;
    SplinePath& p = CurvedPath(w);
    PathFollower& f = MakeFollower(w, p, 27);
    w.advance(5);
    // Converting the percent back to a length gives 27 m/s times 5 s, which is 135 m along the
    // curve, however it bends.
    CHECK(p.Length(0, f.LastSample().percent) == doctest::Approx(135).epsilon(2e-3));
    // Facing along the path.
    CHECK(Dot(f.GetTransform().Forward(), f.LastSample().forward) > 0.9999f);
}

TEST_CASE("backwards: negative speed or the Backward direction, and the beginning event") {
    TestWorld w;
    SplinePath& road = StraightPath(w);
    JunctionNode& node = w.scene().CreateObject("j").AddComponent<JunctionNode>();
    node.AddConnection(road, 3);
    PathFollower& f = MakeFollower(w, road, -9);  // the push-back
    FollowerLog log;
    log.Attach(f);
    f.SetPercent(0.4);  // 90 m
    w.step(60);
    CHECK(f.GetTransform().Position().z == doctest::Approx(81).epsilon(1e-3));
    // Still faces forward: a negative speed slides back without turning round.
    CHECK(Near(f.GetTransform().Forward(), {0, 0, 1}));
    // The second 60 frames go from 81 m to 72 m and so cross the junction from the far side.
    w.step(60);
    CHECK(log.nodePoints == std::vector<int>{3});  // crossed z = 75 going back

    f.SetFollowSpeed(1.5f);
    f.SetDirection(PathDirection::Backward);  // the fail drift: turned round
    w.step(60);
    // One second at 1.5 m/s takes it from 72 m to 70.5 m. Here the speed is positive and the
    // direction does the reversing, which also turns the object.
    CHECK(f.GetTransform().Position().z == doctest::Approx(70.5f).epsilon(1e-3));
    CHECK(Near(f.GetTransform().Forward(), {0, 0, -1}));
    // The lateral offset stays in the path's own frame, whichever way it faces.
    f.SetMotionOffset({2, 0});
    w.step();
    // Facing -z, the object's own right would be -x; the offset still goes to +x because it is
    // measured against the path.
    CHECK(f.GetTransform().Position().x == doctest::Approx(2));

    f.SetFollowSpeed(100);
    w.advance(3);
    CHECK(log.beginnings == std::vector<double>{0.0});
    CHECK(log.ends.empty());
}

TEST_CASE("clip range: a follower from a percent to the end, and travel inside it") {
    TestWorld w;
    SplinePath& road = StraightPath(w);
    PathFollower& f = MakeFollower(w, road, 0);
    FollowerLog log;
    log.Attach(f);
    // From here the follower's own percent runs over the clip only: 0 is 0.4 of the road, 1 is its
    // end, and the whole clip is 0.6 of 225 m, or 135 m.
    f.SetClipRange(0.4, 1);
    // Standing: placed at the clip start once the follower stage has run.
    w.step();
    CHECK(f.GetTransform().Position().z == doctest::Approx(90).epsilon(1e-4));
    CHECK(f.Percent() == 0.0);
    // Path percent 0.7 is 0.3 into a clip 0.6 long, hence 0.5. UnclipPercent does the reverse: 0.4
    // + 0.5 x 0.6 = 0.7.
    CHECK(f.ClipPercent(0.7) == doctest::Approx(0.5));
    CHECK(f.UnclipPercent(0.5) == doctest::Approx(0.7));
    CHECK(f.Travel(0, 67.5, PathDirection::Forward) == doctest::Approx(0.5).epsilon(1e-6));
    CHECK(f.Travel(0.5, 500, PathDirection::Backward) == 0.0);

    f.SetFollowSpeed(6);  // a rival figure
    w.advance(10);
    // 60 m on from the clip start at 90 m.
    CHECK(f.GetTransform().Position().z == doctest::Approx(150).epsilon(1e-3));
    CHECK(f.Percent() == doctest::Approx(60.0 / 135).epsilon(1e-3));
    w.advance(30);
    CHECK(log.ends.size() == 1);
    CHECK(f.GetTransform().Position().z == doctest::Approx(225).epsilon(1e-4));
}

TEST_CASE("offsets: lateral and vertical in the sample frame, rotation offset on top") {
    TestWorld w;
    SplinePath& road = StraightPath(w);
    road.GetTransform().SetRotation(Quat::Euler(0, 90, 0));  // the road runs along +x
    PathFollower& f = MakeFollower(w, road, 0);
    f.SetMotionOffset({2.75f, 1});
    f.SetRotationOffset({0, 0, 10});
    f.SetPercent(0.5);
    // No step is taken first: setting the percent places the object at once.
    Vec3 pos = f.GetTransform().Position();
    CHECK(Near(pos, {112.5f, 1, -2.75f}));  // right of +x is -z
    CHECK(Near(f.GetTransform().Forward(), {1, 0, 0}));
    // The offset is multiplied on the right, so it rolls the object about its own forward axis and
    // leaves the facing unchanged. The other order would roll it about the world's z axis.
    CHECK(Angle(f.GetTransform().Rotation(),
                Quat::LookRotation({1, 0, 0}, {0, 1, 0}) * Quat::Euler(0, 0, 10)) < 0.1f);
}

TEST_CASE("set percent fires nothing; a handler that switches paths ends the step") {
    TestWorld w;
    SplinePath& road = StraightPath(w);
    SplinePath& bonus = StraightPath(w, 10, 6);
    bonus.GetTransform().SetPosition({-20, 0, 75});
    JunctionNode& node = w.scene().CreateObject("j").AddComponent<JunctionNode>();
    node.AddConnection(road, 3);
    node.AddConnection(bonus, 0);
    PathFollower& f = MakeFollower(w, road, 18);
    FollowerLog log;
    log.Attach(f);

    // This jump passes the junction and reaches the end, but placing a follower is not travel and
    // must raise no event.
    f.SetPercent(1);
    f.SetPercent(0);
    CHECK(log.ends.empty());
    CHECK(log.nodePoints.empty());

    // Switch onto the bonus road at the junction, carrying the overshoot.
    int switches = 0;
    f.OnNodesPassed.Subscribe(&switches, [&](const std::vector<PassedNode>& list) {
        JunctionNode* n = list.front().node.Get();
        // The bonus road's first point belongs to the same node, so a report from there must not
        // switch again.
        if (!n || f.Path() != &road) return;
        // The last sample already holds the place after the move, 75.6 m, so the overshoot is 0.6
        // m.
        double over = road.Length(road.PointPercent(3), f.LastSample().percent);
        f.SetPath(&bonus);
        // The follower's Travel measures on its current path, so SetPath has to come first. On the
        // 50 m bonus road, 0.6 m becomes percent 0.012.
        f.SetPercent(f.Travel(bonus.PointPercent(0), over, PathDirection::Forward));
        ++switches;
    });
    f.SetPercent(0.32);  // 72 m
    w.step(12);          // 3.6 m: over the junction at 75 m
    CHECK(switches == 1);
    CHECK(f.Path() == &bonus);
    Vec3 pos = f.GetTransform().Position();
    CHECK(pos.x == doctest::Approx(-20));
    // The bonus road starts at z = 75, so the object must stand 0.6 m along it. Had the step
    // carried on with the old road's result, x would be 0 and not -20.
    CHECK(pos.z == doctest::Approx(75.6f).epsilon(1e-3));
    w.advance(5);  // 50 m bonus road: its end once
    CHECK(log.ends.size() == 1);
}

TEST_CASE("a follower that is off, disabled or in manual mode does not move") {
    TestWorld w;
    SplinePath& road = StraightPath(w);
    PathFollower& a = MakeFollower(w, road, 10);
    PathFollower& b = MakeFollower(w, road, 10);
    PathFollower& c = MakeFollower(w, road, 10);
    a.SetFollow(false);
    b.SetEnabled(false);
    c.SetUpdateMode(PathUpdateMode::Manual);
    w.step(60);
    CHECK(a.Percent() == 0.0);
    CHECK(b.Percent() == 0.0);
    CHECK(c.Percent() == 0.0);
    // In manual mode the follower moves only when Step is called, here by a whole second at 10
    // m/s.
    c.Step(1.0f);
    CHECK(c.GetTransform().Position().z == doctest::Approx(10));
    b.SetEnabled(true);
    w.step(60);
    // It has covered just the second since it was enabled; the time spent disabled is not made up.
    CHECK(b.GetTransform().Position().z == doctest::Approx(10).epsilon(1e-3));
    // The count is of registered followers, including the one with following switched off and the
    // manual one.
    CHECK(w.scene().GetSystem<PathFollowerSystem>().Count() == 3);
    w.scene().Destroy(b.GetGameObject());
    w.step();
    CHECK(w.scene().GetSystem<PathFollowerSystem>().Count() == 2);
}

TEST_CASE("an anchor pins its object at a percent with a lateral and a vertical offset") {
    TestWorld w;
    SplinePath& road = StraightPath(w);
    struct Row {
        double percent;
        Vec2 offset;
        Vec3 expected;
    };
    const Row rows[] = {
        {0.5, {0, 0}, {0, 0, 112.5f}},
        {0.2, {-2.75f, 0}, {-2.75f, 0, 45}},
        {0.2, {2.75f, 7.5f}, {2.75f, 7.5f, 45}},       // a collectible above a ramp
        {1.0, {4.25f, -0.25f}, {4.25f, -0.25f, 225}},  // a side obstacle at the end
    };
    for (const Row& r : rows) {
        CAPTURE(r.percent);
        PathAnchor& a = w.scene().CreateObject("pinned").AddComponent<PathAnchor>();
        a.SetPath(&road);
        a.SetPercent(r.percent);
        a.SetOffset(r.offset);
        // The setters alone must place the object, since no step is run in this test.
        CHECK(Near(a.GetTransform().Position(), r.expected));
    }
    // On a path turned to run along +x, "right" turns with it.
    SplinePath& turned = StraightPath(w);
    turned.GetTransform().SetRotation(Quat::Euler(0, 90, 0));
    PathAnchor& a = w.scene().CreateObject("pinned").AddComponent<PathAnchor>();
    a.SetPath(&turned);
    a.SetPercent(0.5);
    a.SetOffset({2, 1});
    CHECK(Near(a.GetTransform().Position(), {112.5f, 1, -2}));
    CHECK(Near(a.GetTransform().Forward(), {1, 0, 0}));
}

TEST_CASE("a path mesh covers only its clip range and rebuilds when asked") {
    TestWorld w;
    SplinePath& road = StraightPath(w);
    PathMesh& mesh = road.GetGameObject().AddComponent<PathMesh>();
    CHECK(mesh.Path() == &road);  // its own object's path by default
    mesh.SetClipRange(0.25, 0.75);
    mesh.RebuildImmediate();
    // This is a reference to the mesh's own data, so later reads through it see every rebuild
    // without fetching it again.
    const MeshData& m = mesh.Mesh();
    REQUIRE(!m.positions.empty());
    CHECK(m.normals.size() == m.positions.size());
    CHECK(m.uvs.size() == m.positions.size());
    CHECK(m.indices.size() % 3 == 0);
    float minZ = 1e9f, maxZ = -1e9f, minX = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (Vec3 p : m.positions) {
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // The range from 0.25 to 0.75 of 225 m runs from 56.25 m to 168.75 m.
    CHECK(minZ == doctest::Approx(56.25f).epsilon(1e-4));
    CHECK(maxZ == doctest::Approx(168.75f).epsilon(1e-4));
    // The road reaches five metres to each side of the path, and the curbs are added outside that.
    CHECK(minX == doctest::Approx(-(5 + mesh.CurbWidth())));
    CHECK(maxX == doctest::Approx(5 + mesh.CurbWidth()));
    CHECK(maxY == doctest::Approx(mesh.CurbHeight()));  // the curbs stand up
    // Every triangle winds counter-clockwise seen from its normal's side (left-handed
    // world: the cross product points against the normal).
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
             c = m.positions[m.indices[t + 2]];
        CHECK(Dot(Cross(b - a, c - a), m.normals[m.indices[t]]) < 0);
    }
    // uvs run along the length.
    float maxV = 0;
    for (Vec2 uv : m.uvs)
        maxV = std::max(maxV, uv.y);
    // One unit of v covers ten metres, counted from the start of the range: 112.5 m gives 11.25.
    CHECK(maxV == doctest::Approx(112.5f / 10));

    // Wiping the road away from its start: a clip start change is rebuilt after the frame.
    uint64_t v = m.version;
    mesh.SetClipFrom(0.7);
    w.step();
    CHECK(m.version != v);
    float newMinZ = 1e9f;
    for (Vec3 p : m.positions)
        newMinZ = std::min(newMinZ, p.z);
    // 0.7 of 225 m is 157.5 m. No immediate rebuild was asked for, so the step alone must have
    // brought the mesh up to date.
    CHECK(newMinZ == doctest::Approx(157.5f).epsilon(1e-4));
    v = m.version;
    w.step();
    CHECK(m.version == v);  // nothing changed: not rebuilt
    road.SetPointPosition(9, {0, 0, 300});
    w.step();
    CHECK(m.version != v);  // the path moved: rebuilt

    // A range of no length must leave empty buffers and not a flat strip at the end of the road.
    mesh.SetClipRange(1, 1);  // fully wiped
    mesh.RebuildImmediate();
    CHECK(m.positions.empty());
    CHECK(m.indices.empty());
}

TEST_CASE("a tween started by a follower's event does not make the followers step twice") {
    // The first tween of a scene creates its tween system in the middle of the
    // path-follower stage; the stage must still step each follower once.
    TestWorld w;
    SplinePath& road = StraightPath(w, 1, 2);  // 1 m long
    PathFollower& f = MakeFollower(w, road, 30);
    FollowerLog log;
    log.Attach(f);
    // The key only has to differ from the one FollowerLog subscribed with, so that both handlers
    // stay connected.
    f.OnEndReached.Subscribe(&road, [&](double) { Tween::ScaleY(f.GetTransform(), 0, 0.25f); });
    w.step(1);  // 0.5 m
    CHECK(log.motions == 1);
    w.step(1);  // reaches the end: the tween system is born
    CHECK(log.ends.size() == 1);
    CHECK(log.motions == 2);
    w.step(1);
    // The follower now stands at the end, yet its step still reports a motion, so the count shows
    // that it was stepped exactly once.
    CHECK(log.motions == 3);
    // The tween takes 0.25 s, or 15 frames, so it is still running here.
    CHECK(Tween::IsTweening(f.GetTransform()));
}
