/*
 * Replaces the global allocation operators and pthread_mutex_lock, and counts calls to them on a
 * thread while a RealTimeWatch is open there. The new operators go through allocate(), which
 * counts before it takes memory from the C heap, and a lock is counted before it is passed on to
 * the real function. The flag and both counts belong to the thread, not to the watch, so one watch
 * must close before the next opens on the same thread.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

namespace
{
    thread_local bool watching = false;
    thread_local std::size_t allocationCount = 0;
    thread_local std::size_t lockCount = 0;

    void* allocate (std::size_t size, std::size_t alignment = 0)
    {
        if (watching)
            ++allocationCount;

        // malloc (0) may return null, which would be taken for a failure below, while operator new
        // owes its caller a real pointer.
        if (size == 0)
            size = 1;

        void* pointer = nullptr;
        // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 100
        // bytes at alignment 64 become 163 / 64 * 64 = 128.
        if (alignment > alignof (std::max_align_t))
            pointer = std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment);
        else
            pointer = std::malloc (size);

        if (pointer == nullptr)
            throw std::bad_alloc();
        return pointer;
    }
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocate (size, (std::size_t) alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocate (size, (std::size_t) alignment); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // An exception leaving a noexcept function would end the program, so a failed allocation
    // becomes null here.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
// Memory from malloc and from aligned_alloc is both given back with free, so the sized and aligned
// forms can ignore their extra arguments.
void operator delete (void* pointer) noexcept { std::free (pointer); }
void operator delete[] (void* pointer) noexcept { std::free (pointer); }
void operator delete (void* pointer, std::size_t) noexcept { std::free (pointer); }
void operator delete[] (void* pointer, std::size_t) noexcept { std::free (pointer); }
void operator delete (void* pointer, std::align_val_t) noexcept { std::free (pointer); }
void operator delete[] (void* pointer, std::align_val_t) noexcept { std::free (pointer); }
void operator delete (void* pointer, std::size_t, std::align_val_t) noexcept { std::free (pointer); }
void operator delete[] (void* pointer, std::size_t, std::align_val_t) noexcept { std::free (pointer); }

// Every mutex JUCE or the standard library takes goes through here.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    // Looked up without a guarded static: the guard itself could come back here.
    using Lock = int (*) (pthread_mutex_t*);
    static Lock realLock = nullptr;
    if (realLock == nullptr)
        realLock = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    if (watching)
        ++lockCount;
    return realLock (mutex);
}

namespace vexil::test
{

RealTimeWatch::RealTimeWatch()
{
    allocationCount = 0;
    lockCount = 0;
    watching = true;
}

RealTimeWatch::~RealTimeWatch()
{
    watching = false;
}

std::size_t RealTimeWatch::allocations() const noexcept { return allocationCount; }
std::size_t RealTimeWatch::locks() const noexcept { return lockCount; }

} // namespace vexil::test
