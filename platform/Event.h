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
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace Tavrik::Engine {

template <class Signature>
class Event;

template <class... Args>
class Event<void(Args...)> {
  public:
    using Handler = std::function<void(Args...)>;

    // The method may be declared in a base class of the receiver (&Hud::Show where
    // Show comes from ScreenView has the type void (ScreenView::*)()).
    template <class T, class U>
    void Subscribe(T* receiver, void (U::*method)(Args...)) {
        static_assert(std::is_base_of_v<U, T>, "the method must belong to the receiver's class");
        // Called through a plain function that reads the method back from its key: a
        // receiver and a member pointer do not fit std::function's own buffer, and
        // every level object subscribing would otherwise allocate.
        Add({receiver, KeyOf(method), &CallMember<T, U>, {}});
    }
    template <class T, class U>
    void Unsubscribe(T* receiver, void (U::*method)(Args...)) {
        static_assert(std::is_base_of_v<U, T>, "the method must belong to the receiver's class");
        RemoveOne(receiver, KeyOf(method));
    }
    // A handler without a member function, identified by a key the caller keeps.
    void Subscribe(const void* key, Handler fn) { Add({key, MethodKey{}, nullptr, std::move(fn)}); }
    void Unsubscribe(const void* key) { RemoveOne(key, MethodKey{}); }

    void Raise(Args... args) const {
        if (!entries_) return;
        // Hold the list as it is now; subscriptions during the raise copy it first.
        std::shared_ptr<const List> snapshot = entries_;
        for (const Entry& e : *snapshot) {
            if (e.member)
                e.member(e, args...);
            else if (e.fn)
                e.fn(args...);  // an emptied entry (neither) was unsubscribed
        }
    }

    size_t Count() const { return entries_ ? entries_->size() - removed_ : 0; }
    void Clear() {
        entries_.reset();
        removed_ = 0;
    }

  private:
    using MethodKey = std::array<unsigned char, 32>;
    struct Entry {
        const void* receiver;
        MethodKey method;
        void (*member)(const Entry&, Args...);  // member handlers
        Handler fn;                             // keyed handlers
        bool Live() const { return member || fn; }
    };
    using List = std::vector<Entry>;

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
            copy->reserve(entries_->size() - removed_);
            for (const Entry& e : *entries_)
                if (e.Live()) copy->push_back(e);
            entries_ = std::move(copy);
            removed_ = 0;
        }
        return *entries_;
    }
    void Add(Entry e) {
        if (!e.Live()) return;  // nothing to call
        Writable().push_back(std::move(e));
    }
    // Unsubscribing empties the entry in place and the list is compacted once half of
    // it is empty, so a level's objects leaving a hub one by one cost linear time, not
    // one shift of the whole list each.
    void RemoveOne(const void* receiver, const MethodKey& key) {
        if (!entries_) return;
        const List& l = *entries_;
        for (size_t i = 0; i < l.size(); ++i) {
            if (l[i].Live() && l[i].receiver == receiver && l[i].method == key) {
                List& w = Writable();
                if (&w != &l) {  // copied without the emptied entries: find it again
                    for (i = 0; !(w[i].receiver == receiver && w[i].method == key); ++i) {
                    }
                }
                w[i].member = nullptr;
                w[i].fn = nullptr;
                w[i].receiver = nullptr;
                if (++removed_ * 2 > w.size()) {
                    std::erase_if(w, [](const Entry& e) { return !e.Live(); });
                    removed_ = 0;
                }
                return;
            }
        }
    }

    std::shared_ptr<List> entries_;
    size_t removed_ = 0;  // emptied entries still in entries_
};

}  // namespace Tavrik::Engine
