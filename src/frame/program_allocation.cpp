// SPDX-License-Identifier: MIT
// The program's global allocation functions: the C library's malloc and free
// with the standard's failure rule, linked into the program alone (the unit
// tests keep the library's, which the sanitizers watch). The C++ library's
// own come from archive members far out in a static image, and calling them
// at all maps the pages around them: a third of the run's resident memory,
// for two calls that only pass the request on.
#include <cstdlib>
#include <new>

void* operator new(std::size_t size) {
    // A request of zero bytes still gets a pointer of its own.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return ::operator new(size); }

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
