#include "reports/ReportRequest.h"

ReportRequest::ReportRequest()
    : RequestInfo(Request_Delegated)
{
}

QString ReportRequest::failure() const
{
    return m_failure;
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
