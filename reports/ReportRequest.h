#ifndef REPORTREQUEST_H
#define REPORTREQUEST_H

#include "storage/RequestInfo.h"

#include <QString>

// A report's delegated request. Besides its rows it keeps why its last
// sending could not read them, so that its window says so instead of
// showing an empty report as if there were nothing to report.
class ReportRequest : public RequestInfo
{
    Q_OBJECT

public:
    ReportRequest();

    // Empty when the last sending read what it asked for. Like the rows, it
    // is read only once the answer has arrived.
    QString failure() const;

    // A report only reads.
    bool onlyReads() const override;

protected:
    // On the storage thread, during a sending: clearFailure() as it starts,
    // setFailure() with the database's error where a statement fails.
    void clearFailure();
    void setFailure(const QString& error);

private:
    QString m_failure;
};

#endif
