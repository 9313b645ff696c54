#pragma once
// An ordered list with stable places and deferred removal: the one shape behind the
// engine's lists of live things (the scene's stepping components, the render lists,
// the contact volumes, the drag reporters, the path followers, an event's handlers).
//
// The rules, the same for every user:
// - Join puts an item last; the list keeps the order items joined in.
// - Leave empties the item's place (a tombstone) and shifts nothing, so leaving
//   costs no search when the item knows its place and never disturbs a walk.
// - A walk (ForEach) visits the items listed as it began, in order, skipping any that
//   left meanwhile; items joining during a walk are first visited by the next one.
// - Compact closes the tombstones up, order kept, and tells each moved item its new
//   place. It waits while a walk runs (the outermost walk's end does it instead).
//   With `compactAtHalf` the list also compacts itself once half of it is tombstones,
//   so a level's hundreds of items leaving one by one cost linear time; without it
//   places stay put until the owner calls Compact (for owners that keep indexes into
//   the list, like the contact sweep).
//
// The item type says what a tombstone is and where an item keeps its place through a
// policy with three static functions:
//   static bool Empty(const T&);        // a tombstone?
//   static void Clear(T&);              // make one
//   static void Placed(T&, size_t at);  // the item's place is now `at`
// PointerSlot<T, &SlotOf> is the policy for lists of pointers whose target keeps its
// place in a size_t of its own.
#include <cstddef>
#include <utility>
#include <vector>

namespace Tavrik::Engine {

inline constexpr size_t kNoSlot = static_cast<size_t>(-1);

template <class T, size_t& (*SlotOf)(T&)>
struct PointerSlot {
    static bool Empty(T* const& p) { return p == nullptr; }
    static void Clear(T*& p) {
        SlotOf(*p) = kNoSlot;
        p = nullptr;
    }
    static void Placed(T*& p, size_t at) { SlotOf(*p) = at; }
    static size_t SlotOfItem(T* p) { return SlotOf(*p); }
};

// A policy for values that need no place kept (found by search when they leave).
template <class T, bool (*IsEmpty)(const T&), void (*MakeEmpty)(T&)>
struct UnplacedValue {
    static bool Empty(const T& v) { return IsEmpty(v); }
    static void Clear(T& v) { MakeEmpty(v); }
    static void Placed(T&, size_t) {}
};

template <class T, class Policy>
class Registry {
  public:
    explicit Registry(bool compactAtHalf = true) : compactAtHalf_(compactAtHalf) {}

    // Appends; returns the item's place.
    size_t Join(T item) {
        const size_t at = items_.size();
        items_.push_back(std::move(item));
        Policy::Placed(items_.back(), at);
        return at;
    }
    // Empties place `at`; false if it is out of range or already a tombstone.
    bool LeaveAt(size_t at) {
        if (at >= items_.size() || Policy::Empty(items_[at])) return false;
        Policy::Clear(items_[at]);
        ++gaps_;
        if (compactAtHalf_ && gaps_ * 2 > items_.size()) Compact();
        return true;
    }
    // For pointer lists: the item leaves the place it remembers, if it is there.
    template <class P>
    bool Leave(P* item) {
        const size_t at = Policy::SlotOfItem(item);
        if (at >= items_.size() || items_[at] != item) return false;
        return LeaveAt(at);
    }
    template <class P>
    bool Contains(P* item) const {
        const size_t at = Policy::SlotOfItem(item);
        return at < items_.size() && items_[at] == item;
    }

    // Closes the tombstones up, order kept (deferred while a walk runs).
    void Compact() {
        Compact([](size_t, size_t) {});
    }
    // The same, calling moved(from, to) for every item that stays (also unmoved ones),
    // in order: for owners keeping indexes of their own into the list.
    template <class Moved>
    void Compact(Moved&& moved) {
        if (gaps_ == 0) return;
        if (walking_ > 0) {
            compactAfterWalk_ = true;
            return;
        }
        size_t w = 0;
        for (size_t r = 0; r < items_.size(); ++r) {
            if (Policy::Empty(items_[r])) continue;
            if (w != r) items_[w] = std::move(items_[r]);
            Policy::Placed(items_[w], w);
            moved(r, w);
            ++w;
        }
        items_.resize(w);
        gaps_ = 0;
    }

    // Calls fn(item) for each item listed as the walk began that is still there when
    // its turn comes. fn may join and leave items (any, itself included).
    template <class F>
    void ForEach(F&& fn) {
        const size_t n = items_.size();
        ++walking_;
        for (size_t i = 0; i < n; ++i)
            if (!Policy::Empty(items_[i])) fn(items_[i]);
        if (--walking_ == 0 && compactAfterWalk_) {
            compactAfterWalk_ = false;
            Compact();
        }
    }

    // Raw places, tombstones included (Compact first for a list without them).
    const std::vector<T>& Items() const { return items_; }
    // An item's data, to change in place (never whether it is a tombstone: Leave).
    T& operator[](size_t at) { return items_[at]; }
    const T& operator[](size_t at) const { return items_[at]; }
    size_t Size() const { return items_.size(); }  // places, tombstones included
    size_t Count() const { return items_.size() - gaps_; }
    size_t Gaps() const { return gaps_; }
    bool Walking() const { return walking_ > 0; }
    void Reserve(size_t n) { items_.reserve(n); }
    void Clear() {
        items_.clear();
        gaps_ = 0;
    }

  private:
    std::vector<T> items_;
    size_t gaps_ = 0;
    int walking_ = 0;
    bool compactAtHalf_;
    bool compactAfterWalk_ = false;
};

}  // namespace Tavrik::Engine
