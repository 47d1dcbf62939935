/*
 * Defines the C library's allocation, locking, waiting and file functions, and the C++ operators
 * new and delete, in place of the usual ones. A call is reported to Note and then handed on to the
 * real implementation, so the program behaves as before. Note counts only when the calling thread
 * is marked, the process-wide switch is armed and the thread is not already inside Note; it also
 * keeps one call stack per distinct place. The counters and switches are shared by all threads,
 * while the mark belongs to one thread. With VELORAN_NO_INTERPOSER defined, only the counters and
 * two stubs remain.
 */
#include "quillon/src/controller/tests/audiothread/Interposer.h"

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define VELORAN_NO_INTERPOSER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define VELORAN_NO_INTERPOSER 1
#endif
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#ifndef VELORAN_NO_INTERPOSER
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>
#endif

namespace Veloran::AudioThreadCheck
{
namespace
{
// Sizes gCounts, so kCount has to stay the last enumerator and the others have to run from zero
// without gaps.
constexpr int kKinds = static_cast<int>(Kind::kCount);
// Distinct stacks beyond this number are still counted but not stored.
constexpr int kTraces = 64;
// Deeper stacks are cut here, so two that agree in their first 48 frames pass for one.
constexpr int kDepth = 48;

std::atomic<bool> gArmed{false};
std::atomic<std::uint64_t> gCounts[kKinds];
// Unused where a sanitizer owns the allocator and the hooks are left out.
[[maybe_unused]] void* gTraces[kTraces][kDepth];
[[maybe_unused]] int gTraceDepth[kTraces];
[[maybe_unused]] Kind gTraceKind[kTraces];
// Slots claimed, not slots filled: it keeps growing past kTraces once the table is full, so
// readers clamp it first.
std::atomic<int> gTraceCount{0};

// Plain thread-local words: no constructor runs on first use, so a hook can
// read them from inside the allocator.
__thread int tWatched = 0;
// Set while Note works. backtrace may itself allocate or lock, which would enter a hook and then
// Note again without end.
[[maybe_unused]] __thread int tInside = 0;
} // namespace

// Returns string literals, so PrintTraces can call it without touching the heap. kCount and values
// outside the enumeration give "?".
const char* KindName(Kind kind)
{
    switch (kind)
    {
    case Kind::kAllocation:
        return "allocation";
    case Kind::kFree:
        return "free";
    case Kind::kLock:
        return "mutex lock";
    case Kind::kWait:
        return "wait";
    case Kind::kFile:
        return "file access";
    case Kind::kLogLine:
        return "log line";
    default:
        return "?";
    }
}

// Affects the calling thread alone; a new thread starts unmarked. The thread has to call this
// itself, before the work to be watched.
void MarkThisThread(bool watched)
{
    tWatched = watched ? 1 : 0;
}

// Opens or closes the count for the whole process. Counts and stacks are kept when disarming, so
// results can be read afterwards; Reset clears them.
void Arm(bool armed)
{
    gArmed.store(armed, std::memory_order_seq_cst);
}

// The kind is used as an index without a bounds check, so it has to be below kCount.
std::uint64_t Count(Kind kind)
{
    return gCounts[static_cast<int>(kind)].load();
}

// Adds up all kinds, so one written log line contributes two: one kFile and one kLogLine.
std::uint64_t Total()
{
    std::uint64_t total = 0;
    for (const auto& count : gCounts)
        total += count.load();
    return total;
}

// Clears the counts and forgets the stacks by setting their number to zero; the old frames stay in
// the table until overwritten. The armed state and thread marks are left alone.
void Reset()
{
    for (auto& count : gCounts)
        count.store(0);
    gTraceCount.store(0);
}

#ifdef VELORAN_NO_INTERPOSER
bool IsActive()
{
    return false;
}
void PrintTraces() {}
#else
bool IsActive()
{
    return true;
}

// Uses write and backtrace_symbols_fd because neither needs the heap. These writes pass through
// the hook below, so a marked thread that prints while armed adds to its own file count. The
// literal lengths 5 and 24 are counted by hand and must follow any change of the text.
void PrintTraces()
{
    const int count = std::min(gTraceCount.load(), kTraces);
    for (int i = 0; i < count; ++i)
    {
        const char* name = KindName(gTraceKind[i]);
        (void)!::write(STDERR_FILENO, "---- ", 5);
        (void)!::write(STDERR_FILENO, name, std::strlen(name));
        (void)!::write(STDERR_FILENO, " on the watched thread:\n", 24);
        ::backtrace_symbols_fd(gTraces[i], gTraceDepth[i], STDERR_FILENO);
    }
}

namespace
{
// The one place where events are counted. The thread-local tests come first, so an unmarked thread
// leaves after reading a single word.
void Note(Kind kind)
{
    if (tWatched == 0 || tInside != 0 || !gArmed.load(std::memory_order_relaxed))
        return;
    tInside = 1;
    // Counted before the stack is looked up, so repeats count too: one place allocating 1000 times
    // gives 1000 here and one stored stack.
    gCounts[static_cast<int>(kind)].fetch_add(1, std::memory_order_relaxed);
    // One stack per place: a stack already recorded is not kept again.
    void* frames[kDepth];
    const int depth = ::backtrace(frames, kDepth);
    const int recorded = std::min(gTraceCount.load(std::memory_order_acquire), kTraces);
    bool known = false;
    // Depths are compared first, so memcmp covers only frames that both stacks have.
    for (int i = 0; i < recorded && !known; ++i)
        known = gTraceDepth[i] == depth && std::memcmp(gTraces[i], frames, sizeof(void*) * depth) == 0;
    if (!known)
    {
        // The atomic increment gives each thread its own slot. With 64 stacks stored, the next new
        // one gets slot 64, fails the test below and is dropped.
        const int slot = gTraceCount.fetch_add(1, std::memory_order_acq_rel);
        if (slot < kTraces)
        {
            gTraceKind[slot] = kind;
            std::memcpy(gTraces[slot], frames, sizeof(void*) * depth);
            gTraceDepth[slot] = depth;
        }
    }
    // Has to be reached on every path that set the flag; an early return above would leave this
    // thread uncounted from then on.
    tInside = 0;
}

// A logger line begins with "| " (elapsed time, thread, channel, level).
void NoteWrite(const void* data, std::size_t size)
{
    Note(Kind::kFile);
    // The size test keeps memcmp within the caller's buffer. "| a line\n" counts as file access
    // and log line, "|" as file access only.
    if (data != nullptr && size >= 2 && std::memcmp(data, "| ", 2) == 0)
        Note(Kind::kLogLine);
}

// Finds the next definition after this executable's in the search order, normally the C library's.
// The cast is unchecked, so the type given has to match the named function exactly. The hooks keep
// the result in a local static, looked up once even when several threads call first at the same
// time.
template <class Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Loads what backtrace needs before anything is watched.
[[gnu::constructor]] void WarmUp()
{
    // The frames are thrown away; only the side effect of the first backtrace call matters, which
    // may load the unwinder and allocate.
    void* frames[4];
    ::backtrace(frames, 4);
}
} // namespace
#endif
} // namespace Veloran::AudioThreadCheck

#ifndef VELORAN_NO_INTERPOSER
using Veloran::AudioThreadCheck::Kind;
using Veloran::AudioThreadCheck::Note;
using Veloran::AudioThreadCheck::NoteWrite;

extern "C"
{
    // glibc's own entry points to its allocator. The allocation hooks forward here rather than
    // through Next, because dlsym may allocate and would come back into a malloc that is still
    // looking up its target.
    void* __libc_malloc(std::size_t);
    void __libc_free(void*);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void* __libc_memalign(std::size_t, std::size_t);

    void* malloc(std::size_t size)
    {
        Note(Kind::kAllocation);
        return __libc_malloc(size);
    }
    // Freeing null releases nothing, so it is not counted.
    void free(void* pointer)
    {
        if (pointer != nullptr)
            Note(Kind::kFree);
        __libc_free(pointer);
    }
    void* calloc(std::size_t count, std::size_t size)
    {
        Note(Kind::kAllocation);
        return __libc_calloc(count, size);
    }
    // One allocation whatever happens inside: growing in place, moving the block or releasing it.
    // No kFree is added.
    void* realloc(void* pointer, std::size_t size)
    {
        Note(Kind::kAllocation);
        return __libc_realloc(pointer, size);
    }
    void* memalign(std::size_t alignment, std::size_t size)
    {
        Note(Kind::kAllocation);
        return __libc_memalign(alignment, size);
    }
    void* aligned_alloc(std::size_t alignment, std::size_t size)
    {
        Note(Kind::kAllocation);
        return __libc_memalign(alignment, size);
    }
    int posix_memalign(void** out, std::size_t alignment, std::size_t size)
    {
        Note(Kind::kAllocation);
        // __libc_memalign does not report a bad alignment the way this function must, so it is
        // tested here. With 8-byte pointers, 4 is too small, 24 fails as 24 & 23 is 16, and 64
        // passes as 64 & 63 is 0.
        if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        // Errors are returned as codes, and *out is written only on success.
        void* pointer = __libc_memalign(alignment, size);
        if (pointer == nullptr)
            return ENOMEM;
        *out = pointer;
        return 0;
    }
    void* valloc(std::size_t size)
    {
        Note(Kind::kAllocation);
        return __libc_memalign(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), size);
    }

    int pthread_mutex_lock(pthread_mutex_t* mutex)
    {
        static auto next = Veloran::AudioThreadCheck::Next<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
        Note(Kind::kLock);
        return next(mutex);
    }
    // Counted as a lock even though it never blocks, and whether or not the mutex was obtained.
    int pthread_mutex_trylock(pthread_mutex_t* mutex)
    {
        static auto next = Veloran::AudioThreadCheck::Next<int (*)(pthread_mutex_t*)>("pthread_mutex_trylock");
        Note(Kind::kLock);
        return next(mutex);
    }
    int pthread_rwlock_rdlock(pthread_rwlock_t* lock)
    {
        static auto next = Veloran::AudioThreadCheck::Next<int (*)(pthread_rwlock_t*)>("pthread_rwlock_rdlock");
        Note(Kind::kLock);
        return next(lock);
    }
    int pthread_rwlock_wrlock(pthread_rwlock_t* lock)
    {
        static auto next = Veloran::AudioThreadCheck::Next<int (*)(pthread_rwlock_t*)>("pthread_rwlock_wrlock");
        Note(Kind::kLock);
        return next(lock);
    }
    int pthread_spin_lock(pthread_spinlock_t* lock)
    {
        static auto next = Veloran::AudioThreadCheck::Next<int (*)(pthread_spinlock_t*)>("pthread_spin_lock");
        Note(Kind::kLock);
        return next(lock);
    }

    // Counted once on entry, however long the wait lasts.
    int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex)
    {
        static auto next =
            Veloran::AudioThreadCheck::Next<int (*)(pthread_cond_t*, pthread_mutex_t*)>("pthread_cond_wait");
        Note(Kind::kWait);
        return next(condition, mutex);
    }
    int pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex, const struct timespec* until)
    {
        static auto next =
            Veloran::AudioThreadCheck::Next<int (*)(pthread_cond_t*, pthread_mutex_t*, const struct timespec*)>(
                "pthread_cond_timedwait");
        Note(Kind::kWait);
        return next(condition, mutex, until);
    }
    int pthread_cond_clockwait(pthread_cond_t* condition, pthread_mutex_t* mutex, clockid_t clock,
                               const struct timespec* until)
    {
        static auto next = Veloran::AudioThreadCheck::Next<int (*)(pthread_cond_t*, pthread_mutex_t*, clockid_t,
                                                                   const struct timespec*)>("pthread_cond_clockwait");
        Note(Kind::kWait);
        return next(condition, mutex, clock, until);
    }
    int sem_wait(sem_t* semaphore)
    {
        static auto next = Veloran::AudioThreadCheck::Next<int (*)(sem_t*)>("sem_wait");
        Note(Kind::kWait);
        return next(semaphore);
    }
    int nanosleep(const struct timespec* duration, struct timespec* remaining)
    {
        static auto next =
            Veloran::AudioThreadCheck::Next<int (*)(const struct timespec*, struct timespec*)>("nanosleep");
        Note(Kind::kWait);
        return next(duration, remaining);
    }
    int clock_nanosleep(clockid_t clock, int flags, const struct timespec* duration, struct timespec* remaining)
    {
        static auto next =
            Veloran::AudioThreadCheck::Next<int (*)(clockid_t, int, const struct timespec*, struct timespec*)>(
                "clock_nanosleep");
        Note(Kind::kWait);
        return next(clock, flags, duration, remaining);
    }
    int usleep(useconds_t microseconds)
    {
        static auto next = Veloran::AudioThreadCheck::Next<int (*)(useconds_t)>("usleep");
        Note(Kind::kWait);
        return next(microseconds);
    }
    // Giving up the processor counts as a wait, so a watched thread that has to pace itself must
    // spin without yielding.
    int sched_yield()
    {
        static auto next = Veloran::AudioThreadCheck::Next<int (*)()>("sched_yield");
        Note(Kind::kWait);
        return next();
    }

    int open(const char* path, int flags, ...)
    {
        static auto next = Veloran::AudioThreadCheck::Next<int (*)(const char*, int, ...)>("open");
        mode_t mode = 0;
        // The mode argument exists only with these flags, and reading it otherwise is undefined.
        // O_TMPFILE contains the O_DIRECTORY bit, so all its bits are compared: a plain
        // O_DIRECTORY open must not take this branch.
        if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
        {
            va_list arguments;
            va_start(arguments, flags);
            mode = va_arg(arguments, mode_t);
            va_end(arguments);
        }
        Note(Kind::kFile);
        // Passing the mode every time does no harm, as it is ignored when nothing is created.
        return next(path, flags, mode);
    }
    int openat(int folder, const char* path, int flags, ...)
    {
        static auto next = Veloran::AudioThreadCheck::Next<int (*)(int, const char*, int, ...)>("openat");
        mode_t mode = 0;
        // Same rule as in open: the mode is fetched only when the caller must have passed one.
        if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
        {
            va_list arguments;
            va_start(arguments, flags);
            mode = va_arg(arguments, mode_t);
            va_end(arguments);
        }
        Note(Kind::kFile);
        return next(folder, path, flags, mode);
    }
    FILE* fopen(const char* path, const char* mode)
    {
        static auto next = Veloran::AudioThreadCheck::Next<FILE* (*)(const char*, const char*)>("fopen");
        Note(Kind::kFile);
        return next(path, mode);
    }
    // A symbol of its own, which code built for large file offsets binds to instead of fopen.
    FILE* fopen64(const char* path, const char* mode)
    {
        static auto next = Veloran::AudioThreadCheck::Next<FILE* (*)(const char*, const char*)>("fopen64");
        Note(Kind::kFile);
        return next(path, mode);
    }
    ssize_t write(int descriptor, const void* data, std::size_t size)
    {
        static auto next = Veloran::AudioThreadCheck::Next<ssize_t (*)(int, const void*, std::size_t)>("write");
        NoteWrite(data, size);
        return next(descriptor, data, size);
    }
    ssize_t writev(int descriptor, const struct iovec* parts, int count)
    {
        static auto next = Veloran::AudioThreadCheck::Next<ssize_t (*)(int, const struct iovec*, int)>("writev");
        // Only the first part is examined, so a line is recognised when its "| " lies whole in
        // that part. With no parts, null and 0 are passed and just the file access counts.
        NoteWrite(count > 0 ? parts[0].iov_base : nullptr, count > 0 ? parts[0].iov_len : 0);
        return next(descriptor, parts, count);
    }
    std::size_t fwrite(const void* data, std::size_t size, std::size_t count, FILE* stream)
    {
        static auto next =
            Veloran::AudioThreadCheck::Next<std::size_t (*)(const void*, std::size_t, std::size_t, FILE*)>("fwrite");
        // fwrite takes items, NoteWrite takes bytes: 1 by 9 and 9 by 1 both give 9.
        NoteWrite(data, size * count);
        return next(data, size, count, stream);
    }
    int fputs(const char* text, FILE* stream)
    {
        static auto next = Veloran::AudioThreadCheck::Next<int (*)(const char*, FILE*)>("fputs");
        // Compilers may turn fputs into fwrite; as both hooks go through NoteWrite, the line
        // counts the same either way.
        NoteWrite(text, std::strlen(text));
        return next(text, stream);
    }
    int fputc(int c, FILE* stream)
    {
        static auto next = Veloran::AudioThreadCheck::Next<int (*)(int, FILE*)>("fputc");
        // A single character cannot hold the two-character log mark, so Note is called directly.
        Note(Kind::kFile);
        return next(c, stream);
    }
    int putc(int c, FILE* stream)
    {
        static auto next = Veloran::AudioThreadCheck::Next<int (*)(int, FILE*)>("putc");
        Note(Kind::kFile);
        return next(c, stream);
    }
    int fflush(FILE* stream)
    {
        static auto next = Veloran::AudioThreadCheck::Next<int (*)(FILE*)>("fflush");
        Note(Kind::kFile);
        return next(stream);
    }
}

// The C++ allocation functions, straight to the C library's allocator.
void* operator new(std::size_t size)
{
    Note(Kind::kAllocation);
    // new must return a non-null pointer even for size zero, where malloc may return null, hence
    // at least one byte. Calling __libc_malloc instead of malloc keeps one new from counting
    // twice.
    if (void* pointer = __libc_malloc(size != 0 ? size : 1))
        return pointer;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    // Forwards without its own Note, since the single-object form already counts; the other array
    // forms do the same.
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    Note(Kind::kAllocation);
    // Failure comes back as null here instead of an exception.
    return __libc_malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size, std::nothrow);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    Note(Kind::kAllocation);
    if (void* pointer = __libc_memalign(static_cast<std::size_t>(alignment), size != 0 ? size : 1))
        return pointer;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    Note(Kind::kAllocation);
    return __libc_memalign(static_cast<std::size_t>(alignment), size != 0 ? size : 1);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return operator new(size, alignment, std::nothrow);
}
void operator delete(void* pointer) noexcept
{
    if (pointer != nullptr)
        Note(Kind::kFree);
    // Blocks from __libc_malloc and __libc_memalign are both released this way, so the sized,
    // aligned and array forms below can drop their extra arguments and end here, counting each
    // release once.
    __libc_free(pointer);
}
void operator delete[](void* pointer) noexcept
{
    operator delete(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept
{
    operator delete(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept
{
    operator delete(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    operator delete(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    operator delete(pointer);
}
void operator delete(void* pointer, std::align_val_t) noexcept
{
    operator delete(pointer);
}
void operator delete[](void* pointer, std::align_val_t) noexcept
{
    operator delete(pointer);
}
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept
{
    operator delete(pointer);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept
{
    operator delete(pointer);
}
#endif
