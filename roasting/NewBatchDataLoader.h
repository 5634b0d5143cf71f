#ifndef NEWBATCHDATALOADER_H
#define NEWBATCHDATALOADER_H

#include "storage/RequestResult.h"

#include <QObject>

class QTimer;

// Loads what a batch window offers, the current roasted items and the green
// coffees in stock, through one new-batch-data request. After a failure it
// loads again when asked, when the operator list has been read again (as
// after the database settings were saved), and on a timer, until a reply
// carries both tables; it never has two requests out at once.
class NewBatchDataLoader : public QObject
{
    Q_OBJECT

public:
    explicit NewBatchDataLoader(QObject* parent);

    // Sends the request unless one is out or the data has arrived.
    void load();
    bool hasLoaded() const;

    static constexpr int RetryIntervalMs = 15000;

signals:
    // Table 0 the roasted items, table 1 the green coffees.
    void loaded(const RequestResult& result);
    void failed(const RequestResult& result);

private:
    void received(const RequestResult& result);
    void retryAfterFailure();

    QTimer* m_retryTimer;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_failed = false;
};

#endif
