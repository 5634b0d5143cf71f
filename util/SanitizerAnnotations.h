#ifndef SANITIZERANNOTATIONS_H
#define SANITIZERANNOTATIONS_H

// Qt is not built with ThreadSanitizer, so the locks with which its thread
// pool and futures pass work between threads are invisible to it. Code that
// hands data to another thread through them marks the same edge here: what
// one thread wrote before annotateHandOver(token) is ordered before what
// another reads after annotateTakeOver(token). Outside a ThreadSanitizer
// build both are empty.

#if defined(__SANITIZE_THREAD__)
#define MARVOK_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MARVOK_THREAD_SANITIZER 1
#endif
#endif

#ifdef MARVOK_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>

inline void annotateHandOver(void* token)
{
    __tsan_release(token);
}

inline void annotateTakeOver(void* token)
{
    __tsan_acquire(token);
}
#else
inline void annotateHandOver(void*) { }

inline void annotateTakeOver(void*) { }
#endif

#endif
