/*
 * Sends a running character past a side road that leaves the main one and rejoins it, and checks
 * what becomes of that road when it is passed by, when it is taken, and when the pass-by event
 * names a different road. The fixture builds the side road, its two junctions and its collectibles
 * while it is constructed; SetUpForLevel then opens the bridges and hands the collectibles over.
 * The tests call Start, then SetUpForLevel, and the two that run the character follow with
 * FirstTouch and a sideways offset that decides the way taken.
 */
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "level-objects/BonusSplineController.h"
#include "level-objects/JunctionSwitch.h"
#include "platform/PreferenceStore.h"
#include "platform/path/PathMesh.h"
#include "support/ContactWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;

namespace {

// The left bonus road (path 0) from z = 100 to z = 200 with ten collectibles on it,
// switched on for the level as the spawner does.
struct BonusRoadWorld : ContactWorld {
    // Borrowed pointers: the components belong to objects of the base world's scene and must not
    // be deleted here.
    Engine::SplinePath* bonus = nullptr;
    Engine::PathMesh* mesh = nullptr;
    BonusSplineController* bsc = nullptr;
    JunctionSwitch* split = nullptr;
    JunctionSwitch* join = nullptr;
    std::vector<CollectibleController*> collectibles;

    BonusRoadWorld() {
        Engine::Scene& s = world.scene();
        Engine::GameObject& o = s.CreateObject("BonusLeft");
        bonus = &o.AddComponent<Engine::SplinePath>();
        std::vector<Engine::PathPoint> pts;
        // Both ends lie at x = 0 and the middle bulges to -8. The seven points are 100 / 6 = 16.7
        // apart in z, so the fourth sits at z = 150.
        const float xs[] = {0, -4, -8, -8, -8, -4, 0};
        for (int i = 0; i < 7; ++i) {
            Engine::PathPoint p;
            p.position = {xs[i], 0, 100 + 100.0f * static_cast<float>(i) / 6.0f};
            pts.push_back(p);
        }
        bonus->SetPoints(pts);
        mesh = &o.AddComponent<Engine::PathMesh>();
        mesh->SetPath(bonus);
        manager->ascBonusRoadSplines.push_back(bonus);
        using Dir = JunctionSwitch::Bridge::Direction;
        Engine::GameObject& a = s.CreateObject("Split");
        auto& na = a.AddComponent<Engine::JunctionNode>();
        na.AddConnection(*road, 2);
        na.AddConnection(*bonus, 0);
        split = &a.AddComponent<JunctionSwitch>();
        split->bridges.push_back({true, 0, Dir::Backward, 1, Dir::Forward});
        Engine::GameObject& b = s.CreateObject("Join");
        auto& nb = b.AddComponent<Engine::JunctionNode>();
        // Point 6 is the last of the seven, so it has to follow a change in their number. The
        // bonus road is added first here and second at the split, which lets both junctions use
        // the same bridge values.
        nb.AddConnection(*bonus, 6);
        nb.AddConnection(*road, 4);
        join = &b.AddComponent<JunctionSwitch>();
        join->bridges.push_back({true, 0, Dir::Backward, 1, Dir::Forward});

        bsc = &o.AddComponent<BonusSplineController>();
        bsc->aJunctions = {split, join};
        for (int i = 0; i < 10; ++i) {
            // The fractions run from 0.1 to 0.82, which keeps the collectibles clear of both
            // junctions. AddCollectible takes z before x.
            Engine::Vec3 at = bonus->EvaluatePosition(0.1 + 0.08 * i);
            CollectibleController& c = AddCollectible(at.z, at.x, 1);
            collectibles.push_back(&c);
        }
    }
    // What the spawner does once the level is built.
    void SetUpForLevel() {
        bsc->SetBridgesActive(true);
        for (CollectibleController* c : collectibles)
            bsc->AddCollectible(c);
    }
};

}  // namespace

TEST_CASE("at the centre the character passes the bonus road by; it wipes away in 2 s") {
    for (float x : {0.0f, 1.5f}) {
        CAPTURE(x);
        BonusRoadWorld w;
        Engine::RecordingLogSink log;
        std::vector<BonusSplineController*> passed;
        w.hub().OnPlayerPassedBonusRoad.Subscribe(
            &passed, [&passed](BonusSplineController* b) { passed.push_back(b); });
        w.Start();
        w.SetUpForLevel();
        w.FirstTouch();
        // The offset picks the way: 0 and 1.5 stay on the road, while the next test shows that
        // -0.1 is enough to branch off.
        w.follower()->SetMotionOffset({x, 0});
        w.RunUntil([&] { return !passed.empty(); }, 7.0);
        REQUIRE(passed.size() == 1);
        CHECK(passed[0] == w.bsc);
        CHECK(w.follower()->Path() == w.road);
        // SetUpForLevel had opened both bridges, so it is the pass-by that closed them.
        CHECK_FALSE(w.split->bridges[0].active);
        CHECK_FALSE(w.join->bridges[0].active);
        CHECK(log.Contains("OnPlayerPassedBonusRoad entry"));
        CHECK(log.Contains("OnPlayerPassedBonusRoad bsd: BonusLeft"));

        w.advance(1.05);
        int inactive = 0;
        for (CollectibleController* c : w.collectibles)
            inactive += !c->GetGameObject().ActiveSelf();
        CHECK(inactive >= 4);  // one every 0.2 s
        CHECK(inactive <= 6);
        // Half the time gone: 1 - 0.5^2 of the road on the default ease-out.
        CHECK(w.mesh->ClipFrom() > 0.7);
        // At 1.05 s of the 2 s the eased value is 1 - 0.475^2 = 0.77, which the two bounds enclose
        // with room for a frame more or less.
        CHECK(w.mesh->ClipFrom() < 0.85);
        // Brings the total to 2.15 s, just beyond the end of the wipe.
        w.advance(1.1);
        CHECK(w.mesh->ClipFrom() == doctest::Approx(1.0));
        for (CollectibleController* c : w.collectibles)
            CHECK_FALSE(c->GetGameObject().ActiveSelf());
        CHECK(w.ActiveEffects("VFX_Bonus_Road_Destroy") == 1);
        Engine::Vec3 fx = w.EffectPosition("VFX_Bonus_Road_Destroy");
        CHECK(fx.y == doctest::Approx(1));
        CHECK(fx.z == doctest::Approx(200));
        // The character keeps running on the road past the join.
        w.advance(4.0);
        CHECK(w.follower()->Path() == w.road);
        CHECK(passed.size() == 1);

        // A new game restores the whole mesh and turns the bridges off (set on here, as
        // a level that uses them leaves them).
        w.split->bridges[0].active = true;
        // The pass-by has already cleared both flags, so without setting them the checks after
        // OnPrepareNewGame would hold even if it left the bridges alone.
        w.join->bridges[0].active = true;
        w.bsc->OnPrepareNewGame(false);
        CHECK(w.mesh->ClipFrom() == 0);
        CHECK(w.bsc->listCollectibles.empty());
        CHECK_FALSE(w.split->bridges[0].active);
        CHECK_FALSE(w.join->bridges[0].active);
    }
}

TEST_CASE("left of centre the character takes the bonus road and its collectibles") {
    BonusRoadWorld w;
    // The run starts from 5, and ten collectibles worth 1 each bring it to 15.
    Engine::Preferences().SetInt("StartingLevel", 5);
    w.Start();
    w.SetUpForLevel();
    w.FirstTouch();
    w.follower()->SetMotionOffset({-0.1f, 0});
    // Long enough to leave, run the branch and rejoin. The path alone would look the same after a
    // pass-by, so the level is what shows that the branch was taken.
    w.advance(10.0);
    CHECK(w.follower()->Path() == w.road);    // back on the road after the join
    CHECK(w.player->GetPlayerLevel() == 15);  // all ten
    CHECK(w.mesh->ClipFrom() == 0);           // not wiped
}

TEST_CASE("a pass-by raised for another bonus road logs its entry and changes nothing here") {
    BonusRoadWorld w;
    Engine::RecordingLogSink log;
    w.Start();
    w.SetUpForLevel();
    BonusSplineController other;  // never attached: only its address is compared
    w.hub().PlayerPassedBonusRoad(&other);
    // The entry line is logged for whichever road is named; the second line appears just for the
    // controller's own.
    CHECK(log.Contains("OnPlayerPassedBonusRoad entry"));
    CHECK_FALSE(log.Contains("OnPlayerPassedBonusRoad bsd"));
    // Longer than the 2 s wipe, so one started by mistake would show.
    w.advance(2.5);
    CHECK(w.mesh->ClipFrom() == 0);
    CHECK(w.collectibles[0]->GetGameObject().ActiveSelf());
}
