#pragma once
// Weak references to scene objects and components. Every pointer that can
// outlive its target is a Ref: once the engine frees the target (at the end of
// the frame it was destroyed in, or with its scene), every Ref to it reads as
// none. Cheap to copy; Get() is one atomic-free check.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace Tavrik::Engine {

namespace detail {

// Every object and component has a life token, and a level makes and drops a few
// thousand of them at once: their blocks (all of one size) are kept on a free list of
// their own instead of going back and forth through the general allocator. Scene
// objects, and so their tokens and refs, belong to the main thread.
template <class T>
struct LifeTokenAllocator {
    using value_type = T;
    LifeTokenAllocator() = default;
    template <class U>
    LifeTokenAllocator(const LifeTokenAllocator<U>&) {}

    T* allocate(std::size_t n) {
        if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
        Block*& head = Head();
        if (Block* b = head) {
            head = b->next;
            return reinterpret_cast<T*>(b);
        }
        return reinterpret_cast<T*>(::operator new(sizeof(Block)));
    }
    void deallocate(T* p, std::size_t n) {
        if (n != 1) {
            ::operator delete(p);
            return;
        }
        // Kept for the next token (never handed back: the list is only as long as the
        // most tokens that were ever alive at once).
        Block* b = reinterpret_cast<Block*>(p);
        b->next = Head();
        Head() = b;
    }
    template <class U>
    bool operator==(const LifeTokenAllocator<U>&) const {
        return true;
    }
    template <class U>
    bool operator!=(const LifeTokenAllocator<U>&) const {
        return false;
    }

  private:
    union Block {
        Block* next;
        alignas(T) unsigned char storage[sizeof(T)];
    };
    static Block*& Head() {
        static Block* head = nullptr;  // trivially destroyed: usable until the very end
        return head;
    }
};

}  // namespace detail

// Base of everything a Ref can point at. The token dies with the object.
class Lifetime {
  public:
    Lifetime() : token_(std::allocate_shared<char>(detail::LifeTokenAllocator<char>{}, 0)) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    virtual ~Lifetime() = default;
    const std::shared_ptr<char>& LifeToken() const { return token_; }

  protected:
    // Called by the engine when the object is freed (also by the destructor).
    void EndLife() { token_.reset(); }

  private:
    std::shared_ptr<char> token_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Lifetime*>(p)->LifeToken();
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
    std::weak_ptr<char> life_;
};

}  // namespace Tavrik::Engine
