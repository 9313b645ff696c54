#pragma once
// Counts every heap allocation of the program that includes it (in exactly one
// source: it replaces the global operator new and delete). Read g_allocations
// before and after the work measured.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
size_t g_allocations = 0;
}  // namespace

// Replacing the global pair is the standard's own way to count; the pair matches.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
