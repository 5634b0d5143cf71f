#ifndef BATCHLOGREQUEST_H
#define BATCHLOGREQUEST_H

#include "reports/DateRangeRequest.h"

#include <QList>
#include <QString>

// The saved batches of a date range, newest first. Both dates invalid
// list every batch. The document is written on the storage thread right
// after the query: a lifetime's log runs to a hundred thousand rows, and
// writing them would hold up the GUI thread for a third of a second.
class BatchLogRequest : public DateRangeRequest
{
    Q_OBJECT

public:
    struct Row
    {
        QString time;
        int machine = 0;
        QString files;
        QString roastedCoffee;
        double greenWeight = 0;
        double roastedWeight = 0;
    };

    BatchLogRequest();

    void usePsqlConnection(QSqlDatabase& database) override;
    QString reportContent() const;

    // The link of a batch's row, which Batch Details reads back.
    static QString batchLink(int machine, const QString& time);

signals:
    // Emitted in the GUI thread after every finished sending.
    void refresh();

private:
    QString buildHtml() const;

    QList<Row> m_rows;
    QString m_html;
};

#endif
