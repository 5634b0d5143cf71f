/*
 * Fetches the batch window's tables with one request at a time and repeats it after failures until
 * both have arrived. m_loading and m_loaded make load() ignore surplus calls, so the timer, the
 * user list signal and the window may all call it freely.
 */
#include "roasting/NewBatchDataLoader.h"

#include "storage/RequestInfo.h"
#include "storage/RequestRelease.h"
#include "storage/StorageInterface.h"
#include "widgets/ApplicationServices.h"

#include <QTimer>

NewBatchDataLoader::NewBatchDataLoader(QObject* parent)
    : QObject(parent)
    , m_retryTimer(new QTimer(this))
{
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(RetryIntervalMs);
    connect(m_retryTimer, &QTimer::timeout, this, &NewBatchDataLoader::load);
    if (ApplicationServices* services = ApplicationServices::instance()) {
        connect(services, &ApplicationServices::userListChanged, this,
                &NewBatchDataLoader::retryAfterFailure);
    }
}

void NewBatchDataLoader::load()
{
    if (m_loading || m_loaded) {
        return;
    }
    ApplicationServices* services = ApplicationServices::instance();
    // Leaving before m_loading is set keeps a later call able to send.
    if (!services || !services->storageInterface()) {
        return;
    }
    m_retryTimer->stop();
    m_loading = true;
    auto* request = new RequestInfo(Request_NewBatchData);
    // The storage thread may still hold the request after the window has
    // gone, so the request is released after its reply, not with the loader.
    releaseAfterReply(request);
    connect(request, &RequestInfo::requestFinished, this, &NewBatchDataLoader::received);
    services->storageInterface()->sendRequest(request);
}

bool NewBatchDataLoader::hasLoaded() const
{
    return m_loaded;
}

void NewBatchDataLoader::received(const RequestResult& result)
{
    // Cleared before any signal, so a slot connected to failed() may call load() at once.
    m_loading = false;
    // A reply without an error but with fewer than two tables also counts as a failure.
    if (result.errorType != 0 || result.tables.size() < 2) {
        m_failed = true;
        m_retryTimer->start();
        emit failed(result);
        return;
    }
    m_failed = false;
    m_loaded = true;
    emit loaded(result);
}

void NewBatchDataLoader::retryAfterFailure()
{
    if (m_failed) {
        load();
    }
}
