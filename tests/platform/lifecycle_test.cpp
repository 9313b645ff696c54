#include <doctest/doctest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/SingleInstance.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TestWorld;

namespace {

std::vector<std::string> g_calls;

struct Probe : Component {
    std::string tag;
    explicit Probe(std::string t = "p") : tag(std::move(t)) {}
    void OnCreate() override { g_calls.push_back(tag + ".create"); }
    void OnEnable() override { g_calls.push_back(tag + ".enable"); }
    void OnDisable() override { g_calls.push_back(tag + ".disable"); }
    void OnFirstFrame() override { g_calls.push_back(tag + ".first"); }
    void OnFrame() override { g_calls.push_back(tag + ".frame"); }
    void OnAfterFrame() override { g_calls.push_back(tag + ".after"); }
    void OnDestroyed() override { g_calls.push_back(tag + ".destroyed"); }
};

struct Solo : Component, SingleInstance<Solo> {};

}  // namespace

TEST_CASE("lifecycle runs create, enable, first frame, frame, after, disable, destroyed in order") {
    TestWorld w;
    g_calls.clear();
    GameObject& o = w.scene().CreateObject("o");
    o.AddComponent<Probe>("a");
    // Created and enabled inside AddComponent.
    CHECK(g_calls == std::vector<std::string>{"a.create", "a.enable"});
    w.step();
    CHECK(g_calls ==
          std::vector<std::string>{"a.create", "a.enable", "a.first", "a.frame", "a.after"});
    g_calls.clear();
    w.scene().Destroy(o);
    CHECK(g_calls.empty());  // deferred to the end of the frame
    w.step();
    CHECK(g_calls == std::vector<std::string>{"a.frame", "a.after", "a.disable", "a.destroyed"});
}

TEST_CASE("an inactive object creates its components when it first becomes active") {
    TestWorld w;
    g_calls.clear();
    GameObject& parent = w.scene().CreateObject("parent");
    GameObject& child = w.scene().CreateObject("child", &parent.GetTransform());
    parent.SetActive(false);
    child.AddComponent<Probe>("c");
    CHECK(g_calls.empty());
    w.step();
    CHECK(g_calls.empty());
    parent.SetActive(true);
    CHECK(g_calls == std::vector<std::string>{"c.create", "c.enable"});
    g_calls.clear();
    parent.SetActive(false);  // through the parent
    CHECK(g_calls == std::vector<std::string>{"c.disable"});
    g_calls.clear();
    parent.SetActive(true);  // created once only
    CHECK(g_calls == std::vector<std::string>{"c.enable"});
    CHECK(child.ActiveInHierarchy());
}

TEST_CASE("a component disabled on its own keeps its creation but stops its frames") {
    TestWorld w;
    g_calls.clear();
    GameObject& o = w.scene().CreateObject("o");
    Probe& p = o.AddComponent<Probe>("a");
    w.step();
    g_calls.clear();
    p.SetEnabled(false);
    w.step();
    CHECK(g_calls == std::vector<std::string>{"a.disable"});
    g_calls.clear();
    p.SetEnabled(true);
    w.step();
    // First frame ran already: no second one.
    CHECK(g_calls == std::vector<std::string>{"a.enable", "a.frame", "a.after"});
}

namespace {
struct Adder : Component {
    Ref<GameObject> made;
    void OnFrame() override {
        if (!made) {
            GameObject& o = GetScene().CreateObject("late");
            o.AddComponent<Probe>("late");
            made = &o;
        }
    }
};
struct SelfDestroyer : Component {
    void OnFrame() override {
        GetScene().Destroy(GetGameObject());
        g_calls.push_back("self.frame");
    }
    void OnDestroyed() override { g_calls.push_back("self.destroyed"); }
};
}  // namespace

TEST_CASE("changes made during a frame are safe and take effect at the defined moments") {
    TestWorld w;
    g_calls.clear();
    w.scene().CreateObject("adder").AddComponent<Adder>();
    w.step();
    // Created and enabled at once, first frame in the next frame.
    CHECK(g_calls == std::vector<std::string>{"late.create", "late.enable"});
    g_calls.clear();
    w.step();
    CHECK(g_calls == std::vector<std::string>{"late.first", "late.frame", "late.after"});

    g_calls.clear();
    GameObject& s = w.scene().CreateObject("self");
    s.AddComponent<SelfDestroyer>();
    Ref<GameObject> ref(&s);
    w.step();
    CHECK(std::count(g_calls.begin(), g_calls.end(), "self.frame") == 1);
    CHECK(g_calls.back() == "self.destroyed");
    CHECK_FALSE(ref);
}

namespace {
// Enables a new Probe from the call named by `when` ("first" or "after").
struct Enabler : Component {
    std::string when;
    explicit Enabler(std::string w) : when(std::move(w)) {}
    void Make() {
        if (GetGameObject().GetComponent<Probe>()) return;
        GetGameObject().AddComponent<Probe>(when);
    }
    void OnFirstFrame() override {
        if (when == "first") Make();
    }
    void OnAfterFrame() override {
        if (when == "after") Make();
    }
};
struct Ordered : Component {
    std::string tag;
    Ordered(std::string t, int order) : tag(std::move(t)) { executionOrder_ = order; }
    void OnFrame() override { g_calls.push_back(tag + ".frame"); }
    void OnAfterFrame() override { g_calls.push_back(tag + ".after"); }
};
}  // namespace

TEST_CASE("a component enabled mid-frame starts in that frame only from a first-frame call") {
    TestWorld w;
    g_calls.clear();
    w.scene().CreateObject("o").AddComponent<Enabler>("first");
    w.step();
    // Made inside another's OnFirstFrame: its first frame and steps come this frame.
    CHECK(g_calls == std::vector<std::string>{"first.create", "first.enable", "first.first",
                                              "first.frame", "first.after"});

    w.scene().CreateObject("o2").AddComponent<Enabler>("after");
    g_calls.clear();
    w.step();
    // Made in an after-frame step: nothing more this frame, all of it next frame.
    CHECK(g_calls ==
          std::vector<std::string>{"first.frame", "first.after", "after.create", "after.enable"});
    g_calls.clear();
    w.step();
    CHECK(g_calls == std::vector<std::string>{"after.first", "first.frame", "after.frame",
                                              "first.after", "after.after"});
}

TEST_CASE("within a stage components run by execution order, then by enable order") {
    TestWorld w;
    Scene& s = w.scene();
    // Built in the "wrong" order: labels first, the camera last.
    GameObject& labels = s.CreateObject("labels");
    labels.AddComponent<Ordered>("label1", 0);
    labels.AddComponent<Ordered>("late", 10);
    Ordered& label2 = labels.AddComponent<Ordered>("label2", 0);
    s.CreateObject("camera").AddComponent<Ordered>("camera", -100);
    s.CreateObject("early").AddComponent<Ordered>("early", -100);
    g_calls.clear();
    w.step();
    const std::vector<std::string> frame = {"camera.frame", "early.frame", "label1.frame",
                                            "label2.frame", "late.frame"};
    std::vector<std::string> want = frame;
    for (const char* t : {"camera", "early", "label1", "label2", "late"})
        want.push_back(std::string(t) + ".after");
    CHECK(g_calls == want);

    // Enabled again: last among its order.
    label2.SetEnabled(false);
    label2.SetEnabled(true);
    g_calls.clear();
    w.step();
    CHECK(std::vector<std::string>(g_calls.begin(), g_calls.begin() + 5) ==
          std::vector<std::string>{"camera.frame", "early.frame", "label1.frame", "label2.frame",
                                   "late.frame"});
    // An ordered component disabled in the middle of a stage is not called later in it.
    struct Disabler : Component {
        Ref<Component> victim;
        Disabler() { executionOrder_ = -200; }
        void OnFrame() override {
            if (Component* v = victim.Get()) v->SetEnabled(false);
        }
    };
    Disabler& d = s.CreateObject("d").AddComponent<Disabler>();
    d.victim = labels.GetComponents<Ordered>()[1];  // "late"
    w.step();
    g_calls.clear();
    w.step();
    CHECK(std::find(g_calls.begin(), g_calls.end(), "late.frame") == g_calls.end());
    CHECK(std::find(g_calls.begin(), g_calls.end(), "camera.after") != g_calls.end());
}

TEST_CASE("destruction takes children along and every weak reference reads as none") {
    TestWorld w;
    GameObject& parent = w.scene().CreateObject("parent");
    GameObject& child = w.scene().CreateObject("child", &parent.GetTransform());
    Probe& p = child.AddComponent<Probe>("c");
    Ref<GameObject> rp(&parent), rc(&child);
    Ref<Probe> rprobe(&p);
    Ref<Component> rbase = rprobe;
    w.scene().Destroy(parent);
    CHECK(rc);  // still there until the end of the frame
    w.step();
    CHECK_FALSE(rp);
    CHECK_FALSE(rc);
    CHECK_FALSE(rprobe);
    CHECK_FALSE(rbase);
    CHECK(w.scene().ObjectCount() == 0);
}

TEST_CASE("templates build a tree whose components are created once it is complete") {
    TestWorld w;
    g_calls.clear();
    Template t{"Crate", [](GameObject& o) {
                   o.AddComponent<Probe>("root");
                   CHECK(g_calls.empty());
                   GameObject& c = o.GetScene().CreateObject("lid", &o.GetTransform());
                   c.AddComponent<Probe>("lid");
                   c.GetTransform().SetLocalPosition({0, 1, 0});
               }};
    GameObject& a = w.scene().Instantiate(t, Vec3{5, 0, 0}, Quat::Identity());
    CHECK(a.Name() == "Crate");
    CHECK(g_calls ==
          std::vector<std::string>{"root.create", "root.enable", "lid.create", "lid.enable"});
    CHECK(a.GetTransform().GetChild(0)->Position() == Vec3{5, 1, 0});
    CHECK(a.GetComponentsInChildren<Probe>().size() == 2);
}

TEST_CASE("a single instance counts from construction to destruction, the latest built wins") {
    TestWorld w;
    CHECK(Solo::Instance() == nullptr);
    GameObject& parent = w.scene().CreateObject("inactive parent");
    parent.SetActive(false);
    GameObject& o = w.scene().CreateObject("solo", &parent.GetTransform());
    Solo& s = o.AddComponent<Solo>();  // not created yet: its object is inactive
    CHECK(Solo::Instance() == &s);
    parent.SetActive(true);
    s.SetEnabled(false);
    CHECK(Solo::Instance() == &s);  // disabled still counts

    // A second one takes over; the first dying changes nothing.
    GameObject& o2 = w.scene().CreateObject("solo2");
    Solo& s2 = o2.AddComponent<Solo>();
    CHECK(Solo::Instance() == &s2);
    w.scene().Destroy(o);
    w.step();
    CHECK(Solo::Instance() == &s2);

    // Destroyed: still the instance until it is freed at the end of the frame.
    struct Asker : Component {
        Solo* seen = nullptr;
        void OnAfterFrame() override { seen = Solo::Instance(); }
    };
    Asker& asker = w.scene().CreateObject("asker").AddComponent<Asker>();
    w.step();
    w.scene().Destroy(o2);
    w.step();
    CHECK(asker.seen == &s2);
    CHECK(Solo::Instance() == nullptr);
}

TEST_CASE("transform parenting keeps or resets the world position as asked") {
    TestWorld w;
    GameObject& a = w.scene().CreateObject("a");
    GameObject& b = w.scene().CreateObject("b");
    a.GetTransform().SetPosition({10, 0, 0});
    a.GetTransform().SetLocalEulerAngles({0, 90, 0});
    b.GetTransform().SetPosition({0, 0, 5});
    b.GetTransform().SetParent(&a.GetTransform(), true);
    Vec3 p = b.GetTransform().Position();
    CHECK(p.x == doctest::Approx(0).epsilon(1e-4));
    CHECK(p.z == doctest::Approx(5).epsilon(1e-4));
    b.GetTransform().SetParent(nullptr);
    b.GetTransform().SetLocalPosition({0, 0, 1});
    b.GetTransform().SetParent(&a.GetTransform(), false);
    p = b.GetTransform().Position();  // local (0,0,1) under a turned 90 degrees about y
    CHECK(p.x == doctest::Approx(11).epsilon(1e-4));
    CHECK(p.z == doctest::Approx(0).epsilon(1e-4));
    Vec3 f = a.GetTransform().Forward();
    CHECK(f.x == doctest::Approx(1).epsilon(1e-4));
}

TEST_CASE("euler angles apply about z, then x, then y") {
    Quat q = Quat::Euler(90, 90, 0);
    // Forward turned down by x=90, then about y: still pointing down.
    Vec3 f = q * Vec3::Forward();
    CHECK(f.y == doctest::Approx(-1).epsilon(1e-4));
    Quat r = Quat::Euler(0, 0, 90);
    Vec3 right = Quat::Euler(0, 90, 0) * (r * Vec3::Right());
    // z first turns right into up; y then leaves up alone.
    CHECK(right.y == doctest::Approx(1).epsilon(1e-4));
    Vec3 e = Quat::Euler(10, 20, 30).EulerAngles();
    CHECK(e.x == doctest::Approx(10).epsilon(1e-3));
    CHECK(e.y == doctest::Approx(20).epsilon(1e-3));
    CHECK(e.z == doctest::Approx(30).epsilon(1e-3));
}

TEST_CASE("transform vectors carry rotation and scale, directions rotation only") {
    TestWorld w;
    Transform& parent = w.scene().CreateObject("parent").GetTransform();
    Transform& child = w.scene().CreateObject("child", &parent).GetTransform();
    parent.SetPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({0, 1, 0});
    child.SetLocalScale({1, 1, 3});
    auto near = [](Vec3 a, Vec3 b) { return Distance(a, b) < 1e-4f; };

    // Local +z of the child: 3 (own scale) x 2 (parent's), turned onto world +x.
    CHECK(near(child.TransformVector({0, 0, 1}), {6, 0, 0}));
    CHECK(near(child.TransformDirection({0, 0, 1}), {1, 0, 0}));
    // No translation: the difference of two transformed points.
    Vec3 a = child.TransformPoint({1, 2, 3}), o = child.TransformPoint({0, 0, 0});
    CHECK(near(child.TransformVector({1, 2, 3}), a - o));
    CHECK(near(child.InverseTransformVector(child.TransformVector({1, -2, 0.5f})), {1, -2, 0.5f}));
}

TEST_CASE("Rotate turns about the object's own axes, or the world's when asked") {
    TestWorld w;
    Transform& parent = w.scene().CreateObject("parent").GetTransform();
    Transform& t = w.scene().CreateObject("t", &parent).GetTransform();
    parent.SetLocalEulerAngles({0, 90, 0});  // t faces world +x
    auto near = [](Vec3 a, Vec3 b) { return Distance(a, b) < 1e-4f; };

    // Own axes: a pitch of 30 degrees tips its nose down whichever way it faces.
    t.Rotate(Vec3{30, 0, 0});
    CHECK(near(t.Forward(), {0.8660254f, -0.5f, 0}));
    t.Rotate(Vec3{-30, 0, 0});
    CHECK(near(t.Forward(), {1, 0, 0}));

    // World axes: a turn about world x leaves a nose along world x where it is.
    t.Rotate(Vec3{30, 0, 0}, Space::World);
    CHECK(near(t.Forward(), {1, 0, 0}));
    CHECK(near(t.Up(), {0, 0.8660254f, 0.5f}));

    // Axis and angle, own axes: a quarter turn about its own up.
    t.SetRotation(Quat::Euler(0, 90, 0));
    t.Rotate(Vec3::Up(), 90);
    CHECK(near(t.Forward(), {0, 0, -1}));
}

namespace {
// Puts a new object under its parent while being destroyed (a pool's hand-back).
struct Replacer : Component {
    void OnDestroyed() override { GetScene().CreateObject("replacement", GetTransform().Parent()); }
};
std::vector<std::string> ChildNames(const Transform& t) {
    std::vector<std::string> out;
    for (const Transform* c : t.Children())
        out.push_back(c->GetGameObject().Name());
    return out;
}
}  // namespace

TEST_CASE("destroying many children in one frame leaves each parent's list exact") {
    TestWorld w;
    Scene& s = w.scene();
    Transform& holder = s.CreateObject("holder").GetTransform();
    std::vector<GameObject*> kids;
    for (int i = 0; i < 8; ++i)
        kids.push_back(&s.CreateObject("c" + std::to_string(i), &holder));
    Transform& grandchild = s.CreateObject("g", &kids[3]->GetTransform()).GetTransform();
    s.CreateObject("g2", &kids[3]->GetTransform());
    kids[0]->AddComponent<Replacer>();

    // Front to back, a child and its own child in the same batch, one twice.
    for (int i : {0, 2, 4, 6})
        s.Destroy(*kids[static_cast<size_t>(i)]);
    s.Destroy(grandchild.GetGameObject());
    s.Destroy(*kids[4]);
    s.Destroy(*kids[7]);
    w.step();
    CHECK(ChildNames(holder) == std::vector<std::string>{"c1", "c3", "c5", "replacement"});
    CHECK(ChildNames(kids[3]->GetTransform()) == std::vector<std::string>{"g2"});
    CHECK(s.ObjectCount() == 6);  // holder, c1, c3, c5, g2, replacement

    // A parent and its children in one batch, the children named first.
    s.Destroy(kids[3]->GetTransform().GetChild(0)->GetGameObject());
    s.Destroy(*kids[1]);
    s.Destroy(holder.GetGameObject());
    w.step();
    CHECK(s.ObjectCount() == 0);
}

namespace {

// On enable: activates another subtree (a walk inside the walk) and frees a sibling
// object that the outer walk has yet to reach.
struct Reshaper : Component {
    GameObject* activate = nullptr;
    GameObject* free = nullptr;
    void OnEnable() override {
        g_calls.push_back("r.enable");
        if (activate) activate->SetActive(true);
        if (free) GetScene().DestroyImmediate(*free);
    }
};

}  // namespace

TEST_CASE("an activation walk survives nested walks and objects freed under it") {
    TestWorld w;
    Scene& s = w.scene();
    g_calls.clear();
    GameObject& root = s.CreateObject("root");
    root.SetActive(false);
    GameObject& first = s.CreateObject("first", &root.GetTransform());
    GameObject& doomed = s.CreateObject("doomed", &root.GetTransform());
    GameObject& last = s.CreateObject("last", &root.GetTransform());
    GameObject& other = s.CreateObject("other");
    other.SetActive(false);
    GameObject& otherKid = s.CreateObject("otherKid", &other.GetTransform());
    Reshaper& r = first.AddComponent<Reshaper>();
    r.activate = &other;
    r.free = &doomed;
    first.AddComponent<Probe>("f");
    doomed.AddComponent<Probe>("d");
    last.AddComponent<Probe>("l1");
    last.AddComponent<Probe>("l2");
    other.AddComponent<Probe>("o");
    otherKid.AddComponent<Probe>("k");
    CHECK(g_calls.empty());

    root.SetActive(true);
    // The nested walk runs to its end inside r's OnEnable, the freed object is
    // skipped, and the outer walk goes on with first's next component and last.
    CHECK(g_calls == std::vector<std::string>{"r.enable", "o.create", "o.enable", "k.create",
                                              "k.enable", "f.create", "f.enable", "l1.create",
                                              "l1.enable", "l2.create", "l2.enable"});
    CHECK(s.ObjectCount() == 5);
}

namespace {

// Each link's first frame adds the next link (on its own new object), so one frame's
// first-frame stage keeps finding newcomers; `left` counts the links still to come.
struct StartChain : Component {
    int left = 0;
    explicit StartChain(int n) : left(n) {}
    void OnFirstFrame() override {
        ++g_started;
        if (left > 0) GetScene().CreateObject("link").AddComponent<StartChain>(left - 1);
    }
    static inline int g_started = 0;
};

// Each link's OnDestroyed destroys the next object of the chain.
struct DestroyChain : Component {
    GameObject* next = nullptr;
    void OnDestroyed() override {
        ++g_destroyed;
        if (next) GetScene().Destroy(*next);
    }
    static inline int g_destroyed = 0;
};

}  // namespace

TEST_CASE("first-frame and destroy rounds past the cap warn and carry on next frame") {
    // A chain that fits takes one frame and says nothing; one a round too long is cut at
    // the cap with one warning, and the rest runs in the next frame.
    const int cap = Scene::kMaxRounds;
    for (int links : {cap, cap + 1}) {
        CAPTURE(links);
        const bool cut = links > cap;
        TestWorld w;
        RecordingLogSink log;
        StartChain::g_started = 0;
        w.scene().CreateObject("link").AddComponent<StartChain>(links - 1);
        w.step();
        CHECK(StartChain::g_started == (cut ? cap : links));
        REQUIRE(log.Warnings().size() == (cut ? 1u : 0u));
        if (cut)
            CHECK(log.Warnings()[0] ==
                  "Scene 'Test': first frames kept enabling more components for 64 rounds; 1 "
                  "wait for the next frame");
        log.Clear();
        w.step();
        CHECK(StartChain::g_started == links);
        CHECK(log.Warnings().empty());

        DestroyChain::g_destroyed = 0;
        std::vector<GameObject*> chain;
        for (int i = 0; i < links; ++i)
            chain.push_back(&w.scene().CreateObject("d" + std::to_string(i)));
        for (int i = 0; i < links; ++i) {
            auto& d = chain[static_cast<size_t>(i)]->AddComponent<DestroyChain>();
            if (i + 1 < links) d.next = chain[static_cast<size_t>(i) + 1];
        }
        const size_t before = w.scene().ObjectCount();
        w.scene().Destroy(*chain[0]);
        w.step();
        CHECK(DestroyChain::g_destroyed == (cut ? cap : links));
        REQUIRE(log.Warnings().size() == (cut ? 1u : 0u));
        if (cut)
            CHECK(log.Warnings()[0] ==
                  "Scene 'Test': destruction kept destroying more for 64 rounds; 1 wait for "
                  "the end of the next frame");
        w.step();
        CHECK(DestroyChain::g_destroyed == links);
        CHECK(w.scene().ObjectCount() == before - static_cast<size_t>(links));
    }
}
