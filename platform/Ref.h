#pragma once
// Weak references to scene objects and components. Every pointer that can
// outlive its target is a Ref: once the engine frees the target (at the end of
// the frame it was destroyed in, or with its scene), every Ref to it reads as
// none. Cheap to copy; Get() is one atomic-free check.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__)
#define TAVRIK_LIFETIME_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRIK_LIFETIME_POOL 0
#endif
#endif
#ifndef TAVRIK_LIFETIME_POOL
#define TAVRIK_LIFETIME_POOL 1
#endif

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

// Objects and components are made by the thousand when a level is built and freed
// together when it is cleared, and the next level asks for the same sizes again: their
// memory goes back to free lists by size (16-byte steps up to 512 bytes) for the next
// ones instead of through the general allocator each time. Main thread only, like
// the objects themselves. Address-sanitized builds use the general allocator, so every
// use after free is still caught.
struct LifetimePool {
    static constexpr std::size_t kStep = 16, kLargest = 512;
    static void* Allocate(std::size_t size) {
#if TAVRIK_LIFETIME_POOL
        if (size > 0 && size <= kLargest) {
            Free*& head = Head(size);
            if (Free* f = head) {
                head = f->next;
                return f;
            }
            return ::operator new(Rounded(size));
        }
#endif
        return ::operator new(size);
    }
    static void Release(void* p, std::size_t size) {
#if TAVRIK_LIFETIME_POOL
        if (p && size > 0 && size <= kLargest) {
            Free* f = static_cast<Free*>(p);
            Free*& head = Head(size);
            f->next = head;
            head = f;
            return;
        }
#else
        (void)size;
#endif
        ::operator delete(p);
    }

  private:
    struct Free {
        Free* next;
    };
    static std::size_t Rounded(std::size_t size) {
        return (size + kStep - 1) / kStep * kStep;
    }
    static Free*& Head(std::size_t size) {
        static Free* heads[kLargest / kStep] = {};  // trivially destroyed
        return heads[(size - 1) / kStep];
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
    void reset() {
        detail::LifeBlock::Drop(block_);
        block_ = nullptr;
    }

  private:
    friend class Lifetime;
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

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Lifetime*>(p)->Watch();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.ptr_), life_(o.life_) {}

    T* Get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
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
