// The lists the renderer reads instead of scanning the scene: one per scene, enable
// order kept through any mix of components leaving, never a gap, whatever the
// leaving order.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderList.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TestWorld;

namespace {

std::vector<std::string> Listed(const Scene& scene) {
    std::vector<std::string> out;
    for (MeshRenderer* r : RenderList<MeshRenderer>::Items(scene)) {
        REQUIRE(r != nullptr);
        CHECK(&r->GetScene() == &scene);
        out.push_back(r->GetGameObject().Name());
    }
    return out;
}

}  // namespace

TEST_CASE("renderers leave their list in any order and the rest keep their enable order") {
    TestWorld w;
    Scene& s = w.scene();
    std::vector<GameObject*> objs;
    for (int i = 0; i < 8; ++i) {
        objs.push_back(&s.CreateObject("m" + std::to_string(i)));
        objs.back()->AddComponent<MeshRenderer>();
    }
    // One at a time, reading the list in between (closed up on each read).
    objs[5]->SetActive(false);
    CHECK(Listed(s) == std::vector<std::string>{"m0", "m1", "m2", "m3", "m4", "m6", "m7"});
    objs[0]->SetActive(false);
    objs[7]->GetComponent<MeshRenderer>()->SetEnabled(false);
    CHECK(Listed(s) == std::vector<std::string>{"m1", "m2", "m3", "m4", "m6"});
    // Back in: last. Then most of them leave without a read in between (the list
    // closes up by itself once half of it is gaps) and the rest stay in order.
    objs[5]->SetActive(true);
    objs[3]->SetActive(false);
    objs[1]->SetActive(false);
    objs[6]->SetActive(false);
    objs[4]->SetActive(false);
    CHECK(Listed(s) == std::vector<std::string>{"m2", "m5"});
    objs[0]->SetActive(true);
    s.Destroy(*objs[2]);
    w.step();
    CHECK(Listed(s) == std::vector<std::string>{"m5", "m0"});
}

TEST_CASE("each scene lists only its own components, and a scene going empties only its list") {
    TestWorld w;
    Scene& s = w.scene();
    s.CreateObject("a0").AddComponent<MeshRenderer>();
    std::vector<std::string> other;
    {
        Scene second("second");
        second.CreateObject("b0").AddComponent<MeshRenderer>();
        s.CreateObject("a1").AddComponent<MeshRenderer>();
        GameObject& b1 = second.CreateObject("b1");
        b1.AddComponent<MeshRenderer>();
        second.CreateObject("b2").AddComponent<MeshRenderer>();
        b1.SetActive(false);
        CHECK(Listed(s) == std::vector<std::string>{"a0", "a1"});
        CHECK(Listed(second) == std::vector<std::string>{"b0", "b2"});
        b1.SetActive(true);
        other = Listed(second);
    }
    CHECK(other == std::vector<std::string>{"b0", "b2", "b1"});
    CHECK(Listed(s) == std::vector<std::string>{"a0", "a1"});
    // A scene made after another went has a list of its own from the start.
    Scene third("third");
    CHECK(Listed(third).empty());
    third.CreateObject("c0").AddComponent<MeshRenderer>();
    CHECK(Listed(third) == std::vector<std::string>{"c0"});
}
