// Use after free made visible without a memory checker: objects of a class
// made with TKeptWhenFreed are never given back to the heap. Freeing one fills
// its memory with 0xDD and keeps it, so that a later virtual call through it
// crashes and a later write shows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <new>

namespace kv::test {

template <class T> class TKeptWhenFreed : public T {
public:
    using T::T;

    // Not inlined: the compiler then pairs this new with the delete below,
    // not with the global delete it would see inside.
    [[gnu::noinline]] static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* p, std::size_t size) {
        std::memset(p, kFill, size);
        Freed()[p] = size;
    }

    // True once the object at `p` was freed, with nothing written to it since.
    static bool FreedAndUntouched(const void* p) {
        const auto it = Freed().find(p);
        if (it == Freed().end())
            return false;
        const auto* bytes = static_cast<const unsigned char*>(p);
        return std::all_of(bytes, bytes + it->second, [](unsigned char b) { return b == kFill; });
    }

private:
    static constexpr unsigned char kFill = 0xDD;
    static std::map<const void*, std::size_t>& Freed() {
        static std::map<const void*, std::size_t> freed;
        return freed;
    }
};

} // namespace kv::test
