#include "reports/RecentProductionRequest.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QSqlDatabase>

#include <thread>

// The request is filled on the storage thread while its window may change
// the presentation in the GUI thread. This test runs in the ordinary build
// and, built with ThreadSanitizer, in a separate check: while the request
// is in flight the two threads share nothing.

class RecentProductionThreadsTest : public QObject
{
    Q_OBJECT

private slots:
    void presentationChangesDuringTheFirstQueryWaitForItsAnswer();
};

void RecentProductionThreadsTest::presentationChangesDuringTheFirstQueryWaitForItsAnswer()
{
    RecentProductionRequest request;
    QSignalSpy refreshed(&request, &RecentProductionRequest::refresh);
    std::thread storage([&request] {
        // A connection that is not open fails the query, as a lost one
        // does; the request is answered all the same.
        QSqlDatabase closed;
        request.usePsqlConnection(closed);
        request.finishRequest(RequestResult());
    });
    // As a person changes the days to scale and the unit meanwhile.
    request.setScale(14);
    request.setUnit(WeightUnit::Kilograms);
    storage.join();
    // Not rendered before the answer has arrived, even when the query was
    // already done.
    QCOMPARE(refreshed.count(), 0);

    QTRY_VERIFY(request.isAnswered());
    request.setScale(7);
    QCOMPARE(refreshed.count(), 1);
}

MARVOK_TEST_MAIN(RecentProductionThreadsTest)
#include "tst_recentproductionthreads.moc"
