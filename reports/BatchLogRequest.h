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

    // The rows a preview holds: a screenful or two.
    static constexpr int PreviewRows = 64;

    BatchLogRequest();

    void usePsqlConnection(QSqlDatabase& database) override;
    QString reportContent() const;

    // The link of a batch's row, which Batch Details reads back.
    static QString batchLink(int machine, const QString& time);

signals:
    // Emitted in the GUI thread after every finished sending.
    void refresh();
    // Emitted on the storage thread while the query runs, when the log has
    // more than PreviewRows rows: the document of its newest rows, to show
    // until the answer comes.
    void preview(QString html);

private:
    // Appends the rows of the statement with the given ending; the
    // database's error, if it failed.
    QString read(QSqlDatabase& database, const QString& ending);
    QString buildHtml() const;

    QList<Row> m_rows;
    QString m_html;
};

#endif
