#include "reports/ReportThreads.h"

#include "util/SanitizerAnnotations.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<bool> applicationGoing{false};
QThreadPool* threads = nullptr;
// Marks for a thread sanitizer what the pool's own locks order: the work
// handed over before it starts, and its results before the wait ends.
char handOverToken;

void joinThreads()
{
    applicationGoing = true;
    ReportThreads::waitForDone();
    delete threads;
    threads = nullptr;
}

QThreadPool* pool()
{
    if (!threads && !applicationGoing) {
        threads = new QThreadPool;
        // Enough to take in a lifetime's log in a fraction of the time the
        // view took on its own; few enough to leave a roaster's GUI thread
        // a core of its own.
        threads->setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
        threads->setThreadPriority(QThread::LowPriority);
        qAddPostRoutine(joinThreads);
    }
    return threads;
}

} // namespace

bool ReportThreads::run(std::function<void()> task, int priority)
{
    QThreadPool* threadPool = pool();
    if (!threadPool) {
        return false;
    }
    std::function<void()> handed = [task = std::move(task)] {
        annotateTakeOver(&handOverToken);
        task();
        annotateHandOver(&handOverToken);
    };
    annotateHandOver(&handOverToken);
    threadPool->start(std::move(handed), priority);
    return true;
}

bool ReportThreads::closing()
{
    return applicationGoing;
}

void ReportThreads::waitForDone()
{
    if (threads) {
        threads->waitForDone();
        annotateTakeOver(&handOverToken);
    }
}

void ReportThreads::destroy(QObject* object)
{
    // An object of no thread may be taken over by any.
    object->moveToThread(nullptr);
    const bool started = run([object] {
        object->moveToThread(QThread::currentThread());
        delete object;
    });
    if (!started) {
        object->moveToThread(QThread::currentThread());
        delete object;
    }
}
