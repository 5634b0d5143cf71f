#ifndef NEWOPERATORREQUEST_H
#define NEWOPERATORREQUEST_H

#include "storage/RequestInfo.h"

#include <QString>

// Adds an active operator. A name that exists already is not added again;
// the outcome is not reported.
class NewOperatorRequest : public RequestInfo
{
    Q_OBJECT

public:
    explicit NewOperatorRequest(const QString& name);

    void usePsqlConnection(QSqlDatabase& database) override;

private:
    QString m_name;
};

#endif
