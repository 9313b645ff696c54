#pragma once
// Weak references to scene objects and components. Every pointer that can
// outlive its target is a Ref: once the engine frees the target (at the end of
// the frame it was destroyed in, or with its scene), every Ref to it reads as
// none. Cheap to copy; Get() is one atomic-free check. Ask before you use:
// `->` and `*` on a Ref that reads as none stop a debug build with an assertion
// (a release build gets a null pointer).
//
// Which handle to hold. The engine has three kinds, each for its own kind of target:
// - Ref<T> / LifeWatch (a life block): anything the scene owns and frees, that is,
//   objects and components (T must derive from Lifetime). Also what an Event watches
//   of its receivers, and LifeToken gives the same life to things that are not scene
//   objects (an event, for the Subscriptions made on it).
// - TweenHandle (a weak_ptr to the tween): a tween is owned by its scene's
//   TweenSystem and shared while it steps; hold the handle to change or end it, it
//   reads as inactive once the tween ended.
// - SequenceHandle (an id): a sequence belongs to its component and is only ever
//   asked about through that component's runner (IsRunning, Stop, WaitFor), so a
//   number is all it takes; ids are never reused.
// New code picks by the target: a scene object or component is always a Ref.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "platform/LifetimePool.h"

namespace Tavrik::Engine {

namespace detail {

// Every object and component has a life block: whether it still lives, and how many
// hold it (the object itself and every Ref or LifeWatch to it). Not shared across
// threads (scene objects belong to the main thread), so the counts are plain integers,
// and a level makes and drops a few thousand at once: the blocks are kept on a free
// list of their own.
struct LifeBlock {
    union {
        std::uint32_t holders;
        LifeBlock* next;  // on the free list
    };
    bool alive;

    static LifeBlock* Make() {
        LifeBlock*& head = FreeHead();
        LifeBlock* b = head;
        if (b)
            head = b->next;
        else
            b = static_cast<LifeBlock*>(::operator new(sizeof(LifeBlock)));
        b->holders = 1;
        b->alive = true;
        return b;
    }
    static void Hold(LifeBlock* b) {
        if (b) ++b->holders;
    }
    static void Drop(LifeBlock* b) {
        if (!b || --b->holders != 0) return;
        // Kept for the next one (the list is only as long as the most blocks ever
        // held at once).
        LifeBlock*& head = FreeHead();
        b->next = head;
        head = b;
    }

  private:
    static LifeBlock*& FreeHead() {
        static LifeBlock* head = nullptr;  // trivially destroyed: usable until the very end
        return head;
    }
};

}  // namespace detail

// Tells whether one object or component still lives, without pointing at it.
class LifeWatch {
  public:
    LifeWatch() = default;
    LifeWatch(const LifeWatch& o) : block_(o.block_) { detail::LifeBlock::Hold(block_); }
    LifeWatch(LifeWatch&& o) noexcept : block_(o.block_) { o.block_ = nullptr; }
    LifeWatch& operator=(const LifeWatch& o) {
        detail::LifeBlock::Hold(o.block_);
        detail::LifeBlock::Drop(block_);
        block_ = o.block_;
        return *this;
    }
    LifeWatch& operator=(LifeWatch&& o) noexcept {
        if (this != &o) {
            detail::LifeBlock::Drop(block_);
            block_ = o.block_;
            o.block_ = nullptr;
        }
        return *this;
    }
    ~LifeWatch() { detail::LifeBlock::Drop(block_); }

    bool expired() const { return !block_ || !block_->alive; }
    // Watches something (expired or not), as opposed to a LifeWatch made empty.
    bool Watching() const { return block_ != nullptr; }
    void reset() {
        detail::LifeBlock::Drop(block_);
        block_ = nullptr;
    }

  private:
    friend class Lifetime;
    friend class LifeToken;
    explicit LifeWatch(detail::LifeBlock* b) : block_(b) { detail::LifeBlock::Hold(block_); }
    detail::LifeBlock* block_ = nullptr;
};

// Base of everything a Ref can point at. Its life ends with the object.
class Lifetime {
  public:
    static void* operator new(std::size_t size) { return detail::LifetimePool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) {
        detail::LifetimePool::Release(p, size);
    }

    Lifetime() : life_(detail::LifeBlock::Make()) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    virtual ~Lifetime() { EndLife(); }
    LifeWatch Watch() const { return LifeWatch(life_); }

  protected:
    // Called by the engine when the object is freed (also by the destructor).
    void EndLife() {
        if (!life_) return;
        life_->alive = false;
        detail::LifeBlock::Drop(life_);
        life_ = nullptr;
    }

  private:
    detail::LifeBlock* life_;
};

// A life for something that is not a scene object but hands out LifeWatches (an
// event, to the Subscriptions made on it): made on the first Watch, over when the
// token is destroyed or End is called.
class LifeToken {
  public:
    LifeToken() = default;
    LifeToken(const LifeToken&) = delete;
    LifeToken& operator=(const LifeToken&) = delete;
    ~LifeToken() { End(); }
    LifeWatch Watch() {
        if (!block_) block_ = detail::LifeBlock::Make();
        return LifeWatch(block_);
    }
    void End() {
        if (!block_) return;
        block_->alive = false;
        detail::LifeBlock::Drop(block_);
        block_ = nullptr;
    }

  private:
    detail::LifeBlock* block_ = nullptr;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        static_assert(std::is_base_of_v<Lifetime, T>,
                      "a Ref points at a scene object or component (a Lifetime)");
        if (p) life_ = static_cast<const Lifetime*>(p)->Watch();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.ptr_), life_(o.life_) {}

    T* Get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const {
        T* p = Get();
        assert(p && "a Ref used after its target was freed (or never set): check it first");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }

  private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    LifeWatch life_;
};

}  // namespace Tavrik::Engine
