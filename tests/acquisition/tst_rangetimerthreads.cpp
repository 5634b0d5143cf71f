#include "acquisition/RangeTimer.h"
#include "batch/Batch.h"
#include "batch/NoteColumn.h"
#include "batch/ValueColumn.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QSettings>
#include <QThreadPool>

#include <memory>

// The reference figures are worked out on the thread pool while the GUI
// thread goes on loading, clearing and filling the reference batch. These
// tests run in the ordinary build and, built with ThreadSanitizer, in a
// separate check.

static const QString rangeGroup = QStringLiteral("machines/r/ranges/drying");

// The roast log of a batch whose "Bean" column rises to 300 at crossing ms
// (or never, when crossing is 0) and ends at end ms.
static QByteArray profile(qint64 crossing, qint64 end)
{
    Batch batch;
    ValueColumn bean(QStringLiteral("Bean"));
    NoteColumn notes(QStringLiteral("Note"));
    batch.addColumn(&bean);
    batch.addColumn(&notes);
    for (qint64 t = 0; t <= end; t += 1000) {
        const double value =
            crossing > 0 ? 300.0 + static_cast<double>(t - crossing) / 1000.0 : 200.0;
        bean.input({t, value});
    }
    return batch.serialize();
}

static void load(Batch& reference, const QByteArray& document)
{
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    reference.loadBatch(&buffer);
}

static void settle()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class RangeTimerThreadsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newestReferenceWins();
    void slowerOlderComputationDoesNotWin();
    void referenceChangedWhileComputing();
    void timerDestroyedWhileComputing();

private:
    // Never reaches the threshold: the search runs to its end.
    QByteArray m_long;
    QByteArray m_short;
};

void RangeTimerThreadsTest::initTestCase()
{
    QSettings settings;
    settings.beginGroup(rangeGroup);
    settings.setValue("name", "Drying");
    settings.setValue("channel", "Bean");
    settings.setValue("endCondition", 1);
    settings.setValue("endValue", 300);
    settings.setValue("showRate", false);
    m_long = profile(0, 600000);
    m_short = profile(270000, 300000);
}

void RangeTimerThreadsTest::newestReferenceWins()
{
    Batch reference;
    RangeTimer timer(rangeGroup, false);
    timer.setReferenceBatch(&reference);
    settle();

    for (int round = 0; round < 5; ++round) {
        load(reference, m_short);
        load(reference, m_long);
        load(reference, m_short);
        // The long search finishes last; its result must not replace the
        // newer one.
        settle();
        QCOMPARE(timer.text(), QStringLiteral("Drying: 0:00/4:30"));
    }
    load(reference, m_long);
    settle();
    QCOMPARE(timer.text(), QStringLiteral("Drying: 0:00/10:00"));
}

void RangeTimerThreadsTest::slowerOlderComputationDoesNotWin()
{
    // A reference of a million readings takes the pool far longer to work
    // through than the short profile loaded right after it, so its figures
    // arrive last; they must not replace those of the newer profile.
    Batch reference;
    ValueColumn bean(QStringLiteral("Bean"));
    NoteColumn notes(QStringLiteral("Note"));
    reference.addColumn(&bean);
    reference.addColumn(&notes);
    RangeTimer timer(rangeGroup, false);
    timer.setReferenceBatch(&reference);
    settle();

    for (int round = 0; round < 3; ++round) {
        bean.beginImport();
        for (qint64 t = 0; t < 1000000; ++t) {
            bean.input({t * 10, 200.0 + static_cast<double>(t % 50)});
        }
        bean.endImport();
        emit reference.batchLoaded();
        load(reference, m_short);
        settle();
        QCOMPARE(timer.text(), QStringLiteral("Drying: 0:00/4:30"));
        // Back to the columns filled by hand for the next round.
        reference.loadBatch();
        reference.addColumn(&bean);
        reference.addColumn(&notes);
    }
}

void RangeTimerThreadsTest::referenceChangedWhileComputing()
{
    Batch reference;
    RangeTimer timer(rangeGroup, false);
    timer.setReferenceBatch(&reference);
    for (int round = 0; round < 5; ++round) {
        load(reference, m_long);
        // Everything the GUI thread may do to the batch meanwhile: clear it,
        // refill it, add to it, load another profile.
        reference.clear();
        load(reference, m_long);
        if (auto* bean = qobject_cast<ValueColumn*>(reference.getColumn(QStringLiteral("Bean")))) {
            for (qint64 t = 601000; t < 700000; t += 1000) {
                bean->input({t, 200});
            }
        }
        load(reference, m_short);
        settle();
        QCOMPARE(timer.text(), QStringLiteral("Drying: 0:00/4:30"));
    }
}

void RangeTimerThreadsTest::timerDestroyedWhileComputing()
{
    Batch reference;
    load(reference, m_long);
    for (int round = 0; round < 5; ++round) {
        auto timer = std::make_unique<RangeTimer>(rangeGroup, false);
        timer->setReferenceBatch(&reference);
        timer.reset();
        load(reference, m_short);
    }
    settle();
    RangeTimer survivor(rangeGroup, false);
    survivor.setReferenceBatch(&reference);
    settle();
    QCOMPARE(survivor.text(), QStringLiteral("Drying: 0:00/4:30"));
}

MARVOK_TEST_MAIN(RangeTimerThreadsTest)
#include "tst_rangetimerthreads.moc"
