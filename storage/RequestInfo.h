#ifndef REQUESTINFO_H
#define REQUESTINFO_H

#include "storage/RequestResult.h"
#include "storage/RequestType.h"

#include <QList>
#include <QObject>
#include <QVariant>

class QSqlDatabase;

// One piece of database work on its way to the storage thread and back.
// The sender owns it; the storage thread touches it only while serving it,
// and the sender reads the outcome only after requestFinished has arrived.
class RequestInfo : public QObject
{
    Q_OBJECT

public:
    explicit RequestInfo(RequestType type = Request_None);

    void setArguments(const QList<QVariant>& arguments);
    QList<QVariant> arguments() const;
    void setRequestType(RequestType type);
    RequestType requestType() const;
    RequestResult result() const;
    int retries() const;

    // The body of a delegated request, run on the storage thread with the
    // open storage connection.
    virtual void usePsqlConnection(QSqlDatabase& database);
    // Whether a delegated request only reads, so that running it again on a
    // fresh connection, after its own was lost during it, changes nothing
    // but its answer. A request that writes says no: its write may have
    // reached the database before the connection went.
    virtual bool onlyReads() const;

    // Why the storage thread could not reach the database server for the
    // last sending of a delegated request, as a sentence for its window;
    // empty when it could. Set on the storage thread before the request is
    // finished, read once requestFinished has arrived.
    QString connectionFailure() const;
    void setConnectionFailure(const QString& failure);

signals:
    void requestFinished(RequestResult result);

public slots:
    void finishRequest(RequestResult result);
    void incrementRetries();

private:
    RequestResult m_result;
    QString m_connectionFailure;
    QList<QVariant> m_arguments;
    RequestType m_requestType;
    int m_retries = 0;
};

Q_DECLARE_METATYPE(RequestInfo*)

#endif
