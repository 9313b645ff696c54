/*
 * Runs a PoolingManager through the life of its copies: filled on the first frame, requested,
 * activated by the caller, then returned by a timer or a release. The copies sit in one list in
 * the order of the configured pools, and the tests index into that list, so changing a config's
 * order or count shifts the indices. Random picks come from a stream of the pool's own, and log
 * text is compared exactly.
 */
#include <doctest/doctest.h>

#include <map>
#include <set>
#include <string>

#include "level-generation/PoolingManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "support/TestWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;

namespace {

// Builds a template whose setup puts the object on the layer and gives it a self-return timer. The
// lambda captures both arguments by value, since it runs later, during the fill, when the
// parameters are gone.
Engine::Template Effect(std::string name, std::string layer, float seconds = 3) {
    return {std::move(name), [layer, seconds](Engine::GameObject& o) {
                o.SetLayer(layer);
                o.AddComponent<TimedAutoDestroyPooledObject>(seconds);
            }};
}

struct PoolWorld {
    TestWorld world;
    PoolingManager* pool = nullptr;
    explicit PoolWorld(std::vector<PoolObject> config) {
        Engine::GameObject& go = world.scene().CreateObject("Pool");
        pool = &go.AddComponent<PoolingManager>();
        // The config has to be in place before the step below, because the first frame is what
        // turns it into copies.
        pool->listObjectsToPool = std::move(config);
        world.step();  // first frame: fill
    }
};

}  // namespace

TEST_CASE("filling makes count x templates inactive, parentless copies, drawn at random") {
    PoolObject splashes{"fx",
                        "VFX_A",
                        {Effect("A1", "VFX_A"), Effect("A2", "VFX_A"), Effect("A3", "VFX_A")},
                        2,
                        false};
    PoolObject none{"fx", "VFX_B", {}, 5, true};                      // no templates: skipped
    PoolObject zero{"fx", "VFX_C", {Effect("C", "VFX_C")}, 0, true};  // no passes
    Engine::Random::InitState(77);
    // Remembers the first value after seed 77, to compare with the one drawn after the fill.
    uint32_t before = Engine::Random::NextU32();
    Engine::Random::InitState(77);
    PoolWorld w({splashes, none, zero});
    // The fill drew nothing from the global generator.
    CHECK(Engine::Random::NextU32() == before);
    // 2 passes over 3 templates make 6 copies, and the other two pools add none. The template is
    // drawn for each copy, so 6 does not mean two of each.
    REQUIRE(w.pool->listPooledObjects.size() == 6);
    std::set<std::string> names;
    for (auto& ref : w.pool->listPooledObjects) {
        REQUIRE(ref);
        CHECK(!ref->ActiveSelf());
        CHECK(ref->GetTransform().Parent() == nullptr);
        CHECK(ref->Layer() == "VFX_A");
        names.insert(ref->Name());
    }
    // Each copy's template is a draw of the pool's own stream (seeded 0x5eed), so the
    // names follow those draws one by one, and a bigger fill meets every template.
    Engine::RandomStream draws{0x5eed};
    for (auto& ref : w.pool->listPooledObjects) {
        const char* expected[] = {"A1", "A2", "A3"};
        // The exclusive bound 3 keeps the draw within the three names. An extra draw anywhere in
        // the fill would shift the names that follow.
        CHECK(ref->Name() == expected[draws.RandomInt(0, 3)]);
    }
    PoolObject many{"fx",
                    "VFX_A",
                    {Effect("A1", "VFX_A"), Effect("A2", "VFX_A"), Effect("A3", "VFX_A")},
                    20,
                    false};
    // 20 passes over 3 templates give 60 copies, enough to expect every name. The fixed seed makes
    // the counts repeat from run to run.
    PoolWorld big({many});
    std::map<std::string, int> counts;
    for (auto& ref : big.pool->listPooledObjects)
        ++counts[ref->Name()];
    CHECK(counts.size() == 3);
    for (const auto& entry : counts) {
        // Not the structured binding itself: the browser build's clang cannot capture one.
        const std::string& name = entry.first;
        CAPTURE(name);
        CHECK(entry.second < 40);  // 60 copies: no template takes two thirds of them
    }
}

TEST_CASE("a request returns the first free copy of its key; growth logs and needs expandability") {
    Engine::RecordingLogSink log;
    for (bool expandable : {true, false}) {
        CAPTURE(expandable);
        // The pool with the other key comes first on purpose: its free copy at index 0 must be
        // passed over, so the first match is at index 1.
        PoolWorld w(
            {{"fx", "VFX_Other", {Effect("O", "VFX_Other")}, 1, true},
             {"fx", "VFX_Obstacle_Hit", {Effect("Hit", "VFX_Obstacle_Hit")}, 2, expandable}});
        // Drops what was logged up to here, so that only lines from the requests are compared.
        log.Clear();
        Engine::GameObject* a = w.pool->GetPooledObject("VFX_Obstacle_Hit", "");
        REQUIRE(a);
        CHECK(a == w.pool->listPooledObjects[1].Get());
        // A request does not activate the copy. Until the caller does, the copy counts as free and
        // the next request would return it again.
        a->SetActive(true);
        Engine::GameObject* b = w.pool->GetPooledObject("VFX_Obstacle_Hit", "");
        REQUIRE(b);
        CHECK(b != a);
        b->SetActive(true);
        // Growth does not compare the tag; the new copy is free for the next request.
        Engine::GameObject* grown = w.pool->GetPooledObject("VFX_Obstacle_Hit", "Nope");
        Engine::GameObject* c = w.pool->GetPooledObject("VFX_Obstacle_Hit", "");
        if (expandable) {
            REQUIRE(grown);
            CHECK(grown == w.pool->listPooledObjects.back().Get());
            CHECK(!grown->ActiveSelf());
            // The grown copy was never activated, so this request reuses it and the list does not
            // grow a second time: 1 + 2 + 1 = 4.
            CHECK(c == grown);
            CHECK(log.Lines() ==
                  std::vector<std::string>{"<color='red'>Expand List</color> -> VFX_Obstacle_Hit"});
            CHECK(w.pool->listPooledObjects.size() == 4);
        } else {
            CHECK(grown == nullptr);
            CHECK(c == nullptr);
            CHECK(log.Lines().empty());
        }
    }
}

TEST_CASE("an activated copy goes back to the pool after its lifetime, unparented") {
    PoolWorld w({{"fx", "VFX_X", {Effect("X", "VFX_X", 1.0f)}, 1, false}});
    Engine::GameObject& holder = w.world.scene().CreateObject("Holder");
    Engine::GameObject* fx = w.pool->GetPooledObject("VFX_X", "");
    REQUIRE(fx);
    fx->GetTransform().SetParent(&holder.GetTransform());
    fx->GetTransform().SetPosition({3, 4, 5});
    fx->SetActive(true);
    // The lifetime is 1 second, so at 0.9 the copy must still be active.
    w.world.advance(0.9);
    CHECK(fx->ActiveSelf());
    // Deactivated early and handed out again: a full new lifetime.
    fx->SetActive(false);
    // Had the old timer gone on, 0.9 + 0.5 = 1.4 would already be past the lifetime. Restarted,
    // the copy is active at 0.5 and back in the pool at 1.1.
    fx->SetActive(true);
    w.world.advance(0.5);
    CHECK(fx->ActiveSelf());
    w.world.advance(0.6);
    CHECK(!fx->ActiveSelf());
    // Returning takes the copy off its holder, so it no longer depends on that object, and leaves
    // its position as it was.
    CHECK(fx->GetTransform().Parent() == nullptr);
    CHECK(fx->GetTransform().Position() == Engine::Vec3(3, 4, 5));
}

TEST_CASE("releasing all: every active copy, or only a key's with a count; outside destruction") {
    Engine::RecordingLogSink log;
    // Lifetimes of 100 seconds keep the timers from returning copies during the test. Indices 0
    // and 1 belong to the first key, 2 and 3 to the second.
    PoolWorld w({{"fx", "VFX_Obstacle_Hit", {Effect("Hit", "VFX_Obstacle_Hit", 100)}, 2, false},
                 {"fx", "VFX_Other", {Effect("O", "VFX_Other", 100)}, 2, false}});
    for (auto& ref : w.pool->listPooledObjects)
        ref->SetActive(true);
    // Doctest runs the whole test case again for each subcase, so both start with four active
    // copies.
    SUBCASE("by key") {
        log.Clear();
        w.pool->ReleaseAllPooledObjects("VFX_Obstacle_Hit");
        CHECK(log.Lines() ==
              std::vector<std::string>{"<color='blue'>Released by layer </color> <color='white'>"
                                       "VFX_Obstacle_Hit</color><color='green'> 2</color>"});
        CHECK(!w.pool->listPooledObjects[0]->ActiveSelf());
        CHECK(w.pool->listPooledObjects[2]->ActiveSelf());
    }
    SUBCASE("no key, after a copy was destroyed from outside") {
        // Destroys a copy behind the pool's back. The step lets the destruction finish, and the
        // release must then cope with the lost entry.
        w.world.scene().Destroy(*w.pool->listPooledObjects[1].Get());
        w.world.step();
        log.Clear();
        w.pool->ReleaseAllPooledObjects();
        // The logged count is 0 although copies are released: only a release by key counts them.
        CHECK(log.Lines() ==
              std::vector<std::string>{"<color='blue'>Released by layer </color> <color='white'>"
                                       "</color><color='green'> 0</color>"});
        // The destroyed copy's entry is gone from the list, leaving 3 of 4.
        REQUIRE(w.pool->listPooledObjects.size() == 3);
        for (auto& ref : w.pool->listPooledObjects)
            CHECK(!ref->ActiveSelf());
    }
    w.pool->ReleasePooledObject(nullptr, true);  // harmless
}
