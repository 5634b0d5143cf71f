// What the batch table and the graphs cost the GUI thread, shown as in a
// roasting window: its table view and three graphs on one MultiBatchModel,
// painted on the offscreen platform.
//   Profile load: a 30-minute reference with 8 value columns recorded every
//   250 ms and 20 notes, read from its roast log into the reference batch.
//   Tick: one reading of each of 8 channels into a 60-minute live batch,
//   beside a 30-minute reference, at 1-second table resolution, once up to
//   the views' bookkeeping and once with the repaint that follows.
// A load ends once every view has painted what changed.

#include "batch/Batch.h"
#include "batch/MultiBatchModel.h"
#include "batch/NoteColumn.h"
#include "batch/ValueColumn.h"
#include "roasting/BatchTableView.h"
#include "roasting/GraphModel.h"
#include "roasting/GraphWidget.h"

#include "BenchmarkMain.h"
#include "PaintCounter.h"

#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const qint64 interval = 250;
const qint64 referenceLength = 30 * 60 * 1000;
const qint64 liveLength = 60 * 60 * 1000;
const int channels = 8;
const int notesPerProfile = 20;

SeriesType typeOf(int channel)
{
    // Bean, environment, exhaust and inlet temperatures, two of their
    // rates, and two control values: every graph has something to draw.
    if (channel < 4)
        return Series_Temperature;
    return channel < 6 ? Series_RelativeTemperature : Series_Control;
}

double readingOf(int channel, qint64 t)
{
    const double minutes = double(t) / 60000.0;
    switch (typeOf(channel)) {
    case Series_Temperature:
        return 150.0 + 20.0 * channel + 12.0 * minutes + std::sin(minutes * 3.0 + channel);
    case Series_RelativeTemperature:
        return 15.0 - 0.3 * minutes + std::cos(minutes * 5.0);
    default:
        return 40.0 + 10.0 * std::sin(minutes);
    }
}

// A batch with the columns the roaster gives its live batch.
struct RecordedBatch
{
    RecordedBatch()
    {
        for (int c = 0; c < channels; ++c) {
            auto column = std::make_unique<ValueColumn>(QStringLiteral("Channel %1").arg(c));
            column->setType(typeOf(c));
            column->setColor(QColor::fromHsv(c * 40, 200, 200));
            batch.addColumn(column.get());
            columns.push_back(std::move(column));
        }
        batch.addColumn(&notes);
    }

    void record(qint64 t)
    {
        for (int c = 0; c < channels; ++c)
            columns[size_t(c)]->input(Measurement{t, readingOf(c, t)});
    }

    void recordProfile(qint64 length)
    {
        const qint64 noteInterval = length / notesPerProfile;
        for (qint64 t = 0; t <= length; t += interval) {
            record(t);
            if (t % noteInterval == noteInterval / 2)
                notes.input(Note{t, QStringLiteral("Note %1").arg(t / noteInterval + 1)});
        }
    }

    Batch batch;
    std::vector<std::unique_ptr<ValueColumn>> columns;
    NoteColumn notes{QStringLiteral("Note")};
};

// The table and three graphs of a roasting window, shown.
class Views
{
public:
    explicit Views(MultiBatchModel& model)
    {
        const SeriesType types[] = {Series_Temperature, Series_RelativeTemperature, Series_Control};
        const int ranges[][3] = {{100, 500, 100}, {0, 30, 10}, {0, 100, 50}};
        auto* layout = new QHBoxLayout(&m_window);
        auto* table = new BatchTableView;
        table->setModel(&model);
        table->viewport()->installEventFilter(&m_paints);
        layout->addWidget(table, 1);
        auto* graphColumn = new QVBoxLayout;
        layout->addLayout(graphColumn, 2);
        for (int i = 0; i < 3; ++i) {
            auto graph = std::make_unique<GraphModel>();
            graph->setDuration(1200);
            graph->setDurationTickInterval(120);
            graph->addUnitGroup(ranges[i][0], ranges[i][1], ranges[i][2]);
            graph->setUnitIndex(0);
            graph->setPenWidth(1.0);
            graph->setNoteRadius(3);
            graph->setShowNotes(i == 0);
            graph->setSeriesType(types[i]);
            graph->setModel(&model);
            graph->setRecording(true);
            QWidget* widget = graph->newWidget();
            widget->installEventFilter(&m_paints);
            graphColumn->addWidget(widget);
            m_graphs.push_back(std::move(graph));
        }
        // As the roasting window does: one scroll per event-loop pass.
        auto* autoScroll = new QTimer(table);
        autoScroll->setSingleShot(true);
        autoScroll->setInterval(0);
        QObject::connect(autoScroll, &QTimer::timeout, table, [table, &model] {
            table->scrollTo(model.index(model.lastRowUpdated(), 0),
                            QAbstractItemView::PositionAtCenter);
        });
        QObject::connect(&model, &MultiBatchModel::rowUpdate, autoScroll,
                         [autoScroll] { autoScroll->start(); });
        table->setSelectionMode(QAbstractItemView::NoSelection);
        table->setFocusPolicy(Qt::NoFocus);
        m_window.resize(1600, 1000);
        m_window.show();
        settle();
    }

    void setRecordingTime(qint64 t)
    {
        for (const auto& graph : m_graphs)
            emit graph->recordingTimeChanged(t);
    }

    // Lets every view paint what is pending, as the event loop would.
    static void settle() { QCoreApplication::processEvents(); }

    qint64 paints() const { return m_paints.paints; }

private:
    PaintCounter m_paints;
    QWidget m_window;
    std::vector<std::unique_ptr<GraphModel>> m_graphs;
};

QByteArray referenceDocument()
{
    RecordedBatch source;
    source.recordProfile(referenceLength);
    return source.batch.serialize();
}

void load(Batch& batch, const QByteArray& document)
{
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    batch.loadBatch(&buffer);
}

void BM_LoadReferenceProfile(benchmark::State& state)
{
    const QByteArray document = referenceDocument();

    RecordedBatch live;
    Batch reference;
    MultiBatchModel model;
    model.setResolution(state.range(0));
    model.addBatch(&live.batch);
    model.addBatch(&reference);
    Views views(model);

    const qint64 paintsBefore = views.paints();
    for (auto _ : state) {
        load(reference, document);
        Views::settle();
    }
    state.counters["rows"] = model.rowCount();
    state.counters["columns"] = model.columnCount();
    state.counters["paints"] = benchmark::Counter(double(views.paints() - paintsBefore),
                                                  benchmark::Counter::kAvgIterations);
}

// The same document read into a batch that nothing shows: what the roast-log
// reader alone costs, to tell it apart from the table and graphs.
void BM_ReadReferenceProfileUnshown(benchmark::State& state)
{
    const QByteArray document = referenceDocument();
    Batch reference;
    for (auto _ : state)
        load(reference, document);
}

void BM_MeasurementTick(benchmark::State& state)
{
    RecordedBatch live;
    RecordedBatch reference;
    live.recordProfile(liveLength);
    reference.recordProfile(referenceLength);
    MultiBatchModel model;
    model.setResolution(1000);
    model.addBatch(&live.batch);
    model.addBatch(&reference.batch);
    Views views(model);

    // Without painting: what the readings cost until the views have
    // taken note of them; the repaint follows in the same event-loop pass.
    const bool paint = state.range(0) != 0;
    qint64 t = liveLength;
    const qint64 paintsBefore = views.paints();
    for (auto _ : state) {
        t += interval;
        live.record(t);
        views.setRecordingTime(t);
        if (paint)
            Views::settle();
    }
    state.counters["rows"] = model.rowCount();
    state.counters["paints"] = benchmark::Counter(double(views.paints() - paintsBefore),
                                                  benchmark::Counter::kAvgIterations);
}

// One repaint of the temperature graph (four live and four reference
// curves, 20 notes each) at the size a roasting window gives it.
void BM_TemperatureGraphPaint(benchmark::State& state)
{
    RecordedBatch live;
    RecordedBatch reference;
    live.recordProfile(liveLength);
    reference.recordProfile(referenceLength);
    MultiBatchModel model;
    model.addBatch(&live.batch);
    model.addBatch(&reference.batch);
    GraphModel graph;
    graph.setDuration(1200);
    graph.setDurationTickInterval(120);
    graph.addUnitGroup(100, 500, 100);
    graph.setUnitIndex(0);
    graph.setPenWidth(1.0);
    graph.setNoteRadius(3);
    graph.setSeriesType(Series_Temperature);
    graph.setModel(&model);
    std::unique_ptr<QWidget> widget(graph.newWidget());
    widget->resize(1060, 330);
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        widget->render(&image);
}

} // namespace

BENCHMARK(BM_TemperatureGraphPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadReferenceProfile)
    ->Arg(30000)
    ->Arg(1000)
    ->ArgName("resolution_ms")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadReferenceProfileUnshown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasurementTick)->Arg(0)->Arg(1)->ArgName("repaint")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    BenchmarkEnvironment environment;
    QApplication application(argc, argv);
    return runBenchmarks(argc, argv);
}
