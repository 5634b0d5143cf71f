#ifndef OFFICEREQUEST_H
#define OFFICEREQUEST_H

#include "storage/RequestInfo.h"

#include <QString>

#include <functional>

class QSqlQuery;

// A delegated request of the back office. It keeps the reason of its last
// failure, which its window shows and the debug log gets.
class OfficeRequest : public RequestInfo
{
    Q_OBJECT

public:
    OfficeRequest();

    // Empty unless a statement or the connection failed.
    QString errorText() const;

protected:
    // At the start of a run: a request may be run again.
    void clearError();
    // Runs the prepared query; on failure keeps and logs its error.
    bool run(QSqlQuery& query);
    bool run(QSqlQuery& query, const QString& statement);
    // Runs an insert that returns the new row's id into id; a statement
    // that returns no row fails with missing as its error text.
    bool returnedId(QSqlQuery& query, const char* missing, qlonglong* id);
    void fail(const QString& errorText);
    // Runs write in one transaction, committed only when write returns
    // true and rolled back otherwise; true once committed.
    bool inTransaction(QSqlDatabase& database, const std::function<bool()>& write);

private:
    QString m_errorText;
};

#endif
