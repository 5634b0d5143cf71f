/*
 * Starts a thread, moves a worker onto it and hands it work by emitting signals, which Qt queues
 * because the worker lives in that other thread. One queue carries requests, resets and the stop,
 * so they run in the order sent. Once the thread runs, the worker must not be called directly from
 * here.
 */
#include "storage/StorageInterface.h"

#include "storage/BatchSave.h"
#include "storage/RequestInfo.h"
#include "storage/StorageWorker.h"

StorageInterface::StorageInterface(QObject* parent)
    : StorageInterface(BatchSave::Deadline, parent)
{
}

StorageInterface::StorageInterface(std::chrono::milliseconds saveDeadline, QObject* parent)
    : QObject(parent)
    , m_worker(new StorageWorker(saveDeadline))
{
    m_thread.setObjectName(QStringLiteral("Storage"));
    m_worker->moveToThread(&m_thread);
    // The worker has no parent, as moveToThread requires, so nothing else here deletes it.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(this, &StorageInterface::start, m_worker, &StorageWorker::init);
    connect(this, &StorageInterface::stop, m_worker, &StorageWorker::aboutToQuit);
    connect(this, &StorageInterface::reset, m_worker, &StorageWorker::receiveReset);
    connect(this, &StorageInterface::newRequest, m_worker, &StorageWorker::receiveRequest);
    m_thread.start();
    emit start();
}

StorageInterface::~StorageInterface()
{
    // A QThread must not be destroyed while it still runs.
    if (m_thread.isRunning()) {
        close();
    }
}

void StorageInterface::sendRequest(RequestInfo* request)
{
    emit newRequest(request);
}

void StorageInterface::sendReset()
{
    emit reset();
}

void StorageInterface::close()
{
    if (!m_thread.isRunning()) {
        return;
    }
    emit stop();
    // Queued behind stop, so the thread's loop ends only after the worker
    // has served everything sent before the close.
    QThread* thread = &m_thread;
    QMetaObject::invokeMethod(
        m_worker, [thread] { thread->quit(); }, Qt::QueuedConnection);
    m_thread.wait();
}
