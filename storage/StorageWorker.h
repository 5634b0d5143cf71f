#ifndef STORAGEWORKER_H
#define STORAGEWORKER_H

#include "storage/RequestResult.h"
#include "storage/ResultTable.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>

#include <chrono>

class QSqlQuery;
class RequestInfo;

// Owns the storage thread's one database connection and serves requests on
// it, one at a time. Every request it is sent is finished exactly once.
class StorageWorker : public QObject
{
    Q_OBJECT

public:
    // saveDeadline bounds each save-batch request (BatchSave::Deadline).
    explicit StorageWorker(std::chrono::milliseconds saveDeadline, QObject* parent = nullptr);
    ~StorageWorker() override;

public slots:
    void init();
    void aboutToQuit();
    void receiveRequest(RequestInfo* request);
    void receiveReset();

private:
    void applySettings();
    void setSqlError(RequestResult* result, QSqlError error);
    bool retry(RequestInfo* request);
    ResultTable sqlResultTable(QSqlQuery* query);

    // Each returns true when a retry has taken the request over (and
    // finished it), false when the caller is to finish it with result.
    bool runConnectionTest(RequestResult* result);
    bool runCustomQueries(RequestInfo* request, RequestResult* result);
    bool runNewBatchData(RequestInfo* request, RequestResult* result);
    bool runSaveBatch(RequestInfo* request, RequestResult* result);
    bool runLoadProfile(RequestInfo* request, RequestResult* result);
    bool runProductionSummary(RequestInfo* request, RequestResult* result);

    // How one prepared statement of a request went.
    enum class Outcome {
        Succeeded, // its table is in the result
        Failed, // no retry left; its error is in the result
        Retried // a retry has taken the request over and finished it
    };
    using Bindings = QList<QPair<QString, QVariant>>;
    Outcome runPrepared(RequestInfo* request, RequestResult* result, const QString& statement,
                        const Bindings& bindings);

    QSqlError failureError(const QSqlError& error) const;

    void runDelegated(RequestInfo* request);
    struct Reconnection
    {
        bool opened;
        QString reason; // why the server could not be reached; may be empty
    };
    Reconnection reconnect(const QString& cause);

    const std::chrono::milliseconds m_saveDeadline;
    bool m_closedForQuit = false;
    QSqlDatabase m_database;
};

#endif
