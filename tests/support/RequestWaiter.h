#ifndef REQUESTWAITER_H
#define REQUESTWAITER_H

#include "storage/RequestInfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <memory>

// Sends a request through a storage interface and runs the test's event
// loop until its requestFinished has been delivered, as it would be to a
// window. Returns false when it did not arrive within the time given.
// Tests destroy their requests as soon as this returns, so it also waits
// until the emitting thread has left the reply's emission.
template<typename Interface>
bool sendAndWait(Interface& storage, RequestInfo& request, int timeoutMs = 30000)
{
    // Connected first and never disconnected, so that it runs in every
    // emission even when the reply is handled before the emission ends.
    auto emissionLeft = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(
        &request, &RequestInfo::requestFinished, &request,
        [emissionLeft] { QTimer::singleShot(0, [emissionLeft] { emissionLeft->store(true); }); },
        Qt::DirectConnection);
    QEventLoop loop;
    bool finished = false;
    const QMetaObject::Connection connection =
        QObject::connect(&request, &RequestInfo::requestFinished, &loop, [&] {
            finished = true;
            loop.quit();
        });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    storage.sendRequest(&request);
    loop.exec();
    QObject::disconnect(connection);
    const QDeadlineTimer deadline(5000);
    while (finished && !emissionLeft->load() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return finished;
}

#endif
