#include "storage/RequestRelease.h"

#include "storage/RequestInfo.h"

#include <QTimer>

void releaseAfterReply(RequestInfo* request)
{
    // The zero timer runs in the storage thread's event loop, after the
    // emission; the deferred delete it posts then follows the queued reply
    // in the request's own thread.
    QObject::connect(
        request, &RequestInfo::requestFinished, request,
        [request] { QTimer::singleShot(0, [request] { request->deleteLater(); }); },
        Qt::DirectConnection);
}
