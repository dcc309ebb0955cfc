#pragma once
// Hand-overs between threads that go through Qt's event queue or a thread's end. Qt is not
// built with the thread sanitizer, so the order its queue gives (a call posted before it runs,
// a thread's run before its finished signal) is out of the sanitizer's sight in the test build;
// these marks state that order to it. In every other build they are empty.
#include <QMetaObject>
#include <QObject>
#include <memory>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define ORVEX_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVEX_TSAN 1
#endif
#endif
#ifdef ORVEX_TSAN
#include <mutex>
#include <sanitizer/tsan_interface.h>
#endif

namespace PassagemEntreThreads {

// What the calling thread did so far is seen by the thread that then calls receber(marca).
inline void entregar(const void *marca)
{
#ifdef ORVEX_TSAN
    __tsan_release(const_cast<void *>(marca));
#else
    (void)marca;
#endif
}

inline void receber(const void *marca)
{
#ifdef ORVEX_TSAN
    __tsan_acquire(const_cast<void *>(marca));
#else
    (void)marca;
#endif
}

#ifdef ORVEX_TSAN
inline std::mutex &travaDaFila()
{
    static std::mutex trava;
    return trava;
}
#endif

// A queued call to alvo's thread that starts after everything the caller did before it.
template <typename F> bool naFila(QObject *alvo, F &&funcao)
{
#ifdef ORVEX_TSAN
    // Held while Qt builds and posts the call and taken again when it runs, so the sanitizer
    // sees the post before the run, as Qt's own queue lock (out of its sight) makes it.
    std::lock_guard<std::mutex> trava(travaDaFila());
    return QMetaObject::invokeMethod(
        alvo,
        [funcao = std::forward<F>(funcao)]() mutable {
            { std::lock_guard<std::mutex> vez(travaDaFila()); }
            funcao();
        },
        Qt::QueuedConnection);
#else
    return QMetaObject::invokeMethod(alvo, std::forward<F>(funcao), Qt::QueuedConnection);
#endif
}

} // namespace PassagemEntreThreads
