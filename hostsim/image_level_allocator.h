// Memory for image levels. Lookups at random read two rows of a level that are a row apart,
// which with ordinary pages means two address translations missed per lookup on any texture
// larger than the translation cache covers (a few MiB). Levels of at least a huge page are
// mapped on their own and asked to be backed by huge pages, so that a translation covers 2 MiB
// of texels instead of 4 KiB; smaller ones come from the ordinary heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace hostsim {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

template <class T>
struct LevelAllocator {
    using value_type = T;

    LevelAllocator() = default;
    template <class U>
    LevelAllocator(const LevelAllocator<U> &) {}

    T *allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
#if defined(__linux__)
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kHugePageBytes) return static_cast<T *>(mapAligned(bytes));
#endif
        return static_cast<T *>(::operator new(n * sizeof(T)));
    }

    void deallocate(T *p, std::size_t n) {
#if defined(__linux__)
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kHugePageBytes) {
            ::munmap(p, roundToPage(bytes));
            return;
        }
#endif
        ::operator delete(p);
    }

    template <class U>
    bool operator==(const LevelAllocator<U> &) const {
        return true;
    }

  private:
#if defined(__linux__)
    static constexpr std::size_t kPageBytes = 4096;

    static std::size_t roundToPage(std::size_t bytes) {
        return (bytes + kPageBytes - 1) & ~(kPageBytes - 1);
    }

    // A mapping of the level's own pages that starts on a huge page boundary: mapped with a huge
    // page to spare, then trimmed at both ends. The last, partial huge page keeps ordinary
    // pages, so that no memory is resident beyond the level's own.
    static void *mapAligned(std::size_t bytes) {
        const std::size_t length = roundToPage(bytes);
        void *mapped = ::mmap(nullptr, length + kHugePageBytes, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t aligned = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
        if (aligned > start) ::munmap(mapped, aligned - start);
        const std::uintptr_t end = start + length + kHugePageBytes;
        if (end > aligned + length) {
            ::munmap(reinterpret_cast<void *>(aligned + length), end - (aligned + length));
        }
        // Only advice: without huge pages the level works the same, a little slower at random.
        ::madvise(reinterpret_cast<void *>(aligned), length, MADV_HUGEPAGE);
        return reinterpret_cast<void *>(aligned);
    }
#endif
};

}  // namespace hostsim
