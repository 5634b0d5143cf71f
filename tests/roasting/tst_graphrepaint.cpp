#include "support/TestBatch.h"
#include "support/TestMain.h"

#include "batch/MultiBatchModel.h"
#include "roasting/GraphWidget.h"

#include <QBuffer>
#include <QPaintEvent>
#include <QPainter>
#include <QPicture>
#include <QScreen>
#include <QSvgGenerator>

#include <cmath>
#include <memory>

// A graph keeps a picture of its axes and references and repaints only what
// a reading or the recording line changed. Whatever it kept, what it shows
// must be what a widget drawing everything anew shows.

namespace {

const QColor liveColor(255, 0, 0);
const QColor referenceColor(0, 0, 255);

double beanAt(qint64 t)
{
    return 150.0 + 300.0 * (1.0 - std::exp(-double(t) / 300000.0)) + 5.0 * std::sin(t / 7000.0);
}

// A live batch five minutes in and a ten-minute reference, both with notes.
struct Scene
{
    Scene()
    {
        bean = live.addSeries(QStringLiteral("Bean"), Series_Temperature, liveColor);
        notes = live.addNotes();
        referenceBean =
            reference.addSeries(QStringLiteral("Bean"), Series_Temperature, referenceColor);
        NoteColumn* referenceNotes = reference.addNotes();
        for (qint64 t = 0; t <= 600000; t += 1000)
            referenceBean->input(Measurement{t, beanAt(t) - 20.0});
        referenceNotes->input(Note{180000, QStringLiteral("Yellow")});
        referenceNotes->input(Note{480000, QStringLiteral("First Crack")});
        record(0, 300000);
        notes->input(Note{200000, QStringLiteral("Yellow")});
        batches.addBatch(&live.batch);
        batches.addBatch(&reference.batch);
    }

    void record(qint64 from, qint64 to)
    {
        for (qint64 t = from; t <= to; t += 250)
            bean->input(Measurement{t, beanAt(t)});
    }

    TestBatch live;
    TestBatch reference;
    ValueColumn* bean = nullptr;
    NoteColumn* notes = nullptr;
    ValueColumn* referenceBean = nullptr;
    MultiBatchModel batches;
};

// Everything a graph is set to, to set a fresh widget alike.
struct Settings
{
    QSize size{640, 360};
    int duration = 900;
    int durationInterval = 120;
    int valueMin = 100;
    int valueMax = 500;
    int valueInterval = 100;
    double penWidth = 1.0;
    qint64 recordingTime = 300000;
    qint64 liveTranslation = 0;
    QFont font;
};

void apply(GraphWidget& widget, const Settings& settings)
{
    widget.resize(settings.size);
    widget.setFont(settings.font);
    widget.setDuration(settings.duration);
    widget.setDurationInterval(settings.durationInterval);
    widget.setValueMin(settings.valueMin);
    widget.setValueMax(settings.valueMax);
    widget.setValueInterval(settings.valueInterval);
    widget.setPenWidth(settings.penWidth);
    widget.setNoteRadius(3);
    widget.setRecording(true);
    widget.setRecordingTime(settings.recordingTime);
    widget.setLiveTranslation(settings.liveTranslation);
}

// What a widget that never painted before shows.
QImage drawnAnew(MultiBatchModel& batches, const Settings& settings)
{
    GraphWidget widget;
    widget.setModel(&batches);
    apply(widget, settings);
    return widget.grab().toImage();
}

// What the widget's window shows: the pixels its repaints left, which a
// grab, painting everything, would not tell.
QImage shown(GraphWidget& widget)
{
    return widget.screen()
        ->grabWindow(widget.winId())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage grabbed(GraphWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

class PaintRecorder : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                rects.append(rect);
        }
        return false;
    }

    QList<QRect> rects;
};

enum class Change {
    Resize,
    Duration,
    ValueRange,
    ValueInterval,
    PenWidth,
    Font,
    ReferenceTranslation,
    ReferenceReading,
    LiveTranslation,
    RecordingTime,
    LiveReadings,
    LiveNote,
};

} // namespace

class GraphRepaintTest : public QObject
{
    Q_OBJECT

private slots:
    void keptPictureFollowsChanges_data();
    void keptPictureFollowsChanges();
    void repaintsOfATickLeaveWhatAWholePaintShows();
    void vectorDevicesGetTheLines();
};

void GraphRepaintTest::keptPictureFollowsChanges_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("resize") << Change::Resize;
    QTest::newRow("duration") << Change::Duration;
    QTest::newRow("value range") << Change::ValueRange;
    QTest::newRow("value interval") << Change::ValueInterval;
    QTest::newRow("pen width") << Change::PenWidth;
    QTest::newRow("font") << Change::Font;
    QTest::newRow("reference translation") << Change::ReferenceTranslation;
    QTest::newRow("reference reading") << Change::ReferenceReading;
    QTest::newRow("live translation") << Change::LiveTranslation;
    QTest::newRow("recording time") << Change::RecordingTime;
    QTest::newRow("live readings") << Change::LiveReadings;
    QTest::newRow("live note") << Change::LiveNote;
}

void GraphRepaintTest::keptPictureFollowsChanges()
{
    QFETCH(Change, change);
    Scene scene;
    Settings settings;
    GraphWidget widget;
    widget.setModel(&scene.batches);
    apply(widget, settings);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const QImage before = grabbed(widget);
    QCOMPARE(shown(widget), before);

    // Only the one setting changes, as it would in a roasting window; the
    // fresh widget gets all of them.
    switch (change) {
    case Change::Resize:
        settings.size = QSize(700, 300);
        widget.resize(settings.size);
        break;
    case Change::Duration:
        settings.duration = 1200;
        widget.setDuration(settings.duration);
        break;
    case Change::ValueRange:
        settings.valueMin = 200;
        settings.valueMax = 600;
        widget.setValueMin(settings.valueMin);
        widget.setValueMax(settings.valueMax);
        break;
    case Change::ValueInterval:
        settings.valueInterval = 50;
        widget.setValueInterval(settings.valueInterval);
        break;
    case Change::PenWidth:
        settings.penWidth = 3.0;
        widget.setPenWidth(settings.penWidth);
        break;
    case Change::Font:
        settings.font.setPointSize(settings.font.pointSize() + 4);
        widget.setFont(settings.font);
        break;
    case Change::ReferenceTranslation:
        scene.reference.batch.translate(45000);
        break;
    case Change::ReferenceReading:
        scene.referenceBean->input(Measurement{700000, 480.0});
        break;
    case Change::LiveTranslation:
        settings.liveTranslation = -60000;
        widget.setLiveTranslation(settings.liveTranslation);
        break;
    case Change::RecordingTime:
        settings.recordingTime = 330000;
        widget.setRecordingTime(settings.recordingTime);
        break;
    case Change::LiveReadings:
        scene.record(300250, 330000);
        break;
    case Change::LiveNote:
        scene.notes->input(Note{300000, QStringLiteral("First Crack")});
        break;
    }
    // The repaints the change asked for, into the window.
    QCoreApplication::processEvents();
    const QImage repainted = shown(widget);

    const QImage after = grabbed(widget);
    QVERIFY(after != before);
    QCOMPARE(after, drawnAnew(scene.batches, settings).convertToFormat(after.format()));
    QCOMPARE(repainted, after);
}

void GraphRepaintTest::repaintsOfATickLeaveWhatAWholePaintShows()
{
    Scene scene;
    Settings settings;
    // The line stands apart from the curve's end, so that each shows on its
    // own whether its repaint covered it.
    settings.liveTranslation = -120000;
    GraphWidget widget;
    widget.setModel(&scene.batches);
    apply(widget, settings);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::processEvents();
    PaintRecorder paints;
    widget.installEventFilter(&paints);
    // A grab paints the whole widget; those paints are not the ticks'.
    const auto shownAsWhole = [&] {
        widget.removeEventFilter(&paints);
        const bool same = shown(widget) == grabbed(widget);
        widget.installEventFilter(&paints);
        return same;
    };

    // A minute of ticks, each a reading and the recording line moving on,
    // with a note half-way.
    for (qint64 t = 300250; t <= 360000; t += 250) {
        scene.bean->input(Measurement{t, beanAt(t)});
        if (t == 330000)
            scene.notes->input(Note{t, QStringLiteral("First Crack")});
        widget.setRecordingTime(t);
        QCoreApplication::processEvents();
        if (t % 10000 == 0)
            QVERIFY2(shownAsWhole(), qPrintable(QString::number(t)));
    }
    QVERIFY(shownAsWhole());

    // A tick repaints narrow bands (where the curve grew, where the line
    // was and is), not the graph; only the note, which stacks on the
    // others, repaints all of it.
    QVERIFY(paints.rects.size() > 100);
    int whole = 0;
    for (const QRect& rect : paints.rects) {
        if (rect.contains(widget.rect()))
            ++whole;
        else
            QVERIFY2(rect.width() < widget.width() / 8, qPrintable(QString::number(rect.width())));
    }
    QCOMPARE(whole, 1);
}

void GraphRepaintTest::vectorDevicesGetTheLines()
{
    // Recorded for a printer or a vector format, the graph is the lines it
    // draws, which drawn again make the picture the screen shows.
    Scene scene;
    GraphWidget widget;
    widget.setModel(&scene.batches);
    apply(widget, Settings());
    const QImage screen = grabbed(widget);

    QPicture recorded;
    widget.render(&recorded);
    QImage replayed(screen.size(), QImage::Format_ARGB32_Premultiplied);
    replayed.fill(widget.palette().color(QPalette::Window));
    QPainter painter(&replayed);
    painter.drawPicture(0, 0, recorded);
    painter.end();
    QCOMPARE(replayed, screen);

    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(widget.size());
    widget.render(&generator);
    QVERIFY(svg.data().contains("<polyline"));
    QVERIFY(!svg.data().contains("<image"));
}

MARVOK_TEST_MAIN(GraphRepaintTest)
#include "tst_graphrepaint.moc"
