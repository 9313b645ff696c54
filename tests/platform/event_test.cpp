#include <doctest/doctest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TestWorld;

namespace {

using OnScoreDelegate = void(int);
using OnNameDelegate = void(const std::string&);

std::vector<std::string> g_log;

struct Listener {
    std::string name;
    Event<OnScoreDelegate>* event = nullptr;
    Listener* other = nullptr;

    void Score(int v) { g_log.push_back(name + ".score" + std::to_string(v)); }
    void Bonus(int v) { g_log.push_back(name + ".bonus" + std::to_string(v)); }
    // Changes the list while a raise walks it.
    void AddOther(int v) {
        Score(v);
        event->Subscribe(other, &Listener::Score);
    }
    void RemoveOther(int v) {
        Score(v);
        event->Unsubscribe(other, &Listener::Score);
    }
    void RemoveSelf(int v) {
        Score(v);
        event->Unsubscribe(this, &Listener::RemoveSelf);
    }
};

struct Base {
    virtual ~Base() = default;
    void Named(const std::string& n) { g_log.push_back("base." + n); }
    virtual void Hook(const std::string& n) { g_log.push_back("base.hook." + n); }
};
struct Derived : Base {
    void Hook(const std::string& n) override { g_log.push_back("derived.hook." + n); }
};

}  // namespace

TEST_CASE("a raise calls handlers in subscription order, each once per entry") {
    g_log.clear();
    Event<OnScoreDelegate> e;
    e.Raise(1);  // nobody listening: nothing happens
    Listener a{"a"}, b{"b"};
    e.Subscribe(&a, &Listener::Score);
    e.Subscribe(&b, &Listener::Score);
    e.Subscribe(&a, &Listener::Bonus);
    e.Subscribe(&a, &Listener::Score);  // the same pair again: a second entry
    e.Raise(2);
    CHECK(g_log == std::vector<std::string>{"a.score2", "b.score2", "a.bonus2", "a.score2"});
    CHECK(e.Count() == 4);

    // One unsubscribe removes one entry of that pair only, the first one.
    g_log.clear();
    e.Unsubscribe(&a, &Listener::Score);
    e.Raise(3);
    CHECK(g_log == std::vector<std::string>{"b.score3", "a.bonus3", "a.score3"});

    // A pair that is not there is ignored: another receiver, another method, or gone.
    g_log.clear();
    Listener c{"c"};
    e.Unsubscribe(&c, &Listener::Score);
    e.Unsubscribe(&b, &Listener::Bonus);
    e.Unsubscribe(&a, &Listener::Score);
    e.Unsubscribe(&a, &Listener::Score);
    e.Raise(4);
    CHECK(g_log == std::vector<std::string>{"b.score4", "a.bonus4"});
    e.Unsubscribe(&b, &Listener::Score);
    e.Unsubscribe(&a, &Listener::Bonus);
    CHECK(e.Count() == 0);
    Event<OnScoreDelegate> empty;
    empty.Unsubscribe(&a, &Listener::Score);
    CHECK(empty.Count() == 0);
}

TEST_CASE("handlers added or removed during a raise count from the next raise") {
    g_log.clear();
    Event<OnScoreDelegate> e;
    Listener late{"late"}, adder{"adder", &e, &late};
    e.Subscribe(&adder, &Listener::AddOther);
    e.Raise(1);
    CHECK(g_log == std::vector<std::string>{"adder.score1"});
    g_log.clear();
    e.Raise(2);  // adds late a second time
    CHECK(g_log == std::vector<std::string>{"adder.score2", "late.score2"});
    g_log.clear();
    e.Unsubscribe(&adder, &Listener::AddOther);
    e.Raise(3);
    CHECK(g_log == std::vector<std::string>{"late.score3", "late.score3"});

    // Removing a handler that comes later in this raise: it is still called this time.
    g_log.clear();
    Event<OnScoreDelegate> f;
    Listener victim{"victim"}, remover{"remover", &f, &victim};
    f.Subscribe(&remover, &Listener::RemoveOther);
    f.Subscribe(&victim, &Listener::Score);
    f.Raise(1);
    CHECK(g_log == std::vector<std::string>{"remover.score1", "victim.score1"});
    g_log.clear();
    f.Raise(2);
    CHECK(g_log == std::vector<std::string>{"remover.score2"});

    // A handler removing itself.
    g_log.clear();
    Event<OnScoreDelegate> g;
    Listener once{"once", &g};
    g.Subscribe(&once, &Listener::RemoveSelf);
    g.Subscribe(&once, &Listener::Score);
    g.Raise(1);
    g.Raise(2);
    CHECK(g_log == std::vector<std::string>{"once.score1", "once.score1", "once.score2"});
}

TEST_CASE("a raise inside a handler runs the list as it stands then") {
    g_log.clear();
    Event<OnScoreDelegate> e;
    Listener a{"a"};
    bool nested = false;
    int key = 0;
    e.Subscribe(&key, [&](int v) {
        g_log.push_back("outer" + std::to_string(v));
        if (!nested) {
            nested = true;
            e.Subscribe(&a, &Listener::Score);
            e.Raise(v + 10);
        }
    });
    e.Raise(1);
    CHECK(g_log == std::vector<std::string>{"outer1", "outer11", "a.score11"});
}

TEST_CASE("keyed handlers, inherited methods and reference arguments") {
    g_log.clear();
    Event<OnNameDelegate> e;
    int k1 = 0, k2 = 0;
    e.Subscribe(&k1, [](const std::string& n) { g_log.push_back("k1." + n); });
    e.Subscribe(&k2, [](const std::string& n) { g_log.push_back("k2." + n); });
    Derived d;
    e.Subscribe(&d, &Derived::Named);  // declared in the base class
    e.Subscribe(&d, &Base::Hook);      // virtual: the override runs
    e.Raise("x");
    CHECK(g_log == std::vector<std::string>{"k1.x", "k2.x", "base.x", "derived.hook.x"});
    g_log.clear();
    e.Unsubscribe(&k1);
    e.Unsubscribe(static_cast<Base*>(&d), &Base::Named);
    e.Unsubscribe(&d, &Derived::Hook);
    e.Raise("y");
    CHECK(g_log == std::vector<std::string>{"k2.y"});
}

TEST_CASE("many receivers leaving one by one keep the others in order") {
    // A level's objects leave a hub in creation order, in reverse, or every other one;
    // whatever the order, the rest stay subscribed in their order, and a receiver
    // subscribed twice loses its first entry first.
    enum Order { Forward, Backward, EveryOther };
    for (Order order : {Forward, Backward, EveryOther}) {
        CAPTURE(order);
        Event<OnScoreDelegate> e;
        std::vector<Listener> ls(40);
        for (size_t i = 0; i < ls.size(); ++i) {
            ls[i].name = std::to_string(i);
            e.Subscribe(&ls[i], &Listener::Score);
        }
        e.Subscribe(&ls[0], &Listener::Score);  // a second entry for receiver 0, last
        std::vector<size_t> leaving;
        for (size_t i = 0; i < 30; ++i)
            leaving.push_back(order == Forward ? i : order == Backward ? 39 - i : (2 * i) % 40);
        if (order == EveryOther) leaving.resize(20);  // the even ones
        std::vector<std::string> want;
        for (size_t k = 0; k < leaving.size(); ++k) {
            e.Unsubscribe(&ls[leaving[k]], &Listener::Score);
            CHECK(e.Count() == 41 - (k + 1));
        }
        for (size_t i = 0; i < ls.size(); ++i)
            if (std::find(leaving.begin(), leaving.end(), i) == leaving.end())
                want.push_back(std::to_string(i) + ".score1");
        // Receiver 0's second entry, at the end, is called whether or not its first left.
        want.push_back("0.score1");
        g_log.clear();
        e.Raise(1);
        CHECK(g_log == want);
        // A receiver that is gone for good is ignored; new ones go to the end.
        e.Unsubscribe(&ls[leaving[0]], &Listener::Bonus);
        e.Subscribe(&ls[1], &Listener::Bonus);
        g_log.clear();
        e.Raise(2);
        REQUIRE_FALSE(g_log.empty());
        CHECK(g_log.back() == "1.bonus2");
        CHECK(g_log.size() == want.size() + 1);
    }
}

namespace {

// Listens to `event` while enabled, through an owned subscription.
struct OwningListener : Component {
    std::string name;
    Event<OnScoreDelegate>* event = nullptr;
    void OnEnable() override {
        if (event) Own(event->Subscribe(this, &OwningListener::Score));
    }
    void Score(int v) { g_log.push_back(name + ".score" + std::to_string(v)); }
};

// Subscribes once and never unsubscribes (the fault the skip guards against).
struct ForgetfulListener : Component {
    void Score(int v) { g_log.push_back("forgetful.score" + std::to_string(v)); }
};

// Owns an event, as a hub does.
struct EventOwner : Component {
    Event<OnScoreDelegate> OnScore;
};

}  // namespace

TEST_CASE("an owned subscription lasts exactly while its component is enabled") {
    TestWorld w;
    g_log.clear();
    Event<OnScoreDelegate> e;
    GameObject& o = w.scene().CreateObject("o");
    auto& l = o.AddComponent<OwningListener>();
    l.name = "l";
    l.event = &e;
    l.SetEnabled(false);
    l.SetEnabled(true);  // owned in OnEnable
    e.Raise(1);
    l.SetEnabled(false);
    e.Raise(2);
    CHECK(e.Count() == 0);
    l.SetEnabled(true);
    o.SetActive(false);  // a parent switch disables it too
    e.Raise(3);
    o.SetActive(true);
    e.Raise(4);  // subscribed once again, not twice
    w.scene().Destroy(o);
    w.step();
    e.Raise(5);
    CHECK(g_log == std::vector<std::string>{"l.score1", "l.score4"});
    CHECK(e.Count() == 0);
}

TEST_CASE("a subscription ends its own entry, and nothing once its event is gone") {
    g_log.clear();
    Event<OnScoreDelegate> e;
    Listener a{"a"}, b{"b"};
    Subscription first = e.Subscribe(&a, &Listener::Score);
    e.Subscribe(&b, &Listener::Score);
    Subscription second = e.Subscribe(&a, &Listener::Score);
    second.End();  // the later of the pair's two entries, not the first match
    CHECK_FALSE(second.Active());
    e.Raise(1);
    CHECK(g_log == std::vector<std::string>{"a.score1", "b.score1"});
    second.End();  // twice: nothing more
    CHECK(e.Count() == 2);

    // The event's owner is destroyed first: ending afterwards touches nothing.
    TestWorld w;
    GameObject& hub = w.scene().CreateObject("hub");
    Subscription late = hub.AddComponent<EventOwner>().OnScore.Subscribe(&a, &Listener::Score);
    CHECK(late.Active());
    w.scene().Destroy(hub);
    w.step();
    CHECK_FALSE(late.Active());
    late.End();
}

TEST_CASE("a raise skips a receiver that was freed without unsubscribing") {
    TestWorld w;
    g_log.clear();
    Event<OnScoreDelegate> e;
    GameObject& o = w.scene().CreateObject("o");
    e.Subscribe(&o.AddComponent<ForgetfulListener>(), &ForgetfulListener::Score);
    Listener keeper{"keeper"};
    e.Subscribe(&keeper, &Listener::Score);
    e.Raise(1);
    w.scene().Destroy(o);
    w.step();  // freed at the end of the frame
    e.Raise(2);
    CHECK(g_log == std::vector<std::string>{"forgetful.score1", "keeper.score1", "keeper.score2"});
}
