/*
 * Checks that a JunctionNode ties points of different paths together, so that a position written
 * to one point is copied to the points joined with it. Two nodes join a side path to a road at
 * both its ends. The test then moves points from either side and finally destroys one node.
 */
#include <doctest/doctest.h>

#include "platform/GameObject.h"
#include "platform/path/SplinePath.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;

namespace {

SplinePath& Path(Tavrik::Testing::TestWorld& w, const char* name, std::vector<Vec3> pts) {
    SplinePath& p = w.scene().CreateObject(name).AddComponent<SplinePath>();
    std::vector<PathPoint> points;
    for (Vec3 v : pts) {
        PathPoint pp;
        pp.position = v;
        points.push_back(pp);
    }
    p.SetPoints(points, PathSpace::World);
    return p;
}

}  // namespace

TEST_CASE("a junction node keeps the points it joins together when either path moves them") {
    Tavrik::Testing::TestWorld w;
    SplinePath& road = Path(w, "Road", {{0, 0, 0}, {0, 0, 25}, {0, 0, 50}, {0, 0, 75}});
    SplinePath& side = Path(w, "Side", {{0, 0, 25}, {-10, 5, 50}, {0, 0, 75}});
    // The side path sits one metre off in the scene; it is joined all the same.
    side.SetPointPosition(0, {1, 0, 25});
    JunctionNode& split = w.scene().CreateObject("Split").AddComponent<JunctionNode>();
    split.AddConnection(road, 1);
    split.AddConnection(side, 0);
    JunctionNode& join = w.scene().CreateObject("Join").AddComponent<JunctionNode>();
    join.AddConnection(side, 2);
    join.AddConnection(road, 3);

    road.SetPointPosition(1, {4, 3, 75});
    // Writing a whole point, not just its position, must carry the joined point along too.
    road.SetPoint(3, {{-2, 6, 225}, {0, 1, 0}, 1, Color::White()});
    CHECK(side.GetPointPosition(0) == Vec3(4, 3, 75));
    CHECK(side.GetPointPosition(2) == Vec3(-2, 6, 225));
    CHECK(side.GetPointPosition(1) == Vec3(-10, 5, 50));  // not joined: stays
    // And the other way round.
    side.SetPointPosition(2, {7, 0, 230});
    CHECK(road.GetPointPosition(3) == Vec3(7, 0, 230));
    CHECK(road.GetPointPosition(2) == Vec3(0, 0, 50));
    // A destroyed node no longer carries anything.
    w.scene().Destroy(split.GetGameObject());
    // Destruction takes effect within the frame, so a step must pass before the node's absence can
    // be tested.
    w.step();
    road.SetPointPosition(1, {0, 0, 80});
    CHECK(side.GetPointPosition(0) == Vec3(4, 3, 75));
}
