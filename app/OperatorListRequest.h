#ifndef OPERATORLISTREQUEST_H
#define OPERATORLISTREQUEST_H

#include "storage/RequestInfo.h"

#include <QStringList>

// Reads the names of the active operators. The application keeps one and
// sends it again whenever the list may have changed.
class OperatorListRequest : public RequestInfo
{
    Q_OBJECT

public:
    OperatorListRequest();

    QStringList operators() const;
    void usePsqlConnection(QSqlDatabase& database) override;
    bool onlyReads() const override;

private:
    QStringList m_operators;
};

#endif
