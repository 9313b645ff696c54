#pragma once
// Weak references to scene objects and components. Every pointer that can
// outlive its target is a Ref: once the engine frees the target (at the end of
// the frame it was destroyed in, or with its scene), every Ref to it reads as
// none. Cheap to copy; Get() is one atomic-free check.
#include <memory>
#include <type_traits>

namespace Tavrik::Engine {

// Base of everything a Ref can point at. The token dies with the object.
class Lifetime {
  public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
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
