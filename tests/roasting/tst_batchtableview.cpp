#include "support/TestBatch.h"
#include "support/TestMain.h"

#include "batch/MultiBatchModel.h"
#include "roasting/BatchTableView.h"

#include <QPaintEvent>
#include <QScreen>

// The roasting window's table repaints, for a reading, the rows it changed,
// and for rows added or removed the rows from the first of them on; what it
// shows after is what a whole repaint shows.

namespace {

class PaintRecorder : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

    QRegion region;
};

struct Table
{
    Table()
    {
        bean = live.addSeries(QStringLiteral("Bean"), Series_Temperature, Qt::red);
        rate = live.addSeries(QStringLiteral("Rate"), Series_RelativeTemperature, Qt::blue);
        notes = live.addNotes();
        model.setResolution(1000);
        model.addBatch(&live.batch);
        view.setModel(&model);
        view.resize(500, 700);
    }

    void record(qint64 t)
    {
        bean->input(Measurement{t, 200.0 + t / 1000.0});
        rate->input(Measurement{t, 10.0 + t / 10000.0});
    }

    // Readings every 250 ms up to `until`, then the table shown, and its
    // repaints recorded from then on.
    bool showRecorded(qint64 until)
    {
        for (qint64 t = 0; t <= until; t += 250)
            record(t);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return false;
        QCoreApplication::processEvents();
        view.viewport()->installEventFilter(&paints);
        return true;
    }

    // The viewport as the window shows it, and as a whole repaint draws it.
    bool shownAsWhole()
    {
        QWidget* viewport = view.viewport();
        viewport->removeEventFilter(&paints);
        const QPoint origin = viewport->mapTo(view.window(), QPoint(0, 0));
        const QImage shown = view.screen()
                                 ->grabWindow(view.window()->winId(), origin.x(), origin.y(),
                                              viewport->width(), viewport->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage whole =
            viewport->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        viewport->installEventFilter(&paints);
        return shown == whole;
    }

    TestBatch live;
    ValueColumn* bean = nullptr;
    ValueColumn* rate = nullptr;
    NoteColumn* notes = nullptr;
    MultiBatchModel model;
    BatchTableView view;
    PaintRecorder paints;
};

} // namespace

class BatchTableViewTest : public QObject
{
    Q_OBJECT

private slots:
    void readingsRepaintTheRowsTheyChange();
    void rowsAddedInBetweenRepaintFromThereOn();
};

void BatchTableViewTest::readingsRepaintTheRowsTheyChange()
{
    Table table;
    QVERIFY(table.showRecorded(10000));

    for (qint64 t = 10250; t <= 15000; t += 250) {
        const int lastRow = table.model.rowCount() - 1;
        table.paints.region = QRegion();
        table.record(t);
        QCoreApplication::processEvents();
        QVERIFY2(table.shownAsWhole(), qPrintable(QString::number(t)));
        // The row that was last (its highlight goes) and what follows it;
        // nothing above.
        const QRect painted = table.paints.region.boundingRect();
        QVERIFY(!painted.isEmpty());
        QVERIFY2(painted.top() >= table.view.rowViewportPosition(lastRow),
                 qPrintable(QString::number(t)));
        if (table.model.rowCount() - 1 == lastRow)
            QVERIFY(painted.bottom()
                    < table.view.rowViewportPosition(lastRow) + 2 * table.view.rowHeight(lastRow));
    }
}

void BatchTableViewTest::rowsAddedInBetweenRepaintFromThereOn()
{
    Table table;
    QVERIFY(table.showRecorded(20000));

    // A note between two rows of the grid adds a row there.
    const int rowsBefore = table.model.rowCount();
    const int noteRow = table.model.rowForTime(12500);
    table.paints.region = QRegion();
    table.notes->input(Note{12500, QStringLiteral("Yellow")});
    QCoreApplication::processEvents();
    QCOMPARE(table.model.rowCount(), rowsBefore + 1);
    QCOMPARE(table.model.timeForRow(noteRow), qint64(12500));
    QVERIFY(table.shownAsWhole());
    // Above the new row only the note column, whose texts may all have
    // changed, is repainted.
    const int noteColumn = 3;
    QCOMPARE(table.model.headerData(noteColumn, Qt::Horizontal).toString(), QStringLiteral("Note"));
    const QRect above(0, 0, table.view.columnViewportPosition(noteColumn),
                      table.view.rowViewportPosition(noteRow) - 1);
    QVERIFY(!table.paints.region.isEmpty());
    QVERIFY(table.paints.region.intersected(above).isEmpty());
    QVERIFY(table.paints.region.intersects(QRect(0, table.view.rowViewportPosition(noteRow),
                                                 table.view.columnViewportPosition(noteColumn),
                                                 table.view.rowHeight(noteRow))));

    // Taking the rows away again repaints from the first of them on.
    table.paints.region = QRegion();
    table.live.batch.clear();
    QCoreApplication::processEvents();
    QVERIFY(table.shownAsWhole());
    QVERIFY(!table.paints.region.isEmpty());
}

MARVOK_TEST_MAIN(BatchTableViewTest)
#include "tst_batchtableview.moc"
