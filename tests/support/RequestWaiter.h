#ifndef REQUESTWAITER_H
#define REQUESTWAITER_H

#include "storage/RequestInfo.h"

#include <QEventLoop>
#include <QTimer>

// Sends a request through a storage interface and runs the test's event
// loop until its requestFinished has been delivered, as it would be to a
// window. Returns false when it did not arrive within the time given.
template<typename Interface>
bool sendAndWait(Interface& storage, RequestInfo& request, int timeoutMs = 30000)
{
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
    return finished;
}

#endif
