#pragma once
// The memory of scene objects and components (everything derived from Lifetime,
// see Ref.h).
#include <cstddef>
#include <new>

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

namespace Tavrik::Engine::detail {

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

}  // namespace Tavrik::Engine::detail
