#include "reports/ReportRequestRunner.h"

#include "reports/ReportThreads.h"
#include "storage/RequestInfo.h"
#include "storage/RequestReply.h"
#include "storage/StorageInterface.h"
#include "widgets/ApplicationServices.h"

#include <QDebug>

#include <utility>

namespace {

StorageInterface* storage()
{
    ApplicationServices* services = ApplicationServices::instance();
    return services ? services->storageInterface() : nullptr;
}

} // namespace

ReportRequestRunner::~ReportRequestRunner()
{
    StorageInterface* storageInterface = storage();
    if (!m_everSent || !storageInterface) {
        delete m_request;
        return;
    }
    // The storage thread serves requests in the order sent, so once a
    // request sent now has been answered it has left every sending of this
    // one, the one in flight included, and all it sent here has come: this
    // one can go. A lifetime's rows take longer to free than a roast's tick
    // may wait, so it goes on a report thread.
    RequestInfo* request = m_request;
    sendWithReply(storageInterface, new RequestInfo(Request_None), storageInterface,
                  [request](RequestInfo&) { ReportThreads::destroy(request); });
}

void ReportRequestRunner::send()
{
    if (!m_inFlight) {
        dispatch();
    }
}

void ReportRequestRunner::change(std::function<bool()> apply)
{
    if (m_inFlight) {
        m_pending = std::move(apply);
        return;
    }
    if (apply()) {
        dispatch();
    }
}

bool ReportRequestRunner::inFlight() const
{
    return m_inFlight;
}

RequestInfo* ReportRequestRunner::request() const
{
    return m_request;
}

void ReportRequestRunner::takeReply()
{
    m_inFlight = false;
    m_render();
    if (m_pending) {
        const std::function<bool()> apply = std::exchange(m_pending, {});
        if (apply()) {
            dispatch();
        }
    }
}

void ReportRequestRunner::dispatch()
{
    StorageInterface* storageInterface = storage();
    if (!storageInterface) {
        qDebug() << "No storage to send the report request to";
        return;
    }
    m_inFlight = true;
    m_everSent = true;
    storageInterface->sendRequest(m_request);
}
