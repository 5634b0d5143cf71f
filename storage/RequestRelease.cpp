#include "storage/RequestRelease.h"

#include "storage/RequestInfo.h"

#include <QTimer>

void releaseAfterReply(RequestInfo* request)
{
    // The zero timer runs in the storage thread's event loop, after the
    // emission. From there the release goes to the request's own thread as
    // an ordinary queued call, behind the reply queued there during the
    // emission; only that call asks for the deferred delete. A deferred
    // delete posted straight from the storage thread could be carried out
    // ahead of the reply, since deferred deletes are also sent on their own
    // (QCoreApplication::sendPostedEvents with QEvent::DeferredDelete, as
    // every QTest wait does), and a reply handler that reads the request
    // would then read freed memory.
    QObject::connect(
        request, &RequestInfo::requestFinished, request,
        [request] {
            QTimer::singleShot(0, [request] {
                QMetaObject::invokeMethod(
                    request, [request] { request->deleteLater(); }, Qt::QueuedConnection);
            });
        },
        Qt::DirectConnection);
}
