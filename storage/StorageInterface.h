#ifndef STORAGEINTERFACE_H
#define STORAGEINTERFACE_H

#include <QObject>
#include <QThread>

#include <chrono>

class RequestInfo;
class StorageWorker;

// The GUI thread's handle on the storage thread. Every call turns into a
// queued signal, so requests are served one at a time in the order sent.
class StorageInterface : public QObject
{
    Q_OBJECT

public:
    explicit StorageInterface(QObject* parent = nullptr);
    // With another bound on each batch save than the application's
    // (BatchSave::Deadline): for tests that wait for it to pass.
    explicit StorageInterface(std::chrono::milliseconds saveDeadline, QObject* parent = nullptr);
    ~StorageInterface() override;

    // Queues a request; the sender keeps owning it and hears back through
    // its requestFinished signal.
    void sendRequest(RequestInfo* request);

    // Lets every request sent so far finish, closes the connection and waits
    // for the storage thread to end. A second call does nothing.
    void close();

signals:
    void start();
    void stop();
    void reset();
    void newRequest(RequestInfo* request);

public slots:
    // Reconnects with the settings as they are now.
    void sendReset();

private:
    QThread m_thread;
    StorageWorker* m_worker;
};

#endif
