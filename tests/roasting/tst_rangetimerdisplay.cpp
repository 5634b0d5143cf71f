/*
 * Checks that a display bound to a range timer shows the timer's text and turns bold while the
 * timer is active. The timer takes its range from settings, its start from a note in a hand-filled
 * live batch and its expected length from a reference batch. One display lives through these
 * changes, and a second one is built while the timer is already active.
 */
#include "acquisition/Clock.h"
#include "acquisition/RangeTimer.h"
#include "batch/Batch.h"
#include "batch/NoteColumn.h"
#include "batch/ValueColumn.h"
#include "roasting/RangeTimerDisplay.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QSettings>

class RangeTimerDisplayTest : public QObject
{
    Q_OBJECT

private slots:
    void followsTextAndIsBoldWhileActive();
};

void RangeTimerDisplayTest::followsTextAndIsBoldWhileActive()
{
    const QString group = QStringLiteral("machines/r/ranges/dev");
    {
        QSettings settings;
        settings.beginGroup(group);
        settings.setValue("name", "Development");
        settings.setValue("channel", "Bean");
        settings.setValue("startCondition", 2);
        settings.setValue("startNote", "First Crack");
        settings.setValue("showRate", false);
    }
    // The timer is handed only the group name, so the values above must be stored before it is
    // built.
    RangeTimer timer(group, false);
    QElapsedTimer elapsed;
    elapsed.start();
    Clock clock(&elapsed);
    Batch live;
    ValueColumn bean(QStringLiteral("Bean"));
    NoteColumn notes(QStringLiteral("Note"));
    live.addColumn(&bean);
    live.addColumn(&notes);
    timer.setLiveBatch(&live);
    timer.setClock(&clock);

    RangeTimerDisplay display(&timer);
    // A display made after the text settled shows it at once.
    QCOMPARE(display.text(), QStringLiteral("Development: 0:00/-"));
    QCOMPARE(display.font().weight(), QFont::Normal);

    // The reference's first crack at 450 s, its end at 900 s.
    Batch reference;
    ValueColumn referenceBean(QStringLiteral("Bean"));
    NoteColumn referenceNotes(QStringLiteral("Note"));
    reference.addColumn(&referenceBean);
    reference.addColumn(&referenceNotes);
    // The range runs from the note at 450 s to the last value at 900 s: 450 s, shown as 7:30.
    referenceBean.input({0, 200});
    referenceBean.input({900000, 430});
    referenceNotes.input({450000, QStringLiteral("First Crack")});
    timer.setReferenceBatch(&reference);
    QTRY_COMPARE(display.text(), QStringLiteral("Development: 0:00/7:30"));

    timer.receiveBatchReset(clock.current());
    timer.recordingChanged(true);
    notes.input({120000, QStringLiteral("First Crack")});
    QVERIFY(timer.active());
    QCOMPARE(display.font().weight(), QFont::Bold);

    // The timer's change to active is already past, so this display has to take its weight from
    // the timer's present state.
    RangeTimerDisplay later(&timer);
    QCOMPARE(later.font().weight(), QFont::Bold);

    QCOMPARE(later.text(), timer.text());

    timer.recordingChanged(false);
    QCOMPARE(display.font().weight(), QFont::Normal);
    QCOMPARE(later.font().weight(), QFont::Normal);
}

MARVOK_TEST_MAIN(RangeTimerDisplayTest)
#include "tst_rangetimerdisplay.moc"
