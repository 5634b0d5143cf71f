#include "reports/ReportRequest.h"

ReportRequest::ReportRequest()
    : RequestInfo(Request_Delegated)
{
}

QString ReportRequest::failure() const
{
    // A statement that met a lost connection tells only that; why the
    // server could not be reached is the storage thread's to say.
    const QString unreachable = connectionFailure();
    return unreachable.isEmpty() ? m_failure : unreachable;
}

bool ReportRequest::onlyReads() const
{
    return true;
}

void ReportRequest::clearFailure()
{
    m_failure.clear();
}

void ReportRequest::setFailure(const QString& error)
{
    // The driver's text runs over several indented lines; the window shows
    // it as one wrapped line.
    const QString reason = error.simplified();
    m_failure = reason.isEmpty() ? tr("the database gave no reason") : reason;
}
