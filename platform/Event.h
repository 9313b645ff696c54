#pragma once
// Multicast events. Handlers run synchronously in subscription order over the
// list as it stood when the raise began (a handler added or removed during a
// raise counts from the next raise). Subscribing adds one entry for a
// (receiver, method) pair, so subscribing twice means being called twice;
// unsubscribing removes one entry and ignores a pair that is not there.
//
//   using OnScoreDelegate = void(int);
//   Event<OnScoreDelegate> OnScore;
//   OnScore.Subscribe(this, &Hud::HandleScore);
//   OnScore.Raise(10);
//
// The rule for receivers: an event keeps a plain pointer to its receiver, so a
// receiver leaves every event it joined before it dies. A component keeps the rule
// best by owning its subscriptions:
//
//   void Hud::OnEnable() { Own(motor->OnScore.Subscribe(this, &Hud::HandleScore)); }
//
// An owned subscription ends right after the component's OnDisable (which also runs
// before it is destroyed), or when the component is freed if it never was enabled;
// subscribe again in the next OnEnable. Anyone else keeps the Subscription that
// Subscribe returns and calls End(), or writes the Unsubscribe with the same pair.
// Dropping a Subscription ends nothing (a plain Subscribe stays until unsubscribed).
//
// Two safety nets, not licences to forget: a receiver that is a scene object or
// component (a Lifetime) is watched, and once it is freed a raise skips its entries
// instead of calling freed memory (they stay listed until unsubscribed or the event
// goes). And the event may die first (its object destroyed): ending a Subscription
// of an event that is gone does nothing.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Ref.h"
#include "platform/Registry.h"

namespace Tavrik::Engine {

template <class Signature>
class Event;

// One entry of one event, as Subscribe made it. Move-only; see above.
class Subscription {
  public:
    Subscription() = default;
    Subscription(Subscription&& o) noexcept { *this = std::move(o); }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            event_ = o.event_;
            end_ = o.end_;
            id_ = o.id_;
            eventLife_ = std::move(o.eventLife_);
            o.event_ = nullptr;
            o.id_ = 0;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() = default;  // ends nothing: End() or an owner does

    // Removes the entry now (if the event still exists and the entry is still there).
    void End() {
        if (event_ && !eventLife_.expired()) end_(event_, id_);
        event_ = nullptr;
        id_ = 0;
        eventLife_.reset();
    }
    // Made, not ended, and its event still exists.
    bool Active() const { return event_ && !eventLife_.expired(); }

  private:
    template <class Signature>
    friend class Event;
    using EndFn = void (*)(void* event, uint32_t id);
    Subscription(void* event, EndFn end, uint32_t id, LifeWatch eventLife)
        : event_(event), end_(end), id_(id), eventLife_(std::move(eventLife)) {}

    void* event_ = nullptr;
    EndFn end_ = nullptr;
    uint32_t id_ = 0;
    LifeWatch eventLife_;
};

template <class... Args>
class Event<void(Args...)> {
  public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // A copy has the same handlers; Subscriptions stay with the original.
    Event(const Event& o) : entries_(o.entries_), nextId_(o.nextId_) {}
    Event& operator=(const Event& o) {
        entries_ = o.entries_;
        nextId_ = o.nextId_;
        return *this;
    }
    ~Event() = default;

    // The method may be declared in a base class of the receiver (&Hud::Show where
    // Show comes from ScreenView has the type void (ScreenView::*)()).
    template <class T, class U>
    Subscription Subscribe(T* receiver, void (U::*method)(Args...)) {
        static_assert(std::is_base_of_v<U, T>, "the method must belong to the receiver's class");
        // Called through a plain function that reads the method back from its key: a
        // receiver and a member pointer do not fit std::function's own buffer, and
        // every level object subscribing would otherwise allocate.
        Entry e{receiver, KeyOf(method), &CallMember<T, U>, {}, {}, 0};
        if constexpr (std::is_base_of_v<Lifetime, T>)
            if (receiver) e.life = static_cast<const Lifetime*>(receiver)->Watch();
        return Add(std::move(e));
    }
    template <class T, class U>
    void Unsubscribe(T* receiver, void (U::*method)(Args...)) {
        static_assert(std::is_base_of_v<U, T>, "the method must belong to the receiver's class");
        const MethodKey key = KeyOf(method);
        RemoveFirst([&](const Entry& e) { return e.receiver == receiver && e.method == key; });
    }
    // A handler without a member function, identified by a key the caller keeps.
    Subscription Subscribe(const void* key, Handler fn) {
        return Add({key, MethodKey{}, nullptr, std::move(fn), {}, 0});
    }
    void Unsubscribe(const void* key) {
        RemoveFirst([&](const Entry& e) { return e.receiver == key && e.method == MethodKey{}; });
    }

    void Raise(Args... args) const {
        if (!entries_) return;
        // Hold the list as it is now; subscriptions during the raise copy it first.
        std::shared_ptr<const List> snapshot = entries_;
        for (const Entry& e : snapshot->Items()) {
            if (e.life.Watching() && e.life.expired()) continue;  // its receiver was freed
            if (e.member)
                e.member(e, args...);
            else if (e.fn)
                e.fn(args...);  // an emptied entry (neither) was unsubscribed
        }
    }

    size_t Count() const { return entries_ ? entries_->Count() : 0; }
    void Clear() { entries_.reset(); }

  private:
    using MethodKey = std::array<unsigned char, 32>;
    struct Entry {
        const void* receiver;
        MethodKey method;
        void (*member)(const Entry&, Args...);  // member handlers
        Handler fn;                             // keyed handlers
        LifeWatch life;                         // the receiver's, when it is a Lifetime
        uint32_t id;                            // names it for its Subscription
        bool Live() const { return member || fn; }
    };
    struct EntryPlace {
        static bool Empty(const Entry& e) { return !e.Live(); }
        static void Clear(Entry& e) {
            e.member = nullptr;
            e.fn = nullptr;
            e.receiver = nullptr;
            e.life.reset();
        }
        static void Placed(Entry&, size_t) {}
    };
    // Unsubscribing empties the entry in place and the list closes up once half of it
    // is empty, so a level's objects leaving a hub one by one cost linear time, not
    // one shift of the whole list each.
    using List = Registry<Entry, EntryPlace>;

    template <class T, class U>
    static void CallMember(const Entry& e, Args... a) {
        using Method = void (U::*)(Args...);
        Method method;
        std::memcpy(&method, e.method.data(), sizeof(Method));
        (static_cast<T*>(const_cast<void*>(e.receiver))->*method)(a...);
    }

    template <class M>
    static MethodKey KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey));
        MethodKey k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }

    List& Writable() {
        if (!entries_) {
            entries_ = std::make_shared<List>();
        } else if (entries_.use_count() > 1) {
            // A raise holds the list: copy it, leaving the emptied entries behind.
            auto copy = std::make_shared<List>();
            copy->Reserve(entries_->Count());
            for (const Entry& e : entries_->Items())
                if (e.Live()) copy->Join(e);
            entries_ = std::move(copy);
        }
        return *entries_;
    }
    Subscription Add(Entry e) {
        if (!e.Live()) return {};  // nothing to call
        e.id = ++nextId_;
        const uint32_t id = e.id;
        Writable().Join(std::move(e));
        return Subscription(this, &EndById, id, life_.Watch());
    }
    static void EndById(void* event, uint32_t id) {
        static_cast<Event*>(event)->RemoveFirst([id](const Entry& e) { return e.id == id; });
    }
    template <class Match>
    void RemoveFirst(Match&& match) {
        if (!entries_) return;
        const auto& items = entries_->Items();
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i].Live() || !match(items[i])) continue;
            List& w = Writable();
            if (&w.Items() != &items) {  // copied without the emptied entries: find it again
                for (i = 0; !(w.Items()[i].Live() && match(w.Items()[i])); ++i) {
                }
            }
            w.LeaveAt(i);
            return;
        }
    }

    std::shared_ptr<List> entries_;
    uint32_t nextId_ = 0;
    LifeToken life_;  // what Subscriptions watch: over when the event goes
};

}  // namespace Tavrik::Engine
