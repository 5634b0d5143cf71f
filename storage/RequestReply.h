#ifndef REQUESTREPLY_H
#define REQUESTREPLY_H

#include "storage/RequestInfo.h"
#include "storage/RequestRelease.h"
#include "storage/StorageInterface.h"

#include <QObject>

#include <type_traits>
#include <utility>

// Sends a request to the storage thread and calls onReply(request) in the
// receiver's thread once its reply has arrived there. The request is
// released after that, once the storage thread has left the emission too
// (releaseAfterReply), so the caller neither keeps nor deletes it. When the
// receiver is gone before the reply, onReply is not called and the request
// is released all the same.
//
// Without a storage interface (no application to serve it) nothing is sent:
// the request is deleted at once and the result is false.
//
//     sendWithReply(storage, new GreenInventoryRequest, this,
//                   [this](GreenInventoryRequest& request) { show(request.results()); });
template<typename Request, typename Handler>
bool sendWithReply(StorageInterface* storage, Request* request, const QObject* receiver,
                   Handler onReply)
{
    static_assert(std::is_base_of_v<RequestInfo, Request>, "a storage request");
    if (!storage) {
        delete request;
        return false;
    }
    QObject::connect(request, &RequestInfo::requestFinished, receiver,
                     [request, onReply = std::move(onReply)]() { onReply(*request); });
    releaseAfterReply(request);
    storage->sendRequest(request);
    return true;
}

#endif
