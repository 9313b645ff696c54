/*
 * Checks which trigger volumes report each other, when, and to whom. Most cases build small boxes
 * and balls with a recorder on each, move or switch them, step the world and compare the recorded
 * names; the shape and offset cases ask two volumes directly, without a step. An entry is recorded
 * when an overlap begins, so a case that wants another one must first part the pair or switch one
 * side off for a step. The later cases cover changes made by handlers during delivery, the number
 * of pairs examined and the layer numbers.
 */
#include <doctest/doctest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/contacts/ContactSystem.h"
#include "platform/contacts/Layers.h"
#include "platform/contacts/TriggerVolume.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TestWorld;

namespace {

using Names = std::vector<std::string>;

// Keeps the names of the objects entered, in order of delivery. Names are copied, so they can
// still be compared after the object is destroyed.
struct Recorder : Component {
    Names entered;
    std::function<void(TriggerVolume&)> onEnter;
    void OnTriggerEnter(TriggerVolume& other) override {
        // The name is noted before the callback runs, because the callback may destroy the other
        // object.
        entered.push_back(other.GetGameObject().Name());
        if (onEnter) onEnter(other);
    }
};

// Plain pointers into the scene, which owns the objects. They must not be used once the object has
// been destroyed; a case that needs to notice that holds a Ref instead.
struct Body {
    GameObject* go;
    TriggerVolume* volume;
    Recorder* rec;
};

// The size is the full edge length, so the default box reaches 0.5 from its centre on each axis.
Body Box(TestWorld& w, const char* name, Vec3 pos, Vec3 size = {1, 1, 1}) {
    GameObject& go = w.scene().CreateObject(name);
    go.GetTransform().SetPosition(pos);
    auto& v = go.AddComponent<TriggerVolume>(Vec3{}, size);
    return {&go, &v, &go.AddComponent<Recorder>()};
}

Body Ball(TestWorld& w, const char* name, Vec3 pos, float radius = 0.5f) {
    GameObject& go = w.scene().CreateObject(name);
    go.GetTransform().SetPosition(pos);
    auto& v = go.AddComponent<TriggerVolume>(Vec3{}, radius);
    return {&go, &v, &go.AddComponent<Recorder>()};
}

void MoveTo(Body& b, Vec3 p) {
    b.go->GetTransform().SetPosition(p);
}

}  // namespace

TEST_CASE("a pair enters once when it starts to overlap and again after leaving") {
    TestWorld w;
    Body wall = Box(w, "wall", {0, 0, 10});
    Body runner = Ball(w, "runner", {0, 0, 0});
    // Step along z past the wall, back out, and through again.
    const float path[] = {0, 5, 8.9f, 9.8f, 10.0f, 10.6f, 12, 20, 10, 10.2f};
    // The wall covers z 9.5 to 10.5 and the runner has radius 0.5, so they overlap from 9 to 11.
    // At 8.9 the runner's front is at 9.4, still short; 9.8 is the first entry, 10.0 and 10.6 add
    // none, 12 parts the pair, and the return to 10 is the second.
    const size_t expected[] = {0, 0, 0, 1, 1, 1, 1, 1, 2, 2};
    for (size_t i = 0; i < std::size(path); ++i) {
        CAPTURE(path[i]);
        MoveTo(runner, {0, 0, path[i]});
        w.step();
        CHECK(wall.rec->entered.size() == expected[i]);
        CHECK(runner.rec->entered.size() == expected[i]);
    }
    CHECK(wall.rec->entered == Names{"runner", "runner"});
    CHECK(runner.rec->entered == Names{"wall", "wall"});
}

TEST_CASE("every enabled component of both objects hears the other volume") {
    TestWorld w;
    Body gate = Box(w, "gate", {0, 0, 0});
    Recorder& second = gate.go->AddComponent<Recorder>();
    Recorder& off = gate.go->AddComponent<Recorder>();
    // Disabling the component silences only this recorder; the object's volume and its other
    // recorders carry on.
    off.SetEnabled(false);
    Body player = Ball(w, "player", {0, 0, 0.4f});
    TriggerVolume* seen = nullptr;
    gate.rec->onEnter = [&](TriggerVolume& o) { seen = &o; };
    w.step();
    // The argument is the volume of the other object, not the receiver's own.
    CHECK(seen == player.volume);
    CHECK(gate.rec->entered == Names{"player"});
    CHECK(second.entered == Names{"player"});
    CHECK(off.entered.empty());
    CHECK(player.rec->entered == Names{"gate"});
}

TEST_CASE("shapes overlap as boxes and spheres in the object's world transform") {
    TestWorld w;
    Body a = Box(w, "a", {0, 0, 0});
    Body b = Ball(w, "b", {0, 0, 0});
    struct Row {
        const char* what;
        Vec3 bPos;
        bool bIsBox;
        float scaleA;
        float rotA;  // degrees about y
        bool overlap;
    };
    // Contact at exactly one point counts as overlap. Near a corner the true distance decides: at
    // 0.9 the gaps are 0.4 and 0.4, 0.57 together and beyond the radius of 0.5, while at 0.8 they
    // are 0.3 and 0.3, or 0.42. Scaled by 2.5, the box reaches 1.25, and with the ball's 0.5 that
    // covers 1.7. Turned 45 degrees, a box reaches 0.71 along z, and 0.71 + 0.5 covers 1.1.
    const Row rows[] = {
        {"sphere touching a face", {0, 0, 1.0f}, false, 1, 0, true},
        {"sphere just past a face", {0, 0, 1.01f}, false, 1, 0, false},
        {"sphere near a corner, outside", {0.9f, 0, 0.9f}, false, 1, 0, false},
        {"sphere at a corner, inside", {0.8f, 0, 0.8f}, false, 1, 0, true},
        {"box scaled up reaches", {0, 0, 1.7f}, false, 2.5f, 0, true},
        {"boxes side by side", {0, 0, 1.1f}, true, 1, 0, false},
        {"boxes, one turned 45 degrees reaches", {0, 0, 1.1f}, true, 1, 45, true},
        {"boxes, diagonal gap", {1.05f, 0, 1.05f}, true, 1, 0, false},
        {"boxes, turned, diagonal gap", {1.3f, 0, 1.3f}, true, 1, 45, false},
    };
    for (const Row& r : rows) {
        CAPTURE(std::string(r.what));
        // Scale, rotation and shape are set anew for each row, so no row depends on the one
        // before.
        a.go->GetTransform().SetLocalScale(Vec3::One() * r.scaleA);
        a.go->GetTransform().SetRotation(Quat::Euler(0, r.rotA, 0));
        if (r.bIsBox)
            b.volume->SetBox({}, {1, 1, 1});
        else
            b.volume->SetSphere({}, 0.5f);
        MoveTo(b, r.bPos);
        // Asked both ways round, since the answer must not depend on which volume is asked, even
        // when one is a box and the other a sphere.
        CHECK(a.volume->Overlaps(*b.volume) == r.overlap);
        CHECK(b.volume->Overlaps(*a.volume) == r.overlap);
    }
}

TEST_CASE("the centre offset moves the volume with the object") {
    TestWorld w;
    Body a = Box(w, "a", {0, 0, 0});
    // The offset is a plain field and counts from the next query. The box now covers z 2.5 to 3.5
    // and the ball starts at 3.1.
    a.volume->center = {0, 0, 3};
    Body b = Ball(w, "b", {0, 0, 3.6f});
    CHECK(a.volume->Overlaps(*b.volume));
    // Turned half a turn the offset points the other way.
    a.go->GetTransform().SetRotation(Quat::Euler(0, 180, 0));
    CHECK_FALSE(a.volume->Overlaps(*b.volume));
    MoveTo(b, {0, 0, -3.6f});
    CHECK(a.volume->Overlaps(*b.volume));
}

TEST_CASE("a volume still at home follows what its parents do between steps") {
    // The wall never moves itself: its parents do. Each step must see the wall
    // where the whole chain puts it now, not where it was when last looked at.
    TestWorld w;
    GameObject& road = w.scene().CreateObject("road");
    GameObject& piece = w.scene().CreateObject("piece");
    // The wall hangs two levels down, so a change of the road reaches it only through the piece.
    piece.GetTransform().SetParent(&road.GetTransform());
    Body wall = Box(w, "wall", {0, 0, 10});
    wall.go->GetTransform().SetParent(&piece.GetTransform());
    Body runner = Ball(w, "runner", {0, 0, 0});
    GameObject& other = w.scene().CreateObject("other");
    // Placed so that a child with the local position z = 10 ends up at the origin, where the
    // runner waits.
    other.GetTransform().SetPosition({0, 0, -10});

    // The entry count is the running total for the runner, not the number added by the row.
    struct Move {
        std::string what;
        std::function<void()> change;
        size_t entries;
    };
    // The rows build on each other: each starts from the parents, positions and sizes the previous
    // ones left, so they cannot be reordered or dropped singly.
    const Move moves[] = {
        {"nothing yet", [] {}, 0},
        {"the road moves the wall onto the runner",
         [&] {
             // The wall goes to -10 + 10 = 0.
             road.GetTransform().SetPosition({0, 0, -10});
         },
         1},
        {"the piece turns it away behind",
         [&] {
             // Half a turn flips the wall's local 10 to -10, which puts it at -10 - 10 = -20.
             piece.GetTransform().Rotate({0, 180, 0});
         },
         1},
        {"reparented keeping its local place, it lands on the runner again",
         [&] { wall.go->GetTransform().SetParent(&other.GetTransform(), false); }, 2},
        {"its new parent carries it off",
         [&] {
             other.GetTransform().SetPosition({0, 0, 40});
         },
         2},
        {"moved while switched off, it is where it went when back on",
         [&] {
             wall.volume->SetEnabled(false);
             other.GetTransform().SetPosition({0, 0, -10});
             // This step passes while the volume is off, so the move happens unobserved; the new
             // place must still be found once it is back on.
             w.step();
             wall.volume->SetEnabled(true);
         },
         3},
        {"carried off again while its object is inactive",
         [&] {
             wall.go->SetActive(false);
             // Scaling the parent also scales the child's offset: the wall lands at -10 + 10 x
             // 0.25 = -7.5, clear of the runner.
             other.GetTransform().SetLocalScale({1, 1, 0.25f});
             w.step();
             wall.go->SetActive(true);
         },
         3},
        {"a longer box reaches the runner without any transform change",
         [&] {
             // The parent's scale of 0.25 still applies, so the box is 20 long and covers z -17.5
             // to 2.5.
             wall.volume->size = {1, 1, 80};
         },
         4},
        {"moved onto the runner and asked about by the game between steps",
         [&] {
             wall.volume->size = {1, 1, 1};
             other.GetTransform().SetLocalScale({1, 1, 1});
             other.GetTransform().SetPosition({0, 0, 500});
             // Lets a step see the wall far away at 510 before it is brought back to 0.
             w.step();
             other.GetTransform().SetPosition({0, 0, -10});
             // Asking here must not use up the news of the move: the following step still has to
             // deliver the entry.
             CHECK(wall.volume->Overlaps(*runner.volume));
         },
         5},
    };
    for (const Move& m : moves) {
        CAPTURE(m.what);
        // The runner is put back before the change, so the change alone decides whether the two
        // meet.
        runner.go->GetTransform().SetPosition({0, 0, 0});
        m.change();
        w.step();
        CHECK(runner.rec->entered.size() == m.entries);
        // Step apart once so the next row's overlap is a fresh entry.
        runner.go->GetTransform().SetPosition({0, 0, 1000});
        w.step();
    }
    CHECK(wall.rec->entered == Names{"runner", "runner", "runner", "runner", "runner"});
}

TEST_CASE("disabled volumes and inactive objects take no part, and forget their pairs") {
    TestWorld w;
    Body pad = Box(w, "pad", {0, 0, 0});
    Body player = Ball(w, "player", {0, 0, 0});
    pad.volume->SetEnabled(false);
    w.step();
    CHECK(player.rec->entered.empty());
    pad.volume->SetEnabled(true);
    w.step();
    CHECK(player.rec->entered == Names{"pad"});
    // A step with nothing changed. If it added an entry, the comparison after the switch-off would
    // find one too many.
    w.step();
    // Switched off and on while still overlapping: a new entry.
    pad.volume->SetEnabled(false);
    w.step();
    pad.volume->SetEnabled(true);
    w.step();
    CHECK(player.rec->entered == Names{"pad", "pad"});
    pad.go->SetActive(false);
    w.step();
    pad.go->SetActive(true);
    w.step();
    CHECK(player.rec->entered == Names{"pad", "pad", "pad"});
    // Pairs on the same object never enter.
    player.go->AddComponent<TriggerVolume>(Vec3{}, 2.0f);
    // The fourth entry comes from the new volume meeting the pad: pairs are kept per volume, so
    // one object can be entered again through a second volume. The player's two volumes overlap as
    // well, yet no "player" appears.
    w.step();
    CHECK(player.rec->entered == Names{"pad", "pad", "pad", "pad"});
}

TEST_CASE("handlers may destroy or disable anything while contacts are delivered") {
    TestWorld w;
    SUBCASE("destroying the other object at once skips its side") {
        Body mine = Box(w, "mine", {0, 0, 0});
        // The Ref turns empty when the object is destroyed, which a plain pointer could not show.
        Ref<GameObject> victim = Ball(w, "victim", {0, 0, 0}).go;
        mine.rec->onEnter = [&](TriggerVolume& o) {
            w.scene().DestroyImmediate(o.GetGameObject());
        };
        w.step();
        CHECK_FALSE(victim);
        CHECK(mine.rec->entered == Names{"victim"});
        // A second step must not bring the dead object's pair back.
        w.step();
        CHECK(mine.rec->entered == Names{"victim"});
    }
    SUBCASE("a volume that switches itself off still completes its pair, and skips the rest") {
        Body pad = Box(w, "pad", {0, 0, 0});
        Body p1 = Ball(w, "p1", {0, 0, 0});
        Body p2 = Ball(w, "p2", {0, 0, 0.2f});
        // Switching off happens in the pad's half of the pair with p1; p1 must still hear its
        // half.
        pad.rec->onEnter = [&](TriggerVolume&) { pad.volume->SetEnabled(false); };
        w.step();
        CHECK(pad.rec->entered == Names{"p1"});
        // p1 and p2 overlap each other as well; the pad's pair with p2 never comes.
        CHECK(p1.rec->entered == Names{"pad", "p2"});
        CHECK(p2.rec->entered == Names{"p1"});
    }
    SUBCASE("a deferred destroy keeps the object until the end of the frame") {
        Body coin = Ball(w, "coin", {0, 0, 0});
        Body player = Ball(w, "player", {0, 0, 0});
        // The coin is only marked for destruction here, so the player still hears of it. By the
        // end of the same step it is gone and one volume is left.
        coin.rec->onEnter = [&](TriggerVolume&) { w.scene().Destroy(*coin.go); };
        w.step();
        CHECK(player.rec->entered == Names{"coin"});
        CHECK(w.scene().FindSystem<ContactSystem>()->VolumeCount() == 1);
    }
}

TEST_CASE("the sweep along the road only tests neighbours") {
    TestWorld w;
    // Three lanes of boxes 6 m long every 4 m: each overlaps the next one of its
    // lane along z, and the lanes overlap each other along z but not across.
    std::vector<Body> bodies;
    // The remainder picks the lane, at x -2.75, 0 or 2.75, and the quotient the row, 4 m apart
    // from z = 0 to 396. Boxes are 1 wide, which leaves 1.75 between lanes.
    for (int i = 0; i < 300; ++i)
        bodies.push_back(
            Box(w, "b",
                {static_cast<float>(i % 3) * 2.75f - 2.75f, 0, static_cast<float>(i / 3) * 4.0f},
                {1, 1, 6}));
    // Covers z 39.5 to 40.5. The middle boxes before and after the one at 40 end at 39 and begin
    // at 41, so it touches a single box.
    Body runner = Ball(w, "runner", {0, 0, 40});
    w.step();
    const ContactSystem& cs = *w.scene().FindSystem<ContactSystem>();
    CHECK(cs.VolumeCount() == 301);
    // Each box meets the other two of its row and the three of the next row (1191
    // pairs, and 3 for the runner), plus the one that ends each run. A full scan
    // would look at all 45150 pairs.
    CHECK(cs.SweepCandidates() >= 1194);
    CHECK(cs.SweepCandidates() < 1194 + 301);
    // Same-lane neighbours (3 x 99) and the runner with the middle box at z = 40.
    CHECK(cs.OverlapCount() == 298);
    // The boxes share one name, so what this proves is the single entry.
    CHECK(runner.rec->entered == Names{"b"});
}

TEST_CASE("layers are numbered by name") {
    TestWorld w;
    CHECK(Layers::NameToLayer("Default") == 0);
    int player = Layers::NameToLayer("Player");
    CHECK(player > 0);
    // A name keeps its number when asked again, and the number leads back to the name. The empty
    // name is no layer and gives -1.
    CHECK(Layers::NameToLayer("Player") == player);
    CHECK(Layers::LayerToName(player) == "Player");
    CHECK(Layers::NameToLayer("") == -1);
    GameObject& go = w.scene().CreateObject("p");
    go.SetLayer("Player");
    // The volume takes its layer from the object it sits on, here set before the volume was added.
    CHECK(go.AddComponent<TriggerVolume>().LayerNumber() == player);
    LayerMask m = LayerMask::GetMask({"Player", "Collectible"});
    CHECK(m.Contains(player));
    CHECK(m.Contains(Layers::NameToLayer("Collectible")));
    // Layer 0 is the default one; a mask holds only the layers it was given.
    CHECK_FALSE(m.Contains(0));
}
