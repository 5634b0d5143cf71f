#ifndef OFFICEREQUESTS_H
#define OFFICEREQUESTS_H

#include "storage/RequestReply.h"
#include "widgets/ApplicationServices.h"

#include <QString>

#include <utility>

// The current operator's name, which a request copies when it is made.
inline QString currentOperatorName()
{
    const ApplicationServices* services = ApplicationServices::instance();
    return services ? services->userName() : QString();
}

// Sends a request of a back-office window to the application's storage
// thread; see sendWithReply. False, with the request deleted, when there is
// no application storage to send it to.
template<typename Request, typename Handler>
bool sendOfficeRequest(Request* request, const QObject* receiver, Handler onReply)
{
    const ApplicationServices* services = ApplicationServices::instance();
    return sendWithReply(services ? services->storageInterface() : nullptr, request, receiver,
                         std::move(onReply));
}

#endif
