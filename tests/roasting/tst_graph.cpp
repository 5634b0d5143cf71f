/*
 * Drives GraphModel and GraphWidget through setters, signals and batch data, then checks getters,
 * signal counts and the pixels of grabbed images. Most pixel tests share a path: fill a batch, put
 * it in a MultiBatchModel, set up a widget, grab it, and ask plotOf() where a time or value should
 * fall. plotOf() works the geometry out again from font metrics and the widget's settings, so call
 * it after size and settings are in place. coverage() and the helpers built on it find a drawn
 * colour despite antialiasing. The margins written here and those the widget paints with have to
 * change together.
 */
#include "support/TestBatch.h"
#include "support/TestMain.h"

#include "batch/Batch.h"
#include "batch/MultiBatchModel.h"
#include "batch/NoteColumn.h"
#include "batch/RoastLogReader.h"
#include "batch/ValueColumn.h"
#include "roasting/GraphModel.h"
#include "roasting/GraphWidget.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Colours far apart in direction from the background: coverage() accepts a pixel as a blend of one
// of them within a distance of 12, so two test colours must not give similar blends.
const QColor liveColor(255, 0, 0);
const QColor referenceColor(0, 0, 255);
const QColor controlColor(0, 150, 0);

// Where the plot lies in a widget of the given settings, from the label sizes.
struct Plot
{
    // Both label sizes stay 0 when an axis has no labels, as with an interval of 0 or less; left
    // is then 4 and bottom lies 10 pixels above the widget's lower edge.
    int xLabelHeight = 0;
    int yLabelWidth = 0;
    int left = 0;
    int top = 0;
    int bottom = 0;
    int right = 0;
    // In seconds, while x() takes milliseconds as the batches store them.
    int duration = 0;
    int valueMin = 0;
    int valueMax = 0;

    // With left 30, right 630 and a duration of 1200 s, 600000 ms gives 600 * 600 / 1200 + 30 =
    // 330. The duration must not be 0; degenerateSettings() places boxes just for rows that have
    // one.
    double x(double milliseconds) const
    {
        return milliseconds / 1000.0 * (right - left) / duration + left;
    }
    // Pixel rows grow downwards, so the value is taken off bottom: with bottom 330, top 10 and a
    // range of 0 to 500, 250 gives 330 - 160 = 170. valueMax is made a double first so that the
    // difference of two far apart ints cannot overflow. The range must not be empty.
    double y(double value) const
    {
        return bottom - (value - valueMin) * (bottom - top) / (double(valueMax) - valueMin);
    }
};

// Used for measuring as well as for drawing the expected labels; different flags in the two places
// would shift the text inside its box.
constexpr int timeFlags = Qt::AlignHCenter | Qt::AlignTop;
constexpr int valueFlags = Qt::AlignRight | Qt::AlignVCenter;

// Measures in the widget's own font. The rectangle is laid out around an empty one, so just its
// size means something; callers move it or read width and height.
QRect textBounds(const QWidget& widget, int flags, const QString& text)
{
    return QFontMetrics(widget.font()).boundingRect(QRect(), flags, text);
}

// Reads the settings at the moment of the call; a later resize or setter leaves the returned Plot
// stale.
Plot plotOf(const GraphWidget& widget)
{
    Plot plot;
    plot.duration = widget.duration();
    plot.valueMin = widget.valueMin();
    plot.valueMax = widget.valueMax();
    // The interval check comes first in the condition because a step of 0 or less would keep the
    // loop from reaching the end of the axis.
    for (int t = 0; widget.durationInterval() > 0 && t <= plot.duration;
         t += widget.durationInterval()) {
        plot.xLabelHeight = std::max(
            plot.xLabelHeight, textBounds(widget, timeFlags, QString::number(t / 60)).height());
    }
    for (int v = plot.valueMin; widget.valueInterval() > 0 && v <= plot.valueMax;
         v += widget.valueInterval()) {
        plot.yLabelWidth =
            std::max(plot.yLabelWidth, textBounds(widget, valueFlags, QString::number(v)).width());
    }
    // The topmost value label is centred on the upper end of the axis, so half its height has to
    // fit above the plot.
    const int halfTop = textBounds(widget, valueFlags, QString::number(plot.valueMax)).height() / 2;
    const int lastWidth =
        textBounds(widget, timeFlags, QString::number(plot.duration / 60)).width();
    plot.left = plot.yLabelWidth + 4;
    plot.top = halfTop + 2;
    plot.bottom = widget.height() - plot.xLabelHeight - 10;
    // Leaves room for the half of the last time label that sticks out past the axis. In a widget
    // 640 wide, with value labels 21 wide and a last label of 14, left is 25 and right is 639 - 7
    // - 21 - 5 = 606.
    plot.right = (widget.width() - 1) - lastWidth / 2 - plot.yLabelWidth - 5;
    return plot;
}

// The colour a pixel is measured against in coverage(); axesAndLabels() checks that an empty
// corner of the widget really has it.
QColor backgroundOf(const QWidget& widget)
{
    return widget.palette().color(QPalette::Window);
}

// Straight-line distance in RGB steps of 0 to 255, alpha left out: 0 for equal colours, about 361
// between pure red and pure blue.
double distance(const QColor& a, const QColor& b)
{
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

// How much of `color` a pixel shows over the background, 0 to 1, or 0 when
// the pixel is not a blend of the two (black text, another series).
double coverage(const QImage& image, int x, int y, const QColor& background, const QColor& color)
{
    if (!image.rect().contains(x, y))
        return 0.0;
    const QColor pixel = image.pixelColor(x, y);
    // The three differences form the direction from background to colour. They must not all be 0,
    // since their squared length is the divisor below.
    const double dr = color.red() - background.red();
    const double dg = color.green() - background.green();
    const double db = color.blue() - background.blue();
    // Projects the pixel onto that direction. Red over white at pixel (255, 128, 128) gives 2 *
    // 127 * 255 / (2 * 255 * 255), about 0.5: half covered.
    const double share =
        ((pixel.red() - background.red()) * dr + (pixel.green() - background.green()) * dg
         + (pixel.blue() - background.blue()) * db)
        / (dr * dr + dg * dg + db * db);
    // The projection alone is not enough: a black pixel over white also projects to a share of 1
    // for red. Mixing the colour again from the share gives pure red, 255 away from black, and so
    // the pixel is turned down.
    const QColor blend = QColor::fromRgbF(float(background.redF() + share * dr / 255),
                                          float(background.greenF() + share * dg / 255),
                                          float(background.blueF() + share * db / 255));
    if (share <= 0 || distance(pixel, blend) > 12)
        return 0.0;
    // Rounding can push a fully covered pixel slightly past 1, which would distort sums such as
    // the one in penWidthInWholePixels().
    return std::min(share, 1.0);
}

// True when a pixel of this colour lies within `reach` pixels of (x, y):
// antialiased one-pixel lines on whole coordinates spread over two pixels.
bool tinted(const QImage& image, double x, double y, const QColor& background, const QColor& color,
            int reach = 1)
{
    // Looks at a square of 2 * reach + 1 pixels a side around the truncated position; reach 0
    // tests one pixel. A line split evenly over two pixels covers each by about 0.5, above the
    // limit of 0.3. Positions outside the image count as not covered.
    for (int dx = -reach; dx <= reach; ++dx)
        for (int dy = -reach; dy <= reach; ++dy)
            if (coverage(image, int(x) + dx, int(y) + dy, background, color) > 0.3)
                return true;
    return false;
}

// Scans the whole image, which makes its negation strong: not one pixel shows the colour
// noticeably.
bool anywhere(const QImage& image, const QColor& background, const QColor& color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (coverage(image, x, y, background, color) > 0.3)
                return true;
    return false;
}

// QWidget::grab() renders a widget that was not shown, so most tests here need no window;
// repaintsOnNewData() does, as it counts real paint events.
QImage grabOf(GraphWidget& widget)
{
    return widget.grab().toImage();
}

// The rectangle a note box is drawn in, before stacking moves it up.
QRect noteBox(const GraphWidget& widget, const Plot& plot, qint64 time, const QString& text)
{
    const QRect bounds = textBounds(widget, Qt::AlignCenter, text);
    // Centred on the note's time but not pushed left of the value axis, so an early note's box
    // starts at plot.left.
    const int left = std::max(int(plot.x(double(time)) - (bounds.width() + 10) / 2.0), plot.left);
    // QRect built from two corners includes both, so the box is the text plus 10 pixels each way,
    // and its last row is plot.bottom - 1. A text of 40 by 16 gives a box of 50 by 26.
    return QRect(QPoint(left, widget.height() - plot.xLabelHeight - 20 - bounds.height()),
                 QPoint(left + bounds.width() + 9, widget.height() - plot.xLabelHeight - 11));
}

// Whether the outline of a drawn note box (2 pixels inside its place) shows.
bool boxOutlined(const QImage& image, const QRect& placed, const QColor& background,
                 const QColor& color)
{
    // Tests the middle of each side. All four must show the colour, so a curve or line crossing
    // the place does not pass for a box.
    const QRect inner = placed.adjusted(2, 2, -2, -2);
    const int midX = inner.center().x();
    const int midY = inner.center().y();
    return tinted(image, midX, inner.top(), background, color)
        && tinted(image, midX, inner.bottom(), background, color)
        && tinted(image, inner.left(), midY, background, color)
        && tinted(image, inner.right(), midY, background, color);
}

// Counts paint events on their way to the widget. The filter returns false so the event still
// arrives and the widget paints.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }

    int count = 0;
};

} // namespace

// Qt Test runs the private slots as test functions, each `_data` slot supplying the rows for the
// slot of the same name without the suffix.
class GraphTest : public QObject
{
    Q_OBJECT

private slots:
    void mapping_data();
    void mapping();
    void unitGroups();
    void modelEmitsOnlyChanges();
    void widgetsFollowTheModel();
    void laterWidgetStartsWhereTheOthersAre();
    void axesAndLabels();
    void seriesColoursOverlapAndClipping();
    void penWidthInWholePixels_data();
    void penWidthInWholePixels();
    void recordingLine();
    void noteBoxesStackAndDots();
    void notesHiddenOrWithoutSeries();
    void profileOfManyNotesOpensAndPaints();
    void degenerateSettings_data();
    void degenerateSettings();
    void extremeSettingsFinish();
    void repaintsOnNewData();
};

// Rows for the two static mapping functions: `mapped` is the whole-pixel result, `mappedF` the
// exact one.
void GraphTest::mapping_data()
{
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("mapped");
    QTest::addColumn<double>("mappedF");

    QTest::newRow("middle") << 400 << 0 << 500 << 250 << 200 << 200.0;
    // 100 * 1 / 3 is 33.33; the int version drops the fraction.
    QTest::newRow("truncated") << 100 << 0 << 3 << 1 << 33 << 100.0 / 3;
    QTest::newRow("offset range") << 300 << 100 << 400 << 100 << 0 << 0.0;
    // Values outside the range are not clamped: 300 * (50 - 100) / 300 is -50, left for the
    // painting to clip.
    QTest::newRow("below the range") << 300 << 100 << 400 << 50 << -50 << -50.0;
    // An empty range maps to 0 instead of dividing by zero.
    QTest::newRow("empty range") << 300 << 200 << 200 << 250 << 0 << 0.0;
    // INT_MAX - INT_MIN is 4294967295, more than an int holds, so the mapping must compute in a
    // wider type to arrive at 1000.
    QTest::newRow("full int range") << 1000 << INT_MIN << INT_MAX << INT_MAX << 1000 << 1000.0;
}

void GraphTest::mapping()
{
    QFETCH(int, extent);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, value);
    QFETCH(int, mapped);
    QFETCH(double, mappedF);
    QCOMPARE(GraphWidget::mapToGraph(extent, min, max, value), mapped);
    QCOMPARE(GraphWidget::mapToGraphF(extent, min, max, value), mappedF);
}

// Adding groups changes nothing by itself; selecting one announces its minimum, maximum and
// interval. Widgets made afterwards start with the selected group.
void GraphTest::unitGroups()
{
    GraphModel model;
    QSignalSpy minSpy(&model, &GraphModel::valueMinChanged);
    QSignalSpy maxSpy(&model, &GraphModel::valueMaxChanged);
    QSignalSpy intervalSpy(&model, &GraphModel::valueIntervalChanged);
    QList<QString> order;
    // The spies count per signal; this shared list records the order across the three signals.
    connect(&model, &GraphModel::valueMinChanged, this, [&] { order.append("min"); });
    connect(&model, &GraphModel::valueMaxChanged, this, [&] { order.append("max"); });
    connect(&model, &GraphModel::valueIntervalChanged, this, [&] { order.append("interval"); });

    model.addUnitGroup(100, 500, 100);
    model.addUnitGroup(40, 260, 20);
    QCOMPARE(model.unitIndex(), -1);
    QCOMPARE(minSpy.count(), 0);

    // With two groups the valid indexes are 0 and 1. Both -1 and 2 are ignored: the index stays
    // and no signal goes out.
    model.setUnitIndex(-1);
    model.setUnitIndex(2);
    QCOMPARE(model.unitIndex(), -1);
    QCOMPARE(minSpy.count(), 0);

    model.setUnitIndex(1);
    QCOMPARE(model.unitIndex(), 1);
    QCOMPARE(order, (QList<QString>{"min", "max", "interval"}));
    QCOMPARE(minSpy.first().first().toInt(), 40);
    QCOMPARE(maxSpy.first().first().toInt(), 260);
    QCOMPARE(intervalSpy.first().first().toInt(), 20);

    // Selecting the current group again is silent, so the count stays at 1.
    model.setUnitIndex(1);
    QCOMPARE(minSpy.count(), 1);
    // newWidget() returns a plain QWidget pointer, hence the cast. The widget has no parent, so
    // the test owns it, and being declared after the model it is destroyed first.
    std::unique_ptr<GraphWidget> widget(static_cast<GraphWidget*>(model.newWidget()));
    QCOMPARE(widget->valueMin(), 40);
    QCOMPARE(widget->valueMax(), 260);
    QCOMPARE(widget->valueInterval(), 20);

    // Without a selected group a widget keeps its own axis.
    GraphModel unselected;
    unselected.addUnitGroup(100, 500, 100);
    std::unique_ptr<GraphWidget> plain(static_cast<GraphWidget*>(unselected.newWidget()));
    QCOMPARE(plain->valueMin(), 0);
    QCOMPARE(plain->valueMax(), 500);
    QCOMPARE(plain->valueInterval(), 100);
}

// Each setter is called twice with the same value. Most announce the first call alone; setModel()
// and setPenWidth() announce both.
void GraphTest::modelEmitsOnlyChanges()
{
    GraphModel model;
    QSignalSpy duration(&model, &GraphModel::durationChanged);
    QSignalSpy interval(&model, &GraphModel::durationIntervalChanged);
    QSignalSpy recording(&model, &GraphModel::recordingChanged);
    QSignalSpy recordingTime(&model, &GraphModel::recordingTimeChanged);
    QSignalSpy radius(&model, &GraphModel::noteRadiusChanged);
    QSignalSpy notes(&model, &GraphModel::showNotesChanged);
    QSignalSpy type(&model, &GraphModel::seriesTypeChanged);
    QSignalSpy translation(&model, &GraphModel::liveTranslationChanged);
    QSignalSpy modelSpy(&model, &GraphModel::modelChanged);
    QSignalSpy pen(&model, &GraphModel::penWidthChanged);

    // The second pass repeats every value of the first, so any extra signal comes from a setter
    // that does not compare.
    for (int pass = 0; pass < 2; ++pass) {
        model.setDuration(900);
        model.setDurationTickInterval(60);
        model.setRecording(true);
        model.setRecordingTime(1000);
        model.setNoteRadius(4);
        model.setShowNotes(false);
        model.setSeriesType(Series_Control);
        model.setLiveTranslation(-2000);
        model.setModel(nullptr);
        model.setPenWidth(1.0);
    }
    for (QSignalSpy* once :
         {&duration, &interval, &recording, &recordingTime, &radius, &notes, &type, &translation})
        QCOMPARE(once->count(), 1);
    // These two emit without comparing; even setModel(nullptr) on a model that had none is
    // announced.
    QCOMPARE(modelSpy.count(), 2);
    QCOMPARE(pen.count(), 2);
    QCOMPARE(model.liveTranslation(), qint64(-2000));

    // Values that are already the initial ones are not announced.
    GraphModel fresh;
    QSignalSpy freshNotes(&fresh, &GraphModel::showNotesChanged);
    QSignalSpy freshTime(&fresh, &GraphModel::recordingTimeChanged);
    fresh.setShowNotes(true);
    fresh.setRecordingTime(0);
    QCOMPARE(freshNotes.count(), 0);
    QCOMPARE(freshTime.count(), 0);
}

void GraphTest::widgetsFollowTheModel()
{
    MultiBatchModel batches;
    GraphModel model;
    model.addUnitGroup(100, 500, 50);
    // Both widgets exist before any setting is made, so what they show below has reached them
    // through the model's signals and not at creation.
    std::unique_ptr<GraphWidget> first(static_cast<GraphWidget*>(model.newWidget()));
    QVERIFY(!first->parent());
    QWidget* second = model.newWidget();
    QVERIFY(second != first.get());

    model.setDuration(900);
    model.setDurationTickInterval(60);
    model.setUnitIndex(0);
    model.setModel(&batches);
    model.setPenWidth(2.5);
    model.setRecording(true);
    model.setRecordingTime(5000);
    model.setNoteRadius(5);
    model.setShowNotes(false);
    model.setSeriesType(Series_RelativeTemperature);
    model.setLiveTranslation(3000);
    for (auto* widget : {first.get(), static_cast<GraphWidget*>(second)}) {
        QCOMPARE(widget->duration(), 900);
        QCOMPARE(widget->durationInterval(), 60);
        QCOMPARE(widget->valueMin(), 100);
        QCOMPARE(widget->valueMax(), 500);
        QCOMPARE(widget->valueInterval(), 50);
        QCOMPARE(widget->model(), &batches);
        QCOMPARE(widget->penWidth(), 2.5);
        QVERIFY(widget->recording());
        QCOMPARE(widget->recordingTime(), qint64(5000));
        QCOMPARE(widget->noteRadius(), 5);
        QVERIFY(!widget->showNotes());
        QCOMPARE(widget->seriesType(), Series_RelativeTemperature);
        QCOMPARE(widget->liveTranslation(), qint64(3000));
    }

    // A closed window's graph goes; the others keep following.
    delete second;
    // Setting a value after one widget is gone shows that the model no longer reaches for the
    // deleted widget while the other is still served.
    model.setDuration(600);
    QCOMPARE(first->duration(), 600);
}

void GraphTest::laterWidgetStartsWhereTheOthersAre()
{
    // The roaster relays its recording time and translation straight to the
    // model's signals, past the setters.
    MultiBatchModel batches;
    GraphModel model;
    model.setModel(&batches);
    model.setRecording(true);
    std::unique_ptr<GraphWidget> early(static_cast<GraphWidget*>(model.newWidget()));
    // Emitting the signal directly must update the widgets and also the model's stored value;
    // otherwise a widget made later would start from the old time.
    emit model.recordingTimeChanged(125500);
    emit model.liveTranslationChanged(-4000);
    QCOMPARE(early->recordingTime(), qint64(125500));
    QCOMPARE(model.recordingTime(), qint64(125500));
    QCOMPARE(model.liveTranslation(), qint64(-4000));

    // Made after the signals have gone by, so it can take these values just from what the model
    // kept.
    std::unique_ptr<GraphWidget> late(static_cast<GraphWidget*>(model.newWidget()));
    QVERIFY(late->recording());
    QCOMPARE(late->recordingTime(), qint64(125500));
    QCOMPARE(late->liveTranslation(), qint64(-4000));
    QCOMPARE(late->model(), &batches);

    // Both draw the recording line at the same place.
    early->resize(640, 300);
    late->resize(640, 300);
    // Same size, same settings and same batches must give equal images, pixel for pixel; the sizes
    // have to match before the grab.
    QCOMPARE(grabOf(*late), grabOf(*early));

    // Through the setters the same holds.
    model.setRecordingTime(130000);
    model.setLiveTranslation(2500);
    std::unique_ptr<GraphWidget> later(static_cast<GraphWidget*>(model.newWidget()));
    QCOMPARE(later->recordingTime(), qint64(130000));
    QCOMPARE(later->liveTranslation(), qint64(2500));
    QCOMPARE(early->liveTranslation(), qint64(2500));
}

// Runs on a widget nothing was set on, so the numbers in the loops are its initial ones: 1200 s in
// steps of 120 and 0 to 500 in steps of 100.
void GraphTest::axesAndLabels()
{
    GraphWidget widget;
    widget.resize(640, 360);
    const QImage image = grabOf(widget);
    const Plot plot = plotOf(widget);
    const QColor background = backgroundOf(widget);
    const QColor ink = widget.palette().color(QPalette::WindowText);
    // The top right corner lies outside the plot and its labels. If it were not plain background,
    // every coverage measured here would be off.
    QCOMPARE(image.pixelColor(image.width() - 1, 0), background);

    // Both axes are drawn in the initial pen.
    QVERIFY(tinted(image, plot.left, (plot.top + plot.bottom) / 2, background, ink));
    QVERIFY(tinted(image, plot.left, plot.top + 1, background, ink));
    QVERIFY(tinted(image, (plot.left + plot.right) / 2, plot.bottom, background, ink));
    QVERIFY(tinted(image, plot.right - 1, plot.bottom, background, ink));
    // Checks the far end as well: the time axis stops at plot.right and does not run on to the
    // edge of the widget.
    QVERIFY(!tinted(image, plot.right + 3, plot.bottom, background, ink));

    // Every label stands where it belongs: the image does not change when
    // each label's box is cleared and the expected text drawn into it.
    QImage expected = image;
    QPainter painter(&expected);
    // Antialiasing, font and pen must equal those the widget draws its labels with, or the redrawn
    // glyphs would differ although they stand in the right place.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(widget.font());
    painter.setPen(ink);
    int labels = 0;
    for (int t = 0; t <= 1200; t += 120, ++labels) {
        const QString text = QString::number(t / 60);
        // Whole-number arithmetic on purpose of comparison: a label one pixel off changes the
        // image, so the position has to be truncated exactly as the widget does it.
        const int x = plot.left + t * (plot.right - plot.left) / 1200;
        QVERIFY(tinted(image, x, plot.bottom + 2, background, ink));
        QRect box = textBounds(widget, timeFlags, text);
        box.moveLeft(x - box.width() / 2);
        box.moveTop(plot.bottom + 5);
        painter.fillRect(box, background);
        painter.drawText(box, timeFlags, text);
    }
    for (int v = 0; v <= 500; v += 100, ++labels) {
        const QString text = QString::number(v);
        const int y = plot.bottom - v * (plot.bottom - plot.top) / 500;
        QVERIFY(tinted(image, plot.left - 1, y, background, ink));
        QRect box = textBounds(widget, valueFlags, text);
        box.moveRight(plot.yLabelWidth - 2);
        // Value labels are centred on their tick and end at one common right edge, yLabelWidth -
        // 2.
        box.moveTop(y - box.height() / 2);
        painter.fillRect(box, background);
        painter.drawText(box, valueFlags, text);
    }
    // The painter has to be finished before the image it draws on is compared.
    painter.end();
    // Eleven time labels, 0 to 20 minutes by twos, and six value labels. The count shows that both
    // loops ran to the end, and the next check that there is any text to compare.
    QCOMPARE(labels, 11 + 6);
    QVERIFY(anywhere(expected, background, ink));
    QCOMPARE(image, expected);
}

// Places three curves on the graph in overlapping stretches, then reads the colour at times where
// one, both or neither should show.
void GraphTest::seriesColoursOverlapAndClipping()
{
    TestBatch live;
    ValueColumn* bean = live.addSeries(QStringLiteral("Bean"), Series_Temperature, liveColor);
    ValueColumn* rate =
        live.addSeries(QStringLiteral("Rate"), Series_RelativeTemperature, QColor(255, 0, 255));
    ValueColumn* hot = live.addSeries(QStringLiteral("Hot"), Series_Temperature, controlColor);
    TestBatch reference;
    ValueColumn* old =
        reference.addSeries(QStringLiteral("Bean"), Series_Temperature, referenceColor);
    MultiBatchModel batches;
    batches.addBatch(&live.batch);
    batches.addBatch(&reference.batch);

    // The live curve starts at 60 s and lies over the reference, which is
    // moved 30 s to the right, at the same level.
    TestBatch::fill(bean, 60000, 300000, 250.0);
    TestBatch::fill(rate, 0, 600000, 250.0);
    TestBatch::fill(hot, 0, 600000, 700.0);
    TestBatch::fill(old, 0, 600000, 250.0);
    // Moves the reference from 0 to 600 s to 30 to 630 s. The live curve keeps its times.
    reference.batch.translate(30000);

    GraphWidget widget;
    widget.resize(640, 360);
    widget.setPenWidth(3.0);
    widget.setModel(&batches);
    const QImage image = grabOf(widget);
    const Plot plot = plotOf(widget);
    const QColor background = backgroundOf(widget);
    const double level = plot.y(250.0);

    // At 45 s just the reference runs, at 180 s the live curve covers it, and at 450 s the live
    // curve has ended at 300 s and the reference shows again.
    QVERIFY(distance(image.pixelColor(int(plot.x(45000)), int(level)), referenceColor) < 60);
    QVERIFY(distance(image.pixelColor(int(plot.x(180000)), int(level)), liveColor) < 60);
    QVERIFY(distance(image.pixelColor(int(plot.x(450000)), int(level)), referenceColor) < 60);
    // Nothing of the reference before its translated start, nothing of
    // either after its end.
    for (int x = plot.left + 1; x < int(plot.x(30000)) - 4; ++x)
        QVERIFY(!tinted(image, x, level, background, referenceColor, 2));
    // The margin of 5 pixels keeps the line's own end, 3 pixels wide, and the search reach of 2
    // out of the checked stretch.
    for (int x = int(plot.x(630000)) + 5; x < plot.right; ++x)
        QVERIFY(!tinted(image, x, level, background, referenceColor, 2));
    // Another kind of series, and values above the range, are not drawn.
    QVERIFY(!anywhere(image, background, QColor(255, 0, 255)));
    QVERIFY(!anywhere(image, background, controlColor));

    // The bottom and top of the range lie on the axes' ends.
    TestBatch::fill(bean, 301000, 600000, 0.0);
    // 500 is valueMax itself and must still be drawn, unlike the 700 before it.
    TestBatch::fill(hot, 601000, 900000, 500.0);
    const QImage edges = grabOf(widget);
    // A 3-pixel line centred on the end of the range would stick out of the plot by half its
    // width. Reach 0 tests single pixels, so the row inside shows the colour and the row just
    // outside does not.
    QVERIFY(tinted(edges, plot.x(450000), plot.bottom - 1, background, liveColor, 0));
    QVERIFY(!tinted(edges, plot.x(450000), plot.bottom + 1, background, liveColor, 0));
    QVERIFY(tinted(edges, plot.x(750000), plot.top, background, controlColor, 0));
    QVERIFY(!tinted(edges, plot.x(750000), plot.top - 1, background, controlColor, 0));
}

// Widths are cut to whole pixels with a least width of 1: 0.0 and 1.5 both give 1, 4.9 gives 4.
void GraphTest::penWidthInWholePixels_data()
{
    QTest::addColumn<double>("penWidth");
    QTest::addColumn<double>("lineWidth");
    QTest::newRow("cosmetic") << 0.0 << 1.0;
    QTest::newRow("1.5 is one pixel") << 1.5 << 1.0;
    QTest::newRow("2.0 is two pixels") << 2.0 << 2.0;
    QTest::newRow("4.9 is four pixels") << 4.9 << 4.0;
}

void GraphTest::penWidthInWholePixels()
{
    QFETCH(double, penWidth);
    QFETCH(double, lineWidth);

    TestBatch live;
    // A level curve matters here: on a slope, one pixel column would cut the line at an angle and
    // measure more than its width.
    TestBatch::fill(live.addSeries(QStringLiteral("Bean"), Series_Temperature, liveColor), 0,
                    600000, 300.0);
    MultiBatchModel batches;
    batches.addBatch(&live.batch);
    GraphWidget widget;
    widget.resize(640, 360);
    widget.setModel(&batches);
    widget.setPenWidth(penWidth);
    const QImage image = grabOf(widget);
    const Plot plot = plotOf(widget);

    // The colour summed down one pixel column is the line's width.
    const int x = int(plot.x(300000));
    // Adding shares makes the result independent of where the line falls between pixels: a width
    // of 2 may cover 0.3, 1.0 and 0.7 of three rows and still sums to 2.
    double sum = 0.0;
    for (int y = plot.top; y < plot.bottom; ++y)
        sum += coverage(image, x, y, backgroundOf(widget), liveColor);
    QVERIFY2(std::abs(sum - lineWidth) < 0.25, qPrintable(QString::number(sum)));
}

// The line stands at recording time plus live translation, 600000 + 60000 = 660000 ms, and shows
// just while recording is on.
void GraphTest::recordingLine()
{
    MultiBatchModel batches;
    GraphWidget widget;
    widget.resize(640, 360);
    widget.setModel(&batches);
    widget.setRecordingTime(600000);
    widget.setLiveTranslation(60000);
    const Plot plot = plotOf(widget);
    const QColor background = backgroundOf(widget);
    const QColor ink = widget.palette().color(QPalette::WindowText);
    const int x = int(plot.x(660000));
    const int middle = (plot.top + plot.bottom) / 2;

    // The time and translation are already set, so what is missing here appears through
    // setRecording() alone.
    QVERIFY(!tinted(grabOf(widget), x, middle, background, ink));
    widget.setRecording(true);
    const QImage image = grabOf(widget);
    QVERIFY(tinted(image, x, middle, background, ink));
    QVERIFY(tinted(image, x, plot.top + 1, background, ink));
    QVERIFY(!tinted(image, x, plot.top - 3, background, ink));
    // Nothing may stand at the untranslated time, which would mean the translation was left out.
    QVERIFY(!tinted(image, plot.x(600000), middle, background, ink));
}

// Covers the placing of note boxes: stacking of close ones, the limit at the value axis, and a
// lone box on the time axis. Then the text and the dot on the curve.
void GraphTest::noteBoxesStackAndDots()
{
    TestBatch live;
    ValueColumn* bean = live.addSeries(QStringLiteral("Bean"), Series_Temperature, liveColor);
    NoteColumn* notes = live.addNotes();
    TestBatch::fill(bean, 0, 600000, 450.0);
    const QString crack = QStringLiteral("Crack");
    const QString charge = QStringLiteral("Charge");
    notes->input(Note{1000, charge});
    // One second is less than a pixel at this width, so the three boxes would lie almost on top of
    // each other without stacking.
    for (qint64 t : {400000, 401000, 402000})
        notes->input(Note{t, crack});
    notes->input(Note{1100000, QStringLiteral("Late")});
    MultiBatchModel batches;
    batches.addBatch(&live.batch);

    GraphWidget widget;
    widget.resize(800, 400);
    widget.setModel(&batches);
    widget.setNoteRadius(3);
    const QImage image = grabOf(widget);
    const Plot plot = plotOf(widget);
    const QColor background = backgroundOf(widget);

    // Three notes close together: each box moved up by its own height.
    const int step = noteBox(widget, plot, 400000, crack).height();
    for (int i = 0; i < 3; ++i) {
        const qint64 t = 400000 + i * 1000;
        const QRect placed = noteBox(widget, plot, t, crack).translated(0, -i * step);
        QVERIFY2(boxOutlined(image, placed, background, liveColor), qPrintable(QString::number(i)));
    }
    // No fourth box on top: the stack is as high as the number of notes.
    QVERIFY(!boxOutlined(image, noteBox(widget, plot, 403000, crack).translated(0, -3 * step),
                         background, liveColor));

    // A note near the left edge starts its box at the value axis; a note
    // on its own stays on the time axis.
    const QRect left = noteBox(widget, plot, 1000, charge);
    QCOMPARE(left.left(), plot.left);
    QVERIFY(boxOutlined(image, left, background, liveColor));
    QVERIFY(boxOutlined(image, noteBox(widget, plot, 1100000, QStringLiteral("Late")), background,
                        liveColor));

    // Each note's text is in its box, and its dot sits on the curve, wider
    // than the curve's own line.
    const QRect inner = noteBox(widget, plot, 400000, crack).adjusted(3, 3, -3, -3);
    const QColor ink = widget.palette().color(QPalette::WindowText);
    bool text = false;
    for (int x = inner.left(); x <= inner.right() && !text; ++x)
        for (int y = inner.top(); y <= inner.bottom() && !text; ++y)
            text = coverage(image, x, y, background, ink) > 0.5;
    QVERIFY(text);
    const double dotX = plot.x(400000);
    const double dotY = plot.y(450.0);
    // Two pixels above and below the curve is inside a dot of radius 3 but outside the thin line.
    // The last check, at a time without a note, proves that the line alone does not reach that
    // far.
    QVERIFY(coverage(image, int(dotX), int(dotY - 2), background, liveColor) > 0.6);
    QVERIFY(coverage(image, int(dotX), int(dotY + 2), background, liveColor) > 0.6);
    QVERIFY(coverage(image, int(plot.x(300000)), int(dotY - 2), background, liveColor) < 0.2);
}

// Goes through three cases on one widget: a note with no curve value at its time, notes switched
// off, and a graph whose kind of series the batch does not have.
void GraphTest::notesHiddenOrWithoutSeries()
{
    TestBatch live;
    ValueColumn* bean = live.addSeries(QStringLiteral("Bean"), Series_Temperature, liveColor);
    NoteColumn* notes = live.addNotes();
    TestBatch::fill(bean, 0, 100000, 300.0);
    notes->input(Note{400000, QStringLiteral("Drop")});
    MultiBatchModel batches;
    batches.addBatch(&live.batch);

    GraphWidget widget;
    widget.resize(640, 360);
    widget.setModel(&batches);
    // Raising the minimum to 100 puts the value 0 below the plot, a quarter of its height under
    // the axis. With the initial minimum of 0 the dot would sit on the axis and partly show.
    widget.setValueMin(100);
    widget.setNoteRadius(6);
    const QColor background = backgroundOf(widget);
    const Plot plot = plotOf(widget);
    const QRect box = noteBox(widget, plot, 400000, QStringLiteral("Drop"));

    // No value at the note: the dot lies at 0, below the plot, and is
    // clipped; the box is still drawn.
    QImage image = grabOf(widget);
    QVERIFY(boxOutlined(image, box, background, liveColor));
    for (int y = plot.bottom; y < image.height(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            QVERIFY(coverage(image, x, y, background, liveColor) < 0.3);

    widget.setShowNotes(false);
    QVERIFY(!boxOutlined(grabOf(widget), box, background, liveColor));

    // Notes of a batch without a series of the graph's kind are not drawn.
    widget.setShowNotes(true);
    // The note and its setting are still there; what is missing is a series of this kind, so box,
    // dot and curve all stay away.
    widget.setSeriesType(Series_Control);
    QVERIFY(!anywhere(grabOf(widget), background, liveColor));
}

// Builds a log at the reader's limit, writes it out, and loads it into a batch the widget already
// follows, so the run covers loading, change signals and painting together.
void GraphTest::profileOfManyNotesOpensAndPaints()
{
    // As many notes as a roast log may hold, a millisecond apart from
    // minute 5, each with a text of its own.
    const qint64 first = 300000;
    const auto textOf = [](int i) { return QStringLiteral("Note %1").arg(i + 1); };
    Batch source;
    ValueColumn bean(QStringLiteral("Bean"));
    TestBatch::fill(&bean, 0, 600000, 300.0);
    NoteColumn noteColumn(QStringLiteral("Note"));
    for (int i = 0; i < RoastLogReader::maximumNotes; ++i)
        noteColumn.input(Note{first + i, textOf(i)});
    source.addColumn(&bean);
    source.addColumn(&noteColumn);
    // The buffer below reads straight from this array, so it must stay alive and unchanged until
    // loadBatch() returns.
    QByteArray document = source.serialize();

    TestBatch live;
    live.addSeries(QStringLiteral("Bean"), Series_Temperature, liveColor);
    Batch reference;
    MultiBatchModel batches;
    batches.addBatch(&live.batch);
    // Added while still empty: the graph has to pick up the columns that the load brings in.
    batches.addBatch(&reference);
    GraphWidget widget;
    widget.resize(800, 400);
    widget.setModel(&batches);

    QElapsedTimer clock;
    clock.start();
    QBuffer buffer(&document);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    reference.loadBatch(&buffer);
    reference.setColor(referenceColor, 0);
    const QImage image = grabOf(widget);
    // Guards a hang only; what it costs is measured in the benchmarks.
    QVERIFY2(clock.elapsed() < 120000, qPrintable(QString::number(clock.elapsed())));
    // Every written note survives the load, and one more is there after them: the "End" note
    // checked below.
    QCOMPARE(reference.noteTimes().size(), RoastLogReader::maximumNotes + 1);

    // The first notes stack from the time axis to the top of the plot,
    // each box on the one below it; the note after the crowd, the end of
    // the profile, stands on the time axis.
    const Plot plot = plotOf(widget);
    const QColor background = backgroundOf(widget);
    const int step = noteBox(widget, plot, first, textOf(0)).height();
    int stacked = 0;
    // Walks up the stack with no fixed count and stops at the first box whose top would leave the
    // plot. With the axis at 370, plot.top 10 and boxes 26 high the tops run 344, 318 and on to
    // 32: 13 boxes.
    for (int i = 0;; ++i) {
        const QRect placed = noteBox(widget, plot, first + i, textOf(i)).translated(0, -i * step);
        if (placed.top() < plot.top)
            break;
        QVERIFY2(boxOutlined(image, placed, background, referenceColor), qPrintable(textOf(i)));
        ++stacked;
    }
    // Keeps the loop from passing with nothing checked, should the first box already lie too high.
    QVERIFY(stacked >= 5);
    const qint64 end = reference.noteTimes().constLast();
    QCOMPARE(reference.columnType(1), Series_Annotation);
    QCOMPARE(reference.value(end, 1).toString(), QStringLiteral("End"));
    QVERIFY(boxOutlined(image, noteBox(widget, plot, end, QStringLiteral("End")), background,
                        referenceColor));
}

// `seriesDrawn` is about the reference curve, `boxDrawn` about the live batch's note box. Without
// a duration no time can be placed, so neither shows; without a value range just the curve is
// lost, since a box is placed by time alone.
void GraphTest::degenerateSettings_data()
{
    QTest::addColumn<bool>("fromModel");
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("durationInterval");
    QTest::addColumn<int>("valueMin");
    QTest::addColumn<int>("valueMax");
    QTest::addColumn<int>("valueInterval");
    QTest::addColumn<bool>("seriesDrawn");
    QTest::addColumn<bool>("boxDrawn");

    // Absent graph settings read as 0.
    QTest::newRow("absent settings") << true << 0 << 0 << 0 << 0 << 0 << false << false;
    QTest::newRow("zero duration") << false << 0 << 120 << 0 << 500 << 100 << false << false;
    QTest::newRow("empty value range") << false << 1200 << 120 << 300 << 300 << 0 << false << true;
    // A minimum above the maximum still maps, upside down, so the curve shows. There are no value
    // labels, as counting up from 500 to 0 takes no step.
    QTest::newRow("reversed value range")
        << false << 1200 << 120 << 500 << 0 << 100 << true << true;
    // Negative steps give no ticks and no labels, but curve and box are still drawn.
    QTest::newRow("negative intervals")
        << false << 1200 << -120 << 0 << 500 << -100 << true << true;
}

void GraphTest::degenerateSettings()
{
    QFETCH(bool, fromModel);
    QFETCH(int, duration);
    QFETCH(int, durationInterval);
    QFETCH(int, valueMin);
    QFETCH(int, valueMax);
    QFETCH(int, valueInterval);
    QFETCH(bool, seriesDrawn);
    QFETCH(bool, boxDrawn);

    TestBatch live;
    ValueColumn* bean = live.addSeries(QStringLiteral("Bean"), Series_Temperature, liveColor);
    NoteColumn* notes = live.addNotes();
    TestBatch::fill(bean, 0, 600000, 250.0);
    // NaN and infinity follow the good readings; they must not stop the painting or spoil the
    // curve before them.
    bean->input(Measurement{601000, std::numeric_limits<double>::quiet_NaN()});
    bean->input(Measurement{602000, std::numeric_limits<double>::infinity()});
    notes->input(Note{300000, QStringLiteral("Yellow")});
    notes->input(Note{300500, QStringLiteral("Yellow")});
    TestBatch reference;
    // A colour of its own for the curve that is checked: live red is shared by curve and note
    // boxes, so finding red would not tell which of them was drawn.
    TestBatch::fill(reference.addSeries(QStringLiteral("Bean"), Series_Temperature, referenceColor),
                    0, 600000, 150.0);
    MultiBatchModel batches;
    batches.addBatch(&live.batch);
    batches.addBatch(&reference.batch);

    GraphModel model;
    model.addUnitGroup(valueMin, valueMax, valueInterval);
    model.setUnitIndex(0);
    model.setModel(&batches);
    model.setRecording(true);
    model.setRecordingTime(200000);
    model.setSeriesType(Series_Temperature);
    // In the "absent settings" row these setters are left out, so the widget gets what a fresh
    // model holds. The check on duration() below expects that to be 0.
    if (!fromModel) {
        model.setDuration(duration);
        model.setDurationTickInterval(durationInterval);
        model.setPenWidth(3.0);
        model.setNoteRadius(3);
    }
    // Made after the model is set up, so it takes all settings at creation;
    // widgetsFollowTheModel() covers the way through signals.
    std::unique_ptr<GraphWidget> widget(static_cast<GraphWidget*>(model.newWidget()));
    widget->resize(640, 360);
    QCOMPARE(widget->duration(), duration);
    QCOMPARE(widget->valueMax(), valueMax);

    const QImage image = grabOf(*widget);
    const QColor background = backgroundOf(*widget);
    // The axes are drawn in any case.
    const QColor ink = widget->palette().color(QPalette::WindowText);
    QVERIFY(anywhere(image, background, ink));
    QCOMPARE(anywhere(image, background, referenceColor), seriesDrawn);
    const Plot plot = plotOf(*widget);
    if (boxDrawn) {
        QVERIFY(boxOutlined(image, noteBox(*widget, plot, 300000, QStringLiteral("Yellow")),
                            background, liveColor));
    } else {
        // Rows without a box have no curve either, so live red must be missing from the whole
        // image.
        QVERIFY(!anywhere(image, background, liveColor));
    }
}

// Checks that painting ends and returns an image of the right size; where anything is drawn is
// left open. plotOf() does not belong here: it takes one step per interval, over two billion for
// the first entry.
void GraphTest::extremeSettingsFinish()
{
    TestBatch live;
    ValueColumn* bean = live.addSeries(QStringLiteral("Bean"), Series_Temperature, liveColor);
    NoteColumn* notes = live.addNotes();
    // Values this large land far outside what an int pixel position can hold, one beyond the top
    // and the next beyond the bottom.
    TestBatch::fill(bean, 0, 60000, 1e300);
    bean->input(Measurement{61000, -1e300});
    notes->input(Note{30000, QStringLiteral("Far")});
    MultiBatchModel batches;
    batches.addBatch(&live.batch);

    struct Settings
    {
        int duration, durationInterval, valueMin, valueMax, valueInterval;
    };
    // In turn: the widest ranges with the smallest steps, steps far longer than the axes,
    // thousands of ticks on 400 by 200 pixels, and a duration below zero.
    const QList<Settings> extremes{
        {INT_MAX, 1, INT_MIN, INT_MAX, 1},
        {1, INT_MAX, 0, 1, INT_MAX},
        {3600, 1, -1000, 1000, 1},
        {-600, 60, 0, 500, 100},
    };
    for (const Settings& s : extremes) {
        GraphWidget widget;
        widget.resize(400, 200);
        widget.setModel(&batches);
        widget.setRecording(true);
        // Half plus a quarter of the largest qint64: the sum of time and translation still fits,
        // so the strain is on turning it into a pixel.
        widget.setRecordingTime(LLONG_MAX / 2);
        widget.setLiveTranslation(LLONG_MAX / 4);
        widget.setNoteRadius(INT_MAX);
        widget.setDuration(s.duration);
        widget.setDurationInterval(s.durationInterval);
        widget.setValueMin(s.valueMin);
        widget.setValueMax(s.valueMax);
        widget.setValueInterval(s.valueInterval);
        const QImage image = grabOf(widget);
        QCOMPARE(image.size(), QSize(400, 200));
    }
}

// Needs a window on screen, because the subject is when paint events come and not what they draw.
void GraphTest::repaintsOnNewData()
{
    TestBatch live;
    ValueColumn* bean = live.addSeries(QStringLiteral("Bean"), Series_Temperature, liveColor);
    MultiBatchModel batches;
    batches.addBatch(&live.batch);
    GraphWidget widget;
    widget.resize(640, 360);
    widget.setModel(&batches);
    PaintCounter paints;
    // Installed before show() so that the first paint is counted too.
    widget.installEventFilter(&paints);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(paints.count > 0);

    // Many readings in one pass of the event loop: one repaint, and the
    // next reading after it repaints again.
    for (int round = 0; round < 3; ++round) {
        // Taken anew each round, as every round adds one paint.
        const int before = paints.count;
        for (int i = 0; i < 16; ++i)
            bean->input(Measurement{round * 1000 + i * 10, 300.0});
        // Sixteen readings ask for sixteen updates, which Qt merges into one paint event. Waiting
        // for the count and then letting the event loop run once more shows that no second one
        // follows.
        QTRY_COMPARE(paints.count, before + 1);
        QCoreApplication::processEvents();
        QCOMPARE(paints.count, before + 1);
    }

    // Readings while hidden are drawn once shown, and later ones still are.
    widget.hide();
    bean->input(Measurement{5000, 310.0});
    // Read before show(), so a higher count afterwards comes from showing the widget again.
    const int hidden = paints.count;
    widget.show();
    QTRY_VERIFY(paints.count > hidden);
    const int shown = paints.count;
    // A reading while hidden must not leave the widget believing that an update is still pending,
    // or this one would bring no repaint.
    bean->input(Measurement{6000, 320.0});
    QTRY_COMPARE(paints.count, shown + 1);
}

// The .moc include below is needed because GraphTest, with its Q_OBJECT, is declared in a source
// file and not in a header.
MARVOK_TEST_MAIN(GraphTest)
#include "tst_graph.moc"
