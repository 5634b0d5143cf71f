#ifndef BATCHDETAILSREQUEST_H
#define BATCHDETAILSREQUEST_H

#include "reports/ReportRequest.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// One saved batch, found by the roaster id and time of its batch link.
class BatchDetailsRequest : public ReportRequest
{
    Q_OBJECT

public:
    explicit BatchDetailsRequest(const QUrl& link);

    QUrl link() const;
    void usePsqlConnection(QSqlDatabase& database) override;
    // Whether the last sending found the batch of the link.
    bool found() const;
    QString reportContent() const;
    // The stored profile, byte for byte.
    QByteArray fileData() const;
    QString fileName() const;

private:
    QUrl m_link;
    QString m_machine;
    QString m_time;
    QString m_roastedCoffee;
    QString m_duration;
    QString m_greenNames;
    QString m_greenWeights;
    QString m_greenTotal;
    QString m_roastedWeight;
    QString m_approval;
    QString m_files;
    QString m_annotation;
    QByteArray m_file;
    QString m_additionalData;
    QString m_roastedItemId;
    QString m_fileName;
    bool m_found = false;
};

#endif
